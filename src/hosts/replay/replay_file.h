// One output file of the replay (frames.tsv, the digests, the GIF) written piece by piece
// through the replacing writer: its temporary file exists from the start of the run, is filled
// as frames come and is renamed over the old file only when the run ends well.
#pragma once
#include <cstddef>
#include <string>

#include "system/output_file.h"

struct ReplayFile {
  OutputFile Output;
  std::string Path;     // as given, for messages
  std::string Pending;  // bytes not yet written to the temporary file
  bool Open = false;
  bool Stdout = false;  // path "-": standard output, written as the blocks fill, never replaced
};

// Creates the temporary file for path ("-": standard output, nothing created). False with
// *error ("cannot write PATH: ...").
bool ReplayFileOpen(ReplayFile* file, const std::string& path, std::string* error);
// Appends bytes; they reach the temporary file in blocks. A failed write is noted with
// FramesNoteFailure.
void ReplayFileAdd(ReplayFile* file, const void* bytes, size_t count);
// Writes what is pending and syncs the temporary file to disk, the file kept open (a failure
// noted): so that every output of the run is on disk before the first is put in place.
void ReplayFileSync(ReplayFile* file);
// Writes what is pending and puts the file in place (a failure noted), or, when failed is
// true, throws the temporary file away and leaves the old file as it was.
void ReplayFileClose(ReplayFile* file, bool failed);
