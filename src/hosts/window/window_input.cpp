// The window host's keyboard: SDL's key and text events as the BIOS key words of a US keyboard.
#include <cstddef>

#include "machine/code_page.h"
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

}  // namespace

void InputKeyDown(const SDL_KeyboardEvent& event) {
  TextScanCode = LookUp(TextKeyScanCodes, event.keysym.scancode);
  // With left Alt held the BIOS types no character: the key is an extended one or nothing.
  TextSuppressed = (event.keysym.mod & KMOD_LALT) != 0;
  uint16_t word = KeyWord(event.keysym);
  if (word != 0) KeyArrives(word);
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
    KeyArrives(uint16_t((code == 0xE0 ? 0 : scan) << 8 | code));
  }
}
