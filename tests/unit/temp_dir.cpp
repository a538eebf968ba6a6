// The tests' temporary folders: one root per run of the test program, removed after the last
// test when every test passed and kept (and named) otherwise.
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
      std::error_code ignored;
      std::filesystem::remove_all(TempRoot, ignored);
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
    const char* base = std::getenv("TMPDIR");
#ifdef _WIN32
    // Windows names its own temporary folder (%TEMP%), in UTF-8 as every name here.
    std::u8string temp = std::filesystem::temp_directory_path().u8string();
    std::string fallback(temp.begin(), temp.end());
#else
    std::string fallback = "/tmp";
#endif
    std::string pattern = (base && *base ? std::string(base) : fallback) + "/vestrel-tests-XXXXXX";
    int error = 0;
    if (!MakeTemporaryFolder(&pattern, &error)) {
      ADD_FAILURE() << "cannot create a temp directory from " << pattern << ": " << std::strerror(error);
      return "";
    }
    TempRoot = pattern;
  }
  std::string dir = TempRoot + "/" + std::to_string(++TempCount) + "-" + tag;
  std::error_code failure;
  std::filesystem::create_directories(dir, failure);
  if (failure) ADD_FAILURE() << "cannot create " << dir << ": " << failure.message();
  return dir;
}
