// The memory-image container: what a load reads and stores, each failure message, and saves
// that replace a file only when every byte is written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "asset_test_files.h"
#include "assets/memory_image.h"
#include "machine/files.h"

namespace {

using MemoryImageTest = AssetDirectoryTest;

// Fills the memory before a load, so a byte the load did not write can be recognized.
constexpr uint8_t Guard = 0xAA;
// Placed both before and behind the store, to show a write past either end.
constexpr uint32_t GuardBytes = 32;

struct ReadCase {
  const char* Name;
  std::vector<uint8_t> File;
  uint32_t StoreBytes;
  const char* Message;   // "" for success
  const char* Detail;    // a part of the detail, or ""
  size_t StoredBytes;    // payload bytes expected in the store from its first byte
};

TEST_F(MemoryImageTest, ReadStoresExactlyTheLengthTheHeaderGives) {
  const std::vector<uint8_t> payload = CountingBytes(2580);
  // The header says 10 while all 2580 payload bytes follow it, so 2570 bytes lie behind the
  // payload.
  std::vector<uint8_t> withTail = ImageFileBytes(10, payload);
  // The first argument of ImageFileBytes is the length written into the header, independent of the
  // bytes that follow, so a file can promise more or less than it has. The two length failures
  // differ: a payload cut short leaves its 2000 bytes in the store, but one too long for the store
  // is refused before a single byte is stored.
  const ReadCase cases[] = {
      {"a whole payload", ImageFileBytes(2580, payload), 2580, "", "", 2580},
      {"a first byte other than 0xFD", ImageFileBytes(2580, payload, 0x00), 2580, "", "", 2580},
      {"segment and offset do not move the payload", ImageFileBytes(16, payload, 0xFD, 0xA000, 0x1234), 2580, "", "", 16},
      {"bytes behind the payload are not read", withTail, 2580, "", "", 10},
      {"length 0 reads nothing", ImageFileBytes(0, payload), 2580, "", "", 0},
      {"a 3-byte file", {0xFD, 0, 0}, 2580, "Bad file mode", "3 bytes", 0},
      {"an empty file", {}, 2580, "Bad file mode", "0 bytes", 0},
      {"2000 of 2580 bytes: those that came are stored",
       ImageFileBytes(2580, std::vector<uint8_t>(payload.begin(), payload.begin() + 2000)), 2580, "Bad file mode",
       "payload of 2580 bytes, only 2000 present", 2000},
      {"a payload longer than its store stores nothing", ImageFileBytes(2581, CountingBytes(2581)), 2580, "Bad file mode",
       "payload of 2581 bytes does not fit its store of 2580 bytes", 0},
      {"a payload that fills its store exactly", ImageFileBytes(1026, payload), 1026, "", "", 1026},
  };
  for (const ReadCase& c : cases) {
    WriteFileBytes("case.mpx", c.File);
    std::vector<uint8_t> memory(GuardBytes + c.StoreBytes + GuardBytes, Guard);
    MemoryImageHeader header{};
    FileFailure failure = ReadMemoryImage("case.mpx", MemoryBlock{memory.data() + GuardBytes, c.StoreBytes}, &header);
    EXPECT_EQ(failure.Message, c.Message) << c.Name;
    EXPECT_TRUE(Contains(failure.Detail, c.Detail)) << c.Name << ": " << failure.Detail;
    for (size_t k = 0; k < memory.size(); ++k) {
      // For the file cut short, bytes 32 to 2031 of the memory must match the payload and byte
      // 2032 on must still be the guard.
      bool stored = k >= GuardBytes && k < GuardBytes + c.StoredBytes;
      uint8_t expected = stored ? payload[k - GuardBytes] : Guard;
      ASSERT_EQ(memory[k], expected) << c.Name << ", byte " << k;
    }
    // A file shorter than the 7-byte header has no length to compare. The header is also filled in
    // when the load then fails on its payload. The length has its low byte first: 2580 is 0x14,
    // 0x0A.
    if (c.File.size() >= 7) {
      EXPECT_EQ(header.Length, c.File[5] | (c.File[6] << 8)) << c.Name;
    }
  }
}

TEST_F(MemoryImageTest, HeaderFieldsAreReportedAsTheyStand) {
  // Each field has a different value, and the two bytes within each word differ, so swapped fields
  // or a swapped byte order would show.
  WriteFileBytes("h.mpx", ImageFileBytes(3, {1, 2, 3}, 0x42, 0xB800, 0x0102));
  uint8_t store[3];
  MemoryImageHeader header{};
  ASSERT_EQ(ReadMemoryImage("h.mpx", BlockOf(store), &header).Message, "");
  EXPECT_EQ(header.Tag, 0x42);
  EXPECT_EQ(header.Segment, 0xB800);
  EXPECT_EQ(header.Offset, 0x0102);
  EXPECT_EQ(header.Length, 3);
}

struct OpenCase {
  const char* Name;
  const char* File;
  const char* Message;
};

TEST_F(MemoryImageTest, OpenFailuresGiveTheSystemsMessages) {
  WriteFileBytes("plain", {1});
  std::filesystem::create_directory("folder.mpx");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the load
  // must turn it down without waiting.
  ASSERT_EQ(mkfifo("pipe.mpx", 0644), 0);
  // /proc/self/mem can be opened, but reading it from its start fails because address 0 is not
  // normally mapped; that reaches the failure of a read rather than of an open.
  const OpenCase cases[] = {
      {"a missing file", "missing.mpx", "File not found"},
      {"an empty name", "", "File not found"},
      {"a missing directory", "nowhere/x.mpx", "Path not found"},
      {"a file where a directory should be", "plain/x.mpx", "Path not found"},
      {"a directory in the file's place", "folder.mpx", "Path/File access error"},
      {"a pipe in the file's place does not hang", "pipe.mpx", "Path/File access error"},
      {"a read error", "/proc/self/mem", "Bad file mode"},
  };
  uint8_t store[16];
  // The header pointer may be null when the caller does not need the fields.
  for (const OpenCase& c : cases) EXPECT_EQ(ReadMemoryImage(c.File, BlockOf(store), nullptr).Message, c.Message) << c.Name;
}

TEST_F(MemoryImageTest, AnUnreadableFileIsAnAccessError) {
  // Permission bits do not stop root, so the load would succeed and the test would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFileBytes("locked.mpx", ImageFileBytes(1, {1}));
  ASSERT_EQ(chmod("locked.mpx", 0), 0);
  uint8_t store[1];
  EXPECT_EQ(ReadMemoryImage("locked.mpx", BlockOf(store), nullptr).Message, "Path/File access error");
}

TEST_F(MemoryImageTest, NoFreeHandleIsTooManyFiles) {
  WriteFileBytes("a.mpx", ImageFileBytes(1, {7}));
  int handle;
  // Takes every handle and keeps them all, so both the load and the save below find none free.
  for (int k = 0; k < DosMaxHandles; ++k) ASSERT_EQ(DosOpenRead("a.mpx", &handle), DosOk);
  uint8_t store[1] = {0};
  EXPECT_EQ(ReadMemoryImage("a.mpx", BlockOf(store), nullptr).Message, "Too many files");
  EXPECT_EQ(WriteMemoryImage("b.mpx", store, 1).Message, "Too many files");
  // The refused save must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists("b.mpx"));
}

TEST_F(MemoryImageTest, NamesMatchWithoutRegardToCase) {
  // The name is written in capitals and asked for in small letters, which on a case-sensitive file
  // system works only if the load looks for a match itself.
  WriteFileBytes("MFIG01.MPX", ImageFileBytes(2, {5, 6}));
  uint8_t store[2] = {0, 0};
  ASSERT_EQ(ReadMemoryImage("mfig01.mpx", BlockOf(store), nullptr).Message, "");
  EXPECT_EQ(store[1], 6);
}

TEST_F(MemoryImageTest, LoadFailureEndsTheProgramNamingTheFile) {
  uint8_t store[4];
  FatalOutcome missing = RunExpectingFatal([&] { LoadMemoryImage("mfig03.mpx", BlockOf(store)); });
  EXPECT_EQ(missing.Status, 1);
  EXPECT_TRUE(Contains(missing.Err, "mfig03.mpx: File not found")) << missing.Err;

  // The payload is one byte longer than the 4-byte store.
  WriteFileBytes("big.mpx", ImageFileBytes(5, CountingBytes(5)));
  FatalOutcome big = RunExpectingFatal([&] { LoadMemoryImage("big.mpx", BlockOf(store)); });
  EXPECT_EQ(big.Status, 1);
  EXPECT_TRUE(Contains(big.Err, "big.mpx (payload of 5 bytes does not fit its store of 4 bytes): Bad file mode")) << big.Err;
}

// Sorted because the directory iterator gives no fixed order. Comparing the whole list also
// reveals temporary files that a save left behind.
std::vector<std::string> DirectoryNames(const std::string& directory) {
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(MemoryImageTest, SaveWritesAFreshHeaderAndExactlyThePayload) {
  const std::vector<uint8_t> payload = CountingBytes(1023);
  // At 5000 bytes it is longer than the new file, so a save that wrote over it without cutting it
  // would show in the size.
  WriteFileBytes("p.pal", std::vector<uint8_t>(5000, 0x55));  // an older, longer file
  ASSERT_EQ(WriteMemoryImage("p.pal", payload.data(), 1023).Message, "");
  std::vector<uint8_t> file = ReadFileBytes("p.pal");
  // 7 header bytes and 1023 of payload; the length 1023 is 0x03FF, stored as 0xFF, 0x03.
  ASSERT_EQ(file.size(), 1030u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[5], 0xFF);
  EXPECT_EQ(file[6], 0x03);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), file.begin() + 7));
  // Read back through the container, and nothing else left in the directory.
  std::vector<uint8_t> store(1023);
  ASSERT_EQ(ReadMemoryImage("p.pal", MemoryBlock{store.data(), 1023}, nullptr).Message, "");
  EXPECT_EQ(store, payload);
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"p.pal"});

  // With length 0 a null payload is accepted, and the file is the header alone.
  ASSERT_EQ(WriteMemoryImage("empty.mpx", nullptr, 0).Message, "");
  EXPECT_EQ(ReadFileBytes("empty.mpx"), (std::vector<uint8_t>{0xFD, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MemoryImageTest, CreateFailuresLeaveTheOldFileAlone) {
  std::filesystem::create_directory("folder.pal");
  // An empty name is a missing path for a save, whereas a load reports it as a missing file.
  const OpenCase cases[] = {
      {"a missing directory", "nowhere/p.pal", "Path not found"},
      {"a directory in the file's place", "folder.pal", "Path/File access error"},
      {"an empty name", "", "Path not found"},
  };
  uint8_t payload[4] = {1, 2, 3, 4};
  for (const OpenCase& c : cases) EXPECT_EQ(WriteMemoryImage(c.File, payload, 4).Message, c.Message) << c.Name;
  // 304 characters, more than the 255 bytes that common Linux file systems allow for one name.
  const std::string tooLong = std::string(300, 'n') + ".pal";
  EXPECT_EQ(WriteMemoryImage(tooLong, payload, 4).Message, "Path not found") << "a name too long to create";
  EXPECT_TRUE(std::filesystem::is_directory("folder.pal"));
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"folder.pal"});
}

