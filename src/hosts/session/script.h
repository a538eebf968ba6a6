// The key script that the replay plays and the window plays back and records: whitespace-
// separated tokens turned into BIOS key words (their names in keys.h), each typed at the
// program's next idle point or a given number of retraces after the key before it. A token of
// "#" and more (but "#*N", the # key repeated) starts a comment that runs to the end of its line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/session/keys.h"

struct ScriptKey {
  uint16_t KeyWord;  // as the BIOS stores it: scan code high, ASCII low (0 for extended keys)
  bool Timed;        // an @N came before it: typed Delay retraces after the previous key
  uint32_t Delay;
};

inline constexpr uint32_t ScriptMaxRepeat = 10000;      // KEY*N: N in 1..10000
inline constexpr uint32_t ScriptMaxDelay = 10000000;    // @N: N in 0..10000000 (about 40 hours)
inline constexpr size_t ScriptMaxKeys = 1000000;        // keys in one script, repeats counted
inline constexpr size_t ScriptMaxFileBytes = 16 << 20;  // what --keys-file reads at most

// Parses `length` bytes of script text into *keys (replacing what it held). On the first bad
// token returns false and sets *error to a message naming the token, its number (from 1) and,
// when sourceName is given (a --keys-file), its line:column; *keys then holds no usable script.
bool ParseScript(const char* text, size_t length, const char* sourceName, std::vector<ScriptKey>* keys,
                 std::string* error);

// Reads a whole script file into *text (at most ScriptMaxFileBytes). False with *error naming
// the file when it cannot be read or is larger.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error);

// Reads digits (1 to 10 of '0'..'9', nothing else) as a whole number no greater than limit;
// false otherwise. The script's counts and delays and the command line's numbers use it.
bool ReadDecimal(const std::string& digits, uint32_t limit, uint32_t* value);
