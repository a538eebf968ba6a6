// The palette library: palette files (memory-image files of 1023 bytes, name + ".pal"), and
// fades and blends of the colour registers paced by the retrace.
#pragma once
#include <cstdint>
#include <string>

void LoadPalette(const std::string& name);
void SavePalette(const std::string& name);
void FadeFromBlack(const std::string& name);
void FadeFromWhite(const std::string& name);
void CrossFadePalettes(const std::string& fromName, const std::string& toName);
void CrossFadeToPalette(const std::string& name);
void FadeToColour(int16_t red, int16_t green, int16_t blue);
