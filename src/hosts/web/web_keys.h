// The web host's keyboard mapping: a browser key event (KeyboardEvent.key, .code and the
// modifiers) as the BIOS key word a US keyboard gives. Plain C++, so it is tested natively.
#pragma once
#include <cstdint>

#include "hosts/session/host_keys.h"

enum WebModifier : unsigned {
  WebShift = 1,
  WebCtrl = 2,
  WebAlt = 4,
  WebMeta = 8,
  // AltGraph held (getModifierState): the layout's level shift, which Windows also reports as
  // Ctrl and Alt. The key types its character; Alt and Ctrl do not count.
  WebAltGraph = 16,
};

// The BIOS word for a key press, or 0 when the key gives none (a modifier alone, a dead key,
// a character code page 437 lacks). `key` is UTF-8; `code` names the physical key and gives
// a typed character its scan code (0 for a place the US keyboard lacks). Alt with a letter
// gives the extended key, Ctrl with a letter its control code; Meta combinations give nothing.
uint16_t WebKeyWord(const char* key, const char* code, unsigned modifiers);
// The host key a key press is (HostNoAction: the program's), by the one table: the letter the
// layout gives `key`, else the place `code`, and Alt unless it is AltGraph.
HostAction WebHostAction(const char* key, const char* code, unsigned modifiers);
