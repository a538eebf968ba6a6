// 8-bit indexed PNG pictures in memory, encoded and decoded with libpng. The colour numbers
// are the pixels; the palette only says how they look.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPicture {
  int Width;
  int Height;
  std::vector<uint8_t> Pixels;  // Width * Height colour numbers, row by row from the top
};

// Encodes the picture as an 8-bit palette PNG whose 256 entries are palette (768 bytes: red,
// green, blue of entries 0..255). Fails only when the picture is empty or inconsistent.
bool EncodeIndexedPng(const IndexedPicture& picture, const uint8_t* palette768, std::vector<uint8_t>* png,
                      std::string* error);

// Decodes an 8-bit palette PNG; its colour numbers are taken as they stand (pixels beyond
// the file's own palette included). Anything else (RGB, grey, 1/2/4/16-bit, a picture wider
// or taller than the limits, a truncated or garbled file) fails with a sentence in *error.
bool DecodeIndexedPng(const uint8_t* data, size_t size, int maxWidth, int maxHeight, IndexedPicture* picture,
                      std::string* error);
