// The slips of hand-written map control files, found from the bytes and the reader's layout.
#include "map_control_check.h"

#include <algorithm>
#include <cstdio>

#include "machine/code_page.h"
#include "machine/shown_text.h"

namespace {

std::string PlaceName(const MapControlField& field) {
  if (field.List == 0) return field.Record == 1 ? "the first count" : "the second count";
  std::string record = "list " + std::to_string(field.List) + ", record " + std::to_string(field.Record);
  return field.List == 2 && field.Field == 6 ? record + ", its text" : record + ", field " + std::to_string(field.Field);
}

// Lines as the reader counts them (each ends at a line feed): where each starts.
struct Lines {
  std::vector<size_t> Starts;
  const std::vector<uint8_t>* Bytes;
};

Lines LinesOf(const std::vector<uint8_t>& bytes) {
  Lines lines{{0}, &bytes};
  for (size_t k = 0; k < bytes.size(); ++k)
    if (bytes[k] == '\n') lines.Starts.push_back(k + 1);
  return lines;
}

// The column (from 1) of the first byte of line that is not a space, and whether the line
// holds nothing but spaces and its line end.
long FirstColumn(const Lines& lines, long line, bool* blank) {
  *blank = true;
  if (line < 1 || size_t(line) > lines.Starts.size()) return 1;
  const std::vector<uint8_t>& bytes = *lines.Bytes;
  size_t at = lines.Starts[size_t(line - 1)];
  long column = 1;
  for (; at < bytes.size() && bytes[at] == ' '; ++at) ++column;
  *blank = at >= bytes.size() || bytes[at] == '\r' || bytes[at] == '\n';
  if (*blank && at < bytes.size() && bytes[at] == '\r') *blank = at + 1 >= bytes.size() || bytes[at + 1] == '\n';
  return column;
}

// Whether only spaces stand between a field and the line end before it (or the file's start):
// a carriage return alone ends a line to the eye and ends a field to the reader, though the
// reader counts lines by line feeds.
bool StartsALine(const Lines& lines, const MapControlField& field) {
  const std::vector<uint8_t>& bytes = *lines.Bytes;
  if (field.Line < 1 || size_t(field.Line) > lines.Starts.size()) return true;
  size_t at = std::min(bytes.size(), lines.Starts[size_t(field.Line - 1)] + size_t(field.Column - 1));
  while (at > 0 && bytes[at - 1] == ' ') --at;
  return at == 0 || bytes[at - 1] == '\r' || bytes[at - 1] == '\n';
}

std::string More(long count, const char* what) {
  return count > 1 ? "; " + std::to_string(count) + " " + what + " in all" : "";
}

}  // namespace

std::string ShownMapControlText(const std::string& text) {
  // Bytes above 127 are shown by number: the font holds codes 0 to 127 only, so no letter
  // stands for them in the game.
  return "'" + ShownText(text.substr(0, 30), 30, ShownAsciiOnly) + (text.size() > 30 ? "...'" : "'");
}

