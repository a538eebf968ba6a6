// Frame capture and writing: copies of the picture go through a bounded queue to a small pool of
// writer threads, which write the PNGs and encode the GIF images; the main thread writes the GIF
// blocks in frame order. The program itself stays on the main thread.
#include "machine/replay/frames.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "machine/machine.h"
#include "machine/replay/gif.h"

namespace {

constexpr size_t PaletteBytes = 768;

bool PngWanted;
bool GifWanted;
std::string OutDir;
std::string DigestsPath;
std::FILE* TsvFile;
std::FILE* GifStream;
std::FILE* DigestsFile;

uint32_t FrameCount;
// The last frame captured: what each retrace is compared with, and the frame the next GIF
// image is encoded against.
uint8_t LastPixels[ScreenBytes];
uint8_t LastRegisters[256][3];
uint8_t LastPalette[PaletteBytes];
bool HaveLast;
uint32_t LastRetrace;
bool LastWasIdle;

// The first write failure, kept for FramesClose.
std::mutex FailureLock;
std::string FailureMessage;
bool FailureSeen;

void NoteFailure(const std::string& message) {
  std::lock_guard<std::mutex> hold(FailureLock);
  if (!FailureSeen) FailureMessage = message;
  FailureSeen = true;
}

bool AnyFailure() {
  std::lock_guard<std::mutex> hold(FailureLock);
  return FailureSeen;
}

// The queue: slots free, being filled by the main thread, waiting, or taken by a writer.
enum SlotState { SlotFree, SlotFilling, SlotWaiting, SlotTaken };
struct FrameJob {
  SlotState State;
  uint32_t Number;
  bool HasPrevious;  // for the GIF: the frame before this one
  uint8_t Pixels[ScreenBytes];
  uint8_t Palette[PaletteBytes];
  uint8_t PreviousPixels[ScreenBytes];
  uint8_t PreviousPalette[PaletteBytes];
};
constexpr int JobSlots = 16;
constexpr int MaxWriters = 4;
FrameJob Jobs[JobSlots];
std::mutex JobLock;
std::condition_variable JobWaiting;
std::condition_variable JobSlotFree;
bool WritersClosing;
std::thread Writers[MaxWriters];
int WriterCount;

// GIF images encoded by the writers and not yet in the file, by frame number, and each frame's
// time on screen (known once the next frame comes). Only the main thread writes the file.
std::mutex GifLock;
std::map<uint32_t, std::vector<uint8_t>> GifImages;
uint8_t GifGlobalPalette[PaletteBytes];
std::vector<uint32_t> GifDelays;  // frame k at index k - 1
uint32_t GifFramesWritten;
// Retraces and centiseconds shown so far, so rounding each delay does not drift.
uint64_t GifRetracesShown;
uint64_t GifCentisecondsShown;

bool EncodePng(png_structp png, png_infop info, std::FILE* file, const uint8_t* pixels, const uint8_t* palette) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int k = 0; k < 256; ++k) colours[k] = png_color{palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]};
  png_set_PLTE(png, info, colours, 256);
  // Speed over size: the frames are many and small, and indexed pictures gain nothing from filters.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_buffer_size(png, 65536);
  png_write_info(png, info);
  png_bytep rows[ScreenHeight];
  for (int y = 0; y < ScreenHeight; ++y) rows[y] = const_cast<png_bytep>(pixels + y * ScreenWidth);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

void WriteJob(const FrameJob& job) {
  if (PngWanted) {
    char name[32];
    std::snprintf(name, sizeof name, "/%05u.png", unsigned(job.Number));
    std::string error;
    if (!WriteIndexedPng((OutDir + name).c_str(), job.Pixels, job.Palette, &error)) NoteFailure(error);
  }
  if (GifWanted) {
    std::vector<uint8_t> image;
    image.reserve(16384);
    GifPutImage(&image, job.Pixels, job.Palette, job.HasPrevious ? job.PreviousPixels : nullptr,
                job.PreviousPalette, GifGlobalPalette);
    std::lock_guard<std::mutex> hold(GifLock);
    GifImages[job.Number].swap(image);
  }
}

