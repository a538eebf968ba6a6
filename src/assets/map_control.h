// The map control file reader: a text file of two counts and two record lists, read field by
// field (numbers, strings, "&H"/"&O", rounding, Ctrl-Z as end) into MapControlList1 and 2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MapControlFailure {
  std::string Message;  // "" on success, else "Input past end of file", "Overflow" or a file message
  std::string Detail;   // where, e.g. "line 3, column 7: list 1, record 0, field 2" (lines end at LF)
  std::string Hint;     // on a failure, the likely cause an author can mend, e.g. "line 2 ends
                        // with a line feed alone ..."; "" when none is seen
};

// Field syntax, as the reader takes it: spaces before a field are skipped; an integer runs to a
// comma, space or CR (line feeds and tabs inside it are passed over), a string to a comma or CR,
// or a quoted string to its closing quote; a CR takes the LF after it along; Ctrl-Z ends the
// file. Integers: optional sign, decimal with fraction and exponent (E or D) rounded half to
// even, or "&H"/"&O" digits naming a 16-bit pattern (&HFFFF is -1, above it "Overflow").
// The number at the start of a field counts and the rest is ignored ("12abc" is 12); a field
// with no number at all ("abc", "&H", an empty field) reads as 0, as the BASIC reader does.
// A field keeps at most the first 4096 characters of an integer (a run of leading zeros counts
// as one) and the first 32767 of a string; the rest of it is read and passed over, so memory
// stays bounded whatever the file holds.

// The hint for a file that starts with a UTF-8 byte order mark (EF BB BF): the reader takes it
// as part of the first count, which then reads as 0.
inline constexpr const char* MapControlBomHint =
    "the file starts with a UTF-8 byte order mark (bytes EF BB BF), which the reader takes as part of the first "
    "count, so it reads as 0 (save the file without a byte order mark, as ASCII)";

// One field as the reader took it, for the content tool's checks of hand-written files.
struct MapControlField {
  int List;      // 0 for a count, else 1 or 2
  int Record;    // a count: 1 or 2; else the record, from 0
  int Field;     // 1..6 (a count: 0)
  long Line;     // where the field's text starts (lines end at LF), from 1
  long Column;
  std::string Text;  // its first 40 bytes as the reader kept them
  bool Number;       // an integer field whose text is a number through and through
  int16_t Value;     // an integer field's value
};
// What the reader made of a file: its fields (the first MapControlLayoutFields of them) and
// the byte, line and column after the last field it read.
inline constexpr size_t MapControlLayoutFields = 65536;
struct MapControlLayout {
  std::vector<MapControlField> Fields;
  uint64_t EndOffset = 0;
  long EndLine = 1;
  long EndColumn = 1;
};

// Reads the named file into the map control stores; each field is stored as soon as it is
// read, so a failure part-way leaves the records before it complete. Records beyond the lists'
// capacities (101 and 1000) are read and dropped; the counts keep the values the file gives.
// When layout is not null, it receives what the reader made of each field.
MapControlFailure ReadMapControlFrom(const std::string& name, MapControlLayout* layout = nullptr);
// Reads "1.mcf"; a failure ends the program through FatalError. The file stays open until the
// program ends, as the original reader leaves it.
void ReadMapControlFile();
