// The replay's frames: the visible picture captured on the main thread and listed in frames.tsv
// and the digests file; its PNGs and GIF images made by writer threads (frame_queue.h) and the
// GIF file written in order (gif_stream.h).
#pragma once
#include <cstdint>
#include <string>

// Opens the outputs: outDir (created with its parents) for NNNNN.png and frames.tsv, the GIF
// file (at 4:3, 320 x 240, when gifFourThree) and the digests file; any may be empty. Each goes through a temporary file renamed into
// place at the end (frames one by one as they are written). The data files of the current
// folder become protected inputs, and an output that is one of them (or the keys file, which
// the caller protects) is refused. digestsPath "-" is standard output: the lines go there as
// the frames come (a failed run cannot take them back). Starts the writer threads when
// pictures are wanted. False with *error on a failure (nothing is left open then), and
// *status the exit status it calls for: 2 when an output is one of the run's inputs (the
// command line named it), 1 when an output cannot be written (a read-only folder, ...).
bool FramesOpen(const std::string& outDir, const std::string& gifPath, bool gifFourThree,
                const std::string& digestsPath, std::string* error, int* status);
// Whether any output was asked for (no capture is done otherwise).
bool FramesWanted();
// Whether screen memory or the colour registers differ from the last frame captured;
// true before the first frame.
bool FramesPictureChanged();
// Captures the visible picture as the next frame, at `retrace`, with trigger "idle", "retrace"
// or "end". Returns false once a frame could not be written (the message waits for FramesClose).
bool FramesCapture(uint32_t retrace, const char* trigger);
// Writes what is still queued (the GIF's last frame shown for a second), joins the threads and
// puts the files in place; then removes the frames that the earlier frames.tsv of the folder
// listed and this run did not write over. After any failure the lists and the GIF are thrown
// away instead, the old ones left as they were. False with *error if anything failed.
bool FramesClose(std::string* error);

// Whether this build writes pictures (--out, --gif). The digests need no image library, so
// every build has them; a build without one (WebAssembly) refuses --out and --gif.
extern const bool FramesPicturesBuilt;

// Records a frame or file that could not be written (the first one is kept for FramesClose);
// the writer threads call it too.
void FramesNoteFailure(const std::string& message);
// Whether a failure has been noted.
bool FramesFailed();
