// The window host's keyboard: SDL's key and text events as the BIOS key words of a US keyboard,
// read through the one key table (hosts/session/keys.h).
#include <cstddef>

#include "machine/code_page.h"
#include "machine/machine.h"
#include "hosts/session/host_keys.h"
#include "hosts/session/keys.h"
#include "window.h"

namespace {

// The scan code of the key pressed last, for the text it types; 0 once that text is typed, so
// text that comes from no key (an input method) gets scan code 0, as the BIOS gives a
// character typed with Alt on the keypad.
uint8_t TextScanCode;
// The key pressed last was typed as a word of its own (Alt with a letter): its text is dropped.
bool TextSuppressed;

// SDL numbers its scancodes by the USB HID usage of the place, as the key table does.
const KeyPlace* PlaceOf(SDL_Scancode scancode) { return KeyPlaceByUsage(unsigned(scancode)); }

// The scan code a key gives the text it types: its place's, for a key that types text.
uint8_t TextScanCodeOf(SDL_Scancode scancode) {
  const KeyPlace* place = PlaceOf(scancode);
  return place && place->Word == 0 ? place->Scan : 0;
}

// The place of a key that types no character, by its keycode (which the layout gives, so a key
// the layout makes Esc is Esc): SDL's keycode of such a key is its scancode with
// SDLK_SCANCODE_MASK, but for the five with an ASCII control code.
const KeyPlace* NamedPlaceOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
      return PlaceOf(SDL_SCANCODE_RETURN);
    case SDLK_ESCAPE:
      return PlaceOf(SDL_SCANCODE_ESCAPE);
    case SDLK_BACKSPACE:
      return PlaceOf(SDL_SCANCODE_BACKSPACE);
    case SDLK_TAB:
      return PlaceOf(SDL_SCANCODE_TAB);
    case SDLK_DELETE:
      return PlaceOf(SDL_SCANCODE_DELETE);
    default:
      break;
  }
  if ((sym & SDLK_SCANCODE_MASK) == 0) return nullptr;
  const KeyPlace* place = KeyPlaceByUsage(unsigned(sym & ~SDLK_SCANCODE_MASK));
  return place && place->Word != 0 ? place : nullptr;
}

// Whether a Right Alt held with the key is the layout's AltGr, a level shift: it is when the key
// sends text behind it other than its own letter (Right Alt as a plain Alt sends the letter, as
// X does for Alt_R, or nothing). SDL gives AltGr no modifier of its own (X's ISO_Level3_Shift
// and Windows' Ctrl with Right Alt both read as Right Alt).
bool RightAltIsAltGr(const SDL_Keysym& key, const char* textBehind) {
  if (!(key.mod & KMOD_RALT) || textBehind[0] == 0) return false;
  bool ownLetter = textBehind[1] == 0 && key.sym >= SDLK_a && key.sym <= SDLK_z && (textBehind[0] | 0x20) == key.sym;
  return !ownLetter;
}

// Either Alt, as the page reads it: Left Alt, or a Right Alt that is not the layout's AltGr.
bool AltHeld(const SDL_Keysym& key, const char* textBehind) {
  return (key.mod & KMOD_LALT) || ((key.mod & KMOD_RALT) && !RightAltIsAltGr(key, textBehind));
}

// The word a key that types no text gives, or 0 when the key types text or nothing at all.
uint16_t KeyWord(const SDL_Keysym& key, const char* textBehind) {
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  const KeyPlace* place = PlaceOf(key.scancode);
  if (place && place->Cursor != 0) {
    // Shift turns NumLock round for the keypad, as on the PC; with digits on, text follows.
    // A keypad key that types its character on every level (the extra keypad point, X's
    // KP_Decimal) sends that text behind it even with NumLock off: the text is the key.
    bool digits = ((key.mod & KMOD_NUM) != 0) != shift;
    return digits || textBehind[0] != 0 ? 0 : place->Cursor;
  }
  const KeyPlace* named = NamedPlaceOf(key.sym);
  if (named) return NamedKeyWord(*named, shift);
  uint8_t scan = TextScanCodeOf(key.scancode);
  // Alt with a letter is an extended key; Ctrl with a letter its control code.
  if (AltHeld(key, textBehind)) {
    uint16_t word = AltKeyWord(scan);
    if (word != 0) return word;
  }
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) return CtrlKeyWord(scan, uint32_t(key.sym));
  return 0;
}

}  // namespace

HostAction InputHostAction(const SDL_KeyboardEvent& event, const char* textBehind) {
  const SDL_Keysym& key = event.keysym;
  unsigned modifiers = (key.mod & KMOD_SHIFT ? HostShift : 0) | (key.mod & KMOD_CTRL ? HostCtrl : 0) |
                       (key.mod & KMOD_GUI ? HostLogo : 0);
  if (AltHeld(key, textBehind)) modifiers |= HostAlt;
  // The key's letter on the layout (SDL's keycode of a letter key), else its place.
  return HostKeyAction(HostKeyPlace(PlaceOf(key.scancode), uint32_t(key.sym)), modifiers);
}

void InputKeyDown(const SDL_KeyboardEvent& event, const char* textBehind) {
  const SDL_Keymod mod = SDL_Keymod(event.keysym.mod);
  TextScanCode = TextScanCodeOf(event.keysym.scancode);
  // With Alt, Ctrl or the logo key held the BIOS types no character: the key is an extended
  // one, a control code or nothing (Ctrl+1 types no 1). AltGr types, and so does Ctrl with
  // Right Alt, which is how Windows gives AltGr.
  TextSuppressed = AltHeld(event.keysym, textBehind) || (mod & KMOD_GUI) || ((mod & KMOD_CTRL) && !(mod & KMOD_RALT));
  uint16_t word = KeyWord(event.keysym, textBehind);
  if (word != 0) KeyArrives(word);
}

void InputHostKey() {
  TextScanCode = 0;
  TextSuppressed = true;
}

void InputClick(const SDL_MouseButtonEvent& event) {
  uint16_t space = 0;
  if (event.button == SDL_BUTTON_LEFT && ScriptKeyWord("Space", &space)) KeyArrives(space);
}

void InputText(const char* text) {
  uint8_t scan = TextScanCode;
  TextScanCode = 0;
  if (TextSuppressed) return;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t at = 0; bytes[at] != 0;) {
    uint8_t code = Cp437Code(NextCodePoint(bytes, &at));
    if (code == 0) continue;
    KeyArrives(TypedKeyWord(scan, code));
  }
}
