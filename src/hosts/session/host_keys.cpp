// The host keys' table and the rule that reads it, the same for the window and the page.
#include "hosts/session/host_keys.h"

#include <cstring>

const HostKey HostKeys[] = {
    // Code          Rule              Action          Name
    {"Enter", WithAlt, HostFullscreen, "Alt+Enter"},
    {"NumpadEnter", WithAlt, HostFullscreen, "Alt+Enter"},
    {"KeyS", WithAlt, HostScale, "Alt+S"},
    {"KeyA", WithAlt, HostAspect, "Alt+A"},
    // F12 alone is the program's, as every function key.
    {"F12", WithAlt, HostScreenshot, "Alt+F12"},
    {"PrintScreen", WithAnyModifiers, HostScreenshot, "PrintScreen"},
    {"F5", WithAlt, HostSaveState, "Alt+F5"},
    {"F9", WithAlt, HostLoadState, "Alt+F9"},
    {"Backspace", WithAlt, HostRewind, "Alt+Backspace"},
};
const unsigned HostKeyCount = sizeof HostKeys / sizeof HostKeys[0];

namespace {

bool RuleHolds(HostKeyRule rule, unsigned modifiers) {
  switch (rule) {
    case WithAlt:
      return (modifiers & HostAlt) != 0 && (modifiers & HostLogo) == 0;
    case WithAnyModifiers:
      return true;
  }
  return false;
}

}  // namespace

const KeyPlace* HostKeyPlace(const KeyPlace* place, uint32_t layoutCharacter) {
  uint32_t letter = layoutCharacter | 0x20;
  if (letter < 'a' || letter > 'z') return place;
  char code[] = "KeyX";
  code[3] = char(letter - 'a' + 'A');
  return KeyPlaceByCode(code);
}

HostAction HostKeyAction(const KeyPlace* place, unsigned modifiers) {
  if (!place || !place->Code) return HostNoAction;
  for (unsigned k = 0; k < HostKeyCount; ++k) {
    const HostKey& key = HostKeys[k];
    if (std::strcmp(key.Code, place->Code) == 0 && RuleHolds(key.Rule, modifiers)) return key.Action;
  }
  return HostNoAction;
}

const char* HostActionName(HostAction action) {
  // By HostAction, in its order.
  static const char* const names[] = {"", "fullscreen", "scale", "aspect", "screenshot", "save", "load", "rewind"};
  return unsigned(action) < sizeof names / sizeof names[0] ? names[action] : "";
}
