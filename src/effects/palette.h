// The palette library: palette files (memory-image files of 1023 bytes, name + ".pal"), and
// fades and blends of the colour registers paced by the retrace.
#pragma once
#include <cstdint>
#include <string>

// A file's payload (at most 1024 bytes; a longer one fails with "Bad file mode") fills a black
// buffer from its start. Components from files and arguments keep their low 6 bits, as the
// registers keep them. File failures end the program through FatalError.

// All 256 registers from name + ".pal" at once; "" sets them all black. No retrace wait.
void LoadPalette(const std::string& name);
// The 256 registers into name + ".pal" (1023 payload bytes, 1030 in all); "" stores nothing.
void SavePalette(const std::string& name);
// All registers black (white), then one step a retrace towards name + ".pal", 64 steps; an
// empty name is not special and asks for the file ".pal".
void FadeFromBlack(const std::string& name);
void FadeFromWhite(const std::string& name);
// Straight-line blends, steps 0..64 with a retrace after each (65 in all); "" stands for black.
// The start file is loaded before the target file.
void CrossFadePalettes(const std::string& fromName, const std::string& toName);
// From the registers as they are at the call.
void CrossFadeToPalette(const std::string& name);
void FadeToColour(int16_t red, int16_t green, int16_t blue);
