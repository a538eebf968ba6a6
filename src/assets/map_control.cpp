// The map control file reader: fields read one at a time from a text file into the two counts
// and the two record lists, with the field syntax of the BASIC-style reader the format comes from.
#include "assets/map_control.h"
#include "assets/memory_image.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/frame.h"
#include "flow/stores.h"
#include "machine/files.h"

namespace {

constexpr int EndOfInput = -1;
constexpr uint8_t ControlZ = 0x1A;
// What a field keeps of its text, so that one endless field cannot take memory without end: an
// integer's first 4096 characters (a run of leading zeros counts as one), a string's first
// 32767, as a BASIC string holds no more. The rest of the field is read and passed over.
constexpr size_t IntegerTextLimit = 4096;
constexpr size_t StringTextLimit = 32767;

// The file as a stream of bytes, read in blocks. Line and Column give the place of the next
// byte for messages: a line ends at each line feed (so a CR LF pair is one line end).
struct FieldStream {
  int Handle;
  uint8_t Block[4096];
  uint32_t Filled;
  uint32_t At;
  bool Ended;      // the physical end or a Ctrl-Z has been met
  bool ReadError;  // a read failed; the stream then ends
  long Line;
  long Column;
  uint64_t Offset;             // bytes taken so far
  MapControlLayout* Layout;  // null unless the caller wants the fields
};

// Where a field belongs, for messages: list 0 is a count.
struct FieldPlace {
  int List;
  int Record;
  int Field;
};

int Peek(FieldStream& stream) {
  if (stream.Ended) return EndOfInput;
  if (stream.At == stream.Filled) {
    uint32_t got = 0;
    if (DosRead(stream.Handle, stream.Block, sizeof stream.Block, &got) != DosOk) stream.ReadError = true;
    stream.Filled = got;
    stream.At = 0;
    if (got == 0) {
      stream.Ended = true;
      return EndOfInput;
    }
  }
  uint8_t byte = stream.Block[stream.At];
  // Ctrl-Z ends a text file as its physical end does; nothing behind it is read.
  if (byte == ControlZ) {
    stream.Ended = true;
    return EndOfInput;
  }
  return byte;
}

void Advance(FieldStream& stream) {
  if (Peek(stream) == EndOfInput) return;
  ++stream.Offset;
  if (stream.Block[stream.At++] == '\n') {
    ++stream.Line;
    stream.Column = 1;
  } else {
    ++stream.Column;
  }
}

void SkipSpaces(FieldStream& stream) {
  while (Peek(stream) == ' ') Advance(stream);
}

std::string PlaceText(long line, long column, FieldPlace place) {
  std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column);
  if (place.List == 0)
    text += place.Record == 1 ? ": the first count" : ": the second count";
  else
    text += ": list " + std::to_string(place.List) + ", record " + std::to_string(place.Record) + ", field " +
            std::to_string(place.Field);
  return text;
}

MapControlFailure Fail(const std::string& message, long line, long column, FieldPlace place) {
  return MapControlFailure{message, PlaceText(line, column, place), ""};
}

// The separator after a field: a comma that ended it is taken; otherwise spaces are skipped and
// then a comma, or a carriage return with the line feed after it, is taken. A carriage return
// without a line feed is taken alone. Anything else stays and begins the next field.
void EndField(FieldStream& stream) {
  if (Peek(stream) == ',') {
    Advance(stream);
    return;
  }
  SkipSpaces(stream);
  int next = Peek(stream);
  if (next == ',') {
    Advance(stream);
  } else if (next == '\r') {
    Advance(stream);
    if (Peek(stream) == '\n') Advance(stream);
  }
}

int DigitValue(char c, int base) {
  int value = 36;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'z') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
  return value < base ? value : -1;
}

bool InRange(bool negative, int64_t magnitude, int16_t* value) {
  if (magnitude > (negative ? 32768 : 32767)) return false;
  *value = int16_t(negative ? -magnitude : magnitude);
  return true;
}

