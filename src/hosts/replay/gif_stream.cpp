// The GIF file in frame order: each encoded image waits until every frame before it is written
// and its own delay is known (when the next frame comes).
#include "hosts/replay/gif_stream.h"

#include <cstring>
#include <map>
#include <mutex>

#include "machine/machine.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/gif.h"
#include "hosts/replay/replay_file.h"

namespace {


ReplayFile GifFile;
bool GifWanted;
// Images encoded by the writers and not yet in the file, by frame number.
std::mutex GifLock;
std::map<uint32_t, std::vector<uint8_t>> GifImages;
uint8_t GifGlobalPalette[PaletteBytes];
std::vector<uint32_t> GifDelays;  // frame k at index k - 1
uint32_t GifFramesWritten;
bool HaveLast;
uint32_t LastRetrace;
bool LastWasIdle;
// Retraces and centiseconds shown so far, so rounding each delay does not drift.
uint64_t GifRetracesShown;
uint64_t GifCentisecondsShown;

void WriteGifBytes(const std::vector<uint8_t>& bytes) { ReplayFileAdd(&GifFile, bytes.data(), bytes.size()); }

// How long the last frame stays on screen when the next one comes at `retrace`: idle frames a
// second, others their virtual time at 70 retraces a second, rounded with the remainder carried.
uint32_t LastFrameDelay(uint32_t retrace) {
  if (LastWasIdle) return 100;
  GifRetracesShown += retrace - LastRetrace;
  uint64_t shownBy = (GifRetracesShown * 100 + 35) / 70;
  uint32_t delay = uint32_t(shownBy - GifCentisecondsShown);
  GifCentisecondsShown = shownBy;
  return delay;
}

}  // namespace

bool GifStreamOpen(const std::string& path, std::string* error) {
  GifWanted = ReplayFileOpen(&GifFile, path, error);
  return GifWanted;
}

bool GifStreamWanted() { return GifWanted; }

const uint8_t* GifStreamGlobalPalette() { return GifGlobalPalette; }

void GifStreamFrameCaptured(uint32_t retrace, bool idle, const uint8_t* palette) {
  if (HaveLast) {
    GifDelays.push_back(LastFrameDelay(retrace));
  } else {
    // The first frame's palette is the global colour table.
    std::memcpy(GifGlobalPalette, palette, PaletteBytes);
    std::vector<uint8_t> header;
    GifPutHeader(&header, GifGlobalPalette);
    WriteGifBytes(header);
  }
  HaveLast = true;
  LastRetrace = retrace;
  LastWasIdle = idle;
}

void GifStreamKeep(uint32_t number, std::vector<uint8_t>* image) {
  std::lock_guard<std::mutex> hold(GifLock);
  GifImages[number].swap(*image);
}

void GifStreamWriteReady() {
  for (;;) {
    uint32_t next = GifFramesWritten + 1;
    if (next > GifDelays.size()) return;
    std::vector<uint8_t> image;
    {
      std::lock_guard<std::mutex> hold(GifLock);
      auto found = GifImages.find(next);
      if (found == GifImages.end()) return;
      image.swap(found->second);
      GifImages.erase(found);
    }
    std::vector<uint8_t> control;
    GifPutFrameControl(&control, GifDelays[next - 1]);
    WriteGifBytes(control);
    WriteGifBytes(image);
    ++GifFramesWritten;
  }
}

void GifStreamClose() {
  if (!HaveLast) {
    // No frame came (the time ran out first): the file still gets one, the picture as it stands.
    ExpandPalette(ColourRegisters, GifGlobalPalette);
    std::vector<uint8_t> only;
    GifPutHeader(&only, GifGlobalPalette);
    GifPutFrameControl(&only, 100);
    GifPutImage(&only, ScreenMemory, GifGlobalPalette, nullptr, nullptr, GifGlobalPalette);
    WriteGifBytes(only);
  } else {
    // The last frame is shown for a second.
    GifDelays.push_back(100);
    GifStreamWriteReady();
  }
  std::vector<uint8_t> trailer;
  GifPutTrailer(&trailer);
  WriteGifBytes(trailer);
  if (GifFramesWritten != GifDelays.size()) FramesNoteFailure("the GIF file lacks frames");
  // A run that failed anywhere leaves the old file as it was.
  ReplayFileClose(&GifFile, FramesFailed());
  GifWanted = false;
}

void GifStreamDiscard() {
  if (GifWanted) ReplayFileClose(&GifFile, true);
  GifWanted = false;
}
