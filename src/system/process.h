// What every program does before it opens anything and when its output ends: descriptors 0 to
// 2 held open, the arguments in UTF-8, and standard output checked for a write that never
// arrived.
#pragma once
#include <string>
#include <vector>

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the program
// opens takes its number (a message to stderr would land inside an output). Each is opened in
// the contrary mode (0 for writing, 1 and 2 for reading), so a read or write that would have
// failed on the closed descriptor still fails: help into a closed stdout is still an error.
void OpenStandardDescriptors();

// Makes *argv the command line's arguments in UTF-8, as every other name is held. On POSIX
// systems they are already (bytes as given); on Windows main's arguments are in the ANSI code
// page, so they are taken again from the wide command line (GetCommandLineW), converted, and
// kept for the process's life. Call first thing in main.
void UseUtf8Arguments(int* argc, char*** argv);

// Flushes standard output; if any of it could not be written, says so on stderr as
// "PROGRAM: cannot write the output: REASON" and turns a status of 0 into 1.
int FinishStandardOutput(const char* program, int status);

// Replaces the running program with the program `name` that lies beside its executable (on
// Windows, name.exe; on POSIX systems, where it is not there, the one PATH finds), given the
// arguments (the first is its own name, as argv[0]); no shell takes them apart. Returns only when it could not be started, with *error an errno value.
void RunBesideInstead(const std::string& name, const std::vector<std::string>& arguments, int* error);

// Starts the program `name` beside the executable with the arguments (the first is its own
// name), its standard descriptors this process's, and goes on at once; false with *error an
// errno value (ENOSYS on Windows, where it is not offered). *child names it for WaitChild.
bool StartBeside(const std::string& name, const std::vector<std::string>& arguments, long long* child, int* error);
// Waits up to waitMillis for a child that StartBeside started: its exit status (0 to 255), or
// -1 when it ended by a signal or was still running (it is then killed and reaped).
int WaitChild(long long child, int waitMillis);
