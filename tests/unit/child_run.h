// Runs a program as a child and keeps its own figures: exit status, stderr, peak resident
// memory and real time; optionally as another user, for files that such a user cannot read.
#pragma once
#include <string>
#include <vector>

struct ChildOptions {
  int Uid = -1;              // >= 0: run as this user and group, no supplementary groups (needs root)
  bool MeasurePeak = false;  // read the child's peak resident set as it exits
  unsigned TimeoutSeconds = 120;
  // > 0: the child runs traced and gets this signal (from outside, as kill(1) sends it) when any
  // of its threads first enters fsync(), that is, in the middle of replacing a file; the entries
  // of ListAtSignal are read at that moment.
  int SignalAtFirstFsync = 0;
  // With SignalAtFirstFsync: the signal comes at the first rename() instead (rename, renameat,
  // renameat2), that is, as the first of a program's outputs is put in place.
  bool AtFirstRename = false;
  std::string ListAtSignal;
};

struct ChildRun {
  int Status = -1;  // the exit status, 128 + the signal when killed, -1 when it could not start
  std::string Stderr;
  long PeakRssKb = -1;   // VmHWM of the program itself (not of the forked copy of the caller)
  double Seconds = 0.0;  // real time from fork to exit
  bool Signalled = false;                  // SignalAtFirstFsync was sent
  std::vector<std::string> ListedAtSignal;  // the entries of ListAtSignal then
};

// Runs argv (argv[0] a path) in dir, stdin and stdout on /dev/null, stderr captured. A child
// still running after the timeout is killed by its own alarm. The peak is read at the child's
// exit stop under ptrace; it stays -1 where tracing is not allowed. With SignalAtFirstFsync, a
// child that cannot be traced ends with status 124 before it starts the program.
ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv, const ChildOptions& options = {});
