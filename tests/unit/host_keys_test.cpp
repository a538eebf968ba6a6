// The key table's rules at their edges (Alt and Ctrl with every letter and the characters
// beside them) and the host keys' table that the window and the page both read.
#include <gtest/gtest.h>

#include <string>

#include "hosts/session/host_keys.h"
#include "hosts/session/keys.h"

namespace {

const KeyPlace& Place(const char* code) {
  const KeyPlace* place = KeyPlaceByCode(code);
  EXPECT_NE(place, nullptr) << code;
  return *place;
}

TEST(KeyTable, AltAndCtrlWithEveryLetterAndTheCharactersBesideThem) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string code = std::string("Key") + char(letter - 'a' + 'A');
    uint8_t scan = Place(code.c_str()).Scan;
    uint16_t control = uint16_t(scan << 8 | (letter - 'a' + 1));
    EXPECT_EQ(AltKeyWord(scan), ExtendedKeyWord(scan)) << "Alt+" << letter;
    EXPECT_EQ(CtrlKeyWord(scan, uint32_t(letter)), control) << "Ctrl+" << letter;
    EXPECT_EQ(CtrlKeyWord(scan, uint32_t(letter - 'a' + 'A')), control) << "Ctrl+Shift+" << letter;
  }
  EXPECT_EQ(AltKeyWord(Place("KeyZ").Scan), 0x2C00) << "Alt+Z, the last letter";
  EXPECT_EQ(AltKeyWord(Place("KeyA").Scan), 0x1E00) << "Alt+A, the first";
  // The characters just outside the letters, in both cases: no control code.
  for (char beside : {'@', '[', '`', '{'}) EXPECT_EQ(CtrlKeyWord(0x1E, uint32_t(beside)), 0) << "Ctrl+" << beside;
  EXPECT_EQ(CtrlKeyWord(0x1E, 0x00C1), 0) << "Ctrl with a letter beyond ASCII";
  for (const char* other : {"Digit1", "Digit0", "Minus", "Equal", "Semicolon", "Quote", "Comma", "Period", "Space"})
    EXPECT_EQ(AltKeyWord(Place(other).Scan), 0) << "Alt with " << other;
  EXPECT_EQ(AltKeyWord(0), 0) << "Alt with a place of no scan code";
}

struct HostKeyCase {
  const char* Name;
  const char* Code;
  unsigned Modifiers;
  HostAction Action;
};

TEST(HostKeys, AltWithEitherCtrlOrNotAndPrintScreenWithAnything) {
  const HostKeyCase cases[] = {
      {"Alt+Enter", "Enter", HostAlt, HostFullscreen},
      {"Ctrl+Alt+Enter", "Enter", HostCtrl | HostAlt, HostFullscreen},
      {"Alt+keypad Enter", "NumpadEnter", HostAlt, HostFullscreen},
      {"Shift+Alt+Enter", "Enter", HostShift | HostAlt, HostFullscreen},
      {"Enter", "Enter", 0, HostNoAction},
      {"Ctrl+Enter", "Enter", HostCtrl, HostNoAction},
      {"Alt+Enter with the logo key", "Enter", HostAlt | HostLogo, HostNoAction},
      {"Alt+S", "KeyS", HostAlt, HostScale},
      {"Ctrl+Alt+S", "KeyS", HostCtrl | HostAlt, HostScale},
      {"S", "KeyS", 0, HostNoAction},
      {"Ctrl+S", "KeyS", HostCtrl, HostNoAction},
      {"Alt+A", "KeyA", HostAlt, HostAspect},
      {"Ctrl+Alt+A", "KeyA", HostCtrl | HostAlt, HostAspect},
      {"Alt+F12", "F12", HostAlt, HostScreenshot},
      {"Ctrl+Alt+F12", "F12", HostCtrl | HostAlt, HostScreenshot},
      {"F12", "F12", 0, HostNoAction},
      {"Alt+F11", "F11", HostAlt, HostNoAction},
      {"PrintScreen", "PrintScreen", 0, HostScreenshot},
      {"Ctrl+Alt+PrintScreen", "PrintScreen", HostCtrl | HostAlt, HostScreenshot},
      {"Alt+Space", "Space", HostAlt, HostNoAction},
      {"Alt+1", "Digit1", HostAlt, HostNoAction},
  };
  for (const HostKeyCase& test : cases) EXPECT_EQ(HostKeyAction(&Place(test.Code), test.Modifiers), test.Action) << test.Name;
  EXPECT_EQ(HostKeyAction(nullptr, HostAlt), HostNoAction) << "no place";
}

TEST(HostKeys, AltWithEveryOtherLetterIsTheProgramsKey) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string code = std::string("Key") + letter;
    HostAction expected = letter == 'S' ? HostScale : letter == 'A' ? HostAspect : HostNoAction;
    EXPECT_EQ(HostKeyAction(&Place(code.c_str()), HostAlt), expected) << "Alt+" << letter;
    EXPECT_EQ(HostKeyAction(&Place(code.c_str()), HostCtrl | HostAlt), expected) << "Ctrl+Alt+" << letter;
  }
}

TEST(HostKeys, ALetterKeyIsTheLetterItsLayoutGivesElseItsPlace) {
  // The key marked S on a layout that puts it at the US O place (Dvorak), in either case.
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyO"), 's'), HostAlt), HostScale);
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyO"), 'S'), HostAlt), HostScale);
  // AZERTY's A is at the US Q place; its Q at the A place is no host key.
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyQ"), 'a'), HostAlt), HostAspect);
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyA"), 'q'), HostAlt), HostNoAction);
  // A Cyrillic letter (U+044B) at the S place, and the characters beside the letters: the place.
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyS"), 0x044B), HostAlt), HostScale);
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyS"), '['), HostAlt), HostScale);
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("KeyA"), '@'), HostAlt), HostAspect);
  EXPECT_EQ(HostKeyAction(HostKeyPlace(&Place("Enter"), 0), HostAlt), HostFullscreen);
  EXPECT_EQ(HostKeyPlace(nullptr, 0), nullptr);
}

TEST(HostKeys, EachActionHasTheNameThePageCallsItBy) {
  EXPECT_STREQ(HostActionName(HostNoAction), "");
  EXPECT_STREQ(HostActionName(HostFullscreen), "fullscreen");
  EXPECT_STREQ(HostActionName(HostScale), "scale");
  EXPECT_STREQ(HostActionName(HostAspect), "aspect");
  EXPECT_STREQ(HostActionName(HostScreenshot), "screenshot");
  EXPECT_STREQ(HostActionName(HostAction(200)), "");
  // Every entry names a place of the key table and an action.
  for (unsigned k = 0; k < HostKeyCount; ++k) {
    EXPECT_NE(KeyPlaceByCode(HostKeys[k].Code), nullptr) << HostKeys[k].Name;
    EXPECT_STRNE(HostActionName(HostKeys[k].Action), "") << HostKeys[k].Name;
  }
}

}  // namespace