// Takes the waiting frame with the lowest number, so the GIF can be written out in order soon.
void WriterLoop() {
  for (;;) {
    FrameJob* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(JobLock);
      for (;;) {
        for (FrameJob& slot : Jobs) {
          if (slot.State == SlotWaiting && (!job || slot.Number < job->Number)) job = &slot;
        }
        if (job || WritersClosing) break;
        JobWaiting.wait(hold);
      }
      if (!job) return;
      job->State = SlotTaken;
    }
    WriteJob(*job);
    {
      std::lock_guard<std::mutex> hold(JobLock);
      job->State = SlotFree;
    }
    JobSlotFree.notify_one();
  }
}

// Queues the picture now on screen as frame `number`, with the last frame before it for the GIF.
void QueueFrame(uint32_t number) {
  FrameJob* job = nullptr;
  {
    std::unique_lock<std::mutex> hold(JobLock);
    for (;;) {
      for (FrameJob& slot : Jobs) {
        if (slot.State == SlotFree) {
          job = &slot;
          break;
        }
      }
      if (job) break;
      JobSlotFree.wait(hold);
    }
    job->State = SlotFilling;
  }
  job->Number = number;
  std::memcpy(job->Pixels, ScreenMemory, ScreenBytes);
  ExpandPalette(ColourRegisters, job->Palette);
  job->HasPrevious = GifWanted && HaveLast;
  if (job->HasPrevious) {
    std::memcpy(job->PreviousPixels, LastPixels, ScreenBytes);
    std::memcpy(job->PreviousPalette, LastPalette, PaletteBytes);
  }
  {
    std::lock_guard<std::mutex> hold(JobLock);
    job->State = SlotWaiting;
  }
  JobWaiting.notify_one();
}

void WriteGifBytes(const std::vector<uint8_t>& bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), GifStream) != bytes.size()) NoteFailure("cannot write the GIF file");
}

// Writes every encoded image whose turn has come and whose time on screen is known.
void WriteGifImagesReady() {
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

void ExpandPalette(const uint8_t registers[256][3], uint8_t palette[768]) {
  for (int k = 0; k < 256; ++k) {
    for (int c = 0; c < 3; ++c) palette[3 * k + c] = WidenComponent(registers[k][c]);
  }
}

bool WriteIndexedPng(const char* path, const uint8_t* pixels, const uint8_t* palette, std::string* error) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) {
    *error = std::string("cannot write ") + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = png && info && EncodePng(png, info, file, pixels, palette);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) written = false;
  if (!written) *error = std::string("cannot write ") + path;
  return written;
}

uint64_t FrameDigest(const uint8_t pixels[ScreenBytes], const uint8_t registers[256][3]) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (size_t k = 0; k < ScreenBytes; ++k) hash = (hash ^ pixels[k]) * 0x100000001b3u;
  for (int k = 0; k < 256; ++k) {
    for (int c = 0; c < 3; ++c) hash = (hash ^ registers[k][c]) * 0x100000001b3u;
  }
  return hash;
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
  if (!gifPath.empty()) {
    GifStream = std::fopen(gifPath.c_str(), "wb");
    if (!GifStream) {
      *error = "cannot write " + gifPath + ": " + std::strerror(errno);
      if (TsvFile) std::fclose(TsvFile);
      TsvFile = nullptr;
      return false;
    }
  }
  if (!digestsPath.empty()) {
    DigestsFile = std::fopen(digestsPath.c_str(), "w");
    if (!DigestsFile) {
      *error = "cannot write " + digestsPath + ": " + std::strerror(errno);
      if (TsvFile) std::fclose(TsvFile);
      if (GifStream) std::fclose(GifStream);
      TsvFile = nullptr;
      GifStream = nullptr;
      return false;
    }
    DigestsPath = digestsPath;
    std::fputs("frame\tretrace\ttrigger\tdigest\n", DigestsFile);
  }
  // Every file is open: only now do the writers start, so a failure above leaves no thread.
  if (TsvFile) {
    OutDir = outDir;
    std::fputs("frame\tretrace\ttrigger\tfile\n", TsvFile);
    PngWanted = true;
  }
  GifWanted = GifStream != nullptr;
  if (PngWanted || GifWanted) {
    unsigned cores = std::thread::hardware_concurrency();
    WriterCount = int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, unsigned(MaxWriters)));
    for (int k = 0; k < WriterCount; ++k) Writers[k] = std::thread(WriterLoop);
  }
  return true;
}