// The number at the start of a field's text, as BASIC's number scanner reads it: an optional
// sign, then "&H" hexadecimal or "&O" octal digits, or a decimal number with an optional
// fraction and exponent (E or D), rounded to the nearest integer with halves to even.
// Whatever follows the number is ignored, and text with no number at all reads as 0.
// Returns false when the value lies outside -32768..32767.
bool ParseInteger(const std::string& text, int16_t* value, bool* whole) {
  size_t at = 0;
  *whole = false;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';

  if (at + 1 < text.size() && text[at] == '&') {
    char kind = text[at + 1];
    int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (base != 0) {
      at += 2;
      uint32_t digits = 0;
      size_t first = at;
      for (; at < text.size() && DigitValue(text[at], base) >= 0; ++at) {
        digits = digits * uint32_t(base) + uint32_t(DigitValue(text[at], base));
        if (digits > 0xFFFF) return false;
      }
      *whole = at > first && at == text.size();
      // Hexadecimal and octal name the 16-bit pattern, as in BASIC: &HFFFF is -1.
      int64_t pattern = digits >= 0x8000 ? int64_t(digits) - 0x10000 : int64_t(digits);
      if (negative) pattern = -pattern;
      return InRange(pattern < 0, pattern < 0 ? -pattern : pattern, value);
    }
  }

  // The significant digits, and the power of ten that scales them.
  std::string digits;
  int64_t exponent = 0;
  bool anyDigit = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    anyDigit = true;
    if (!digits.empty() || text[at] != '0') digits += text[at];
  }
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      anyDigit = true;
      if (!digits.empty() || text[at] != '0') digits += text[at];
      --exponent;
    }
  }
  if (anyDigit && at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
    int64_t power = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
      if (power < 1000000) power = power * 10 + (text[at] - '0');
    exponent += negativeExponent ? -power : power;
  }
  *whole = anyDigit && at == text.size();
  if (digits.empty()) {
    *value = 0;
    return true;
  }

  // Digits before the decimal point; more than five make at least 100000.
  int64_t wholeDigits = int64_t(digits.size()) + exponent;
  if (wholeDigits > 5) return false;
  int64_t magnitude = 0;
  for (int64_t k = 0; k < wholeDigits; ++k)
    magnitude = magnitude * 10 + (k < int64_t(digits.size()) ? digits[size_t(k)] - '0' : 0);
  char firstDropped = '0';
  bool restNonZero = false;
  if (wholeDigits >= 0 && wholeDigits < int64_t(digits.size())) {
    firstDropped = digits[size_t(wholeDigits)];
    for (size_t k = size_t(wholeDigits) + 1; k < digits.size() && !restNonZero; ++k) restNonZero = digits[k] != '0';
  }
  if (firstDropped > '5' || (firstDropped == '5' && (restNonZero || magnitude % 2 == 1))) ++magnitude;
  return InRange(negative, magnitude, value);
}

// Keeps what the reader made of a field when the caller asked for the layout.
void Note(FieldStream& stream, FieldPlace place, long line, long column, const std::string& text, bool number,
          int16_t value) {
  if (!stream.Layout || stream.Layout->Fields.size() >= MapControlLayoutFields) return;
  stream.Layout->Fields.push_back(
      MapControlField{place.List, place.Record, place.Field, line, column, text.substr(0, 40), number, value});
}

