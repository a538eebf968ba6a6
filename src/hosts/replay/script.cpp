// The key script reader: key names and characters to BIOS words, KEY*N repeats, @N delays.
#include "hosts/replay/script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Scan codes of a US keyboard for the printable characters 32..126 (shifted ones share the key).
const uint8_t PrintableScanCodes[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

struct NamedKey {
  const char* Name;
  uint8_t Ascii;
  uint8_t Scan;
};

// The keys with names; extended keys have ASCII 0, as the BIOS gives them.
const NamedKey NamedKeys[] = {
    {"Space", 32, 0x39}, {"Enter", 13, 0x1C}, {"Esc", 27, 0x01},   {"Tab", 9, 0x0F},
    {"Backspace", 8, 0x0E}, {"Up", 0, 72},    {"Down", 0, 80},     {"Left", 0, 75},
    {"Right", 0, 77},    {"Home", 0, 71},     {"End", 0, 79},      {"PgUp", 0, 73},
    {"PgDn", 0, 81},     {"Ins", 0, 82},      {"Del", 0, 83},      {"F1", 0, 59},
    {"F2", 0, 60},       {"F3", 0, 61},       {"F4", 0, 62},       {"F5", 0, 63},
    {"F6", 0, 64},       {"F7", 0, 65},       {"F8", 0, 66},       {"F9", 0, 67},
    {"F10", 0, 68},      {"F11", 0, 133},     {"F12", 0, 134},
};

bool IsScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t k = 0; k < n; ++k) {
    char x = a[k], y = b[k];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A decimal number of at most `limit`; false for an empty, non-digit or too large text.
// The token as a message shows it: bytes outside printable ASCII as \xNN, long tokens cut.
std::string ShownToken(const std::string& token) {
  std::string shown = "\"";
  size_t limit = token.size() > 40 ? 37 : token.size();
  for (size_t k = 0; k < limit; ++k) {
    unsigned char c = static_cast<unsigned char>(token[k]);
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      shown += char(c);
    } else {
      static const char hex[] = "0123456789abcdef";
      shown += "\\x";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    }
  }
  if (limit < token.size()) shown += "...";
  return shown + "\"";
}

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

bool ScriptKeyWord(const std::string& name, uint16_t* keyWord) {
  if (name.size() == 1) {
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c <= 32 || c >= 127) return false;
    *keyWord = uint16_t((PrintableScanCodes[c - 32] << 8) | c);
    return true;
  }
  for (const NamedKey& key : NamedKeys) {
    if (SameIgnoringCase(name, key.Name)) {
      *keyWord = uint16_t((key.Scan << 8) | key.Ascii);
      return true;
    }
  }
  return false;
}

std::string ScriptKeyToken(uint16_t keyWord) {
  uint8_t ascii = uint8_t(keyWord), scan = uint8_t(keyWord >> 8);
  for (const NamedKey& key : NamedKeys) {
    // Extended keys match by scan code (ASCII 0 or the 0xE0 of the separate cursor keys).
    bool extended = ascii == 0 || (ascii == 0xE0 && scan != 0);
    if (extended ? (key.Ascii == 0 && key.Scan == scan) : (key.Ascii != 0 && key.Ascii == ascii)) return key.Name;
  }
  if (ascii > 32 && ascii < 127) return std::string(1, char(ascii));
  return "Space";
}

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
    if (text->size() > ScriptMaxFileBytes) {
      std::fclose(file);
      *error = "the keys file " + path + " is larger than " + std::to_string(ScriptMaxFileBytes) + " bytes";
      return false;
    }
  }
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

    // "@" alone is the @ key; "@" followed by anything is a delay.
    if (token.size() > 1 && token[0] == '@') {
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
      if (delayPending) {
        *error = TokenProblem(sourceName, place, token, "a repeated key cannot follow a delay");
        return false;
      }
    }
    if (keys->size() + repeat > ScriptMaxKeys) {
      *error = TokenProblem(sourceName, place, token,
                            "the script has more than " + std::to_string(ScriptMaxKeys) + " keys");
      return false;
    }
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
