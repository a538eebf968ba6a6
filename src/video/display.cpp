// Display and keyboard services on top of the stand-in machine.
#include "video/display.h"

#include "machine/machine.h"

void SetGraphicsMode() { MachineSetMode13(); }

void WaitVerticalRetrace() {
  while (InPort(PortInputStatus) & InputStatusRetrace) {
  }
  while (!(InPort(PortInputStatus) & InputStatusRetrace)) {
  }
}

KeyString PollKey() {
  uint16_t word;
  if (!MachineTakeKey(&word)) return KeyString();
  uint8_t ascii = uint8_t(word);
  uint8_t scan = uint8_t(word >> 8);
  // ASCII 0 (and 0xE0 from the separate cursor keys) marks an extended key: NUL + scan code.
  if (ascii == 0 || (ascii == 0xE0 && scan != 0)) return KeyString{'\0', char(scan)};
  return KeyString(1, char(ascii));
}

void RestoreDefaultPalette() { MachineLoadDefaultPalette(); }

[[noreturn]] void EndProgram() { MachineExit(0); }
