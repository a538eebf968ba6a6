// The GIF file in frame order: each encoded image waits until every frame before it is written
// and its own delay is known (when the next frame comes).
#include "hosts/replay/gif_stream.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "machine/machine.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/gif.h"
#include "hosts/replay/replay_file.h"

namespace {

// Browsers show a frame of 0 or 1 centiseconds for 10: no frame of the file is shorter than this.
constexpr uint64_t ShortestDelayCs = 2;

ReplayFile GifFile;
bool GifWanted;
bool GifFourThree;
// Images encoded by the writers and not yet in the file, by frame number; the numbers of frames
// that a later one replaced before their image came, whose image is thrown away.
std::mutex GifLock;
std::map<uint32_t, std::vector<uint8_t>> GifImages;
std::set<uint32_t> GifDropped;
uint8_t GifGlobalPalette[PaletteBytes];
// The file's frames in order: the captured frame each shows and its delay; the last one's delay
// is known only when a frame comes at least ShortestDelayCs after it (or at the end).
struct GifEntry {
  uint32_t Frame;
  uint32_t DelayCs;
};
std::vector<GifEntry> GifEntries;
uint32_t GifFramesWritten;
bool HaveLast;
uint32_t LastRetrace;
bool LastWasIdle;
// The time line in centiseconds: idle frames a second each, the rest their virtual time at 70
// retraces a second, rounded as a whole so the rounding of each delay never drifts.
uint64_t IdleCentiseconds;
uint64_t RetracesShown;
uint64_t PendingStartCs;  // when the last entry starts
bool GifClosing;          // the last entry's delay is known too

void WriteGifBytes(const std::vector<uint8_t>& bytes) { ReplayFileAdd(&GifFile, bytes.data(), bytes.size()); }

}  // namespace

bool GifStreamOpen(const std::string& path, bool fourThree, std::string* error) {
  GifWanted = ReplayFileOpen(&GifFile, path, error);
  GifFourThree = fourThree;
  return GifWanted;
}

int GifStreamHeight() { return GifFourThree ? GifTallHeight : GifHeight; }

bool GifStreamWanted() { return GifWanted; }

const uint8_t* GifStreamGlobalPalette() { return GifGlobalPalette; }

bool GifStreamFrameCaptured(uint32_t number, uint32_t retrace, bool idle, const uint8_t* palette) {
  bool replaces = false;
  if (!HaveLast) {
    // The first frame's palette is the global colour table.
    std::memcpy(GifGlobalPalette, palette, PaletteBytes);
    std::vector<uint8_t> header;
    GifPutHeader(&header, GifGlobalPalette, GifStreamHeight());
    WriteGifBytes(header);
    GifEntries.push_back({number, 0});
    PendingStartCs = 0;
  } else {
    if (LastWasIdle) IdleCentiseconds += 100;
    else RetracesShown += retrace - LastRetrace;
    uint64_t now = IdleCentiseconds + (RetracesShown * 100 + 35) / 70;
    if (now - PendingStartCs >= ShortestDelayCs) {
      GifEntries.back().DelayCs = uint32_t(std::min<uint64_t>(now - PendingStartCs, UINT32_MAX));
      GifEntries.push_back({number, 0});
      PendingStartCs = now;
    } else {
      // Too soon after the last entry began: this frame takes its place (and its start), so
      // the picture shown is the newer one and the time line stays whole.
      std::lock_guard<std::mutex> hold(GifLock);
      uint32_t replaced = GifEntries.back().Frame;
      if (GifImages.erase(replaced) == 0) GifDropped.insert(replaced);
      GifEntries.back().Frame = number;
      replaces = true;
    }
  }
  HaveLast = true;
  LastRetrace = retrace;
  LastWasIdle = idle;
  return replaces;
}

void GifStreamKeep(uint32_t number, std::vector<uint8_t>* image) {
  std::lock_guard<std::mutex> hold(GifLock);
  if (GifDropped.erase(number) != 0) return;
  GifImages[number].swap(*image);
}

void GifStreamWriteReady() {
  for (;;) {
    // An entry goes out once its delay is known: when a later one follows it.
    if (GifFramesWritten + 1 >= GifEntries.size() + (GifClosing ? 1 : 0)) return;
    const GifEntry& entry = GifEntries[GifFramesWritten];
    std::vector<uint8_t> image;
    {
      std::lock_guard<std::mutex> hold(GifLock);
      auto found = GifImages.find(entry.Frame);
      if (found == GifImages.end()) return;
      image.swap(found->second);
      GifImages.erase(found);
    }
    std::vector<uint8_t> control;
    GifPutFrameControl(&control, entry.DelayCs);
    WriteGifBytes(control);
    WriteGifBytes(image);
    ++GifFramesWritten;
  }
}

void GifStreamFinish() {
  if (!HaveLast) {
    // No frame came (the time ran out first): the file still gets one, the picture as it stands.
    ExpandPalette(ColourRegisters, GifGlobalPalette);
    std::vector<uint8_t> only;
    GifPutHeader(&only, GifGlobalPalette, GifStreamHeight());
    GifPutFrameControl(&only, 100);
    std::vector<uint8_t> pixels(size_t(GifWidth) * size_t(GifStreamHeight()));
    GifShape(ScreenMemory, GifStreamHeight(), pixels.data());
    GifPutImage(&only, pixels.data(), GifGlobalPalette, nullptr, nullptr, GifGlobalPalette, GifStreamHeight());
    WriteGifBytes(only);
  } else {
    // The last frame is shown for a second.
    GifEntries.back().DelayCs = 100;
    GifClosing = true;
    GifStreamWriteReady();
  }
  std::vector<uint8_t> trailer;
  GifPutTrailer(&trailer);
  WriteGifBytes(trailer);
  if (HaveLast && GifFramesWritten != GifEntries.size()) FramesNoteFailure("the GIF file lacks frames");
  ReplayFileSync(&GifFile);
}

void GifStreamClose() {
  // A run that failed anywhere leaves the old file as it was.
  ReplayFileClose(&GifFile, FramesFailed());
  GifWanted = false;
}

void GifStreamDiscard() {
  if (GifWanted) ReplayFileClose(&GifFile, true);
  GifWanted = false;
}
