// The keys of a US PC keyboard, named once for every host: each place on the keyboard with the
// names the hosts know it by (the browser's KeyboardEvent.code, the USB HID usage that SDL's
// scancodes number, the replay script's name) and what the BIOS gives for it. The window's SDL
// events, the page's key events and the script's tokens are all read through this one table.
#pragma once
#include <cstdint>
#include <string>

struct KeyPlace {
  const char* Code;   // KeyboardEvent.code ("KeyQ", "ArrowUp"); nullptr where the browser has none
  uint8_t Usage;      // USB HID usage, keyboard page: the number of SDL's scancode for the place
  uint8_t Scan;       // the PC scan code of the place, as a typed character gets it
  char Plain;         // the character it types, unshifted and shifted (0: none that a script names)
  char Shifted;
  uint16_t Word;      // a key that types no character: its BIOS word; 0 for the others
  uint16_t Cursor;    // a keypad key with NumLock off: the cursor key's word; 0 for the others
  const char* Name;   // the script's name of the key ("Esc", "Up"); nullptr when it has none
};

// The BIOS word of an extended key (ASCII 0): the scan code in the high byte.
constexpr uint16_t ExtendedKeyWord(uint8_t scan) { return uint16_t(scan << 8); }

// The place with USB HID usage `usage` (an SDL scancode), or nullptr.
const KeyPlace* KeyPlaceByUsage(unsigned usage);
// The place named `code` by the browser (KeyboardEvent.code), or nullptr.
const KeyPlace* KeyPlaceByCode(const char* code);
// The key that types no character whose name is `key` (KeyboardEvent.key of such a key is the
// code of its place: "Enter", "ArrowUp", "F5"), or nullptr.
const KeyPlace* NamedKeyPlace(const char* key);

// The word of a key that types no character, as the BIOS gives it: Shift with Tab is the back
// tab, an extended key.
uint16_t NamedKeyWord(const KeyPlace& place, bool shift);
// The word a character of code page 437 (`character`, not 0) typed at the place with scan code
// `scan` gives. 0xE0 with a scan code would read as an extended key: the BIOS gives that
// character with scan code 0.
uint16_t TypedKeyWord(uint8_t scan, uint8_t character);
// With (left) Alt held the BIOS types no character: Alt with a letter is the extended key of the
// letter's place; any other key gives 0.
uint16_t AltKeyWord(uint8_t scan);
// Ctrl with the letter `letter` ('a'..'z' or 'A'..'Z', as the layout gives it) at the place
// with scan code `scan`: its control code 1..26; 0 for anything but a letter.
uint16_t CtrlKeyWord(uint8_t scan, uint32_t letter);

// The key word of one script token without repeat or delay ("x", "Enter", "F11"); false if
// unknown. Names of more than one character match regardless of case; single characters are
// exact and get the scan code of the key that types them on a US keyboard.
bool ScriptKeyWord(const std::string& name, uint16_t* keyWord);

// The token that types `keyWord` again: its name or its character. A printable character
// comes back as itself whatever its scan code (the program reads only the character of such
// a key). A word the language has no name for (Ctrl or Alt with a letter, Shift+Tab, a
// character beyond ASCII) comes back as "Space": like those, it is a key no screen of the
// program names, so it is taken exactly where they are.
std::string ScriptKeyToken(uint16_t keyWord);
