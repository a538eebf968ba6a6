// The replay's writer threads: copies of captured frames go through a bounded queue to a small
// pool that writes each frame's PNG and encodes its GIF image, so the program itself, on the
// main thread, waits only when the queue is full.
#pragma once
#include <cstdint>
#include <string>

// Starts the writers: PNGs go to pngDir/NNNNN.png when pngDir is not empty, GIF images to the
// GIF stream when gif is true.
void FrameQueueStart(const std::string& pngDir, bool gif);
// Whether the writers run.
bool FrameQueueRunning();
// Queues frame `number` with its pixels (64000) and 8-bit palette (768), and for the GIF the
// frame before it (null for the first). Copies everything; waits while every slot is taken.
void FrameQueuePut(uint32_t number, const uint8_t* pixels, const uint8_t* palette, const uint8_t* previousPixels,
                   const uint8_t* previousPalette);
// Lets the writers finish what is queued and joins them.
void FrameQueueStop();
