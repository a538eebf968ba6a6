// Saved states: a session so far as a key script in the replay's language (so vestrel-replay
// --keys-file takes it), every key timed at the retrace it entered, under a header comment
// naming the retrace it was saved at and the data folder it was made on:
//
//   #vestrel-state retrace=4200 data=0123456789abcdef
//   #saved 2027-01-02 11:35:00
//   @70 x
//   @140 2
//
// Loading one restarts the program with its keys and catches up to its retrace.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/session/arrival.h"
#include "hosts/session/script.h"

// The state of a session whose tape is `tape`, saved at retrace `retrace` on data whose digest
// is `dataDigest` (DataFolderDigest), at `savedAt` (local date and time, for the reader).
std::string StateText(const std::vector<TapeKey>& tape, uint32_t retrace, const std::string& dataDigest,
                      const std::string& savedAt);

struct SavedState {
  std::vector<ScriptKey> Keys;
  uint32_t Retrace = 0;    // 0 for a script without a header (a recording): its keys' end
  std::string DataDigest;  // "" when the header names none
};
// Reads a state, or any key script (a recording: caught up to its last key). False with
// *error (naming `sourceName` and the place) for a script that does not parse.
bool ReadState(const std::string& text, const char* sourceName, SavedState* state, std::string* error);
