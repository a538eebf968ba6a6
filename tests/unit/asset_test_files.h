// Helpers of the asset tests: a fresh working directory per test, files written and read byte by
// byte, memory-image files put together here, and calls expected to end through FatalError.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "test_host.h"

// A UTF-8 name as a path (the names of the tests' folders are UTF-8 on every system).
inline std::filesystem::path Utf8Path(const std::string& name) { return std::u8string(name.begin(), name.end()); }

// Runs each test in a fresh empty directory, as the program runs in its data directory.
class AssetDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    OldDirectory = std::filesystem::current_path();
    Directory = MakeTempDir("assets");
    ASSERT_FALSE(Directory.empty());
    std::filesystem::current_path(Utf8Path(Directory));
  }
  void TearDown() override {
    TestResetMachine();  // closes any handle a test left open
    std::filesystem::current_path(OldDirectory);
    // A test may have taken its rights away from a file or the folder.
    constexpr auto open = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec;
    std::error_code ignored;
    for (auto& entry : std::filesystem::recursive_directory_iterator(Utf8Path(Directory), ignored))
      std::filesystem::permissions(entry.path(), open, ignored);
    std::filesystem::permissions(Utf8Path(Directory), open, ignored);
    std::filesystem::remove_all(Utf8Path(Directory), ignored);
  }
  std::string Directory;
  std::filesystem::path OldDirectory;
};

inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

inline void WriteFileText(const std::string& name, const std::string& text) {
  WriteFileBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A memory-image file whose header claims `length` bytes and which holds `payload` behind it.
inline std::vector<uint8_t> ImageFileBytes(uint16_t length, const std::vector<uint8_t>& payload, uint8_t tag = 0xFD,
                                           uint16_t segment = 0, uint16_t offset = 0) {
  std::vector<uint8_t> bytes(7 + payload.size());
  const uint8_t header[7] = {tag, uint8_t(segment), uint8_t(segment >> 8), uint8_t(offset), uint8_t(offset >> 8),
                             uint8_t(length), uint8_t(length >> 8)};
  std::copy(header, header + 7, bytes.begin());
  std::copy(payload.begin(), payload.end(), bytes.begin() + 7);
  return bytes;
}

// Bytes 1, 2, 3, ... (mod 251, never 0), so a misplaced byte shows.
inline std::vector<uint8_t> CountingBytes(size_t count, int start = 1) {
  std::vector<uint8_t> bytes(count);
  for (size_t k = 0; k < count; ++k) bytes[k] = uint8_t(1 + (k + size_t(start) - 1) % 251);
  return bytes;
}

struct FatalOutcome {
  int Status;       // -1 when the call returned
  std::string Err;  // what went to stderr
};

// Runs call, which should end the program through FatalError.
template <typename Call>
FatalOutcome RunExpectingFatal(Call call) {
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    call();
  } catch (const TestProgramEnded& ended) {
    status = ended.Status;
  }
  return FatalOutcome{status, testing::internal::GetCapturedStderr()};
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
