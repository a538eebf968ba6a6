// The window host's keys: SDL key and text events in, BIOS key words in the keyboard ring out.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "hosts/window/window.h"

namespace {

// Builds the key-down event that SDL would send. The braces zero every field first, so those not
// set here, such as repeat and windowID, are 0 and cannot vary between runs.
SDL_KeyboardEvent KeyEvent(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.state = SDL_PRESSED;
  event.keysym.sym = sym;
  event.keysym.scancode = scancode;
  event.keysym.mod = mod;
  return event;
}

// The keys that arrived enter the ring as the next retrace begins, and are taken from it.
std::vector<uint16_t> TakeAllKeys() {
  // Must come before the loop: a key handed to the window host is not in the ring until this call,
  // so without it the vector could come back empty.
  KeysEnterRing(0);
  std::vector<uint16_t> words;
  uint16_t word;
  while (MachineTakeKey(&word)) words.push_back(word);
  return words;
}

class WindowInput : public ::testing::Test {
 protected:
  // The order matters. Keys still on their way are first pushed into the ring, so that the reset
  // after it clears them together with whatever the ring already held; the other way round they
  // would turn up in the next test's words.
  void SetUp() override {
    KeysEnterRing(0);  // keys an earlier test left on their way
    MachineResetKeyboard();
    InputText("");  // forgets the key of an earlier test
  }
};

struct KeyCase {
  const char* Name;
  SDL_Keycode Sym;
  SDL_Scancode Scancode;
  Uint16 Mod;
  // The whole expected contents of the ring, oldest first; an empty list means the key alone must
  // put nothing there.
  std::vector<uint16_t> Words;
};

// Each word holds the scan code in its high byte and the character in its low byte: Enter is
// 0x1C0D, scan code 0x1C with character 0x0D. Keys without a character have a low byte of 0, so Up
// is 72 << 8, or 0x4800.
TEST_F(WindowInput, KeysThatTypeNoTextGiveTheirBiosWords) {
  // The keypad rows pin down how Shift reverses NumLock. Keypad 8 acts as Up with both off or both
  // on, and as a digit when just one is on; the digit's list is empty because its word comes with
  // the text event, which this test does not send.
  const KeyCase cases[] = {
      {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, {0x1C0D}},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, {0x1C0D}},
      {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, {0x011B}},
      {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, {0x0E08}},
      {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, {0x0F09}},
      {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, {0x0F00}},
      {"Up", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, {72 << 8}},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NUM, {80 << 8}},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, {75 << 8}},
      {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_NONE, {77 << 8}},
      {"Home", SDLK_HOME, SDL_SCANCODE_HOME, KMOD_NONE, {71 << 8}},
      {"End", SDLK_END, SDL_SCANCODE_END, KMOD_NONE, {79 << 8}},
      {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, {73 << 8}},
      {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, {81 << 8}},
      {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_NONE, {82 << 8}},
      {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, {83 << 8}},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, {59 << 8}},
      {"F10", SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, {68 << 8}},
      {"F11", SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, {133 << 8}},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, {134 << 8}},
      {"keypad 8, NumLock off", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, {72 << 8}},
      {"keypad 7, NumLock off", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, {71 << 8}},
      {"keypad 3, NumLock off", SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, {81 << 8}},
      {"keypad 0, NumLock off", SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NONE, {82 << 8}},
      {"keypad point, NumLock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, {83 << 8}},
      {"keypad 8, NumLock on: its text follows", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, {}},
      {"keypad 8, NumLock on with Shift", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_RSHIFT, {72 << 8}},
      {"keypad 8, NumLock off with Shift: text", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LSHIFT, {}},
      {"keypad 5, NumLock off: nothing", SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, {}},
      {"a letter: its text follows", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, {}},
      {"Shift alone", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, {}},
      {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, {0x2D00}},
      {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, {0x2E03}},
  };
  for (const KeyCase& test : cases) {
    MachineResetKeyboard();
    // No text is announced behind the key and InputText is not called, so the words taken below
    // come from the key event alone.
    InputKeyDown(KeyEvent(test.Sym, test.Scancode, test.Mod), "");
    EXPECT_EQ(TakeAllKeys(), test.Words) << test.Name;
  }
}

TEST_F(WindowInput, ARightAltThatIsNoAltGrIsAltAsOnThePage) {
  // Right Alt as a plain Alt sends the key's own letter behind it (X's Alt_R), or nothing.
  for (const char* behind : {"x", ""}) {
    MachineResetKeyboard();
    InputText("");
    // The text behind the key is passed along with the key event, since it is what tells a Right
    // Alt used as plain Alt from an AltGr that types another character.
    InputKeyDown(KeyEvent(SDLK_x, SDL_SCANCODE_X, KMOD_RALT), behind);
    // The announced text now arrives as its own event. It must add nothing: with "x" a second word
    // after 0x2D00 would fail the comparison.
    InputText(behind);
    EXPECT_EQ(TakeAllKeys(), std::vector<uint16_t>{0x2D00}) << "sending \"" << behind << "\"";
  }
}

