// Code page 437's upper half as Unicode, the lookup from a character to its code, the UTF-8
// reader the hosts take typed text with, and the tools' conversion of the game's strings (which
// the font draws in ASCII only).
#include "machine/code_page.h"

#include <cstdio>

namespace {

// Code page 437's characters 0x80..0xFF, as Unicode code points.
constexpr uint16_t Cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF,
    0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2,
    0x25A0, 0x00A0,
};

// Picks the shortest form that holds the point, putting the high bits in the lead byte and six
// bits in each byte after it: 0x20A7 is below 0x10000, so it becomes E2 82 A7.
void AppendUtf8(uint32_t point, std::string* out) {
  if (point < 0x80) {
    *out += char(point);
  } else if (point < 0x800) {
    *out += char(0xC0 | (point >> 6));
    *out += char(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out += char(0xE0 | (point >> 12));
    *out += char(0x80 | ((point >> 6) & 0x3F));
    *out += char(0x80 | (point & 0x3F));
  } else {
    *out += char(0xF0 | (point >> 18));
    *out += char(0x80 | ((point >> 12) & 0x3F));
    *out += char(0x80 | ((point >> 6) & 0x3F));
    *out += char(0x80 | (point & 0x3F));
  }
}

}  // namespace

// A result of 0 means the character has no code here, and that includes control characters and
// 127. No real match can give 0, since matches are 32..126 or 0x80 and up: 0x00E9 sits at index 2
// of the table and gives 0x82.
uint8_t Cp437Code(uint32_t codePoint) {
  if (codePoint >= 32 && codePoint <= 126) return uint8_t(codePoint);
  for (int i = 0; i < 128; ++i)
    if (Cp437High[i] == codePoint) return uint8_t(0x80 + i);
  return 0;
}

// Not a full inverse of Cp437Code: codes below 32 and 127 come back as themselves here, while
// Cp437Code answers 0 for them.
uint32_t Cp437CodePoint(uint8_t code) { return code < 0x80 ? code : Cp437High[code - 0x80]; }

std::string Cp437ToUtf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    AppendUtf8(Cp437CodePoint(uint8_t(c)), &out);
  }
  return out;
}

// Stops at the first character without a code: *bad then holds it and *bytes keeps what was
// converted before it. On success *bad is left untouched. The two strings must be distinct,
// because *bytes is cleared before text is read.
bool Utf8ToCp437(const std::string& text, std::string* bytes, uint32_t* bad) {
  bytes->clear();
  const unsigned char* at = reinterpret_cast<const unsigned char*>(text.c_str());
  size_t k = 0;
  while (k < text.size()) {
    // A NUL inside the text is passed on as it stands; NextCodePoint stops at one.
    uint32_t point = 0;
    if (at[k] == 0)
      ++k;
    else
      point = NextCodePoint(at, &k);
    // ASCII goes round Cp437Code, which would turn tabs and line ends into 0 and so make them look
    // unmappable.
    uint8_t code = point < 0x80 ? uint8_t(point) : Cp437Code(point);
    if (point >= 0x80 && (code == 0 || point == 0xFFFD)) {
      *bad = point;
      return false;
    }
    *bytes += char(code);
  }
  return true;
}

std::string ShownCodePoint(uint32_t codePoint) {
  if (codePoint == 0xFFFD) return "malformed UTF-8";
  std::string utf8;
  AppendUtf8(codePoint, &utf8);
  char code[16];
  // Even a full 32-bit value fits: "U+", eight digits and the NUL take 11 of the 16 bytes.
  std::snprintf(code, sizeof code, "U+%04X", unsigned(codePoint));
  return "'" + utf8 + "' (" + code + ")";
}

// Needs NUL-terminated text. Each call moves *at by at least one byte, even on malformed input, so
// a caller's loop always advances.
uint32_t NextCodePoint(const unsigned char* text, size_t* at) {
  constexpr uint32_t Malformed = 0xFFFD;
  unsigned char lead = text[(*at)++];
  if (lead < 0x80) return lead;
  int extra;
  uint32_t codePoint, least;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, codePoint = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, codePoint = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, codePoint = lead & 0x07, least = 0x10000;
  } else {
    return Malformed;
  }
  for (int i = 0; i < extra; ++i) {
    unsigned char next = text[*at];
    // The byte that breaks the sequence is not consumed, so the next call starts on it and a good
    // character after a cut-off one is kept.
    if ((next & 0xC0) != 0x80) return Malformed;  // also stops at the terminating NUL
    codePoint = codePoint << 6 | (next & 0x3F);
    ++*at;
  }
  // Rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
  return codePoint < least ? Malformed : codePoint;
}
