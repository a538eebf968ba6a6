// Bad data files through the whole program: each of the ten files missing, empty, cut short,
// oversized, random, replaced by a directory or unreadable, and 1.mcf garbled rule by rule.
// Each ends in a fatal error that names the file with one of the fixed messages, or in a safe
// load that reaches the main menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "fixture_data.h"
#include "replay_harness.h"

namespace {

const char* const FixedMessages[] = {
    "Out of memory", "File not found", "Path not found", "Path/File access error", "Permission denied",
    "Too many files", "Bad file mode", "Disk full", "Input past end of file", "Overflow"};

// What a row expects: "" for a safe load that reaches the menu, else the fatal error's message.
const std::string Loads = "";
const std::string NotFound = "File not found";
const std::string BadMode = "Bad file mode";
const std::string Denied = "Path/File access error";
const std::string PastEnd = "Input past end of file";
const std::string Overflow = "Overflow";

std::string Shown(const std::string& expected) { return expected.empty() ? "a load reaching the menu" : expected; }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Seeded bytes; the engine's sequence is fixed by the standard, so every run sees the same file.
std::vector<uint8_t> RandomBytes(unsigned seed, size_t count) {
  std::mt19937 engine(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = uint8_t(engine() >> 24);
  return bytes;
}

std::vector<uint8_t> ImageFile(uint32_t claimedLength, size_t payloadBytes, uint8_t fill = 0x11) {
  std::vector<uint8_t> bytes = {0xFD, 0, 0, 0, 0, uint8_t(claimedLength), uint8_t(claimedLength >> 8)};
  bytes.resize(7 + payloadBytes, fill);
  return bytes;
}

// Checks the outcome of one replay of "x" (past the title, into the menu's loading).
void ExpectOutcome(const ReplayRun& run, const std::string& file, const std::string& expected) {
  std::vector<const ReplayFrame*> idle;
  for (const ReplayFrame& frame : run.Frames)
    if (frame.Trigger == "idle") idle.push_back(&frame);
  if (expected.empty()) {
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr, "");
    ASSERT_EQ(idle.size(), 2u) << "the title and the menu";
    EXPECT_EQ(&run.Frames.back(), idle.back());
    EXPECT_EQ(DescribeDifference(idle.back()->Pixels, ExpectedMenu()), "");
    return;
  }
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  // One line: "vestrel: FILE[ (detail)]: MESSAGE", the message one of the fixed set; for the
  // map control file a second line may give the author a hint: "vestrel: 1.mcf: hint: ...".
  const std::string start = "vestrel: " + file;
  EXPECT_EQ(run.Stderr.rfind(start, 0), 0u) << run.Stderr;
  ASSERT_FALSE(run.Stderr.empty());
  std::string first = run.Stderr.substr(0, run.Stderr.find('\n') + 1);
  std::string rest = run.Stderr.substr(first.size());
  if (!rest.empty()) {
    EXPECT_EQ(file, "1.mcf") << run.Stderr;
    EXPECT_EQ(rest.rfind("vestrel: 1.mcf: hint: line ", 0), 0u) << run.Stderr;
    EXPECT_EQ(rest.find('\n'), rest.size() - 1) << run.Stderr;
  }
  size_t colon = first.rfind(": ");
  ASSERT_NE(colon, std::string::npos) << run.Stderr;
  std::string message = first.substr(colon + 2, first.size() - colon - 3);
  EXPECT_EQ(message, expected) << run.Stderr;
  EXPECT_NE(std::find(std::begin(FixedMessages), std::end(FixedMessages), message), std::end(FixedMessages));
  // The title's key wait is the only one: the menu is never shown.
  EXPECT_EQ(idle.size(), 1u);
  ASSERT_FALSE(run.Frames.empty());
  EXPECT_EQ(run.Frames.back().Trigger, "end");
  const ExpectedPicture menu = ExpectedMenu();
  for (const ReplayFrame& frame : run.Frames)
    EXPECT_NE(DescribeDifference(frame.Pixels, menu), "") << "frame " << frame.Number << " is the menu";
}

// ---- The matrix: every data file, every kind of damage ----

enum Damage {
  Missing,
  Empty,
  ThreeBytes,
  ShortPayload,   // the header (or a count) claims more than follows
  LargePayload,   // a payload larger than its store (or counts above the lists' capacities)
  Random,         // seeded random bytes
  Directory,      // a directory in the file's place
  Unreadable,     // no read permission
  WrongCase,      // the name in upper case
  DevZero,        // a link to /dev/zero, which would give bytes without end
  NamedPipe,      // a FIFO nobody writes to, which would block a read
};
const char* const DamageNames[] = {"Missing",   "Empty",      "ThreeBytes", "ShortPayload", "LargePayload", "Random",
                                   "Directory", "Unreadable", "WrongCase",  "DevZero",      "NamedPipe"};
constexpr int MatrixDamages = 9;  // the columns every file has; the last two are for two files

struct DataFile {
  const char* Name;
  uint32_t Room;        // bytes from the load's destination to the end of its store; 0 for 1.mcf
  uint32_t LaidOut;     // the payload the store is laid out for
  unsigned RandomSeed;  // of its Random row
  std::string Expected[MatrixDamages];
};

// Columns: Missing, Empty, ThreeBytes, ShortPayload, LargePayload, Random, Directory, Unreadable,
// WrongCase.
// Memory images: the 16-bit length can never exceed the room of "1.agm" (the whole map) or of
// "1a.agm" (the map from byte 65536), so their LargePayload rows hold the longest payload, 65535
// bytes, with more behind it, and load. Random rows hold 7 + min(room, 65535) random bytes and
// the random length field decides (checked against the header rule below): for "1.agm" and
// "1a.agm" every length fits; for "mtil01.mpx" and "mfig04.mpx" (2079 bytes) these seeds give
// one that fits.
// 1.mcf: ThreeBytes is "1\r\n" (a count, then the end), ShortPayload a count of 3 with one
// record, LargePayload 102 and 1001 records (read and dropped beyond 101 and 1000), Random 200
// random bytes whose first two fields (ended by the CR at byte 62 and the comma at byte 69) start
// with no number, so both counts read as 0 and the file loads.
const DataFile DataFiles[] = {
    {"mfig01.mpx", 2580, 2580, 0x5EED0, {NotFound, BadMode, BadMode, BadMode, BadMode, BadMode, Denied, Denied, Loads}},
    {"mfig02.mpx", 2580, 2580, 0x5EED1, {NotFound, BadMode, BadMode, BadMode, BadMode, BadMode, Denied, Denied, Loads}},
    {"mfig03.mpx", 2580, 2580, 0x5EED2, {NotFound, BadMode, BadMode, BadMode, BadMode, BadMode, Denied, Denied, Loads}},
    {"mfig04.mpx", 2580, 2580, 0x5EED3, {NotFound, BadMode, BadMode, BadMode, BadMode, Loads, Denied, Denied, Loads}},
    {"1.agm", 132098, 65535, 0x5EED4, {NotFound, BadMode, BadMode, BadMode, Loads, Loads, Denied, Denied, Loads}},
    {"1a.agm", 66562, 65535, 0x5EED5, {NotFound, BadMode, BadMode, BadMode, Loads, Loads, Denied, Denied, Loads}},
    {"1b.agm", 1026, 1026, 0x5EED6, {NotFound, BadMode, BadMode, BadMode, BadMode, BadMode, Denied, Denied, Loads}},
    {"mtil01.mpx", 46540, 46540, 0x5EED7, {NotFound, BadMode, BadMode, BadMode, BadMode, Loads, Denied, Denied, Loads}},
    {"triangle.mpx", 260, 260, 0x5EED8, {NotFound, BadMode, BadMode, BadMode, BadMode, BadMode, Denied, Denied, Loads}},
    {"1.mcf", 0, 0, 0x5EED9, {NotFound, PastEnd, PastEnd, PastEnd, Loads, Loads, Denied, Denied, Loads}},
};

// The memory-image load rule on its own: header, then the length against the room and the bytes.
std::string ImageRule(const std::vector<uint8_t>& bytes, uint32_t room) {
  if (bytes.size() < 7) return BadMode;
  uint32_t length = uint32_t(bytes[5] | (bytes[6] << 8));
  if (length > room || bytes.size() - 7 < length) return BadMode;
  return Loads;
}

std::string UpperCase(std::string name) {
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string ControlFileOfCounts(int records1, int records2) {
  std::string text = std::to_string(records1) + "\r\n";
  for (int k = 0; k < records1; ++k) text += std::to_string(k) + ",1,2,3,4,5\r\n";
  text += std::to_string(records2) + "\r\n";
  for (int k = 0; k < records2; ++k) text += std::to_string(k) + ",1,2,3,4,sign " + std::to_string(k) + "\r\n";
  return text;
}

// The damaged bytes of a file for the kinds that write bytes.
std::vector<uint8_t> DamagedBytes(const DataFile& file, Damage damage, const std::vector<uint8_t>& good) {
  const bool control = file.Room == 0;
  switch (damage) {
    case Empty:
      return {};
    case ThreeBytes:
      return std::vector<uint8_t>(good.begin(), good.begin() + 3);
    case ShortPayload:
      return control ? Bytes("3\r\n1,2,3,4,5,6\r\n") : ImageFile(file.LaidOut, file.LaidOut / 2);
    case LargePayload:
      if (control) return Bytes(ControlFileOfCounts(102, 1001));
      if (file.Room > 65535) return ImageFile(65535, 65535 + 4096);
      return ImageFile(file.Room + 1, file.Room + 1);
    case Random:
      return RandomBytes(file.RandomSeed, control ? 200 : 7 + std::min<uint32_t>(file.Room, 65535));
    default:
      return good;
  }
}

struct MatrixRow {
  const DataFile* File;
  Damage Kind;
  std::string Expected;
};

std::vector<MatrixRow> MatrixRows() {
  std::vector<MatrixRow> rows;
  for (const DataFile& file : DataFiles)
    for (int kind = 0; kind < MatrixDamages; ++kind) rows.push_back({&file, Damage(kind), file.Expected[kind]});
  // Files that are no regular files, for one file of each reader.
  for (const DataFile* file : {&DataFiles[0], &DataFiles[9]}) {
    rows.push_back({file, DevZero, Denied});
    rows.push_back({file, NamedPipe, Denied});
  }
  return rows;
}

class BadDataFile : public testing::TestWithParam<MatrixRow> {};

// Runs "x" as the user nobody in a directory of its own (a root test process reads every file).
void ExpectUnreadableAsNobody(const DataFile& file) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/vestrel-nobody-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  chmod(dir.c_str(), 0755);
  WriteFixtureData(dir);
  const std::string path = dir + "/" + file.Name;
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const int nobody = 65534;
  ChildOptions options;
  options.Uid = nobody;
  ChildRun run = RunChild(dir, {ReplayBinary(), "--keys", "x"}, options);
  std::filesystem::remove_all(dir);
  if (run.Status == 125) GTEST_SKIP() << "cannot run a child as the user nobody";
  EXPECT_EQ(run.Status, 1) << run.Stderr;
  EXPECT_EQ(run.Stderr.rfind(std::string("vestrel: ") + file.Name, 0), 0u) << run.Stderr;
  EXPECT_NE(run.Stderr.find(": " + file.Expected[Unreadable] + "\n"), std::string::npos) << run.Stderr;
}

TEST_P(BadDataFile, EndsWithItsMessageOrReachesTheMenu) {
  const MatrixRow& row = GetParam();
  const DataFile& file = *row.File;
  SCOPED_TRACE(std::string(file.Name) + " " + DamageNames[row.Kind] + ": expecting " + Shown(row.Expected));
  if (row.Kind == Unreadable && geteuid() == 0) {
    std::printf("[ note ] running as root: the unreadable %s is tried as the user nobody\n", file.Name);
    ExpectUnreadableAsNobody(file);
    return;
  }
  const std::string dir = MakeTempDir("bad-data");
  WriteFixtureData(dir);
  const std::string path = dir + "/" + file.Name;
  const std::vector<uint8_t> good = ReadBytes(path);
  switch (row.Kind) {
    case Missing:
      std::filesystem::remove(path);
      break;
    case Directory:
      std::filesystem::remove(path);
      std::filesystem::create_directory(path);
      WriteBytes(path + "/inside", good);
      break;
    case Unreadable:
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      break;
    case WrongCase:
      std::filesystem::rename(path, dir + "/" + UpperCase(file.Name));
      break;
    case DevZero:
      std::filesystem::remove(path);
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case NamedPipe:
      std::filesystem::remove(path);
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    default: {
      std::vector<uint8_t> bytes = DamagedBytes(file, row.Kind, good);
      // The row's stated outcome must be what the header rule gives for these bytes.
      if (file.Room != 0) {
        EXPECT_EQ(ImageRule(bytes, file.Room), row.Expected) << "the row's expectation";
      }
      WriteBytes(path, bytes);
    }
  }
  ReplayRun run = RunReplay(dir, "x");
  ExpectOutcome(run, file.Name, row.Expected);
  if (row.Kind == Unreadable) chmod(path.c_str(), 0644);
  // Nothing is written into the data directory, and no file there is changed.
  if (row.Kind != Missing && row.Kind != Directory && row.Kind != DevZero && row.Kind != NamedPipe &&
      row.Kind != WrongCase) {
    EXPECT_EQ(ReadBytes(path), row.Kind == Unreadable ? good : DamagedBytes(file, row.Kind, good));
  }
  auto listing = std::filesystem::directory_iterator(dir);
  size_t entries = size_t(std::distance(begin(listing), end(listing)));
  EXPECT_EQ(entries, row.Kind == Missing ? 9u : 10u);
}

std::string MatrixRowName(const testing::TestParamInfo<MatrixRow>& info) {
  std::string name = info.param.File->Name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + DamageNames[info.param.Kind];
}

// How GoogleTest shows a row (in ctest's list and in failures): the file, the damage, the message.
void PrintTo(const MatrixRow& row, std::ostream* out) {
  *out << row.File->Name << " " << DamageNames[row.Kind] << ", expecting \"" << row.Expected << "\"";
}

INSTANTIATE_TEST_SUITE_P(Matrix, BadDataFile, testing::ValuesIn(MatrixRows()), MatrixRowName);

// ---- 1.mcf garbled, each rule of the field syntax broken once ----

struct GarbledControl {
  const char* Name;
  std::string Text;
  std::string Expected;
};

std::string Repeated(const std::string& part, size_t times) {
  std::string text;
  for (size_t k = 0; k < times; ++k) text += part;
  return text;
}

const GarbledControl GarbledControls[] = {
    {"TwoEmptyLists", "0\r\n0\r\n", Loads},
    {"CountWithNoRecords", "3\r\n", PastEnd},
    {"CountWithTooFewRecords", "3\r\n1,2,3,4,5,6\r\n1,2,3,4,5,6\r\n", PastEnd},
    {"RecordCutShort", "1\r\n1,2,3\r\n", PastEnd},
    {"SecondCountMissing", "1\r\n1,2,3,4,5,6\r\n", PastEnd},
    {"StringFieldMissing", "0\r\n1\r\n1,2,3,4,5\r\n", PastEnd},
    {"LargestCountFewRecords", "32767\r\n1,2,3,4,5,6\r\n", PastEnd},
    {"NegativeCountsReadNoRecords", "-5\r\n-32768\r\n", Loads},
    {"IntegerTooLarge", "1\r\n1,2,3,4,5,40000\r\n0\r\n", Overflow},
    {"IntegerTooSmall", "-32769\r\n0\r\n", Overflow},
    {"CountTooLarge", "32768\r\n0\r\n", Overflow},
    {"HundredDigits", Repeated("9", 100) + "\r\n0\r\n", Overflow},
    {"MillionDigits", Repeated("1", 1000000) + "\r\n0\r\n", Overflow},
    {"ManyLeadingZeros", Repeated("0", 100000) + "7\r\n1,2,3,4,5,6\r\n" + Repeated("1,2,3,4,5,6\r\n", 6) + "0\r\n",
     Loads},
    {"HexTooLarge", "&H10000\r\n0\r\n", Overflow},
    {"HexAllOnesIsMinusOne", "&HFFFF\r\n0\r\n", Loads},
    {"OctalTooLarge", "&O200000\r\n0\r\n", Overflow},
    {"OctalAllOnesIsMinusOne", "&o177777\r\n0\r\n", Loads},
    {"HexWithoutDigits", "&H\r\n0\r\n", Loads},
    {"RoundsHalfUpToOverflow", "32767.5\r\n0\r\n", Overflow},
    {"RoundsHalfDownToEven", "-32768.5\r\n0\r\n", Loads},
    {"ExponentTooLarge", "1E5\r\n0\r\n", Overflow},
    {"HugeExponent", "1D99999999999999999999\r\n0\r\n", Overflow},
    {"HugeNegativeExponent", "1E-99999999999999999999\r\n0\r\n", Loads},
    {"NoNumberReadsAsZero", "abc\r\n-\r\n", Loads},
    {"EmptyFieldsReadAsZero", "1\r\n,,,,,\r\n,\r\n", Loads},
    {"OnlySpaces", "      ", PastEnd},
    {"OnlyLineEnds", "\r\n\r\n\r\n", Loads},
    {"UnterminatedQuoteAtTheEnd", "0\r\n1\r\n1,2,3,4,5,\"runs to the end, over\r\nlines", Loads},
    {"LoneQuoteAtTheEnd", "0\r\n1\r\n1,2,3,4,5,\"", Loads},
    {"QuotedStringThenNoMoreRecords", "0\r\n2\r\n1,2,3,4,5,\"a\",1,2,3,4,5,\"b\r\n", Loads},
    {"ControlZInTheMiddle", "1\r\n1,2,3\x1A,4,5,6\r\n0\r\n", PastEnd},
    {"ControlZInsideAQuotedString", "0\r\n2\r\n1,2,3,4,5,\"a\x1A\",1,2,3,4,5,b\r\n", PastEnd},
    {"ControlZAfterTheLastRecord", "0\r\n0\r\n\x1A" "anything at all \xff\xfe", Loads},
    {"LoneLineFeedSeparatesNothing", "0\n0\n", PastEnd},
    {"LoneCarriageReturnSeparates", "0\r0\r", Loads},
    {"TabsInsideNumbers", "\t1\t\r\n1,2,3,4,5,6\r\n0\r\n", Loads},
    {"NulInsideANumber", std::string("0\0\r\n0\r\n", 7), Loads},
    {"ByteOrderMarkBeforeTheFirstCount", "\xEF\xBB\xBF" "0\r\n0\r\n", Loads},
    {"HighBytesInAString", "0\r\n1\r\n1,2,3,4,5,\x80\xff\xfe\r\n", Loads},
    {"MegabyteString", "0\r\n1\r\n1,2,3,4,5," + Repeated("a", 1 << 20) + "\r\n", Loads},
    {"ExactlyTheCapacities", ControlFileOfCounts(101, 1000), Loads},
};

class GarbledControlFile : public testing::TestWithParam<GarbledControl> {};

TEST_P(GarbledControlFile, EndsWithItsMessageOrReachesTheMenu) {
  const GarbledControl& row = GetParam();
  SCOPED_TRACE(std::string(row.Name) + ": expecting " + Shown(row.Expected));
  const std::string dir = MakeTempDir("bad-mcf");
  WriteFixtureData(dir);
  WriteBytes(dir + "/1.mcf", Bytes(row.Text));
  ExpectOutcome(RunReplay(dir, "x"), "1.mcf", row.Expected);
}

std::string GarbledControlName(const testing::TestParamInfo<GarbledControl>& info) { return info.param.Name; }

void PrintTo(const GarbledControl& garbled, std::ostream* out) {
  *out << garbled.Name << ", expecting \"" << garbled.Expected << "\"";
}

INSTANTIATE_TEST_SUITE_P(Rules, GarbledControlFile, testing::ValuesIn(GarbledControls), GarbledControlName);

}  // namespace
