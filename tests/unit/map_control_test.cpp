// The map control file reader: the field syntax, the two lists, the capacities and the failures.
#include <gtest/gtest.h>

#include "asset_test_files.h"
#include "assets/map_control.h"
#include "flow/stores.h"
#include "machine/files.h"

namespace {

using MapControlTest = AssetDirectoryTest;

// Each call overwrites the same t.mcf, so a loop over cases needs no new names. The failure is
// returned, while the counts and records land in the MapControl globals; tests that read several
// texts therefore call TestResetMachine between them, or values from one text would show in the
// next.
MapControlFailure ReadText(const std::string& text) {
  WriteFileText("t.mcf", text);
  return ReadMapControlFrom("t.mcf");
}

// The list is indexed by field first and record second, so one record is gathered across six rows.
std::vector<int16_t> List1Record(int k) {
  std::vector<int16_t> fields;
  for (int f = 0; f < 6; ++f) fields.push_back(MapControlList1[f][k]);
  return fields;
}

// Only the five integers are gathered here; the sixth field of a list 2 record is a string and is
// kept in MapControlStrings2 under the same record index.
std::vector<int16_t> List2Record(int k) {
  std::vector<int16_t> fields;
  for (int f = 0; f < 5; ++f) fields.push_back(MapControlList2[f][k]);
  return fields;
}

struct IntegerCase {
  const char* Text;
  int Value;  // what the field reads as, or Overflow below
};
// Lies outside the 16-bit range, so no value a field can hold is mistaken for it.
constexpr int Overflow = 100000;

// Each text is the first field of a record of list 1; the second field, 2, shows that the
// separator after it was taken.
TEST_F(MapControlTest, IntegerFields) {
  // Fractions round to the nearest integer with ties going to the even one, so 2.5 gives 2 and 3.5
  // gives 4. The range is checked after rounding: 32767.49 fits, 32767.5 becomes 32768 and
  // overflows, and -32768.5 becomes -32768 and fits. Hexadecimal and octal texts give a 16-bit
  // pattern, so &H8000 is -32768 and &HFFFF is -1, while &H10000 needs a seventeenth bit and
  // overflows. Text that is no number reads as 0, and a line feed inside a number is skipped.
  const IntegerCase cases[] = {
      {"5", 5},
      {"+5", 5},
      {" 5 ", 5},
      {"-0", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", Overflow},
      {"-32769", Overflow},
      {"40000", Overflow},
      {"0000000000000000000000007", 7},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"0.5", 0},
      {"1.5", 2},
      {"2.50000000000000000001", 3},
      {"2.4999", 2},
      {".75", 1},
      {"32767.49", 32767},
      {"32767.5", Overflow},
      {"-32768.5", -32768},
      {"-32768.51", Overflow},
      {"1e4", 10000},
      {"1E5", Overflow},
      {"1.5e1", 15},
      {"25e-1", 2},
      {"35E-1", 4},
      {"1d2", 100},
      {"1e-999999999", 0},
      {"0e999999999", 0},
      {"1e999999999", Overflow},
      {"&H10", 16},
      {"&h1f", 31},
      {"&O17", 15},
      {"&o777", 511},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&O177777", -1},
      {"&H10000", Overflow},
      {"-&H10", -16},
      {"&H", 0},
      {"&", 0},
      {"abc", 0},
      {"", 0},
      {"12abc", 12},
      {"7%", 7},
      {"1\n2", 12},
      {"\t9", 9},
  };
  for (const IntegerCase& c : cases) {
    TestResetMachine();
    MapControlFailure failure = ReadText(std::string("1\r\n") + c.Text + ",2,3,4,5,6\r\n0\r\n");
    if (c.Value == Overflow) {
      EXPECT_EQ(failure.Message, "Overflow") << c.Text;
      // None of the overflowing texts has leading spaces, so the same position holds for all of
      // them.
      EXPECT_EQ(failure.Detail, "line 2, column 1: list 1, record 0, field 1") << c.Text;
      continue;
    }
    EXPECT_EQ(failure.Message, "") << c.Text << ": " << failure.Detail;
    EXPECT_EQ(MapControlList1[0][0], c.Value) << c.Text;
    EXPECT_EQ(List1Record(0), (std::vector<int16_t>{int16_t(c.Value), 2, 3, 4, 5, 6})) << c.Text;
  }
}

struct StringCase {
  const char* Field;  // the text behind "7,8,9,10,11,"
  const char* Value;
};

TEST_F(MapControlTest, StringFields) {
  // Without quotes, blanks and tabs around the text are dropped and a comma or carriage return
  // ends it, while inner tabs and lone line feeds stay. Quotes keep commas and line breaks, and a
  // missing closing quote lets the string run to the end of the file. Ctrl-Z (0x1A) ends the file
  // even between quotes.
  const StringCase cases[] = {
      {"hello\r\n", "hello"},
      {"hello", "hello"},
      {"  a, b\r\n", "a"},
      {"  \"a, b\"\r\n", "a, b"},
      {"\"two\r\nlines\"", "two\r\nlines"},
      {"\t \tab  \r\n", "ab"},
      {"a\tb c \r\n", "a\tb c"},
      {"a\nb\r\n", "a\nb"},
      {",", ""},
      {"\"\"", ""},
      {"\"open to the end", "open to the end"},
      {"\"cut\x1A here\"", "cut"},
      {"caf\xE9\r\n", "caf\xE9"},
  };
  for (const StringCase& c : cases) {
    TestResetMachine();
    // The string is the last field of the file, so a case may stop without a line break and still
    // succeed.
    MapControlFailure failure = ReadText(std::string("0\r\n1\r\n7,8,9,10,11,") + c.Field);
    EXPECT_EQ(failure.Message, "") << c.Field << ": " << failure.Detail;
    EXPECT_EQ(MapControlStrings2[0], c.Value) << c.Field;
    EXPECT_EQ(List2Record(0), (std::vector<int16_t>{7, 8, 9, 10, 11})) << c.Field;
  }
}

TEST_F(MapControlTest, FourLinesFillOneRecordOfEachList) {
  ASSERT_EQ(ReadText("1\r\n1,2,3,4,5,6\r\n1\r\n7,8,9,10,11,hello\r\n").Message, "");
  EXPECT_EQ(MapControlCount1, 1);
  EXPECT_EQ(List1Record(0), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(MapControlCount2, 1);
  EXPECT_EQ(List2Record(0), (std::vector<int16_t>{7, 8, 9, 10, 11}));
  EXPECT_EQ(MapControlStrings2[0], "hello");
}

struct LayoutCase {
  const char* Name;
  const char* Text;
};

// Line breaks have no meaning of their own: every layout below holds the same two records.
TEST_F(MapControlTest, FieldsAreCountedNotLines) {
  // In the last case the literal is split after \x1A because a hex escape takes every hex digit
  // that follows; joined, the 99 would become part of the escape.
  const LayoutCase cases[] = {
      {"spaces only between integers", "2\r\n1 2 3 4 5 6   7  8 9 10 11 12\r\n0\r\n"},
      {"one record over three lines", "2\r\n1,2\r\n3\r\n4 , 5,6\r\n7,8,9,10,11,12\r\n0"},
      {"two records on one line", "2,1,2,3,4,5,6,7,8,9,10,11,12,0"},
      {"a lone carriage return ends a field", "2\r1,2,3,4,5,6\r7,8,9,10,11,12\r0\r"},
      {"Ctrl-Z ends the file", "2\r\n1,2,3,4,5,6\r\n7,8,9,10,11,12\r\n0\x1A" "99,99"},
  };
  for (const LayoutCase& c : cases) {
    TestResetMachine();
    MapControlFailure failure = ReadText(c.Text);
    EXPECT_EQ(failure.Message, "") << c.Name << ": " << failure.Detail;
    EXPECT_EQ(MapControlCount1, 2) << c.Name;
    EXPECT_EQ(List1Record(0), (std::vector<int16_t>{1, 2, 3, 4, 5, 6})) << c.Name;
    EXPECT_EQ(List1Record(1), (std::vector<int16_t>{7, 8, 9, 10, 11, 12})) << c.Name;
    EXPECT_EQ(MapControlCount2, 0) << c.Name;
  }
}

struct FailureCase {
  const char* Name;
  const char* Text;
  const char* Message;
  const char* Detail;
};

TEST_F(MapControlTest, FailuresNameTheirPlace) {
  const FailureCase cases[] = {
      {"an empty file", "", "Input past end of file", "line 1, column 1: the first count"},
      {"only spaces", "   ", "Input past end of file", "line 1, column 4: the first count"},
      {"no second count", "0\r\n", "Input past end of file", "line 2, column 1: the second count"},
      {"a line feed alone does not end a field", "0\n0\n", "Input past end of file",
       "line 3, column 1: the second count"},
      {"a count of 3 and two records", "3\r\n1,2,3,4,5,6\r\n1,2,3,4,5,6\r\n", "Input past end of file",
       "line 4, column 1: list 1, record 2, field 1"},
      {"Ctrl-Z before the last field", "1\r\n1,2,3\x1A" "4,5,6\r\n0\r\n", "Input past end of file",
       "line 2, column 6: list 1, record 0, field 4"},
      {"a missing string", "0\r\n1\r\n1,2,3,4,5,", "Input past end of file",
       "line 3, column 11: list 2, record 0, field 6"},
      {"an overflow names where its field begins", "1\r\n1,2,  99999,4,5,6\r\n0", "Overflow",
       "line 2, column 7: list 1, record 0, field 3"},
      {"an overflowing count", "0\r\n&H1FFFF", "Overflow", "line 2, column 1: the second count"},
  };
  for (const FailureCase& c : cases) {
    TestResetMachine();
    MapControlFailure failure = ReadText(c.Text);
    EXPECT_EQ(failure.Message, c.Message) << c.Name;
    EXPECT_EQ(failure.Detail, c.Detail) << c.Name;
  }
}

TEST_F(MapControlTest, FieldsReadBeforeAFailureAreStored) {
  // Fields are stored one at a time and nothing is rolled back: 7 and 8 of the second record stay,
  // while the overflowing third field and those after it keep the 0 from before.
  MapControlFailure failure = ReadText("2\r\n1,2,3,4,5,6\r\n7,8,40000,10,11,12\r\n0\r\n");
  EXPECT_EQ(failure.Message, "Overflow");
  EXPECT_EQ(MapControlCount1, 2);
  EXPECT_EQ(List1Record(0), (std::vector<int16_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(List1Record(1), (std::vector<int16_t>{7, 8, 0, 0, 0, 0}));
}

TEST_F(MapControlTest, CountsOfZeroOrLessReadNoRecords) {
  ASSERT_EQ(ReadText("0\r\n0\r\n").Message, "");
  EXPECT_EQ(MapControlCount1, 0);
  EXPECT_EQ(MapControlCount2, 0);
  TestResetMachine();
  // A negative count is a valid value that is stored as read. Since neither list then has records,
  // reading stops after the second count and the trailing words cause no failure.
  ASSERT_EQ(ReadText("-3\r\n-32768\r\nwhatever follows is not read").Message, "");
  EXPECT_EQ(MapControlCount1, -3);
  EXPECT_EQ(MapControlCount2, -32768);
  EXPECT_EQ(List1Record(0), (std::vector<int16_t>{0, 0, 0, 0, 0, 0}));
}

// Records past a list's capacity are read with every check and dropped; the count stays.
TEST_F(MapControlTest, RecordsBeyondTheCapacitiesAreReadAndDropped) {
  std::string text = "102\r\n";
  // The first field repeats the record's index, so finding 100 in record 100 shows that it went
  // into its own slot. With 102 records the last index is 101, one past the last that list 1
  // keeps; list 2 likewise keeps up to 999 and is given 1000.
  for (int k = 0; k < 102; ++k) text += std::to_string(k) + ",1,2,3,4,5\r\n";
  text += "1001\r\n";
  for (int k = 0; k < 1001; ++k) text += std::to_string(k) + ",1,2,3,4,\"text " + std::to_string(k) + "\"\r\n";
  ASSERT_EQ(ReadText(text).Message, "");
  EXPECT_EQ(MapControlCount1, 102);
  EXPECT_EQ(MapControlList1[0][100], 100);
  EXPECT_EQ(MapControlCount2, 1001);
  EXPECT_EQ(MapControlList2[0][999], 999);
  EXPECT_EQ(MapControlStrings2[999], "text 999");

  // The dropped records are still checked.
  TestResetMachine();
  text = "102\r\n";
  for (int k = 0; k < 101; ++k) text += "1,1,2,3,4,5\r\n";
  text += "1,1,2,3,4,32768\r\n0\r\n";
  MapControlFailure failure = ReadText(text);
  EXPECT_EQ(failure.Message, "Overflow");
  EXPECT_EQ(failure.Detail, "line 103, column 11: list 1, record 101, field 6");
}

TEST_F(MapControlTest, OpenFailures) {
  // A missing file and a missing directory on the way to it give different messages.
  EXPECT_EQ(ReadMapControlFrom("missing.mcf").Message, "File not found");
  EXPECT_EQ(ReadMapControlFrom("nowhere/1.mcf").Message, "Path not found");
}

TEST_F(MapControlTest, TheProgramsReaderReadsOneMcfAndLeavesItOpen) {
  WriteFileText("1.mcf", "0\r\n1\r\n1,2,3,4,5,sign\r\n");
  ReadMapControlFile();
  EXPECT_EQ(MapControlStrings2[0], "sign");
  // One handle stays taken until the program ends.
  int handle, opened = 0;
  while (DosOpenRead("1.mcf", &handle) == DosOk) ++opened;
  // The loop takes handles until none is free; getting one fewer than the maximum shows that the
  // reader still holds its own.
  EXPECT_EQ(opened, DosMaxHandles - 1);
  DosCloseAll();
  EXPECT_EQ(DosOpenRead("1.mcf", &handle), DosOk);
}

TEST_F(MapControlTest, TheProgramsReaderEndsTheProgramOnAFailure) {
  FatalOutcome missing = RunExpectingFatal([] { ReadMapControlFile(); });
  EXPECT_EQ(missing.Status, 1);
  EXPECT_TRUE(Contains(missing.Err, "1.mcf: File not found")) << missing.Err;

  WriteFileText("1.mcf", "2\r\n1,2,3,4,5,6\r\n");
  FatalOutcome shortFile = RunExpectingFatal([] { ReadMapControlFile(); });
  EXPECT_EQ(shortFile.Status, 1);
  // The detail stands in parentheses between the file name and the message; the missing file above
  // has no position to show.
  EXPECT_TRUE(Contains(shortFile.Err, "1.mcf (line 3, column 1: list 1, record 1, field 1): Input past end of file"))
      << shortFile.Err;
}

}  // namespace
