// Frame capture: which pictures become frames, their list (frames.tsv) and digests, and the
// hand-over of the pictures to the writer threads and the GIF stream. Runs on the main thread.
#include "hosts/replay/frames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <mutex>
#include <vector>

#include "machine/data_folder.h"
#include "machine/machine.h"
#include "system/folders.h"
#include "system/output_file.h"
#include "system/plain_files.h"
#include "hosts/replay/frame_digest.h"
#include "hosts/replay/frame_queue.h"
#include "hosts/replay/gif_stream.h"
#include "hosts/replay/replay_file.h"
#include "hosts/session/picture.h"

namespace {

// frames.tsv of an earlier run is read only up to this size (100000 frames take about 3 MB).
constexpr uint64_t MaxOldListBytes = 64 << 20;

std::string OutDir;
// Where this run's frames are written: a hidden folder inside OutDir (so on its file system,
// and writable where OutDir is), whose frames move into OutDir only when the run ends well; an
// interrupted or failed run removes it and leaves OutDir as it was.
std::string NewDir;
ReplayFile TsvFile;
bool TsvWanted;
ReplayFile DigestsFile;
bool DigestsWanted;
// The frames the earlier frames.tsv of OutDir listed, removed at the end if this run did not
// write over them.
std::vector<std::string> OldFrames;

uint32_t FrameCount;
// The last frame captured: what each retrace is compared with.
PictureSnapshot Last;
// The GIF's last two entries, as pictures: a frame's image is encoded against the last one,
// or against the one before when it takes the last one's place (gif_stream.h).
struct GifPicture {
  uint8_t Pixels[ScreenBytes];
  uint8_t Palette[PaletteBytes];
  bool Taken;
};
GifPicture GifLast, GifBefore;

// The first write failure, kept for FramesClose.
std::mutex FailureLock;
std::string FailureMessage;
bool FailureSeen;

std::string FrameName(uint32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%05u.png", unsigned(number));
  return name;
}

// A name the replay gives its frames: digits, then ".png" (nothing with a slash or a dot more).
bool IsFrameName(const std::string& name, uint32_t* number) {
  if (name.size() < 9 || name.size() > 14 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
  uint64_t value = 0;
  for (size_t k = 0; k + 4 < name.size(); ++k) {
    if (name[k] < '0' || name[k] > '9') return false;
    value = value * 10 + uint64_t(name[k] - '0');
  }
  *number = value > 0xFFFFFFFFu ? 0 : uint32_t(value);
  return true;
}

// Refuses an --out folder where a frame or frames.tsv already is one of the run's inputs: the
// frames are written as the run goes, long after the time for a clean refusal.
bool CheckOutFolder(const std::string& dir, std::string* error) {
  std::vector<std::string> names;
  if (!ListFolder(dir, &names)) return true;
  for (const std::string& name : names) {
    std::string path = dir;
    path.append("/").append(name);
    uint32_t number;
    if ((name == "frames.tsv" || IsFrameName(name, &number)) && OutputIsProtected(path)) {
      *error = path + " is one of this run's inputs (a data file or the keys file); refusing to write over it";
      return false;
    }
  }
  return true;
}

// The frame files the earlier run's frames.tsv lists (its fourth column), frame names only.
void ReadOldFrames(const std::string& tsvPath) {
  OldFrames.clear();
  int descriptor = -1, error = 0;
  if (OpenForReading(tsvPath, &descriptor, &error) != FileOpened) return;
  uint64_t size = 0;
  std::string text;
  if (FileSizeOf(descriptor, &size) && size <= MaxOldListBytes) {
    text.resize(size_t(size));
    long long got = ReadBytes(descriptor, text.data(), text.size(), &error);
    text.resize(got < 0 ? 0 : size_t(got));
  }
  CloseFile(descriptor, &error);
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "frame\tretrace\ttrigger\tfile") return;
  while (std::getline(in, line)) {
    size_t tab = line.rfind('\t');
    std::string name = tab == std::string::npos ? std::string() : line.substr(tab + 1);
    uint32_t number;
    if (IsFrameName(name, &number)) OldFrames.push_back(name);
  }
}

// Removes the earlier run's frames that this run did not write over.
void RemoveOldFrames() {
  for (const std::string& name : OldFrames) {
    uint32_t number;
    if (IsFrameName(name, &number) && number >= 1 && number <= FrameCount && FrameName(number) == name) continue;
    std::string path = OutDir;
    path.append("/").append(name);
    RemoveFile(path);
  }
  OldFrames.clear();
}

void AddLine(ReplayFile* file, const char* text) { ReplayFileAdd(file, text, std::strlen(text)); }

// Removes the folder of new frames with what it holds.
void RemoveNewDir() {
  if (NewDir.empty()) return;
  RemoveFolderTree(NewDir);
  OutputRemoveFolderOnSignal("");
  NewDir.clear();
}

// Whether every new frame can go into OutDir: a folder or a device in a frame's place would
// stop the moves half way, with old and new frames mixed. False with the failure noted.
bool NewFramesCanMove() {
  for (uint32_t number = 1; number <= FrameCount; ++number) {
    std::string path = OutDir + "/" + FrameName(number);
    PathKind kind = PathKindOf(path, false);
    if (kind != PathMissing && kind != PathLoop && kind != PathFile && kind != PathLink) {
      FramesNoteFailure("cannot write " + path + ": it is not a regular file that can be replaced");
      return false;
    }
  }
  return true;
}

// Puts the new frames on the disk, all at once, before the first of them is moved.
void SyncNewFrames() {
  int failure = 0;
  if (!OutputSyncFolder(NewDir, &failure)) FramesNoteFailure("cannot write the frames in " + NewDir + ": " + std::strerror(failure));
}

// Moves the new frames into OutDir, each over the old frame of its name, then puts OutDir's
// names on the disk. False (the failure noted) when one cannot be moved.
bool MoveNewFrames() {
  for (uint32_t number = 1; number <= FrameCount; ++number) {
    std::string name = "/" + FrameName(number);
    int failure = 0;
    if (!RenameReplacing(NewDir + name, OutDir + name, &failure)) {
      std::string message = "cannot move ";
      message.append(NewDir).append(name).append(" to ").append(OutDir).append(": ").append(std::strerror(failure));
      FramesNoteFailure(message);
      return false;
    }
  }
  int failure = 0;
  if (!OutputSyncFolderNames(OutDir, &failure)) {
    FramesNoteFailure("cannot sync " + OutDir + ": " + std::strerror(failure));
    return false;
  }
  return true;
}

// Throws away whatever FramesOpen had opened before a later output failed.
void DiscardOpened() {
  RemoveNewDir();
  if (TsvWanted) ReplayFileClose(&TsvFile, true);
  if (DigestsWanted) ReplayFileClose(&DigestsFile, true);
  GifStreamDiscard();
  TsvWanted = DigestsWanted = false;
}

}  // namespace

