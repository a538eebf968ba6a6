// Browser key events as BIOS key words: the named keys by KeyboardEvent.key, typed characters
// through code page 437 with the scan code of their place (KeyboardEvent.code).
#include "hosts/web/web_keys.h"

#include <cstring>

#include "machine/code_page.h"

namespace {

struct NamedKey {
  const char* Name;
  uint16_t Word;
};

constexpr uint16_t Extended(uint8_t scan) { return uint16_t(scan << 8); }

// The keys that type no character. The keypad with NumLock off reports the cursor keys'
// names, so it maps as the PC's keypad does.
constexpr NamedKey NamedKeys[] = {
    {"Enter", 0x1C0D},           {"Escape", 0x011B},          {"Backspace", 0x0E08},
    {"Tab", 0x0F09},             {"ArrowUp", Extended(72)},   {"ArrowDown", Extended(80)},
    {"ArrowLeft", Extended(75)}, {"ArrowRight", Extended(77)}, {"Home", Extended(71)},
    {"End", Extended(79)},       {"PageUp", Extended(73)},    {"PageDown", Extended(81)},
    {"Insert", Extended(82)},    {"Delete", Extended(83)},    {"F1", Extended(59)},
    {"F2", Extended(60)},        {"F3", Extended(61)},        {"F4", Extended(62)},
    {"F5", Extended(63)},        {"F6", Extended(64)},        {"F7", Extended(65)},
    {"F8", Extended(66)},        {"F9", Extended(67)},        {"F10", Extended(68)},
    {"F11", Extended(133)},      {"F12", Extended(134)},
};

struct PlaceScan {
  const char* Code;
  uint8_t Scan;
};

// The PC scan codes of the keys that type characters, by their place on a US keyboard.
constexpr PlaceScan PlaceScans[] = {
    {"Digit1", 0x02},       {"Digit2", 0x03},        {"Digit3", 0x04},         {"Digit4", 0x05},
    {"Digit5", 0x06},       {"Digit6", 0x07},        {"Digit7", 0x08},         {"Digit8", 0x09},
    {"Digit9", 0x0A},       {"Digit0", 0x0B},        {"Minus", 0x0C},          {"Equal", 0x0D},
    {"KeyQ", 0x10},         {"KeyW", 0x11},          {"KeyE", 0x12},           {"KeyR", 0x13},
    {"KeyT", 0x14},         {"KeyY", 0x15},          {"KeyU", 0x16},           {"KeyI", 0x17},
    {"KeyO", 0x18},         {"KeyP", 0x19},          {"BracketLeft", 0x1A},    {"BracketRight", 0x1B},
    {"KeyA", 0x1E},         {"KeyS", 0x1F},          {"KeyD", 0x20},           {"KeyF", 0x21},
    {"KeyG", 0x22},         {"KeyH", 0x23},          {"KeyJ", 0x24},           {"KeyK", 0x25},
    {"KeyL", 0x26},         {"Semicolon", 0x27},     {"Quote", 0x28},          {"Backquote", 0x29},
    {"Backslash", 0x2B},    {"KeyZ", 0x2C},          {"KeyX", 0x2D},           {"KeyC", 0x2E},
    {"KeyV", 0x2F},         {"KeyB", 0x30},          {"KeyN", 0x31},           {"KeyM", 0x32},
    {"Comma", 0x33},        {"Period", 0x34},        {"Slash", 0x35},          {"NumpadMultiply", 0x37},
    {"Space", 0x39},        {"Numpad7", 0x47},       {"Numpad8", 0x48},        {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},     {"Numpad5", 0x4C},        {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},    {"Numpad1", 0x4F},       {"Numpad2", 0x50},        {"Numpad3", 0x51},
    {"Numpad0", 0x52},      {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56},  {"NumpadDivide", 0x35},
};

uint8_t PlaceScanCode(const char* code) {
  for (const PlaceScan& place : PlaceScans)
    if (std::strcmp(place.Code, code) == 0) return place.Scan;
  return 0;
}

bool LetterScanCode(uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

// The one code point `key` spells, or 0 when it spells none or more than one (a key name such
// as "Shift" or "Dead") or is malformed UTF-8.
uint32_t SoleCodePoint(const char* key) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key);
  if (bytes[0] == 0) return 0;
  size_t at = 0;
  uint32_t codePoint = NextCodePoint(bytes, &at);
  return bytes[at] == 0 && codePoint != 0xFFFD ? codePoint : 0;
}

}  // namespace

uint16_t WebKeyWord(const char* key, const char* code, unsigned modifiers) {
  if (modifiers & WebMeta) return 0;
  bool shift = (modifiers & WebShift) != 0;
  for (const NamedKey& named : NamedKeys) {
    if (std::strcmp(named.Name, key) != 0) continue;
    if (named.Word == 0x0F09 && shift) return Extended(15);  // Shift+Tab, as the BIOS gives it
    return named.Word;
  }
  uint32_t codePoint = SoleCodePoint(key);
  if (codePoint == 0) return 0;
  uint8_t scan = PlaceScanCode(code);
  // With Alt held the BIOS types no character: Alt with a letter is an extended key.
  if (modifiers & WebAlt) return LetterScanCode(scan) ? Extended(scan) : 0;
  if (modifiers & WebCtrl) {
    uint32_t letter = codePoint | 0x20;
    return letter >= 'a' && letter <= 'z' ? uint16_t(scan << 8 | (letter - 'a' + 1)) : 0;
  }
  uint8_t character = Cp437Code(codePoint);
  if (character == 0) return 0;
  // 0xE0 with a scan code reads as an extended key; the BIOS gives that character with none.
  return uint16_t((character == 0xE0 ? 0 : scan) << 8 | character);
}
