// The replay host's picture writers for a build without an image library (the replay host on
// WebAssembly): no PNG frames, no GIF. Its command line refuses --out and --gif before they
// could be asked for (FramesPicturesBuilt), so these only keep the frame capture linkable.
#include <string>
#include <vector>

#include "hosts/replay/frame_queue.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/gif_stream.h"

const bool FramesPicturesBuilt = false;

void FrameQueueStart(const std::string&, bool) {}
bool FrameQueueRunning() { return false; }
void FrameQueuePut(uint32_t, const uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*) {}
void FrameQueueStop() {}

bool GifStreamOpen(const std::string& path, bool, std::string* error) {
  *error = "cannot write " + path + ": this build has no GIF writer";
  return false;
}
bool GifStreamWanted() { return false; }
const uint8_t* GifStreamGlobalPalette() { return nullptr; }
int GifStreamHeight() { return 0; }
bool GifStreamFrameCaptured(uint32_t, uint32_t, bool, const uint8_t*) { return false; }
void GifStreamKeep(uint32_t, std::vector<uint8_t>*) {}
void GifStreamWriteReady() {}
void GifStreamFinish() {}
void GifStreamClose() {}
void GifStreamDiscard() {}
