// The key script reader: tokens to BIOS words (by the key table), KEY*N repeats, @N delays.
#include "hosts/session/script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/shown_text.h"

namespace {

// Turns script text into a list of keys in one pass and stops at the first bad token. ParseScript
// splits at whitespace, and holds a delay in local variables until the key that uses it comes, so
// no state survives between calls. Key names go through ScriptKeyWord, numbers through
// ReadDecimal, and each refusal is worded by TokenProblem. ReadScriptFile only loads the bytes;
// its caller has to parse them.
bool IsScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The token as a message shows it: quoted, bytes outside printable ASCII as \xNN, long tokens cut.
std::string ShownToken(const std::string& token) { return ShownText(token, 40, ShownAsciiOnly | ShownQuoted); }

struct TokenPlace {
  size_t Number;  // from 1
  size_t Line;    // from 1
  size_t Column;  // from 1, in bytes
};

std::string TokenProblem(const char* sourceName, const TokenPlace& place, const std::string& token,
                         const std::string& what) {
  std::string message;
  if (sourceName) {
    message = std::string(sourceName) + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column) + ": ";
  }
  return message + "token " + std::to_string(place.Number) + " " + ShownToken(token) + ": " + what;
}

}  // namespace

// Appends without clearing *text, and the size limit counts what was already there. After a
// failure, part of the file may remain in it.
bool ReadScriptFile(const std::string& path, std::string* text, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *error = "cannot read the keys file " + path + ": " + std::strerror(errno);
    return false;
  }
  char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    text->append(chunk, got);
    // Tested after each chunk, so an oversized file is given up at most one chunk past the limit.
    if (text->size() > ScriptMaxFileBytes) {
      std::fclose(file);
      *error = "the keys file " + path + " is larger than " + std::to_string(ScriptMaxFileBytes) + " bytes";
      return false;
    }
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before fclose.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) *error = "cannot read the keys file " + path;
  return !failed;
}

bool ParseScript(const char* text, size_t length, const char* sourceName, std::vector<ScriptKey>* keys,
                 std::string* error) {
  keys->clear();
  bool delayPending = false;
  uint32_t pendingDelay = 0;
  std::string delayToken;
  TokenPlace delayPlace{};
  TokenPlace place{0, 1, 1};
  size_t lineStart = 0;
  size_t at = 0;
  for (;;) {
    while (at < length && IsScriptSpace(text[at])) {
      if (text[at] == '\n') {
        ++place.Line;
        lineStart = at + 1;
      }
      ++at;
    }
    if (at == length) break;
    size_t start = at;
    while (at < length && !IsScriptSpace(text[at])) ++at;
    std::string token(text + start, at - start);
    ++place.Number;
    place.Column = start - lineStart + 1;

    // "#" alone is the # key and "#*N" repeats it; "#" followed by anything else starts a
    // comment, which runs to the end of its line (a saved state's header).
    if (token.size() > 1 && token[0] == '#' && token[1] != '*') {
      while (at < length && text[at] != '\n') ++at;
      // Comments take no token number, and a pending delay outlives them: "@5", a comment line,
      // then a key still delays that key by 5.
      --place.Number;
      continue;
    }

    // "@" alone is the @ key; "@" followed by anything is a delay.
    if (token.size() > 1 && token[0] == '@') {
      // The message points at the earlier delay, the one left without its key.
      if (delayPending) {
        *error = TokenProblem(sourceName, delayPlace, delayToken, "a delay must be followed by a key");
        return false;
      }
      if (!ReadDecimal(token.substr(1), ScriptMaxDelay, &pendingDelay)) {
        *error = TokenProblem(sourceName, place, token,
                              "a delay is @ and a number of retraces from 0 to " + std::to_string(ScriptMaxDelay));
        return false;
      }
      delayPending = true;
      delayToken = token;
      delayPlace = place;
      continue;
    }

    uint16_t keyWord = 0;
    uint32_t repeat = 1;
    // The whole token is tried first, so a name ScriptKeyWord accepts is never split at its star.
    if (!ScriptKeyWord(token, &keyWord)) {
      // KEY*N: the last '*' that has a key before it ("**3" is '*' three times).
      size_t star = token.rfind('*');
      if (star == std::string::npos || star == 0 || !ScriptKeyWord(token.substr(0, star), &keyWord)) {
        *error = TokenProblem(sourceName, place, token, "unknown key");
        return false;
      }
      if (!ReadDecimal(token.substr(star + 1), ScriptMaxRepeat, &repeat) || repeat == 0) {
        *error = TokenProblem(sourceName, place, token,
                              "a repeat is KEY*N with N from 1 to " + std::to_string(ScriptMaxRepeat));
        return false;
      }
      // The form decides, not the count: even KEY*1 is refused after a delay.
      if (delayPending) {
        *error = TokenProblem(sourceName, place, token, "a repeated key cannot follow a delay");
        return false;
      }
    }
    // Tested before the keys are added, so the list never grows past the limit.
    if (keys->size() + repeat > ScriptMaxKeys) {
      *error = TokenProblem(sourceName, place, token,
                            "the script has more than " + std::to_string(ScriptMaxKeys) + " keys");
      return false;
    }
    // A pending delay implies repeat is 1 here, so one delay never spreads over several keys.
    for (uint32_t k = 0; k < repeat; ++k) keys->push_back(ScriptKey{keyWord, delayPending, pendingDelay});
    delayPending = false;
    pendingDelay = 0;
  }
  if (delayPending) {
    *error = TokenProblem(sourceName, delayPlace, delayToken, "a delay must be followed by a key");
    return false;
  }
  return true;
}

// Ten digits reach at most 9999999999, too big for 32 bits but not for n, so the limit is compared
// before narrowing. Leading zeros count as digits, and *value changes only on success.
bool ReadDecimal(const std::string& digits, uint32_t limit, uint32_t* value) {
  if (digits.empty() || digits.size() > 10) return false;
  uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + uint64_t(c - '0');
  }
  if (n > limit) return false;
  *value = uint32_t(n);
  return true;
}
