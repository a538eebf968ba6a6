// The slips of hand-written map control files, found from the bytes and the reader's layout.
#include "map_control_check.h"

#include <algorithm>

#include "machine/code_page.h"
#include "shown_text.h"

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

std::string More(long count, const char* what) {
  return count > 1 ? "; " + std::to_string(count) + " " + what + " in all" : "";
}

}  // namespace

std::string ShownMapControlText(const std::string& text) {
  std::string utf8 = Cp437ToUtf8(text.size() > 30 ? text.substr(0, 30) : text);
  return "'" + ShownText(utf8, utf8.size()) + (text.size() > 30 ? "...'" : "'");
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

  // Each count stands at the start of its line in a file laid out by hand; one read from the
  // middle of a line means the fields before it did not match the count before them.
  for (const MapControlField& field : fields) {
    if (field.List != 0 || field.Record != 2) continue;
    bool blank = false;
    if (field.Column <= FirstColumn(lines, field.Line, &blank)) continue;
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
