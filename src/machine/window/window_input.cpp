// The window host's keyboard: SDL's key and text events as the BIOS key words of a US keyboard.
#include <cstddef>

#include "machine/machine.h"
#include "window.h"

namespace {

// The scan code of the key pressed last, for the text it types; 0 once that text is typed, so
// text that comes from no key (an input method) gets scan code 0, as the BIOS gives a
// character typed with Alt on the keypad.
uint8_t TextScanCode;
// The key pressed last was typed as a word of its own (Alt with a letter): its text is dropped.
bool TextSuppressed;

struct ScanCodeEntry {
  SDL_Scancode Key;
  uint8_t Scan;
};

// The PC scan codes of the keys that type text, by their place on a US keyboard.
constexpr ScanCodeEntry TextKeyScanCodes[] = {
    {SDL_SCANCODE_1, 0x02},         {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},         {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},         {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},         {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},         {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},     {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_Q, 0x10},         {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},         {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},         {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},         {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},         {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_A, 0x1E},         {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},         {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},         {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},         {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},         {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},         {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},         {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},         {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_KP_7, 0x47},      {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},      {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},      {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},      {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},      {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},      {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

// The keypad with NumLock off: its digit keys are the cursor keys (scan codes as extended keys).
constexpr ScanCodeEntry KeypadCursorScanCodes[] = {
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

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

template <size_t N>
uint8_t LookUp(const ScanCodeEntry (&table)[N], SDL_Scancode key) {
  for (const ScanCodeEntry& entry : table)
    if (entry.Key == key) return entry.Scan;
  return 0;
}

uint16_t ExtendedWord(uint8_t scan) { return uint16_t(scan << 8); }

bool LetterScanCode(uint8_t scan) {
  return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

// The word a key that types no text gives, or 0 when the key types text or nothing at all.
uint16_t KeyWord(const SDL_Keysym& key) {
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  uint8_t keypadCursor = LookUp(KeypadCursorScanCodes, key.scancode);
  if (keypadCursor != 0) {
    // Shift turns NumLock round for the keypad, as on the PC; with digits on, text follows.
    bool digits = ((key.mod & KMOD_NUM) != 0) != shift;
    return digits ? 0 : ExtendedWord(keypadCursor);
  }
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 0x1C0D;
    case SDLK_ESCAPE:
      return 0x011B;
    case SDLK_BACKSPACE:
      return 0x0E08;
    case SDLK_TAB:
      return shift ? ExtendedWord(15) : 0x0F09;
    case SDLK_UP:
      return ExtendedWord(72);
    case SDLK_DOWN:
      return ExtendedWord(80);
    case SDLK_LEFT:
      return ExtendedWord(75);
    case SDLK_RIGHT:
      return ExtendedWord(77);
    case SDLK_HOME:
      return ExtendedWord(71);
    case SDLK_END:
      return ExtendedWord(79);
    case SDLK_PAGEUP:
      return ExtendedWord(73);
    case SDLK_PAGEDOWN:
      return ExtendedWord(81);
    case SDLK_INSERT:
      return ExtendedWord(82);
    case SDLK_DELETE:
      return ExtendedWord(83);
    case SDLK_F11:
      return ExtendedWord(133);
    case SDLK_F12:
      return ExtendedWord(134);
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) return ExtendedWord(uint8_t(59 + (key.sym - SDLK_F1)));
  uint8_t scan = LookUp(TextKeyScanCodes, key.scancode);
  // Alt with a letter is an extended key; Ctrl with a letter its control code.
  if ((key.mod & KMOD_LALT) && LetterScanCode(scan)) return ExtendedWord(scan);
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z)
    return uint16_t(scan << 8 | (key.sym - SDLK_a + 1));
  return 0;
}

// The code point of the UTF-8 character at text[*at], moving *at past it; a malformed or
// overlong sequence gives 0xFFFD.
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
    if ((next & 0xC0) != 0x80) return Malformed;  // also stops at the terminating NUL
    codePoint = codePoint << 6 | (next & 0x3F);
    ++*at;
  }
  return codePoint < least ? Malformed : codePoint;
}

// The code page 437 code of a character, or 0 when it has none (or is a control character).
uint8_t Cp437Code(uint32_t codePoint) {
  if (codePoint >= 32 && codePoint <= 126) return uint8_t(codePoint);
  for (int i = 0; i < 128; ++i)
    if (Cp437High[i] == codePoint) return uint8_t(0x80 + i);
  return 0;
}

}  // namespace

void InputKeyDown(const SDL_KeyboardEvent& event) {
  TextScanCode = LookUp(TextKeyScanCodes, event.keysym.scancode);
  // With left Alt held the BIOS types no character: the key is an extended one or nothing.
  TextSuppressed = (event.keysym.mod & KMOD_LALT) != 0;
  uint16_t word = KeyWord(event.keysym);
  if (word != 0) MachineTypeKey(word);  // a full ring drops it
}

void InputHostKey() {
  TextScanCode = 0;
  TextSuppressed = true;
}

void InputText(const char* text) {
  uint8_t scan = TextScanCode;
  TextScanCode = 0;
  if (TextSuppressed) return;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t at = 0; bytes[at] != 0;) {
    uint8_t code = Cp437Code(NextCodePoint(bytes, &at));
    if (code == 0) continue;
    // 0xE0 with a scan code reads as an extended key; the BIOS gives that character with none.
    MachineTypeKey(uint16_t((code == 0xE0 ? 0 : scan) << 8 | code));
  }
}
