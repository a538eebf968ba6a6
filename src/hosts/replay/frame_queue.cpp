// The writer pool: sixteen frame slots, at most four writer threads, each taking the waiting
// frame with the lowest number so that the GIF can be written out in order soon.
#include "hosts/replay/frame_queue.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "machine/machine.h"
#include "hosts/replay/frame_png.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/gif.h"
#include "hosts/replay/gif_stream.h"

// Passes captured frames from the thread calling FrameQueuePut to a pool of threads running
// WriterLoop. A slot's state changes only under JobLock, while copying and encoding run outside
// it, because a filling or taken slot belongs to one thread. FrameQueueStart must come first: with
// no writers, a put would block for good once the slots are full.
const bool FramesPicturesBuilt = true;

namespace {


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
std::string PngDir;
bool GifWanted;

void WriteJob(const FrameJob& job) {
  if (!PngDir.empty()) {
    char name[32];
    // Must give the same name as FrameName in frames.cpp, which later moves the files by it: frame
    // 7 is /00007.png.
    std::snprintf(name, sizeof name, "/%05u.png", unsigned(job.Number));
    std::string error;
    // A failed PNG is only noted; the frame's GIF image is still made below.
    if (!WriteScreenPng(PngDir + name, job.Pixels, job.Palette, &error)) FramesNoteFailure(error);
  }
  if (GifWanted) {
    std::vector<uint8_t> image;
    image.reserve(16384);
    int height = GifStreamHeight();
    const uint8_t* pixels = job.Pixels;
    const uint8_t* previous = job.HasPrevious ? job.PreviousPixels : nullptr;
    // The 4:3 picture: both frames at its height, so the changed rectangle is found in it.
    std::vector<uint8_t> tall, tallPrevious;
    if (height != GifHeight) {
      tall.resize(size_t(GifWidth) * size_t(height));
      GifShape(job.Pixels, height, tall.data());
      pixels = tall.data();
      if (previous) {
        tallPrevious.resize(tall.size());
        GifShape(previous, height, tallPrevious.data());
        previous = tallPrevious.data();
      }
    }
    GifPutImage(&image, pixels, job.Palette, previous, job.PreviousPalette, GifStreamGlobalPalette(), height);
    GifStreamKeep(job.Number, &image);
  }
}

void WriterLoop() {
  for (;;) {
    FrameJob* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(JobLock);
      for (;;) {
        for (FrameJob& slot : Jobs) {
          if (slot.State == SlotWaiting && (!job || slot.Number < job->Number)) job = &slot;
        }
        // Closing counts only when the scan found nothing, so queued frames are all written before
        // a writer leaves.
        if (job || WritersClosing) break;
        JobWaiting.wait(hold);
      }
      if (!job) return;
      // Taken under the same lock as the scan, so no two writers get one frame.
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

}  // namespace

void FrameQueueStart(const std::string& pngDir, bool gif) {
  PngDir = pngDir;
  GifWanted = gif;
  WritersClosing = false;
  unsigned cores = std::thread::hardware_concurrency();
  // Leaves one core for the main thread: 4 cores give 3 writers, 16 give 4, and 1 or an unknown
  // count (0) gives 1.
  WriterCount = int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, unsigned(MaxWriters)));
  for (int k = 0; k < WriterCount; ++k) Writers[k] = std::thread(WriterLoop);
}

bool FrameQueueRunning() { return WriterCount > 0; }

void FrameQueuePut(uint32_t number, const uint8_t* pixels, const uint8_t* palette, const uint8_t* previousPixels,
                   const uint8_t* previousPalette) {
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
    // Reserves the slot, so the copies below need no lock; writers pass it over until it is
    // waiting.
    job->State = SlotFilling;
  }
  job->Number = number;
  std::memcpy(job->Pixels, pixels, ScreenBytes);
  std::memcpy(job->Palette, palette, PaletteBytes);
  // Without a previous frame the slot keeps an earlier job's bytes, and this flag stops WriteJob
  // from using them as a picture.
  job->HasPrevious = previousPixels != nullptr;
  if (job->HasPrevious) {
    std::memcpy(job->PreviousPixels, previousPixels, ScreenBytes);
    std::memcpy(job->PreviousPalette, previousPalette, PaletteBytes);
  }
  {
    std::lock_guard<std::mutex> hold(JobLock);
    job->State = SlotWaiting;
  }
  JobWaiting.notify_one();
}

void FrameQueueStop() {
  // FramesClose calls this even when no writer was started.
  if (WriterCount == 0) return;
  {
    std::lock_guard<std::mutex> hold(JobLock);
    // Set under the lock, or a writer between its test and its wait would miss the wake-up and the
    // join would hang.
    WritersClosing = true;
  }
  JobWaiting.notify_all();
  for (int k = 0; k < WriterCount; ++k) Writers[k].join();
  WriterCount = 0;
}