// An integer field: it runs to the next comma, space or carriage return, or to the end.
// Line feeds and tabs inside it are passed over, as BASIC's number scanner does.
bool ReadInteger(FieldStream& stream, FieldPlace place, int16_t* value, MapControlFailure* failure) {
  SkipSpaces(stream);
  long line = stream.Line, column = stream.Column;
  if (Peek(stream) == EndOfInput) {
    *failure = Fail(stream.ReadError ? "Bad file mode" : "Input past end of file", line, column, place);
    return false;
  }
  std::string text;
  for (int c = Peek(stream); c != EndOfInput && c != ',' && c != ' ' && c != '\r'; c = Peek(stream)) {
    bool extraZero = c == '0' && (text == "0" || text == "+0" || text == "-0");
    if (c != '\n' && c != '\t' && !extraZero && text.size() < IntegerTextLimit) text += char(c);
    Advance(stream);
  }
  if (stream.ReadError) {
    *failure = Fail("Bad file mode", stream.Line, stream.Column, place);
    return false;
  }
  bool whole = false;
  if (!ParseInteger(text, value, &whole)) {
    *failure = Fail("Overflow", line, column, place);
    return false;
  }
  Note(stream, place, line, column, text, whole, *value);
  EndField(stream);
  return true;
}

// A string field: leading spaces and tabs dropped; a quoted string runs to the next quote,
// anything else to the next comma or carriage return with its trailing spaces removed.
bool ReadString(FieldStream& stream, FieldPlace place, std::string* value, MapControlFailure* failure) {
  SkipSpaces(stream);
  if (Peek(stream) == EndOfInput) {
    *failure = Fail(stream.ReadError ? "Bad file mode" : "Input past end of file", stream.Line, stream.Column, place);
    return false;
  }
  while (Peek(stream) == ' ' || Peek(stream) == '\t') Advance(stream);
  long line = stream.Line, column = stream.Column;
  std::string text;
  if (Peek(stream) == '"') {
    Advance(stream);
    for (int c = Peek(stream); c != EndOfInput && c != '"'; c = Peek(stream)) {
      if (text.size() < StringTextLimit) text += char(c);
      Advance(stream);
    }
    Advance(stream);  // the closing quote, if the file did not end first
  } else {
    for (int c = Peek(stream); c != EndOfInput && c != ',' && c != '\r'; c = Peek(stream)) {
      if (text.size() < StringTextLimit) text += char(c);
      Advance(stream);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  if (stream.ReadError) {
    *failure = Fail("Bad file mode", stream.Line, stream.Column, place);
    return false;
  }
  *value = text;
  Note(stream, place, line, column, text, true, 0);
  EndField(stream);
  return true;
}

// The counts and records, field by field, in the file's order.
MapControlFailure ReadFields(FieldStream& stream) {
  MapControlFailure failure;

  // Records beyond a list's capacity are read with the same checks into these and dropped.
  int16_t dropped = 0;
  std::string droppedText;

  if (!ReadInteger(stream, {0, 1, 0}, &MapControlCount1, &failure)) return failure;
  for (int k = 0; k < MapControlCount1; ++k)
    for (int field = 0; field < 6; ++field) {
      int16_t* to = k < MapControlCapacity1 ? &MapControlList1[field][k] : &dropped;
      if (!ReadInteger(stream, {1, k, field + 1}, to, &failure)) return failure;
    }

  if (!ReadInteger(stream, {0, 2, 0}, &MapControlCount2, &failure)) return failure;
  for (int k = 0; k < MapControlCount2; ++k) {
    for (int field = 0; field < 5; ++field) {
      int16_t* to = k < MapControlCapacity2 ? &MapControlList2[field][k] : &dropped;
      if (!ReadInteger(stream, {2, k, field + 1}, to, &failure)) return failure;
    }
    std::string* to = k < MapControlCapacity2 ? &MapControlStrings2[k] : &droppedText;
    if (!ReadString(stream, {2, k, 6}, to, &failure)) return failure;
  }
  // Nothing behind the last record of list 2 is read.
  return failure;
}

MapControlFailure ReadOpenFile(int handle, MapControlLayout* layout) {
  FieldStream stream;
  stream.Handle = handle;
  stream.Filled = stream.At = 0;
  stream.Ended = stream.ReadError = false;
  stream.Line = stream.Column = 1;
  stream.Offset = 0;
  stream.Layout = layout;
  MapControlFailure failure = ReadFields(stream);
  if (layout) {
    layout->EndOffset = stream.Offset;
    layout->EndLine = stream.Line;
    layout->EndColumn = stream.Column;
  }
  return failure;
}


// The first place at or before line `upTo` where the file breaks the format's line rules in a
// way that misleads the reader: a line feed without a carriage return before it (the reader
// then runs on into the next line), or a blank line (read as a field of its own, 0 or an empty
// text, so every later field moves up one). The file is read again from its start; what the
// reader stored is not touched.
std::string LineEndHint(const std::string& name, long upTo) {
  int handle;
  if (DosOpenRead(name.c_str(), &handle) != DosOk) return "";
  uint8_t block[4096];
  uint32_t got = 0;
  // A byte order mark, which editors put before UTF-8 text, is read as part of the first count.
  if (DosRead(handle, block, 3, &got) == DosOk && got == 3 && block[0] == 0xEF && block[1] == 0xBB && block[2] == 0xBF) {
    DosClose(handle);
    return std::string(MapControlBomHint);
  }
  DosClose(handle);
  if (DosOpenRead(name.c_str(), &handle) != DosOk) return "";
  long line = 1;
  bool lineBlank = true, afterCr = false;
  std::string hint;
  while (hint.empty() && line <= upTo && DosRead(handle, block, sizeof block, &got) == DosOk && got > 0) {
    for (uint32_t k = 0; k < got && hint.empty() && line <= upTo; ++k) {
      uint8_t byte = block[k];
      if (byte == ControlZ) {
        upTo = 0;
        break;
      }
      if (byte == '\n') {
        if (!afterCr)
          hint = "line " + std::to_string(line) +
                 " ends with a line feed alone; the reader needs CR LF line ends and reads on past it into the "
                 "next line (save the file with DOS/Windows line ends)";
        else if (lineBlank)
          hint = "line " + std::to_string(line) +
                 " is blank; the reader takes a blank line as a field of its own (0, or an empty text), which "
                 "shifts every later field (remove the blank line)";
        ++line;
        lineBlank = true;
      } else if (byte != '\r' && byte != ' ') {
        lineBlank = false;
      }
      afterCr = byte == '\r';
    }
  }
  DosClose(handle);
  return hint;
}

long FailureLine(const MapControlFailure& failure) {
  // Detail starts "line L, column C: ..."; a failure without a place is judged on the whole file.
  if (failure.Detail.compare(0, 5, "line ") != 0) return 0;
  return std::strtol(failure.Detail.c_str() + 5, nullptr, 10);
}

}  // namespace

MapControlFailure ReadMapControlFrom(const std::string& name, MapControlLayout* layout) {
  int handle;
  DosError opened = DosOpenRead(name.c_str(), &handle);
  if (opened != DosOk) return MapControlFailure{OpenReadMessage(opened), "", ""};
  MapControlFailure failure = ReadOpenFile(handle, layout);
  DosClose(handle);
  if (!failure.Message.empty() && failure.Message != "Bad file mode")
    failure.Hint = LineEndHint(name, FailureLine(failure));
  return failure;
}

void ReadMapControlFile() {
  const std::string name = "1.mcf";
  int handle;
  DosError opened = DosOpenRead(name.c_str(), &handle);
  if (opened != DosOk) FatalError(OpenReadMessage(opened), name);
  MapControlFailure failure = ReadOpenFile(handle, nullptr);
  if (!failure.Message.empty()) {
    failure.Hint = failure.Message == "Bad file mode" ? "" : LineEndHint(name, FailureLine(failure));
    FatalError(failure.Message, name + " (" + failure.Detail + ")", failure.Hint.empty() ? "" : name + ": hint: " + failure.Hint);
  }
  // The file is left open, as the original reader leaves it: the program's end closes it.
}
