// Map CSV text: formatting and a strict reader naming the cell or line of every error.
#include "map_csv.h"

#include "machine/shown_text.h"

namespace {

std::string Where(int line) { return "line " + std::to_string(line) + ": "; }

// A value's place as the map has it, the cell (x, y) of the value's column and row.
std::string Cell(int x, int y) { return "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): "; }

// The text of a value for a message.
std::string Shown(const uint8_t* text, size_t from, size_t to) {
  return ShownText(std::string(reinterpret_cast<const char*>(text) + from, to - from), 23);
}

}  // namespace

std::string FormatMapCsv(const int16_t* cells) {
  std::string text;
  // Four bytes a cell fit a value of up to three digits and its separator; longer values only make
  // the string grow.
  text.reserve(size_t(MapCells) * 4);
  for (int y = 0; y < MapSize; ++y) {
    for (int x = 0; x < MapSize; ++x) {
      if (x) text += ',';
      // The cast turns a cell of -1 into 65535. Written as "-1" it would come back from
      // ParseMapCsv as tile 0.
      text += std::to_string(uint16_t(cells[x + MapSize * y]));
    }
    text += '\n';
  }
  return text;
}

// Goes through the bytes once, one turn of the outer loop for each line and one of the inner loop
// for each value. The text needs no terminating zero, since reads are bounded by size or lineEnd.
// Values are stored as they are read, so a failure leaves the earlier ones in cells.
bool ParseMapCsv(const uint8_t* text, size_t size, int16_t* cells, std::string* error) {
  size_t at = 0;
  if (size >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) at = 3;
  int line = 1;
  int y = 0;
  while (at < size) {
    size_t lineStart = at;
    size_t lineEnd = at;
    while (lineEnd < size && text[lineEnd] != '\n') ++lineEnd;
    // Taken before the CR is dropped, so that it points past the LF. Without a final LF it equals
    // size, which ends the outer loop.
    size_t next = lineEnd < size ? lineEnd + 1 : lineEnd;
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    if (y == MapSize) {
      // Blank lines after the last row are harmless; anything else is one row too many.
      bool blank = true;
      for (size_t k = lineStart; k < lineEnd; ++k)
        if (text[k] != ' ' && text[k] != '\t') blank = false;
      if (!blank) {
        *error = Where(line) + "more than 257 lines of values (the map has 257 rows)";
        return false;
      }
      at = next;
      ++line;
      continue;
    }
    int x = 0;
    size_t p = lineStart;
    for (;;) {
      while (p < lineEnd && (text[p] == ' ' || text[p] == '\t')) ++p;
      size_t valueStart = p;
      while (p < lineEnd && text[p] != ',' && text[p] != ' ' && text[p] != '\t') ++p;
      size_t valueEnd = p;
      while (p < lineEnd && (text[p] == ' ' || text[p] == '\t')) ++p;
      // A value ends at a comma, space or tab, so in "12 34" p now stands on the 3 and the comma
      // is reported missing.
      if (p < lineEnd && text[p] != ',') {
        *error = Cell(x, y) + "a comma is missing after the value";
        return false;
      }
      // A comma at the end of a line also lands here, because the loop goes round once more and
      // finds no value.
      if (valueStart == valueEnd) {
        *error = lineStart == lineEnd ? Where(line) + "the line is empty; 257 values expected"
                                      : Cell(x, y) + "a value is missing (empty field)";
        return false;
      }
      // Must come before the store below: x = 257 would index the first cell of the next row, or
      // past the array on the last row.
      if (x == MapSize) {
        *error = Where(line) + "more than 257 values on the line (the map has 257 columns)";
        return false;
      }
      long value = 0;
      bool negative = false;
      size_t digit = valueStart;
      if (text[digit] == '-' || text[digit] == '+') {
        negative = text[digit] == '-';
        ++digit;
      }
      if (digit == valueEnd) {
        *error = Cell(x, y) + "'" + Shown(text, valueStart, valueEnd) + "' is not a number";
        return false;
      }
      for (size_t k = digit; k < valueEnd; ++k) {
        // A ';' does not end a value, so "1;2;3" arrives here as one value.
        if (text[k] == ';') {
          // A spreadsheet set to another list separator (German, French locales: ';').
          *error = Cell(x, y) + "'" + Shown(text, valueStart, valueEnd) + "' holds a ';' between values; "
                   "the separator is ',' (save the CSV with commas, or set the spreadsheet's list separator to a comma)";
          return false;
        }
        if (text[k] < '0' || text[k] > '9') {
          *error = Cell(x, y) + "'" + Shown(text, valueStart, valueEnd) + "' is not a number";
          return false;
        }
        // Stops growing at six digits, 999999 at most, so a long run of digits cannot overflow and
        // still fails the range check. The remaining characters are still checked.
        if (value < 100000) value = value * 10 + (text[k] - '0');
      }
      if (negative) value = -value;
      if (value == -1) value = 0;  // Tiled's CSV export writes -1 for a cell left empty
      if (value < 0 || value > 65535) {
        *error = Cell(x, y) + "tile number " + Shown(text, valueStart, valueEnd) +
                 " is out of range (0 to 65535, a map cell's 16 bits, or -1 for an empty cell; the tiles are 0 to 178)";
        return false;
      }
      cells[x + MapSize * y] = int16_t(uint16_t(value));
      ++x;
      // Here p is at the line's end or on a comma.
      if (p >= lineEnd) break;
      ++p;  // the comma
    }
    if (x < MapSize) {
      *error = Where(line) + "only " + std::to_string(x) +
               " values on the line; 257 expected";
      return false;
    }
    ++y;
    ++line;
    at = next;
  }
  if (y < MapSize) {
    *error = Where(line) + "the file ends after " + std::to_string(y) + " lines of values; 257 expected";
    return false;
  }
  return true;
}