std::vector<std::string> MapControlWarnings(const std::vector<uint8_t>& bytes, const MapControlLayout& layout) {
  std::vector<std::string> warnings;
  const std::vector<MapControlField>& fields = layout.Fields;
  if (fields.empty()) return warnings;
  Lines lines = LinesOf(bytes);
  int16_t counts[2] = {0, 0};
  for (const MapControlField& field : fields)
    if (field.List == 0) counts[field.Record - 1] = field.Value;
  std::string readAs = " (the file reads as " + std::to_string(std::max<int>(counts[0], 0)) + " record" +
                       (counts[0] == 1 ? "" : "s") + " in list 1 and " + std::to_string(std::max<int>(counts[1], 0)) +
                       " in list 2)";

  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    warnings.push_back(std::string(MapControlBomHint) + readAs);

  // A blank line is a field of its own: 0, or an empty text, and every later field moves on.
  long blanks = 0, words = 0;
  std::string firstBlank, firstWord;
  for (const MapControlField& field : fields) {
    bool blank = false;
    long first = FirstColumn(lines, field.Line, &blank);
    if (field.Text.empty() && blank && field.Column <= first) {
      if (blanks++ == 0)
        firstBlank = "line " + std::to_string(field.Line) + " is blank: the reader takes it as " + PlaceName(field) +
                     (field.List == 2 && field.Field == 6 ? " (an empty text)" : " (read as 0)") +
                     ", so every field after it moves one place on (remove the blank line)";
      continue;
    }
    bool integer = !(field.List == 2 && field.Field == 6);
    if (integer && !field.Number && words++ == 0)
      firstWord = "line " + std::to_string(field.Line) + ", column " + std::to_string(field.Column) + ": " +
                  PlaceName(field) + (field.Text.empty() ? " is empty" : " is " + ShownMapControlText(field.Text) +
                                                                             ", not a number") +
                  ": read as " + std::to_string(field.Value);
  }
  if (blanks > 0) warnings.push_back(firstBlank + More(blanks, "blank lines"));
  if (words > 0) warnings.push_back(firstWord + More(words, "fields that are no number"));

  // The font holds codes 0 to 127: a byte above that shows another glyph (code c & 0x7F), and a
  // text editor saving UTF-8 writes every letter beyond ASCII as such bytes.
  long highTexts = 0;
  std::string firstHigh;
  for (const MapControlField& field : fields) {
    if (field.List != 2 || field.Field != 6) continue;
    size_t high = 0;
    while (high < field.Text.size() && uint8_t(field.Text[high]) < 0x80) ++high;
    if (high == field.Text.size() || highTexts++ > 0) continue;
    uint8_t byte = uint8_t(field.Text[high]);
    char code[64];
    std::snprintf(code, sizeof code, "byte 0x%02X shows as code 0x%02X", unsigned(byte), unsigned(byte & 0x7F));
    firstHigh = "line " + std::to_string(field.Line) + ", column " + std::to_string(field.Column) + ": " +
                PlaceName(field) + " " + ShownMapControlText(field.Text) + " holds bytes above 127, which the game's "
                "font does not hold: it draws codes 0 to 127 (ASCII) only, and " + code;
    std::string utf8 = field.Text + '\0';
    const unsigned char* at = reinterpret_cast<const unsigned char*>(utf8.c_str());
    bool wellFormed = true;
    for (size_t k = 0; k < field.Text.size() && wellFormed;) wellFormed = NextCodePoint(at, &k) != 0xFFFD;
    bool plain = field.Text.size() <= 60 &&
                 std::none_of(field.Text.begin(), field.Text.end(), [](char c) { return uint8_t(c) < 32 || c == 127; });
    if (wellFormed && plain) firstHigh += " (the text is UTF-8 for '" + field.Text + "': write it in ASCII)";
  }
  if (highTexts > 0) warnings.push_back(firstHigh + More(highTexts, "texts with bytes above 127"));

  // Each count stands at the start of its line in a file laid out by hand; one read from the
  // middle of a line means the fields before it did not match the count before them.
  for (const MapControlField& field : fields) {
    if (field.List != 0 || field.Record != 2) continue;
    if (StartsALine(lines, field)) continue;
    warnings.push_back(PlaceName(field) + " is read from the middle of line " + std::to_string(field.Line) +
                       " (column " + std::to_string(field.Column) + ": " + ShownMapControlText(field.Text) +
                       ", read as " + std::to_string(field.Value) + "): the fields before it do not match the first "
                       "count, " + std::to_string(counts[0]) + " (a count larger than the records that follow takes "
                       "its last records from the lines after them)" + readAs);
  }

  // Behind the last record the second count asks for, the reader reads nothing.
  size_t end = std::min<size_t>(bytes.size(), size_t(layout.EndOffset));
  for (size_t at = end; at < bytes.size() && bytes[at] != 0x1A; ++at) {
    uint8_t byte = bytes[at];
    if (byte == ' ' || byte == '\r' || byte == '\n' || byte == '\t') continue;
    long line = long(std::upper_bound(lines.Starts.begin(), lines.Starts.end(), at) - lines.Starts.begin());
    warnings.push_back("line " + std::to_string(line) + " and what follows it are never read: the reader stops after "
                       "the records the second count (" + std::to_string(counts[1]) + ") asks for" + readAs);
    break;
  }
  return warnings;
}
