// A small GIF89a encoder for the replay's 320 x 200 frames, as blocks appended to a byte buffer:
// LZW image data, the first frame's palette as the global colour table, a local table for frames
// whose palette differs, a loop extension. Each frame's image can be encoded on its own thread;
// the blocks only have to be written in order.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int GifWidth = 320;
inline constexpr int GifHeight = 200;
// The 4:3 picture's height: rows 1.2 times as tall, as the window shows them.
inline constexpr int GifTallHeight = 240;

// Palettes are 768 bytes (red, green, blue of entries 0..255, 8 bits each); pictures 320 x
// height colour numbers, row-major (height GifHeight or GifTallHeight).

// The picture of screen memory (320 x 200) at `height` rows, nearest row first, into pixels.
void GifShape(const uint8_t* screen, int height, uint8_t* pixels);

// The file's start: the header, the screen of 320 x height, the global colour table and the
// NETSCAPE2.0 extension that loops the animation for ever.
void GifPutHeader(std::vector<uint8_t>* out, const uint8_t* globalPalette, int height);
// The graphic control block that comes before a frame's image: shown for delayCs centiseconds
// (clipped to 65535), drawn over the frame before it.
void GifPutFrameControl(std::vector<uint8_t>* out, uint32_t delayCs);
// A frame's image. When the previous frame (as shown) is given and has the same palette, only the
// rectangle of changed pixels is encoded (a single pixel when nothing changed); a new palette
// recolours the whole picture, so it goes whole. A local colour table is added when the palette
// differs from the global one.
void GifPutImage(std::vector<uint8_t>* out, const uint8_t* pixels, const uint8_t* palette,
                 const uint8_t* previousPixels, const uint8_t* previousPalette, const uint8_t* globalPalette,
                 int height);
// The trailer that ends the file.
void GifPutTrailer(std::vector<uint8_t>* out);
