// The data files' codec over bytes: the little-endian fields, the image record header, and a
// memory-image file taken apart and put together, on whatever byte order the machine has.
#include <gtest/gtest.h>

#include <vector>

#include "asset_test_files.h"
#include "machine/formats.h"

namespace {

// These tests build up from single little-endian fields to the four-byte record header and then to
// whole files. ParseMemoryImage takes a file apart into a header and a span over its payload, and
// MemoryImageBytes puts one together. Expected bytes are spelled out or come from the
// ImageFileBytes helper, and the last test also feeds the writer's output back through the parser.
TEST(FormatsTest, FieldsAreLittleEndianOnAnyMachine) {
  const uint8_t bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  EXPECT_EQ(LittleWord(bytes), 0x0201);
  EXPECT_EQ(LittleQuad(bytes), 0x0807060504030201u);
  uint8_t out[8] = {};
  PutLittleWord(out, 0xFDE8);
  EXPECT_EQ(out[0], 0xE8);
  EXPECT_EQ(out[1], 0xFD);
  PutLittleQuad(out, 0x1122334455667788u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
}

TEST(FormatsTest, RecordHeaderHoldsWidthTimesEightAndHeight) {
  uint8_t record[4];
  // The width is stored times eight: 16 * 8 = 128 fits the low byte, so the high byte is 0.
  PutRecordHeader(record, 16, 32);
  EXPECT_EQ(std::vector<uint8_t>(record, record + 4), (std::vector<uint8_t>{128, 0, 32, 0}));
  EXPECT_EQ(RecordWidth(record), 16);
  EXPECT_EQ(RecordHeight(record), 32);
  // The width word's low three bits are not part of the width; the height takes all 16 bits.
  const uint8_t odd[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // 0xFFFF shifted right by three is 8191, the widest record the word can describe.
  EXPECT_EQ(RecordWidth(odd), 8191);
  EXPECT_EQ(RecordHeight(odd), 65535);
}

struct ParseCase {
  const char* Name;
  std::vector<uint8_t> File;
  MemoryImageParse Result;
  size_t PayloadBytes;  // bytes *payload spans
};

TEST(FormatsTest, ParseTakesTheHeaderAndExactlyItsPayload) {
  const std::vector<uint8_t> payload = CountingBytes(300);
  const ParseCase cases[] = {
      {"an empty file", {}, MemoryImageNoHeader, 0},
      {"six bytes", {0xFD, 0, 0, 0, 0, 0}, MemoryImageNoHeader, 0},
      {"a header of length 0", ImageFileBytes(0, {}), MemoryImageWhole, 0},
      {"a whole payload", ImageFileBytes(300, payload), MemoryImageWhole, 300},
      {"bytes behind the payload are left out", ImageFileBytes(10, payload), MemoryImageWhole, 10},
      {"one byte short", ImageFileBytes(301, payload), MemoryImageShortPayload, 0},
      {"length 65535 with nothing behind", ImageFileBytes(0xFFFF, {}), MemoryImageShortPayload, 0},
      {"tag, segment and offset do not matter", ImageFileBytes(300, payload, 0x00, 0xA000, 0xFFFF), MemoryImageWhole, 300},
  };
  for (const ParseCase& c : cases) {
    // Distinct non-zero start values let the checks below tell a filled header from an untouched
    // one.
    MemoryImageHeader header{0x11, 0x2222, 0x3333, 0x4444};
    // Starts as the whole file, so a size of 0 after a failed parse of a non-empty file shows that
    // the span was emptied.
    std::span<const uint8_t> parsed(c.File);
    EXPECT_EQ(ParseMemoryImage(c.File, &header, &parsed), c.Result) << c.Name;
    ASSERT_EQ(parsed.size(), c.PayloadBytes) << c.Name;
    if (c.PayloadBytes > 0) {
      // The payload is a view into the file's own bytes, not a copy, so it lives only as long as
      // they do.
      EXPECT_EQ(parsed.data(), c.File.data() + MemoryImageHeaderBytes) << c.Name;
    }
    // The header is filled even when the payload is short: a length of 301 over 300 bytes still
    // reads back as 301.
    if (c.File.size() >= MemoryImageHeaderBytes) {
      EXPECT_EQ(header.Tag, c.File[0]) << c.Name;
      EXPECT_EQ(header.Segment, c.File[1] | (c.File[2] << 8)) << c.Name;
      EXPECT_EQ(header.Offset, c.File[3] | (c.File[4] << 8)) << c.Name;
      EXPECT_EQ(header.Length, c.File[5] | (c.File[6] << 8)) << c.Name;
    } else {
      EXPECT_EQ(header.Length, 0x4444) << c.Name << ": no header, nothing filled";
    }
  }
}

TEST(FormatsTest, BytesAreAFreshHeaderAndThePayload) {
  // The lengths run from no payload to 0xFFFF, the largest the 16-bit length field can hold.
  for (size_t length : {size_t(0), size_t(1), size_t(1023), size_t(0xFFFF)}) {
    const std::vector<uint8_t> payload = CountingBytes(length, 7);
    // The stale bytes must be replaced, not appended to.
    std::vector<uint8_t> file{1, 2, 3};
    ASSERT_TRUE(MemoryImageBytes(payload, 0, 0, &file)) << length;
    EXPECT_EQ(file, ImageFileBytes(uint16_t(length), payload)) << length;
    MemoryImageHeader header{};
    std::span<const uint8_t> parsed;
    ASSERT_EQ(ParseMemoryImage(file, &header, &parsed), MemoryImageWhole) << length;
    // Compared before the next call rewrites file, whose storage parsed points into.
    EXPECT_EQ(std::vector<uint8_t>(parsed.begin(), parsed.end()), payload) << length;
    // A segment and offset given (the content tool keeps those of the file it replaces).
    ASSERT_TRUE(MemoryImageBytes(payload, 0xA000, 0x1234, &file)) << length;
    EXPECT_EQ(file, ImageFileBytes(uint16_t(length), payload, MemoryImageTag, 0xA000, 0x1234)) << length;
  }
  std::vector<uint8_t> file{1, 2, 3};
  // 0x10000 bytes is one more than the length field can hold and would wrap to 0, so the call
  // refuses and empties the output.
  EXPECT_FALSE(MemoryImageBytes(std::vector<uint8_t>(0x10000), 0, 0, &file));
  EXPECT_TRUE(file.empty());
}

}  // namespace
