// The fixture of the content tool's tests: a folder of the test's own (filled by the test's
// SetUp: the built-in pack, a fixture, or nothing) and vestrel-asset run as a child in it. The
// folders and files they make and remove go through the system layer, so that the same tests
// run on POSIX systems and on Windows.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay_harness.h"
#include "system/folders.h"
#include "system/plain_files.h"

// Whether a new folder was made at path (its parent there).
inline bool NewFolder(const std::string& path) {
  int error = 0;
  return MakeFolder(path, &error);
}

class AssetToolFolder : public ::testing::Test {
 protected:
  // vestrel-asset ARGUMENTS in Dir; its status, its output in Out and Err.
  int Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {AssetBinary()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(Dir, argv, &Out, &Err);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  std::string Dir, Out, Err;
};
