// The keys the hosts keep for themselves, one table for the window and the page: a key with its
// rule for the modifiers and what the host does with it. A host key never reaches the program
// and is never recorded; the host reads its own events into a place and the modifiers below
// and asks HostKeyAction.
#pragma once
#include <cstdint>

#include "hosts/session/keys.h"

// What a host key does. Each host carries out the actions it has (the page has no settings
// file, the window no page); a new action goes at the end.
enum HostAction : uint8_t {
  HostNoAction,
  HostFullscreen,  // between a window and fullscreen
  HostScale,       // between the fit and whole steps
  HostAspect,      // between 4:3 and square pixels
  HostScreenshot,  // the picture as PNG files
  HostSaveState,   // the session so far as a saved state
  HostLoadState,   // the last state saved, loaded
  HostRewind,      // the session 5 seconds back
};

// The modifiers held with a key, as the host tells them. Alt is either Alt key, but not a
// Right Alt that the layout makes AltGr (a level shift that types characters): the host leaves
// that out, and the key types its character.
constexpr unsigned HostShift = 1;
constexpr unsigned HostCtrl = 2;
constexpr unsigned HostAlt = 4;
constexpr unsigned HostLogo = 8;  // the logo key (Super, Windows, Command), which the desktop keeps

// Which modifiers a host key takes.
enum HostKeyRule : uint8_t {
  WithAlt,           // Alt held, with or without Ctrl and Shift; not with the logo key
  WithAnyModifiers,  // the key alone or with any modifiers (PrintScreen, which desktops often
                     // take for themselves with some of them)
};

struct HostKey {
  const char* Code;  // the place, by KeyboardEvent.code (as keys.h names it)
  HostKeyRule Rule;
  HostAction Action;
  const char* Name;  // as the player reads it ("Alt+Enter"), for --help and notices
};

// The table, in order; HostKeyCount entries.
extern const HostKey HostKeys[];
extern const unsigned HostKeyCount;

// The place that decides whether a key is a host key: for a key whose layout gives it an ASCII
// letter (`layoutCharacter`, 'a'..'z' or 'A'..'Z'), the place of that letter on a US keyboard,
// so Alt+S is the key marked S on every Latin layout; for any other key `place` itself (a
// Cyrillic layout's S place is still Alt+S). Either may be null.
const KeyPlace* HostKeyPlace(const KeyPlace* place, uint32_t layoutCharacter);
// The action of a key pressed at `place` (null: none) with `modifiers` (the bits above), or
// HostNoAction when the key is the program's.
HostAction HostKeyAction(const KeyPlace* place, unsigned modifiers);
// The action's name as the page calls its handler ("fullscreen", "scale", "aspect",
// "screenshot", "save", "load", "rewind"); "" for HostNoAction.
const char* HostActionName(HostAction action);