struct TextCase {
  const char* Name;
  SDL_Scancode Key;  // SDL_SCANCODE_UNKNOWN: the text comes from no key
  Uint16 Mod;
  // UTF-8, possibly malformed or several characters long. It serves both as the text announced
  // with the key and as the text event itself.
  const char* Text;
  std::vector<uint16_t> Words;
};

// Each character is turned from UTF-8 into its code page 437 byte and joined to the key's scan
// code: C3 B6 is U+00F6, byte 0x94, and on the ; key (0x27) gives 0x2794. Several characters from
// one key share its scan code, so "`e" gives 0x1260 and 0x1265. Characters outside the code page
// and malformed bytes give no word.
TEST_F(WindowInput, TextIsTypedInCodePage437WithTheScanCodeOfItsKey) {
  // Alpha is the exception to the scan code rule: its byte is 0xE0, which BIOS key words also use
  // to mark extended keys, so its scan code is 0 even though a key typed it. The overlong C1 81
  // would decode to 0x41, an A, if its length were not checked. The literal "\x80" "b" is in two
  // parts because a hex escape would otherwise take the b as another digit.
  const TextCase cases[] = {
      {"a", SDL_SCANCODE_A, KMOD_NONE, "a", {0x1E61}},
      {"Shift+A", SDL_SCANCODE_A, KMOD_LSHIFT, "A", {0x1E41}},
      {"space", SDL_SCANCODE_SPACE, KMOD_NONE, " ", {0x3920}},
      {"plus on the = key", SDL_SCANCODE_EQUALS, KMOD_LSHIFT, "+", {0x0D2B}},
      {"the key left of Z", SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE, "<", {0x563C}},
      {"keypad 7, NumLock on", SDL_SCANCODE_KP_7, KMOD_NUM, "7", {0x4737}},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, KMOD_NONE, "-", {0x4A2D}},
      {"a layout's o-umlaut on the ; key", SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xC3\xB6", {0x2794}},
      {"e-acute from an input method", SDL_SCANCODE_UNKNOWN, KMOD_NONE, "\xC3\xA9", {0x0082}},
      {"sharp s", SDL_SCANCODE_MINUS, KMOD_NONE, "\xC3\x9F", {0x0CE1}},
      {"pound sign", SDL_SCANCODE_3, KMOD_LSHIFT, "\xC2\xA3", {0x049C}},
      {"no-break space", SDL_SCANCODE_SPACE, KMOD_NONE, "\xC2\xA0", {0x39FF}},
      {"alpha, never read as an extended key", SDL_SCANCODE_A, KMOD_NONE, "\xCE\xB1", {0x00E0}},
      {"euro sign: not in the code page", SDL_SCANCODE_E, KMOD_RALT, "\xE2\x82\xAC", {}},
      {"emoji: not in the code page", SDL_SCANCODE_UNKNOWN, KMOD_NONE, "\xF0\x9F\x98\x80", {}},
      {"two characters from one key", SDL_SCANCODE_E, KMOD_NONE, "`e", {0x1260, 0x1265}},
      {"a cut-off sequence", SDL_SCANCODE_A, KMOD_NONE, "\xC3", {}},
      {"an overlong A", SDL_SCANCODE_A, KMOD_NONE, "\xC1\x81", {}},
      {"a stray continuation byte, then b", SDL_SCANCODE_B, KMOD_NONE, "\x80" "b", {0x3062}},
      {"Alt+X types no x as well", SDL_SCANCODE_X, KMOD_LALT, "x", {0x2D00}},
      {"Ctrl+1 types no 1", SDL_SCANCODE_1, KMOD_LCTRL, "1", {}},
      {"Ctrl+minus types no minus", SDL_SCANCODE_MINUS, KMOD_RCTRL, "-", {}},
      {"Ctrl+Shift+= types no plus", SDL_SCANCODE_EQUALS, KMOD_LCTRL | KMOD_LSHIFT, "+", {}},
      {"Ctrl+; and Ctrl+' type nothing", SDL_SCANCODE_SEMICOLON, KMOD_LCTRL, ";'", {}},
      {"Ctrl+, and Ctrl+. type nothing", SDL_SCANCODE_COMMA, KMOD_LCTRL, ",.", {}},
      {"the logo key with x types no x", SDL_SCANCODE_X, KMOD_LGUI, "x", {}},
      {"AltGr on Windows (Ctrl with Right Alt) types", SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, "@", {0x1040}},
      {"AltGr (Right Alt) types", SDL_SCANCODE_Q, KMOD_RALT, "@", {0x1040}},
      // The extra keypad point is KP_Decimal on every level: its text, not Del, with NumLock off.
      {"the extra keypad point", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, ".", {0x532E}},
      {"the keypad point, NumLock on", SDL_SCANCODE_KP_PERIOD, KMOD_NUM, ".", {0x532E}},
  };
  for (const TextCase& test : cases) {
    MachineResetKeyboard();
    // Cases without a key send no key event, so the host must not remember one here; their word
    // then has scan code 0, as in 0x0082 for e-acute.
    InputText("");
    // The keycode is left unknown on purpose: the expected words must follow from the scancode,
    // the modifiers and the text, even for Alt+X.
    if (test.Key != SDL_SCANCODE_UNKNOWN) InputKeyDown(KeyEvent(SDLK_UNKNOWN, test.Key, test.Mod), test.Text);
    InputText(test.Text);
    EXPECT_EQ(TakeAllKeys(), test.Words) << test.Name;
  }
}

