// What every program does before it opens anything and when its output ends: descriptors 0 to
// 2 held open, and standard output checked for a write that never arrived.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the program
// opens takes its number (a message to stderr would land inside an output). Each is opened in
// the contrary mode (0 for writing, 1 and 2 for reading), so a read or write that would have
// failed on the closed descriptor still fails: help into a closed stdout is still an error.
void OpenStandardDescriptors();

// Flushes standard output; if any of it could not be written, says so on stderr as
// "PROGRAM: cannot write the output: REASON" and turns a status of 0 into 1.
int FinishStandardOutput(const char* program, int status);
