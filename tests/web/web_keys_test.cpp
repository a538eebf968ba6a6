// The web host's keys: a browser's KeyboardEvent (key, code, modifiers) as the BIOS key word.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "hosts/web/web_keys.h"

namespace {

// Checks two functions of the web host against tables of browser keys: WebKeyWord, which gives a
// 16-bit key word, and WebHostAction, which gives an action of the host, both from the same three
// inputs. The first table feeds a parameterized suite, so its rows run and fail as separate tests;
// the second is looped over in one test, whose message names the failing row. A new case is a new
// row in either table.
struct WebKeyCase {
  // Ends the test's name in gtest, so it must be unique in the table and hold nothing but letters,
  // digits and underscores.
  const char* Name;
  const char* Key;
  const char* Code;
  unsigned Modifiers;
  // Scan code in the high byte, character in the low one: 0x1E61 is 0x1E and 'a' (0x61). Zero
  // expects no key at all.
  uint16_t Word;
};

// Ctrl with a letter keeps the letter's low five bits: 'r' is 0x72, so the low byte is 0x12 beside
// scan code 0x13. Alt with a letter leaves the low byte zero, and a character without a known
// place leaves the high byte zero.
const WebKeyCase WebKeyCases[] = {
    {"Letter", "a", "KeyA", 0, 0x1E61},
    {"ShiftedLetter", "A", "KeyA", WebShift, 0x1E41},
    // The character comes from the layout, the scan code from the key's place (French layout).
    {"LayoutLetter", "q", "KeyA", 0, 0x1E71},
    {"PlusOnEqualKey", "+", "Equal", WebShift, 0x0D2B},
    {"KeypadPlus", "+", "NumpadAdd", 0, 0x4E2B},
    {"KeypadDigitNumLockOn", "8", "Numpad8", 0, 0x4838},
    {"KeypadCursorNumLockOff", "ArrowUp", "Numpad8", 0, 0x4800},
    {"Space", " ", "Space", 0, 0x3920},
    {"Enter", "Enter", "Enter", 0, 0x1C0D},
    {"KeypadEnter", "Enter", "NumpadEnter", 0, 0x1C0D},
    {"Escape", "Escape", "Escape", 0, 0x011B},
    {"Right", "ArrowRight", "ArrowRight", 0, 0x4D00},
    {"ShiftTab", "Tab", "Tab", WebShift, 0x0F00},
    {"F1", "F1", "F1", 0, 0x3B00},
    {"F12", "F12", "F12", 0, 0x8600},
    {"CodePageCharacter", "\xC3\xA9", "Digit2", 0, 0x0382},  // é is 0x82
    // 0xE0 with a scan code would read as an extended key.
    {"AlphaWithoutScanCode", "\xCE\xB1", "KeyA", 0, 0x00E0},
    {"AltLetter", "x", "KeyX", WebAlt, 0x2D00},
    {"AltDigit", "1", "Digit1", WebAlt, 0},
    {"CtrlLetter", "r", "KeyR", WebCtrl, 0x1312},
    {"CtrlDigit", "1", "Digit1", WebCtrl, 0},
    {"MetaLetter", "r", "KeyR", WebMeta, 0},
    // AltGraph types its character: Windows reports it with Ctrl and Alt as well.
    {"AltGraphCharacter", "@", "KeyQ", WebAltGraph, 0x1040},
    {"AltGraphOnWindows", "@", "KeyQ", WebCtrl | WebAlt | WebAltGraph, 0x1040},
    {"CtrlPeriod", ".", "Period", WebCtrl, 0},
    {"CtrlMinus", "-", "Minus", WebCtrl, 0},
    {"ModifierAlone", "Shift", "ShiftLeft", WebShift, 0},
    {"DeadKey", "Dead", "BracketLeft", 0, 0},
    {"NotInCodePage", "\xE2\x82\xAC", "KeyE", 0, 0},  // €
    {"TwoCharacters", "ab", "KeyA", 0, 0},
    {"MalformedUtf8", "\xC3", "KeyA", 0, 0},
    {"OverlongUtf8", "\xC0\xA1", "KeyA", 0, 0},
    {"UnknownPlace", "z", "", 0, 0x007A},
    {"Empty", "", "", 0, 0},
};

// ctest lists each case by its name and expected word, not as a dump of its bytes.
void PrintTo(const WebKeyCase& c, std::ostream* out) {
  // Four hex digits and the closing zero take five bytes; a 16-bit word cannot need more.
  char word[8];
  std::snprintf(word, sizeof word, "%04X", unsigned(c.Word));
  *out << c.Name << ", expecting " << word;
}

class WebKeys : public ::testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKeys, GiveTheBiosWord) {
  const WebKeyCase& c = GetParam();
  EXPECT_EQ(WebKeyWord(c.Key, c.Code, c.Modifiers), c.Word);
}

INSTANTIATE_TEST_SUITE_P(Cases, WebKeys, ::testing::ValuesIn(WebKeyCases),
                         [](const ::testing::TestParamInfo<WebKeyCase>& info) { return std::string(info.param.Name); });

struct WebHostKeyCase {
  // Only printed on failure, so spaces and plus signs are fine here.
  const char* Name;
  const char* Key;
  const char* Code;
  unsigned Modifiers;
  HostAction Action;
};

// Neither string is enough alone: sharp s at KeyS must give HostScale by its place, while a at
// KeyQ must give HostAspect by its letter. Ctrl beside Alt changes nothing in these rows, but
// AltGraph or Meta rules the action out.
TEST(WebHostKeys, AreReadThroughTheOneTable) {
  const WebHostKeyCase cases[] = {
      {"Alt+Enter", "Enter", "Enter", WebAlt, HostFullscreen},
      {"Ctrl+Alt+Enter", "Enter", "Enter", WebCtrl | WebAlt, HostFullscreen},
      {"Alt+keypad Enter", "Enter", "NumpadEnter", WebAlt, HostFullscreen},
      {"Alt+S", "s", "KeyS", WebAlt, HostScale},
      {"Ctrl+Alt+S", "s", "KeyS", WebCtrl | WebAlt, HostScale},
      {"Option+S on a Mac, typing sharp s", "\xC3\x9F", "KeyS", WebAlt, HostScale},
      {"Alt+A on AZERTY, at the Q place", "a", "KeyQ", WebAlt, HostAspect},
      {"AltGraph+S", "\xC5\x9B", "KeyS", WebAltGraph, HostNoAction},
      {"AltGraph+S on Windows", "\xC5\x9B", "KeyS", WebCtrl | WebAlt | WebAltGraph, HostNoAction},
      {"Alt+F12", "F12", "F12", WebAlt, HostScreenshot},
      {"F12", "F12", "F12", 0, HostNoAction},
      {"PrintScreen", "PrintScreen", "PrintScreen", 0, HostScreenshot},
      {"Meta+Alt+S", "s", "KeyS", WebMeta | WebAlt, HostNoAction},
      {"Alt+X", "x", "KeyX", WebAlt, HostNoAction},
      {"an unknown place", "Unidentified", "", WebAlt, HostNoAction},
  };
  for (const WebHostKeyCase& test : cases) EXPECT_EQ(WebHostAction(test.Key, test.Code, test.Modifiers), test.Action) << test.Name;
}

}  // namespace
