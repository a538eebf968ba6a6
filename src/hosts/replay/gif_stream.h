// The replay's animated GIF file: blocks written in frame order by the main thread, from images
// the writer threads encode in any order, each frame shown for its time in virtual time. No
// frame lasts under 2 centiseconds (browsers show such a frame for 10): a frame that comes
// sooner after the one before replaces it, so the whole lasts the program's time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Opens the file (its temporary file, see replay_file.h). False with *error when it cannot be
// created. A write failure later is noted with FramesNoteFailure.
// fourThree: rows 1.2 times as tall, 320 x 240 (GifShape), instead of 320 x 200.
bool GifStreamOpen(const std::string& path, bool fourThree, std::string* error);
// The height of the file's pictures: GifHeight or GifTallHeight.
int GifStreamHeight();
// Whether a GIF file is open.
bool GifStreamWanted();
// The first frame's palette, the file's global colour table: what every image is encoded
// against. Set by the first GifStreamFrameCaptured.
const uint8_t* GifStreamGlobalPalette();
// Frame `number` was captured at `retrace` with palette (768 bytes); idle frames are shown a
// second. The first frame writes the file's header; each later one settles the time of the one
// before, or, coming less than 2 centiseconds after it began, takes its place: true then, and
// its image is to be encoded against the entry before the replaced one.
bool GifStreamFrameCaptured(uint32_t number, uint32_t retrace, bool idle, const uint8_t* palette);
// Keeps the encoded image of frame `number` (from 1) until its turn; any thread.
void GifStreamKeep(uint32_t number, std::vector<uint8_t>* image);
// Writes every kept image whose turn has come and whose time on screen is known.
void GifStreamWriteReady();
// Ends the file: the last frame shown for a second, or, when no frame came, the picture now on
// screen as the only one, and syncs it to disk. Call after every image is kept; a failure is
// noted for FramesClose.
void GifStreamFinish();
// Puts the finished file in place unless the run has failed (then the old file stays).
void GifStreamClose();
// Throws the file away, leaving the old one as it was (an open that failed further on).
void GifStreamDiscard();
