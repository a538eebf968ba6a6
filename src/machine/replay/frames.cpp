// Frame capture: which pictures become frames, their list (frames.tsv) and digests, and the
// hand-over of the pictures to the writer threads and the GIF stream. Runs on the main thread.
#include "machine/replay/frames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "machine/machine.h"
#include "machine/replay/frame_digest.h"
#include "machine/replay/frame_queue.h"
#include "machine/replay/gif_stream.h"

namespace {

constexpr size_t PaletteBytes = 768;

std::string OutDir;
std::FILE* TsvFile;
std::string DigestsPath;
std::FILE* DigestsFile;

uint32_t FrameCount;
// The last frame captured: what each retrace is compared with, and the frame the next GIF
// image is encoded against.
uint8_t LastPixels[ScreenBytes];
uint8_t LastRegisters[256][3];
uint8_t LastPalette[PaletteBytes];
bool HaveLast;

// The first write failure, kept for FramesClose.
std::mutex FailureLock;
std::string FailureMessage;
bool FailureSeen;

bool AnyFailure() {
  std::lock_guard<std::mutex> hold(FailureLock);
  return FailureSeen;
}

// Checks and closes one list file, noting a failure under its name.
void CloseList(std::FILE** file, const std::string& path);

// Closes whatever FramesOpen had opened before a later output failed.
void CloseListsOpened() {
  if (TsvFile) std::fclose(TsvFile);
  if (DigestsFile) std::fclose(DigestsFile);
  TsvFile = DigestsFile = nullptr;
}

}  // namespace


void FramesNoteFailure(const std::string& message) {
  std::lock_guard<std::mutex> hold(FailureLock);
  if (!FailureSeen) FailureMessage = message;
  FailureSeen = true;
}

void ExpandPalette(const uint8_t registers[256][3], uint8_t palette[768]) {
  for (int k = 0; k < 256; ++k) {
    for (int c = 0; c < 3; ++c) palette[3 * k + c] = WidenComponent(registers[k][c]);
  }
}

bool FramesOpen(const std::string& outDir, const std::string& gifPath, const std::string& digestsPath,
                std::string* error) {
  if (!outDir.empty()) {
    std::error_code failure;
    std::filesystem::create_directories(outDir, failure);
    if (failure || !std::filesystem::is_directory(outDir)) {
      *error = "cannot create the directory " + outDir + (failure ? ": " + failure.message() : "");
      return false;
    }
    std::string tsvPath = outDir + "/frames.tsv";
    TsvFile = std::fopen(tsvPath.c_str(), "w");
    if (!TsvFile) {
      *error = "cannot write " + tsvPath + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!digestsPath.empty()) {
    DigestsFile = std::fopen(digestsPath.c_str(), "w");
    if (!DigestsFile) {
      *error = "cannot write " + digestsPath + ": " + std::strerror(errno);
      CloseListsOpened();
      return false;
    }
  }
  if (!gifPath.empty() && !GifStreamOpen(gifPath, error)) {
    CloseListsOpened();
    return false;
  }
  // Every file is open: only now do the writers start, so a failure above leaves no thread.
  if (TsvFile) {
    OutDir = outDir;
    std::fputs("frame\tretrace\ttrigger\tfile\n", TsvFile);
  }
  if (DigestsFile) {
    DigestsPath = digestsPath;
    std::fputs("frame\tretrace\ttrigger\tdigest\n", DigestsFile);
  }
  if (TsvFile || GifStreamWanted()) FrameQueueStart(TsvFile ? outDir : std::string(), GifStreamWanted());
  return true;
}

bool FramesWanted() { return TsvFile || DigestsFile || GifStreamWanted(); }

bool FramesPictureChanged() {
  return !HaveLast || std::memcmp(LastPixels, ScreenMemory, ScreenBytes) != 0 ||
         std::memcmp(LastRegisters, ColourRegisters, sizeof LastRegisters) != 0;
}

bool FramesCapture(uint32_t retrace, const char* trigger) {
  if (AnyFailure()) return false;
  ++FrameCount;
  uint8_t palette[PaletteBytes];
  ExpandPalette(ColourRegisters, palette);
  bool gif = GifStreamWanted();
  if (gif) GifStreamFrameCaptured(retrace, std::strcmp(trigger, "idle") == 0, palette);
  if (FrameQueueRunning()) {
    bool previous = gif && HaveLast;
    FrameQueuePut(FrameCount, ScreenMemory, palette, previous ? LastPixels : nullptr, previous ? LastPalette : nullptr);
  }
  std::memcpy(LastPixels, ScreenMemory, ScreenBytes);
  std::memcpy(LastRegisters, ColourRegisters, sizeof LastRegisters);
  std::memcpy(LastPalette, palette, PaletteBytes);
  HaveLast = true;
  if (TsvFile) {
    std::fprintf(TsvFile, "%u\t%u\t%s\t%05u.png\n", unsigned(FrameCount), unsigned(retrace), trigger,
                 unsigned(FrameCount));
  }
  if (DigestsFile) {
    std::fprintf(DigestsFile, "%u\t%u\t%s\t%016llx\n", unsigned(FrameCount), unsigned(retrace), trigger,
                 static_cast<unsigned long long>(FrameDigest(ScreenMemory, ColourRegisters)));
  }
  if (gif) GifStreamWriteReady();
  return true;
}

namespace {

void CloseList(std::FILE** file, const std::string& path) {
  if (!*file) return;
  bool written = !std::ferror(*file);
  if (std::fclose(*file) != 0 || !written) FramesNoteFailure("cannot write " + path);
  *file = nullptr;
}

}  // namespace

bool FramesClose(std::string* error) {
  FrameQueueStop();
  if (GifStreamWanted()) GifStreamClose();
  CloseList(&TsvFile, OutDir + "/frames.tsv");
  CloseList(&DigestsFile, DigestsPath);
  std::lock_guard<std::mutex> hold(FailureLock);
  if (FailureSeen) *error = FailureMessage;
  return !FailureSeen;
}
