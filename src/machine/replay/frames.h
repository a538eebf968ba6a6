// The replay's frames: the visible picture captured on the main thread, written as indexed PNGs
// with frames.tsv and as an animated GIF by background threads.
#pragma once
#include <cstdint>
#include <string>

// Opens the outputs: outDir (created with its parents) for NNNNN.png and frames.tsv, the GIF
// file and the digests file; any may be empty. Starts the writer threads when pictures are
// wanted. False with *error on a failure (nothing is left open then).
bool FramesOpen(const std::string& outDir, const std::string& gifPath, const std::string& digestsPath,
                std::string* error);
// Whether any output was asked for (no capture is done otherwise).
bool FramesWanted();
// Whether screen memory or the colour registers differ from the last frame captured;
// true before the first frame.
bool FramesPictureChanged();
// Captures the visible picture as the next frame, at `retrace`, with trigger "idle", "retrace"
// or "end". Returns false once a frame could not be written (the message waits for FramesClose).
bool FramesCapture(uint32_t retrace, const char* trigger);
// Writes what is still queued (the GIF's last frame shown for a second), joins the threads and
// closes the files. False with *error if any frame or file could not be written.
bool FramesClose(std::string* error);

// The 64-bit FNV-1a of the 64000 pixel bytes followed by the 768 colour-register bytes (red,
// green, blue of entry 0, then 1, ...; the 6-bit values as the registers hold them).
uint64_t FrameDigest(const uint8_t pixels[64000], const uint8_t registers[256][3]);

// The 8-bit palette of the colour registers: each 6-bit component v as (v << 2) | (v >> 4).
void ExpandPalette(const uint8_t registers[256][3], uint8_t palette[768]);
// Writes a 320 x 200 8-bit indexed PNG with a 256-entry palette (zlib level 1, no filter).
bool WriteIndexedPng(const char* path, const uint8_t* pixels, const uint8_t* palette, std::string* error);
