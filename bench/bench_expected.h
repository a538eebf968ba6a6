// What each piece of the benchmarks' work must leave in a 320 x 200 surface, drawn with the
// shared reference drawing (tests/support) for the output checks.
#pragma once
#include <cstdint>
#include <string>

#include "bench_content.h"

void ReferenceTiles(uint8_t* surface);
void ReferenceClippedPuts(uint8_t* surface);
void ReferenceTextLines(uint8_t* surface);
// The whole walkaround screen from its start position: clear, tiles, character, two lines.
void ReferenceRedraw(uint8_t* surface);
// The same clipped rectangle copies that a put of each image does, without the colour 0
// test: the floor that the `limit` puts measure.
void LimitPut(const uint8_t* record, int x, int y, uint8_t* surface);
// Screen memory through the default palette, as UpdatePicture gives it.
void ReferenceDefaultPicture(const uint8_t* screen, uint32_t* pixels);
// A background that is not 0 anywhere a put might leave it, so transparency shows.
void FillPattern(uint8_t* surface, uint32_t seed);
