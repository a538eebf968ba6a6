// The mcf command of vestrel-asset: a map control file read with the system's own reader and
// printed as tab-separated records, its strings as JSON string literals.
#include <cstdio>
#include <string>
#include <vector>

#include "assets/map_control.h"
#include "commands.h"
#include "flow/stores.h"
#include "help.h"
#include "tool_files.h"

namespace {

// Describes by hand the record layout that McfCommand builds below, so a change to the fields or
// their order there must be made here too.
const char McfFormat[] =
    "\nOutput, tab-separated, one record a line:\n"
    "  count1  N\n"
    "  list1   K  F1  F2  F3  F4  F5  F6     for each record stored (K from 0, at most 101)\n"
    "  count2  M\n"
    "  list2   K  F1  F2  F3  F4  F5  S      for each record stored (at most 1000)\n"
    "S is the string as a JSON string literal: quote and backslash escaped, control characters\n"
    "as \\b \\f \\n \\r \\t or \\u00XX, bytes 0x80..0xFF as \\u0080..\\u00ff.\n"
    "A count above the capacity prints the count as the file gives it and the records stored.\n"
    "On a failure nothing is printed on stdout; stderr gets FILE: MESSAGE, with the system's\n"
    "message (\"Input past end of file\", \"Overflow\", \"File not found\", ...) first and the\n"
    "place after it, e.g. \"1.mcf: Overflow (line 3, column 7: list 1, record 1, field 2)\";\n"
    "status 1.\n";

// A string as a JSON string literal; bytes 0x80..0xFF stand for the characters U+0080..U+00FF.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Plain char may be signed; without the cast, byte 0xE9 could be negative, miss the >= 0x80
    // test and print as ffffffe9.
    uint8_t byte = uint8_t(c);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x80) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", byte);
          out += escape;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

// Help is handled before the operands are checked, so asking for it needs no FILE.
int McfCommand(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("mcf");
    std::printf("%s", McfFormat);
    return 0;
  }
  std::vector<std::string> files;
  std::string bad;
  if (!CommandOperands(argc, argv, &files, &bad)) return ReportBadCommandLine("mcf", bad);
  if (files.size() != 1) return ReportBadCommandLine("mcf", "mcf needs exactly one FILE");
  const std::string& file = files[0];
  // The records are not in the return value: they are taken below from the MapControl globals, and
  // only once an empty Message has shown that the read succeeded.
  MapControlFailure failure = ReadMapControlFrom(file);
  if (!failure.Message.empty()) {
    ReportBadFile(file, failure.Detail.empty() ? failure.Message : failure.Message + " (" + failure.Detail + ")");
    if (!failure.Hint.empty()) ReportBadFile(file, "hint: " + failure.Hint);
    return 1;
  }

  // Output is gathered in one string and written at the end, after all the failure returns.
  std::string out = "count1\t" + std::to_string(MapControlCount1) + "\n";
  // The count is printed unclamped above, so the loop needs both bounds: with a capacity of 101, a
  // count of 150 prints 150 but rows 0 to 100. A zero or negative count gives no rows.
  for (int k = 0; k < MapControlCount1 && k < MapControlCapacity1; ++k) {
    out += "list1\t" + std::to_string(k);
    // The arrays are indexed by field first, then by record.
    for (int f = 0; f < 6; ++f) out += "\t" + std::to_string(MapControlList1[f][k]);
    out += "\n";
  }
  out += "count2\t" + std::to_string(MapControlCount2) + "\n";
  for (int k = 0; k < MapControlCount2 && k < MapControlCapacity2; ++k) {
    out += "list2\t" + std::to_string(k);
    for (int f = 0; f < 5; ++f) out += "\t" + std::to_string(MapControlList2[f][k]);
    // Escaping turns tabs and line ends inside the string into \t, \r and \n, so they cannot split
    // the column or the record.
    out += "\t" + JsonString(MapControlStrings2[k]) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
