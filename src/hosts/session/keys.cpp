// The one key table and what is read through it: places by SDL scancode, browser code and key
// name, script tokens both ways, and the BIOS's rules for Shift, Alt and Ctrl.
#include "hosts/session/keys.h"

#include <cstring>

namespace {

// Keeps the table rows short: X(59) is 0x3B00, scan code high and ASCII 0.
constexpr uint16_t X(uint8_t scan) { return ExtendedKeyWord(scan); }

// Every place the hosts tell apart, the main block first: a script's character takes the scan
// code of the first place that types it, so '*' is Shift+8 and not the keypad's.
constexpr KeyPlace KeyPlaces[] = {
    // Code            Usage Scan  Plain Shift  Word    Cursor  Name
    {"KeyA", 0x04, 0x1E, 'a', 'A', 0, 0, nullptr},
    {"KeyB", 0x05, 0x30, 'b', 'B', 0, 0, nullptr},
    {"KeyC", 0x06, 0x2E, 'c', 'C', 0, 0, nullptr},
    {"KeyD", 0x07, 0x20, 'd', 'D', 0, 0, nullptr},
    {"KeyE", 0x08, 0x12, 'e', 'E', 0, 0, nullptr},
    {"KeyF", 0x09, 0x21, 'f', 'F', 0, 0, nullptr},
    {"KeyG", 0x0A, 0x22, 'g', 'G', 0, 0, nullptr},
    {"KeyH", 0x0B, 0x23, 'h', 'H', 0, 0, nullptr},
    {"KeyI", 0x0C, 0x17, 'i', 'I', 0, 0, nullptr},
    {"KeyJ", 0x0D, 0x24, 'j', 'J', 0, 0, nullptr},
    {"KeyK", 0x0E, 0x25, 'k', 'K', 0, 0, nullptr},
    {"KeyL", 0x0F, 0x26, 'l', 'L', 0, 0, nullptr},
    {"KeyM", 0x10, 0x32, 'm', 'M', 0, 0, nullptr},
    {"KeyN", 0x11, 0x31, 'n', 'N', 0, 0, nullptr},
    {"KeyO", 0x12, 0x18, 'o', 'O', 0, 0, nullptr},
    {"KeyP", 0x13, 0x19, 'p', 'P', 0, 0, nullptr},
    {"KeyQ", 0x14, 0x10, 'q', 'Q', 0, 0, nullptr},
    {"KeyR", 0x15, 0x13, 'r', 'R', 0, 0, nullptr},
    {"KeyS", 0x16, 0x1F, 's', 'S', 0, 0, nullptr},
    {"KeyT", 0x17, 0x14, 't', 'T', 0, 0, nullptr},
    {"KeyU", 0x18, 0x16, 'u', 'U', 0, 0, nullptr},
    {"KeyV", 0x19, 0x2F, 'v', 'V', 0, 0, nullptr},
    {"KeyW", 0x1A, 0x11, 'w', 'W', 0, 0, nullptr},
    {"KeyX", 0x1B, 0x2D, 'x', 'X', 0, 0, nullptr},
    {"KeyY", 0x1C, 0x15, 'y', 'Y', 0, 0, nullptr},
    {"KeyZ", 0x1D, 0x2C, 'z', 'Z', 0, 0, nullptr},
    {"Digit1", 0x1E, 0x02, '1', '!', 0, 0, nullptr},
    {"Digit2", 0x1F, 0x03, '2', '@', 0, 0, nullptr},
    {"Digit3", 0x20, 0x04, '3', '#', 0, 0, nullptr},
    {"Digit4", 0x21, 0x05, '4', '$', 0, 0, nullptr},
    {"Digit5", 0x22, 0x06, '5', '%', 0, 0, nullptr},
    {"Digit6", 0x23, 0x07, '6', '^', 0, 0, nullptr},
    {"Digit7", 0x24, 0x08, '7', '&', 0, 0, nullptr},
    {"Digit8", 0x25, 0x09, '8', '*', 0, 0, nullptr},
    {"Digit9", 0x26, 0x0A, '9', '(', 0, 0, nullptr},
    {"Digit0", 0x27, 0x0B, '0', ')', 0, 0, nullptr},
    {"Enter", 0x28, 0x1C, 0, 0, 0x1C0D, 0, "Enter"},
    {"Escape", 0x29, 0x01, 0, 0, 0x011B, 0, "Esc"},
    {"Backspace", 0x2A, 0x0E, 0, 0, 0x0E08, 0, "Backspace"},
    {"Tab", 0x2B, 0x0F, 0, 0, 0x0F09, 0, "Tab"},
    // Space types its character (so Alt with it gives nothing), and the script names it.
    {"Space", 0x2C, 0x39, ' ', ' ', 0, 0, "Space"},
    {"Minus", 0x2D, 0x0C, '-', '_', 0, 0, nullptr},
    {"Equal", 0x2E, 0x0D, '=', '+', 0, 0, nullptr},
    {"BracketLeft", 0x2F, 0x1A, '[', '{', 0, 0, nullptr},
    {"BracketRight", 0x30, 0x1B, ']', '}', 0, 0, nullptr},
    {"Backslash", 0x31, 0x2B, '\\', '|', 0, 0, nullptr},
    // The key beside Enter on a 102-key board, which the browser also calls Backslash.
    {nullptr, 0x32, 0x2B, 0, 0, 0, 0, nullptr},
    {"Semicolon", 0x33, 0x27, ';', ':', 0, 0, nullptr},
    {"Quote", 0x34, 0x28, '\'', '"', 0, 0, nullptr},
    {"Backquote", 0x35, 0x29, '`', '~', 0, 0, nullptr},
    {"Comma", 0x36, 0x33, ',', '<', 0, 0, nullptr},
    {"Period", 0x37, 0x34, '.', '>', 0, 0, nullptr},
    {"Slash", 0x38, 0x35, '/', '?', 0, 0, nullptr},
    {"F1", 0x3A, 59, 0, 0, X(59), 0, "F1"},
    {"F2", 0x3B, 60, 0, 0, X(60), 0, "F2"},
    {"F3", 0x3C, 61, 0, 0, X(61), 0, "F3"},
    {"F4", 0x3D, 62, 0, 0, X(62), 0, "F4"},
    {"F5", 0x3E, 63, 0, 0, X(63), 0, "F5"},
    {"F6", 0x3F, 64, 0, 0, X(64), 0, "F6"},
    {"F7", 0x40, 65, 0, 0, X(65), 0, "F7"},
    {"F8", 0x41, 66, 0, 0, X(66), 0, "F8"},
    {"F9", 0x42, 67, 0, 0, X(67), 0, "F9"},
    {"F10", 0x43, 68, 0, 0, X(68), 0, "F10"},
    // F11 and F12 came with the enhanced keyboard: their extended words are 133 and 134.
    {"F11", 0x44, 133, 0, 0, X(133), 0, "F11"},
    {"F12", 0x45, 134, 0, 0, X(134), 0, "F12"},
    // Only the hosts take PrintScreen (a screenshot); the program never gets it.
    {"PrintScreen", 0x46, 0, 0, 0, 0, 0, nullptr},
    {"Insert", 0x49, 82, 0, 0, X(82), 0, "Ins"},
    {"Home", 0x4A, 71, 0, 0, X(71), 0, "Home"},
    {"PageUp", 0x4B, 73, 0, 0, X(73), 0, "PgUp"},
    {"Delete", 0x4C, 83, 0, 0, X(83), 0, "Del"},
    {"End", 0x4D, 79, 0, 0, X(79), 0, "End"},
    {"PageDown", 0x4E, 81, 0, 0, X(81), 0, "PgDn"},
    {"ArrowRight", 0x4F, 77, 0, 0, X(77), 0, "Right"},
    {"ArrowLeft", 0x50, 75, 0, 0, X(75), 0, "Left"},
    {"ArrowDown", 0x51, 80, 0, 0, X(80), 0, "Down"},
    {"ArrowUp", 0x52, 72, 0, 0, X(72), 0, "Up"},
    {"NumpadDivide", 0x54, 0x35, 0, 0, 0, 0, nullptr},
    {"NumpadMultiply", 0x55, 0x37, 0, 0, 0, 0, nullptr},
    {"NumpadSubtract", 0x56, 0x4A, 0, 0, 0, 0, nullptr},
    {"NumpadAdd", 0x57, 0x4E, 0, 0, 0, 0, nullptr},
    {"NumpadEnter", 0x58, 0x1C, 0, 0, 0x1C0D, 0, nullptr},
    {"Numpad1", 0x59, 0x4F, 0, 0, 0, X(79), nullptr},
    {"Numpad2", 0x5A, 0x50, 0, 0, 0, X(80), nullptr},
    {"Numpad3", 0x5B, 0x51, 0, 0, 0, X(81), nullptr},
    {"Numpad4", 0x5C, 0x4B, 0, 0, 0, X(75), nullptr},
    {"Numpad5", 0x5D, 0x4C, 0, 0, 0, 0, nullptr},
    {"Numpad6", 0x5E, 0x4D, 0, 0, 0, X(77), nullptr},
    {"Numpad7", 0x5F, 0x47, 0, 0, 0, X(71), nullptr},
    {"Numpad8", 0x60, 0x48, 0, 0, 0, X(72), nullptr},
    {"Numpad9", 0x61, 0x49, 0, 0, 0, X(73), nullptr},
    {"Numpad0", 0x62, 0x52, 0, 0, 0, X(82), nullptr},
    {"NumpadDecimal", 0x63, 0x53, 0, 0, 0, X(83), nullptr},
    {"IntlBackslash", 0x64, 0x56, 0, 0, 0, 0, nullptr},
};

// Only ASCII letters are folded, so the result does not depend on the locale. The lengths are
// compared first, which keeps both indexes in range and stops a mere prefix such as "Pg" from
// matching "PgUp".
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

// A place counts as a letter by the character its table row types, not by a range of scan codes,
// because the letter rows of the keyboard are not contiguous: 0x1E is 'a', but 0x1A is '['.
bool ScanCodeIsLetter(uint8_t scan) {
  if (scan == 0) return false;
  for (const KeyPlace& place : KeyPlaces)
    if (place.Scan == scan && place.Plain >= 'a' && place.Plain <= 'z') return true;
  return false;
}

// The word of a key the script names: its own, or its character with its scan code (Space).
uint16_t ScriptNameWord(const KeyPlace& place) {
  // Space is the named key without a word of its own, so its word is built here: 0x39 << 8 | 0x20
  // is 0x3920.
  return place.Word != 0 ? place.Word : uint16_t(place.Scan << 8 | uint8_t(place.Plain));
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const KeyPlace* KeyPlaceByUsage(unsigned usage) {
  for (const KeyPlace& place : KeyPlaces)
    if (place.Usage == usage) return &place;
  return nullptr;
}

const KeyPlace* KeyPlaceByCode(const char* code) {
  // A row may have no code (usage 0x32), and strcmp must not be given a null pointer. "Backslash"
  // therefore finds the row with usage 0x31.
  for (const KeyPlace& place : KeyPlaces)
    if (place.Code && std::strcmp(place.Code, code) == 0) return &place;
  return nullptr;
}

const KeyPlace* NamedKeyPlace(const char* key) {
  const KeyPlace* place = KeyPlaceByCode(key);
  // The test on Word keeps out places that type characters: "Space" and "KeyA" are found by code
  // but give nullptr here, while "F5" passes. Keypad digits have only a Cursor word, so they give
  // nullptr too.
  return place && place->Word != 0 ? place : nullptr;
}

uint16_t NamedKeyWord(const KeyPlace& place, bool shift) {
  // 0x0F09 occurs in the Tab row alone, so comparing the word is enough to recognise the key. With
  // Shift the result is 0x0F00: the same scan code, but ASCII 0.
  if (place.Word == 0x0F09 && shift) return ExtendedKeyWord(15);
  return place.Word;
}

uint16_t TypedKeyWord(uint8_t scan, uint8_t character) {
  // 'a' at scan code 0x1E gives 0x1E61; the character 0xE0 gives 0x00E0 at any place.
  // ScriptKeyToken relies on this: it takes 0xE0 for an extended key only when the scan code is
  // not 0.
  return uint16_t((character == 0xE0 ? 0 : scan) << 8 | character);
}

// The Q place (scan code 0x10) gives 0x1000, the digit 1 (0x02) gives 0. The letter is that of the
// US table, whatever letter the host's layout puts at the place.
uint16_t AltKeyWord(uint8_t scan) { return ScanCodeIsLetter(scan) ? ExtendedKeyWord(scan) : 0; }

uint16_t CtrlKeyWord(uint8_t scan, uint32_t letter) {
  // Setting bit 0x20 folds upper case to lower, and no value other than an ASCII letter lands in
  // 'a'..'z' by it. 'C' (0x43) becomes 'c' (0x63), the third letter, so at scan code 0x2E the word
  // is 0x2E03.
  letter |= 0x20;
  return letter >= 'a' && letter <= 'z' ? uint16_t(scan << 8 | (letter - 'a' + 1)) : 0;
}

// *keyWord is written only on success. ParseScript counts on a plain false when it tries a whole
// token first and then the part before a '*'.
bool ScriptKeyWord(const std::string& name, uint16_t* keyWord) {
  if (name.size() == 1) {
    char c = name[0];
    // The cast matters where char is signed, since bytes from 0x80 up would otherwise be negative.
    // Refusing control characters also keeps a zero byte from matching the rows whose Plain and
    // Shifted are 0, such as Enter. A space cannot be a token, so that key goes by its name.
    if (static_cast<unsigned char>(c) <= 32 || static_cast<unsigned char>(c) >= 127) return false;
    for (const KeyPlace& place : KeyPlaces) {
      // The character itself goes into the low byte, so Shift is implied by it: 'a' gives 0x1E61
      // and 'A' gives 0x1E41, both with the scan code of the same place.
      if (place.Plain == c || place.Shifted == c) {
        *keyWord = uint16_t(place.Scan << 8 | uint8_t(c));
        return true;
      }
    }
    return false;
  }
  // The names here are the script's, not the browser's: "Esc" is known and "Escape" is not. An
  // empty name also comes this way and matches nothing.
  for (const KeyPlace& place : KeyPlaces) {
    if (place.Name && SameIgnoringCase(name, place.Name)) {
      *keyWord = ScriptNameWord(place);
      return true;
    }
  }
  return false;
}

// Looks for a named key first, then a printable character, then falls back to "Space", so every
// word yields a token that ScriptKeyWord can read. RecordKey writes these tokens, and a recording
// stays a valid script only while that holds.
std::string ScriptKeyToken(uint16_t keyWord) {
  uint8_t ascii = uint8_t(keyWord), scan = uint8_t(keyWord >> 8);
  // Extended keys match by scan code (ASCII 0 or the 0xE0 of the separate cursor keys).
  bool extended = ascii == 0 || (ascii == 0xE0 && scan != 0);
  for (const KeyPlace& place : KeyPlaces) {
    // Rows without a name must be skipped, as a std::string cannot be made from a null pointer.
    if (!place.Name) continue;
    uint16_t word = ScriptNameWord(place);
    uint8_t nameAscii = uint8_t(word), nameScan = uint8_t(word >> 8);
    // Both 0x4800 and 0x48E0 give "Up", matched by scan code 0x48. Other keys match by ASCII
    // alone, so 13 gives "Enter" whatever the scan code. The back tab, 0x0F00, does not match Tab,
    // whose word has ASCII 9, and ends as "Space".
    if (extended ? (nameAscii == 0 && nameScan == scan) : (nameAscii != 0 && nameAscii == ascii)) return place.Name;
  }
  // The space character does not reach this line, because the loop has already returned its name.
  // '@' and '*' come back bare, and ParseScript reads each of them, standing alone, as a key.
  if (ascii > 32 && ascii < 127) return std::string(1, char(ascii));
  return "Space";
}