void FramesNoteFailure(const std::string& message) {
  std::lock_guard<std::mutex> hold(FailureLock);
  if (!FailureSeen) FailureMessage = message;
  FailureSeen = true;
}

bool FramesFailed() {
  std::lock_guard<std::mutex> hold(FailureLock);
  return FailureSeen;
}

bool FramesOpen(const std::string& outDir, const std::string& gifPath, bool gifFourThree,
                const std::string& digestsPath, std::string* error, int* status) {
  ProtectGameFiles();
  // A refused input is the command line's fault; any other failure is a file's.
  *status = 1;
  for (const std::string& path : {outDir.empty() ? outDir : outDir + "/frames.tsv", gifPath, digestsPath})
    if (!path.empty() && path != "-" && OutputIsProtected(path)) *status = 2;
  if (!outDir.empty()) {
    int failure = 0;
    if (!MakeFolders(outDir, &failure)) {
      *error = "cannot create the directory " + outDir + ": " + std::strerror(failure);
      return false;
    }
    if (!CheckOutFolder(outDir, error)) {
      *status = 2;
      return false;
    }
    std::string made = outDir + "/.vestrel-replay-new-XXXXXX";
    int makeFailure = 0;
    if (!MakeTemporaryFolder(&made, &makeFailure)) {
      *error = "cannot create a folder for the new frames in " + outDir + ": " + std::strerror(makeFailure);
      return false;
    }
    NewDir = made;
    OutputRemoveFolderOnSignal(NewDir);
    std::string tsvPath = outDir + "/frames.tsv";
    if (!ReplayFileOpen(&TsvFile, tsvPath, error)) {
      RemoveNewDir();
      return false;
    }
    TsvWanted = true;
    ReadOldFrames(tsvPath);
  }
  if (!digestsPath.empty()) {
    if (!ReplayFileOpen(&DigestsFile, digestsPath, error)) {
      DiscardOpened();
      return false;
    }
    DigestsWanted = true;
  }
  if (!gifPath.empty() && !GifStreamOpen(gifPath, gifFourThree, error)) {
    DiscardOpened();
    return false;
  }
  // Every file is open: only now do the writers start, so a failure above leaves no thread.
  if (TsvWanted) {
    OutDir = outDir;
    AddLine(&TsvFile, "frame\tretrace\ttrigger\tfile\n");
  }
  if (DigestsWanted) AddLine(&DigestsFile, "frame\tretrace\ttrigger\tdigest\n");
  if (TsvWanted || GifStreamWanted()) FrameQueueStart(TsvWanted ? NewDir : std::string(), GifStreamWanted());
  return true;
}

