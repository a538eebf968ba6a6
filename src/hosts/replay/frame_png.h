// One replay frame as a file: a 320 x 200 8-bit indexed PNG, written with the project's one
// indexed-PNG encoder (src/png/png_io) tuned for speed.
#pragma once
#include <cstdint>
#include <string>

// Writes pixels (64000 colour numbers) with palette (768 bytes, 8-bit) to path, a new file in
// the run's own folder of new frames (OutputWriteInOwnFolder). False with *error naming the file
// when it cannot be encoded or written.
bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const uint8_t* palette, std::string* error);
