// Runs a program as a child and keeps its own figures: exit status, stderr, peak resident
// memory and real time; optionally as another user, for files that such a user cannot read.
#pragma once
#include <string>
#include <vector>

struct ChildRun {
  int Status = -1;  // the exit status, 128 + the signal when killed, -1 when it could not start
  std::string Stderr;
  long MaxRssKb = 0;     // this child's peak resident set, from wait4
  double Seconds = 0.0;  // real time from fork to exit
};

// Runs argv (argv[0] a path) in dir, stdin and stdout on /dev/null, stderr captured. uid >= 0
// runs it as that user and group, without supplementary groups (the caller must be root).
// A child still running after timeoutSeconds is killed by its own alarm.
ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv, int uid = -1,
                  unsigned timeoutSeconds = 120);