bool FramesWanted() { return PngWanted || GifWanted || DigestsFile; }

bool FramesPictureChanged() {
  return !HaveLast || std::memcmp(LastPixels, ScreenMemory, ScreenBytes) != 0 ||
         std::memcmp(LastRegisters, ColourRegisters, sizeof LastRegisters) != 0;
}

bool FramesCapture(uint32_t retrace, const char* trigger) {
  if (AnyFailure()) return false;
  ++FrameCount;
  if (GifWanted) {
    if (HaveLast) {
      GifDelays.push_back(LastFrameDelay(retrace));
    } else {
      // The first frame's palette is the global colour table.
      ExpandPalette(ColourRegisters, GifGlobalPalette);
      std::vector<uint8_t> header;
      GifPutHeader(&header, GifGlobalPalette);
      WriteGifBytes(header);
    }
  }
  if (PngWanted || GifWanted) QueueFrame(FrameCount);
  if (DigestsFile) {
    std::fprintf(DigestsFile, "%u\t%u\t%s\t%016llx\n", unsigned(FrameCount), unsigned(retrace), trigger,
                 static_cast<unsigned long long>(FrameDigest(ScreenMemory, ColourRegisters)));
  }
  std::memcpy(LastPixels, ScreenMemory, ScreenBytes);
  std::memcpy(LastRegisters, ColourRegisters, sizeof LastRegisters);
  ExpandPalette(ColourRegisters, LastPalette);
  HaveLast = true;
  LastRetrace = retrace;
  LastWasIdle = std::strcmp(trigger, "idle") == 0;
  if (PngWanted) {
    std::fprintf(TsvFile, "%u\t%u\t%s\t%05u.png\n", unsigned(FrameCount), unsigned(retrace), trigger,
                 unsigned(FrameCount));
  }
  if (GifWanted) WriteGifImagesReady();
  return true;
}

bool FramesClose(std::string* error) {
  if (WriterCount > 0) {
    {
      std::lock_guard<std::mutex> hold(JobLock);
      WritersClosing = true;
    }
    JobWaiting.notify_all();
    for (int k = 0; k < WriterCount; ++k) Writers[k].join();
    WriterCount = 0;
  }
  if (GifWanted) {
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
      WriteGifImagesReady();
    }
    std::vector<uint8_t> trailer;
    GifPutTrailer(&trailer);
    WriteGifBytes(trailer);
    if (GifFramesWritten != GifDelays.size()) NoteFailure("the GIF file lacks frames");
    if (std::fclose(GifStream) != 0) NoteFailure("cannot write the GIF file");
    GifWanted = false;
  }
  if (PngWanted) {
    bool tsvWritten = !std::ferror(TsvFile);
    if (std::fclose(TsvFile) != 0 || !tsvWritten) NoteFailure("cannot write " + OutDir + "/frames.tsv");
    PngWanted = false;
  }
  if (DigestsFile) {
    bool digestsWritten = !std::ferror(DigestsFile);
    if (std::fclose(DigestsFile) != 0 || !digestsWritten) NoteFailure("cannot write " + DigestsPath);
    DigestsFile = nullptr;
  }
  std::lock_guard<std::mutex> hold(FailureLock);
  if (FailureSeen) *error = FailureMessage;
  return !FailureSeen;
}