struct HostKeyCase {
  const char* Name;
  SDL_Keycode Sym;
  SDL_Scancode Scancode;
  Uint16 Mod;
  // Decides between the two uses of Right Alt: with S, an "s" or nothing means plain Alt and a
  // host key, while s-acute means AltGr typed a character and no host action may follow.
  const char* TextBehind;
  HostAction Action;
};

// Letters are matched by keycode, not by place: on AZERTY, Alt with the key labelled A gives
// HostAspect although its scancode is Q's. The logo key cancels a host key that would otherwise
// match.
TEST_F(WindowInput, HostKeysAreReadThroughTheOneTable) {
  const HostKeyCase cases[] = {
      {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, "", HostFullscreen},
      {"Ctrl+Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, "", HostFullscreen},
      {"Right Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, "", HostFullscreen},
      {"Alt+S", SDLK_s, SDL_SCANCODE_S, KMOD_LALT, "s", HostScale},
      {"Right Alt+S, sending s", SDLK_s, SDL_SCANCODE_S, KMOD_RALT, "s", HostScale},
      {"Right Alt+S, sending nothing", SDLK_s, SDL_SCANCODE_S, KMOD_RALT, "", HostScale},
      {"Ctrl+Alt+S", SDLK_s, SDL_SCANCODE_S, KMOD_LALT | KMOD_LCTRL, "", HostScale},
      {"Right Alt+A", SDLK_a, SDL_SCANCODE_A, KMOD_RALT | KMOD_LSHIFT, "A", HostAspect},
      {"AltGr+S typing s-acute", SDLK_s, SDL_SCANCODE_S, KMOD_RALT, "\xC5\x9B", HostNoAction},
      {"AltGr+A on Windows typing a-ogonek", SDLK_a, SDL_SCANCODE_A, KMOD_RALT | KMOD_LCTRL, "\xC4\x85", HostNoAction},
      {"AZERTY's A at the Q place", SDLK_a, SDL_SCANCODE_Q, KMOD_LALT, "", HostAspect},
      {"AZERTY's Q at the A place", SDLK_q, SDL_SCANCODE_A, KMOD_LALT, "", HostNoAction},
      {"Alt+F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_LALT, "", HostScreenshot},
      {"Right Alt+F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_RALT, "", HostScreenshot},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, "", HostNoAction},
      {"PrintScreen", SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, "", HostScreenshot},
      {"Alt+S with the logo key", SDLK_s, SDL_SCANCODE_S, KMOD_LALT | KMOD_LGUI, "", HostNoAction},
      {"Alt+D", SDLK_d, SDL_SCANCODE_D, KMOD_LALT, "", HostNoAction},
  };
  // Only the returned action is compared, so the keyboard needs no reset between cases.
  for (const HostKeyCase& test : cases)
    EXPECT_EQ(InputHostAction(KeyEvent(test.Sym, test.Scancode, test.Mod), test.TextBehind), test.Action) << test.Name;
}

TEST_F(WindowInput, AClickOfTheMainButtonIsSpace) {
  SDL_MouseButtonEvent click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button = SDL_BUTTON_LEFT;
  InputClick(click);
  click.button = SDL_BUTTON_RIGHT;
  InputClick(click);
  click.button = SDL_BUTTON_MIDDLE;
  InputClick(click);
  // Three clicks but one word: the left button gives the same 0x3920 as the space bar, and the
  // right and middle buttons give nothing.
  EXPECT_EQ(TakeAllKeys(), (std::vector<uint16_t>{0x3920}));
}

// A key's scan code is used up by the text that follows it. The q gets 0x10 from its key, making
// 0x1071, and the r that comes with no key event gets 0, making 0x0072.
TEST_F(WindowInput, TextWithoutAKeyOfItsOwnGetsScanCodeZero) {
  InputKeyDown(KeyEvent(SDLK_q, SDL_SCANCODE_Q), "q");
  InputText("q");
  InputText("r");  // committed later by an input method: no key of its own
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(TakeAllKeys(), (std::vector<uint16_t>{0x1071, 0x0072}));
}

// Twenty letters are typed, a to t, and the first fifteen are kept; the newest are lost, not the
// oldest.
TEST_F(WindowInput, KeysTypedIntoAFullBufferAreDropped) {
  for (char c = 'a'; c <= 't'; ++c) {
    // An unknown scancode gives the letters scan code 0, so each word equals its plain character
    // and can be compared with 'a' and 'o' below.
    InputKeyDown(KeyEvent(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN), "");
    char text[2] = {c, 0};
    InputText(text);
  }
  std::vector<uint16_t> words = TakeAllKeys();
  // An assertion that ends the test, because front and back must not be called on an empty vector.
  ASSERT_EQ(words.size(), 15u);
  EXPECT_EQ(words.front(), 'a');
  EXPECT_EQ(words.back(), 'o');
}

// The host's notices: wrapped between words instead of cut, and placed clear of the picture's
// top and bottom text rows where they fit between them.
TEST(WindowNotice, LongLinesAreWrappedBetweenWords) {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  NoticeShow("vestrel.conf:2: no setting is called \"volume\": this is not a setting of the window");
  NoticeImage(&pixels, &width, &height);
  // Three lines of at most NoticeColumns characters, 8 pixels each, 2 between, 3 around.
  EXPECT_LE(width, int(NoticeColumns) * 8 + 6);
  // That is 34: three rows of 8 + 2 pixels, less the gap after the last, plus a border of 3 above
  // and below.
  EXPECT_EQ(height, 3 * 10 - 2 + 6);
  // A word longer than a line is split, and no more than NoticeLines lines are kept.
  NoticeShow(std::string(100, 'x'));
  NoticeImage(&pixels, &width, &height);
  // Exact here, where the first notice only had an upper bound: a split word fills its lines to
  // the last column, while wrapping between words may leave every line short.
  EXPECT_EQ(width, int(NoticeColumns) * 8 + 6);
  EXPECT_EQ(height, 3 * 10 - 2 + 6);
  // Empty lines count as lines too, so twenty line breaks reach the limit of NoticeLines.
  NoticeShow(std::string(20, '\n'));
  NoticeImage(&pixels, &width, &height);
  EXPECT_EQ(height, int(NoticeLines) * 10 - 2 + 6);
}

TEST(WindowNotice, SitsClearOfTheTopAndBottomTextRows) {
  struct PlaceCase {
    // NoticeHeight is the height before scaling; on the picture the notice takes NoticeHeight *
    // factor pixels.
    int PictureWidth, PictureHeight, NoticeHeight;
    bool Between;  // whether it fits between the top row and the bottom one
  };
  // The rows between leave 184/200 of the picture's height. At 960 x 720 that is 662 pixels: a
  // notice of 340 would fit at factor 1, but at factor 2 it takes 680, so the false in its row
  // relies on the larger factor being kept.
  const PlaceCase cases[] = {{960, 720, 16, true}, {320, 240, 16, true},  {1440, 1080, 36, true},
                             {640, 400, 86, true}, {320, 200, 200, false}, {960, 720, 340, false}};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PictureWidth << " x " << c.PictureHeight << ", " << c.NoticeHeight);
    int left = 0, top = 0, factor = 0;
    NoticePlace(c.PictureWidth, c.PictureHeight, 100, c.NoticeHeight, &left, &top, &factor);
    EXPECT_GE(factor, 1);
    EXPECT_GT(left, 0);
    if (c.Between) {
      // Below the picture's row 8, above its row 192.
      EXPECT_GE(top * 200, 8 * c.PictureHeight);
      EXPECT_LE((top + c.NoticeHeight * factor) * 200, 192 * c.PictureHeight);
    } else {
      // A notice that does not fit between the rows goes near the top edge, with a margin of 4
      // pixels that grows with the factor.
      EXPECT_EQ(top, 4 * factor);
    }
  }
  // Too wide for the picture at its factor: a smaller one.
  int left = 0, top = 0, factor = 0;
  // At factor 2 the notice would be 800 pixels wide on a picture of 640, so width has to limit the
  // factor even though the height leaves plenty of room.
  NoticePlace(640, 1200, 400, 16, &left, &top, &factor);
  EXPECT_EQ(factor, 1);
}

}  // namespace
