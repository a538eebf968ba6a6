// The steps each system's own files give the *_common.cpp files of this level (included by
// the system level's sources only): what one call of the system reads or writes, and how a
// finished temporary file is put in place and its slot freed. The rest of the program uses
// plain_files.h and output_file.h.
#pragma once
#include <cstddef>

#include "system/output_file.h"

// One read of at most count bytes from the file's position, an interrupted call retried: the
// count read (0 at the end of the file), or -1 with *error set.
long long ReadSome(int descriptor, void* destination, size_t count, int* error);
// One write of at most count bytes, an interrupted call retried: the count taken, or -1 with
// *error set.
long long WriteSome(int descriptor, const void* source, size_t count, int* error);

// Puts a synced and closed temporary file in place (over the target when replace, else only
// where no file has the target's name), frees its slot and makes the new name last; on a
// failure to put it in place the temporary file is removed (OutputRenameFailed).
OutputProblem OutputPutInPlace(OutputFile* file, bool replace, int* error);
// Frees the file's place in the table of temporary files (none: nothing to do).
void OutputReleaseSlot(OutputFile* file);