TEST_F(MemoryImageTest, SaveIntoAReadOnlyDirectoryIsAnAccessError) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into every directory";
  std::filesystem::create_directory("shut");
  WriteFileBytes("shut/p.pal", {9, 9, 9});
  // Without write permission on the directory no entry in it can be created or replaced, although
  // the old file's own bits are untouched.
  ASSERT_EQ(chmod("shut", 0555), 0);
  uint8_t payload[4] = {1, 2, 3, 4};
  EXPECT_EQ(WriteMemoryImage("shut/p.pal", payload, 4).Message, "Path/File access error");
  EXPECT_EQ(ReadFileBytes("shut/p.pal"), (std::vector<uint8_t>{9, 9, 9}));
}

// A file size limit makes the write run short, as a full disk does; the child process
// reports what it saw in its exit status.
TEST_F(MemoryImageTest, AShortWriteIsDiskFullAndKeepsTheOldFile) {
  const std::vector<uint8_t> old = CountingBytes(300, 7);
  WriteFileBytes("p.pal", old);
  // A process without privileges cannot raise a lowered hard limit again, so the limit is set in a
  // child and the tests that follow keep theirs.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of this signal ends the process; when it is ignored, the write past the
    // limit returns an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    // Status 3 tells a limit that could not be set from a wrong result of the save, which gives 1.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    std::vector<uint8_t> payload = CountingBytes(1023);
    FileFailure failure = WriteMemoryImage("p.pal", payload.data(), 1023);
    // _exit leaves without running exit handlers or flushing output buffers copied from the
    // parent, so the test program's output is not written twice. The 1030 bytes are the 7-byte
    // header and 1023 of payload, of which the limit lets 100 through.
    _exit(failure.Message == "Disk full" && Contains(failure.Detail, "wrote 100 of 1030 bytes") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // All 300 old bytes are still there, so the short write went to some other file, and the listing
  // below shows that this file was removed.
  EXPECT_EQ(ReadFileBytes("p.pal"), old);
  EXPECT_EQ(DirectoryNames("."), std::vector<std::string>{"p.pal"});
}

TEST_F(MemoryImageTest, SaveFailureEndsTheProgramNamingTheFile) {
  std::filesystem::create_directory("folder.pal");
  uint8_t payload[4] = {1, 2, 3, 4};
  // A directory in the file's place makes the save fail, and the message that ends the program
  // must carry the name that was asked for.
  FatalOutcome outcome = RunExpectingFatal([&] { SaveMemoryImage("folder.pal", payload, 4); });
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_TRUE(Contains(outcome.Err, "folder.pal: Path/File access error")) << outcome.Err;
}

}  // namespace
