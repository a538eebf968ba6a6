// Plain reference drawing for the benchmarks' output checks: what each piece of work must
// leave in a 320 x 200 surface, written for clarity, one pixel at a time.
#pragma once
#include <cstdint>
#include <string>

#include "bench_content.h"

// The image record's pixels at (x, y), colour 0 left out, clipped at all four edges.
void ReferencePut(const uint8_t* record, int x, int y, uint8_t* surface);
// Solid-colour text in the ROM font, clipped, no background.
void ReferenceText(const std::string& text, int x, int y, uint8_t colour, uint8_t* surface);
void ReferenceTiles(uint8_t* surface);
void ReferenceClippedPuts(uint8_t* surface);
void ReferenceTextLines(uint8_t* surface);
// The whole walkaround screen from its start position: clear, tiles, character, two lines.
void ReferenceRedraw(uint8_t* surface);
// The same clipped rectangle copies that a put of each image does, without the colour 0
// test: the floor that the `limit` puts measure.
void LimitPut(const uint8_t* record, int x, int y, uint8_t* surface);
// A background that is not 0 anywhere a put might leave it, so transparency shows.
void FillPattern(uint8_t* surface, uint32_t seed);