bool FramesWanted() { return TsvWanted || DigestsWanted || GifStreamWanted(); }

bool FramesPictureChanged() {
  return PictureChangedSince(Last);
}

bool FramesCapture(uint32_t retrace, const char* trigger) {
  if (FramesFailed()) return false;
  ++FrameCount;
  uint8_t palette[PaletteBytes];
  ExpandPalette(ColourRegisters, palette);
  bool gif = GifStreamWanted();
  const GifPicture* against = nullptr;
  if (gif) {
    // A new entry follows the last one, which becomes the one before; a frame that takes the
    // last one's place follows the one before it. Either way GifBefore is what it follows.
    if (!GifStreamFrameCaptured(FrameCount, retrace, std::strcmp(trigger, "idle") == 0, palette)) GifBefore = GifLast;
    against = GifBefore.Taken ? &GifBefore : nullptr;
  }
  if (FrameQueueRunning())
    FrameQueuePut(FrameCount, ScreenMemory, palette, against ? against->Pixels : nullptr, against ? against->Palette : nullptr);
  if (gif) {
    std::memcpy(GifLast.Pixels, ScreenMemory, ScreenBytes);
    std::memcpy(GifLast.Palette, palette, PaletteBytes);
    GifLast.Taken = true;
  }
  TakePictureSnapshot(&Last);
  char line[96];
  if (TsvWanted) {
    std::snprintf(line, sizeof line, "%u\t%u\t%s\t%05u.png\n", unsigned(FrameCount), unsigned(retrace), trigger,
                  unsigned(FrameCount));
    AddLine(&TsvFile, line);
  }
  if (DigestsWanted) {
    std::snprintf(line, sizeof line, "%u\t%u\t%s\t%016llx\n", unsigned(FrameCount), unsigned(retrace), trigger,
                  static_cast<unsigned long long>(FrameDigest(ScreenMemory, ColourRegisters)));
    AddLine(&DigestsFile, line);
  }
  if (gif) GifStreamWriteReady();
  return true;
}

bool FramesClose(std::string* error) {
  FrameQueueStop();
  if (TsvWanted && !FramesFailed() && NewFramesCanMove()) SyncNewFrames();
  // Every output is on disk before the first is put in place.
  bool gif = GifStreamWanted();
  if (gif) GifStreamFinish();
  if (DigestsWanted) ReplayFileSync(&DigestsFile);
  if (TsvWanted) ReplayFileSync(&TsvFile);
  // Only this thread is left: with the signals held off, the GIF, the digests, the new frames,
  // their list and the removal of the old ones go in as one step that an interruption cannot
  // split. A run that failed anywhere leaves the old files as they were, the earlier frames too.
  OutputHoldSignals(true);
  if (gif) GifStreamClose();
  if (DigestsWanted) ReplayFileClose(&DigestsFile, FramesFailed());
  if (TsvWanted) {
    if (!FramesFailed()) MoveNewFrames();
    ReplayFileClose(&TsvFile, FramesFailed());
    if (!FramesFailed()) RemoveOldFrames();
    RemoveNewDir();
  }
  OutputHoldSignals(false);
  TsvWanted = DigestsWanted = false;
  std::lock_guard<std::mutex> hold(FailureLock);
  if (FailureSeen) *error = FailureMessage;
  return !FailureSeen;
}
