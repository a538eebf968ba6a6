// The tests' temporary folders: one root per run of the test program, removed after the last
// test when every test passed and kept (and named) otherwise.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "system/folders.h"

namespace {

std::mutex TempLock;
std::string TempRoot;
int TempCount;

// Removes the run's temp root after the last test if every test passed; keeps it otherwise.
class TempRootCleanup : public testing::Environment {
 public:
  void TearDown() override {
    std::lock_guard<std::mutex> hold(TempLock);
    if (TempRoot.empty()) return;
    if (testing::UnitTest::GetInstance()->Passed()) {
      RemoveFolderTree(TempRoot);
    } else {
      std::fprintf(stderr, "replay test output kept in %s\n", TempRoot.c_str());
    }
    TempRoot.clear();
  }
};
testing::Environment* const TempRootEnvironment = testing::AddGlobalTestEnvironment(new TempRootCleanup);

}  // namespace

std::string MakeTempDir(const std::string& tag) {
  std::lock_guard<std::mutex> hold(TempLock);
  if (TempRoot.empty()) {
    // The system's temporary folder, as the programs find theirs ($TMPDIR; on Windows %TEMP%).
    std::string pattern = TemporaryFolder() + "/vestrel-tests-XXXXXX";
    int error = 0;
    if (!MakeTemporaryFolder(&pattern, &error)) {
      ADD_FAILURE() << "cannot create a temp directory from " << pattern << ": " << std::strerror(error);
      return "";
    }
    TempRoot = pattern;
  }
  std::string dir = TempRoot + "/" + std::to_string(++TempCount) + "-" + tag;
  int error = 0;
  if (!MakeFolders(dir, &error)) ADD_FAILURE() << "cannot create " << dir << ": " << std::strerror(error);
  return dir;
}
