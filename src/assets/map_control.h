// The map control file reader: a text file of two counts and two record lists, read field by
// field (numbers, strings, "&H"/"&O", rounding, Ctrl-Z as end) into MapControlList1 and 2.
#pragma once
#include <string>

struct MapControlFailure {
  std::string Message;  // "" on success, else "Input past end of file", "Overflow" or a file message
  std::string Detail;   // where it happened, e.g. "line 3, column 7"
};

// Reads the named file into the map control stores; each field is stored as soon as it is
// read, so a failure part-way leaves the records before it complete. Records beyond the lists'
// capacities (101 and 1000) are read and dropped; the counts keep the values the file gives.
MapControlFailure ReadMapControlFrom(const std::string& name);
// Reads "1.mcf"; a failure ends the program through FatalError. The file stays open until the
// program ends, as the original reader leaves it.
void ReadMapControlFile();
