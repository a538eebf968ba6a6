// Quoting a text from outside in messages.
#include "machine/shown_text.h"

#include <cstdint>

// Picks how many bytes to keep, then escapes them one by one; limit counts input bytes, and an
// escaped byte becomes four characters, so the result can exceed it.
std::string ShownText(const std::string& text, size_t limit, int escapes) {
  bool asciiOnly = escapes & ShownAsciiOnly, quoted = escapes & ShownQuoted;
  std::string shown = quoted ? "\"" : "";
  // With limit 10, a 12-byte text keeps 7 bytes; with limit 3 or less, a longer text keeps none.
  size_t keep = text.size() > limit ? (limit > 3 ? limit - 3 : 0) : text.size();
  while (keep < text.size() && keep > 0 && (uint8_t(text[keep]) & 0xC0) == 0x80) --keep;  // whole characters
  for (size_t k = 0; k < keep; ++k) {
    // Unsigned, as a negative char would pass for a control byte below.
    uint8_t c = uint8_t(text[k]);
    if (c < 32 || c == 127 || c == '\\' || (asciiOnly && c > 127) || (quoted && c == '"')) {
      static const char hex[] = "0123456789abcdef";
      shown += "\\x";
      shown += hex[c >> 4];
      shown += hex[c & 15];
    } else {
      shown += char(c);
    }
  }
  if (keep < text.size()) shown += "...";
  return quoted ? shown + "\"" : shown;
}
