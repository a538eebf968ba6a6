// The replay's script reader: key tokens, repeats, delays, and errors that name the bad token.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/session/script.h"

namespace {

// Packs a key the way ParseScript returns it, the scan code in the high byte and the character in
// the low one: Word(0x2D, 'x') is 0x2D78. Keys without a character pass 0, so Up, Word(72, 0), is
// 0x4800.
uint16_t Word(uint8_t scan, uint8_t ascii) { return uint16_t((scan << 8) | ascii); }

struct GoodScript {
  const char* Script;
  // In typing order, a repeat already expanded into separate keys. An empty list still demands
  // that the parse succeeds, as for a script of blanks.
  std::vector<ScriptKey> Expected;
};

TEST(ReplayScript, ReadsEveryKindOfToken) {
  const ScriptKey esc{Word(0x01, 27), false, 0};
  // The rows settle the ambiguous spellings. A lone "@" is a key, but "@0" is a delay, and it sets
  // Timed even though the Delay is 0. "**2" is the star key twice. A delay belongs to the next key
  // only: in "@007 Up Down", Up waits 7 and Down is untimed. Key names ignore case, while Q and q
  // share a scan code and differ in the character.
  const GoodScript cases[] = {
      {"", {}},
      {" \t\r\n ", {}},
      {"x", {{Word(0x2D, 'x'), false, 0}}},
      {"Q q 1 0 +", {{Word(0x10, 'Q'), false, 0}, {Word(0x10, 'q'), false, 0}, {Word(0x02, '1'), false, 0},
                     {Word(0x0B, '0'), false, 0}, {Word(0x0D, '+'), false, 0}}},
      {"= - _ ~ /", {{Word(0x0D, '='), false, 0}, {Word(0x0C, '-'), false, 0}, {Word(0x0C, '_'), false, 0},
                     {Word(0x29, '~'), false, 0}, {Word(0x35, '/'), false, 0}}},
      {"@ *", {{Word(0x03, '@'), false, 0}, {Word(0x09, '*'), false, 0}}},
      {"Space Enter Esc Tab Backspace",
       {{Word(0x39, 32), false, 0}, {Word(0x1C, 13), false, 0}, esc, {Word(0x0F, 9), false, 0},
        {Word(0x0E, 8), false, 0}}},
      {"Up Down Left Right Home End PgUp PgDn Ins Del",
       {{Word(72, 0), false, 0}, {Word(80, 0), false, 0}, {Word(75, 0), false, 0}, {Word(77, 0), false, 0},
        {Word(71, 0), false, 0}, {Word(79, 0), false, 0}, {Word(73, 0), false, 0}, {Word(81, 0), false, 0},
        {Word(82, 0), false, 0}, {Word(83, 0), false, 0}}},
      {"F1 F10 F11 F12", {{Word(59, 0), false, 0}, {Word(68, 0), false, 0}, {Word(133, 0), false, 0},
                          {Word(134, 0), false, 0}}},
      {"esc ESC", {esc, esc}},
      {"Esc*3", {esc, esc, esc}},
      {"**2", {{Word(0x09, '*'), false, 0}, {Word(0x09, '*'), false, 0}}},
      {"@0 x @15\nEnter", {{Word(0x2D, 'x'), true, 0}, {Word(0x1C, 13), true, 15}}},
      {"@007 Up Down", {{Word(72, 0), true, 7}, {Word(80, 0), false, 0}}},
  };
  for (const GoodScript& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    std::string script = c.Script;
    ASSERT_TRUE(ParseScript(script.data(), script.size(), nullptr, &keys, &error)) << c.Script << ": " << error;
    // Must stop the test on a mismatch, because the loop below indexes Expected by the positions
    // of keys.
    ASSERT_EQ(keys.size(), c.Expected.size()) << c.Script;
    for (size_t k = 0; k < keys.size(); ++k) {
      EXPECT_EQ(keys[k].KeyWord, c.Expected[k].KeyWord) << c.Script << " key " << k;
      EXPECT_EQ(keys[k].Timed, c.Expected[k].Timed) << c.Script << " key " << k;
      EXPECT_EQ(keys[k].Delay, c.Expected[k].Delay) << c.Script << " key " << k;
    }
  }
}

TEST(ReplayScript, RepeatsAndDelaysHaveLimits) {
  std::vector<ScriptKey> keys;
  std::string error;
  // Both values sit exactly on their limits and must still be accepted. The repeat expands to
  // ScriptMaxRepeat keys and b adds one more, the key that carries the delay.
  std::string most = "a*" + std::to_string(ScriptMaxRepeat) + " @" + std::to_string(ScriptMaxDelay) + " b";
  ASSERT_TRUE(ParseScript(most.data(), most.size(), nullptr, &keys, &error)) << error;
  EXPECT_EQ(keys.size(), ScriptMaxRepeat + 1);
  EXPECT_EQ(keys.back().Delay, ScriptMaxDelay);

  std::string tooMany;
  // The loop runs once more than the quotient, so the total passes ScriptMaxKeys only at the last
  // token. With limits of 10 keys and 3 repeats, say, three tokens would give 9 keys and the
  // fourth 12.
  for (size_t k = 0; k <= ScriptMaxKeys / ScriptMaxRepeat; ++k) tooMany += "a*" + std::to_string(ScriptMaxRepeat) + " ";
  EXPECT_FALSE(ParseScript(tooMany.data(), tooMany.size(), nullptr, &keys, &error));
  // The space after the number keeps "token 1 " from matching inside "token 11 ".
  EXPECT_NE(error.find("token " + std::to_string(ScriptMaxKeys / ScriptMaxRepeat + 1) + " "), std::string::npos)
      << error;
}

struct BadScript {
  const char* Script;
  // Null when the script has no file, and the message then starts at the token. Otherwise the
  // name, line and column come first, both counted from 1.
  const char* SourceName;
  const char* Expected;  // the start of the message: place and token
};

TEST(ReplayScript, ErrorsNameTheTokenAndItsPlace) {
  // The first bad token is the one named. In "x y\r\n\r\n\tzz @" that is zz: each \r\n ends one
  // line and the tab fills one column, hence 3:2, and it is the third token overall. A delay with
  // no key after it is blamed itself, but in "@5 x*2" the blame falls on the repeat. Bytes beyond
  // ASCII are shown as \x escapes.
  const BadScript cases[] = {
      {"Foo", nullptr, "token 1 \"Foo\": unknown key"},
      {"x Enterr", nullptr, "token 2 \"Enterr\": unknown key"},
      {"F13", nullptr, "token 1 \"F13\": unknown key"},
      {"@x a", nullptr, "token 1 \"@x\": a delay"},
      {"@-1 a", nullptr, "token 1 \"@-1\": a delay"},
      {"@10000001 a", nullptr, "token 1 \"@10000001\": a delay"},
      {"@99999999999999999999 a", nullptr, "token 1 \"@99999999999999999999\": a delay"},
      {"a*0", nullptr, "token 1 \"a*0\": a repeat"},
      {"a*", nullptr, "token 1 \"a*\": a repeat"},
      {"a*x", nullptr, "token 1 \"a*x\": a repeat"},
      {"a*10001", nullptr, "token 1 \"a*10001\": a repeat"},
      {"*3", nullptr, "token 1 \"*3\": unknown key"},
      {"Foo*3", nullptr, "token 1 \"Foo*3\": unknown key"},
      {"@5", nullptr, "token 1 \"@5\": a delay must be followed by a key"},
      {"x @5", nullptr, "token 2 \"@5\": a delay must be followed by a key"},
      {"@5 @6 x", nullptr, "token 1 \"@5\": a delay must be followed by a key"},
      {"@5 x*2", nullptr, "token 2 \"x*2\": a repeated key cannot follow a delay"},
      {"\xc3\xa9", nullptr, "token 1 \"\\xc3\\xa9\": unknown key"},
      {"x\n  Foo", "keys.txt", "keys.txt:2:3: token 2 \"Foo\": unknown key"},
      {"x y\r\n\r\n\tzz @", "tour", "tour:3:2: token 3 \"zz\": unknown key"},
      {"x\n@3", "tour", "tour:2:1: token 2 \"@3\": a delay must be followed"},
  };
  for (const BadScript& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    std::string script = c.Script;
    EXPECT_FALSE(ParseScript(script.data(), script.size(), c.SourceName, &keys, &error)) << c.Script;
    // Searching backwards from position 0 can match only at the very start, so the place must open
    // the message, while its remaining words are left free.
    EXPECT_EQ(error.rfind(c.Expected, 0), 0u) << "script \"" << c.Script << "\" gave: " << error;
  }
}

TEST(ReplayScript, ShowsLongTokensCut) {
  std::string script = std::string(200, 'k');
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_FALSE(ParseScript(script.data(), script.size(), nullptr, &keys, &error));
  EXPECT_LT(error.size(), 100u) << error;
  // Three dots before the closing quote mark the cut.
  EXPECT_NE(error.find("...\""), std::string::npos) << error;
}

}  // namespace

// A recording names each key by the token that types it again.
TEST(ReplayScript, KeyTokensTypeTheirKeysAgain) {
  struct Case {
    // Several words can share a token: 72 << 8 is 0x4800, and 0x48E0 is Up as well.
    uint16_t Word;
    const char* Token;
  };
  // In 0x1079 the high byte is the one q has in 0x1071, but the low byte 0x79 is y, so the token
  // is y. Words the language cannot name become Space, so those do not survive a round trip.
  const Case cases[] = {
      {0x1C0D, "Enter"},  {0x011B, "Esc"},  {0x0F09, "Tab"},   {0x0E08, "Backspace"}, {0x3920, "Space"},
      {72 << 8, "Up"},    {0x48E0, "Up"},   {83 << 8, "Del"},  {134 << 8, "F12"},     {0x1071, "q"},
      {0x0D2B, "+"},      {0x2D58, "X"},    {0x0340, "@"},
      // A character typed on another layout's key: the character counts, not the key.
      {0x1079, "y"},
      // No name in the language: Ctrl+A, Alt+X, Shift+Tab, a character beyond ASCII.
      {0x1E01, "Space"},  {0x2D00, "Space"}, {0x0F00, "Space"}, {0x0084, "Space"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScriptKeyToken(c.Word), c.Token) << std::hex << c.Word;
  }
  // Every key the language names comes back as itself.
  for (const char* name : {"Space", "Enter", "Esc", "Tab", "Backspace", "Up", "Down", "Left", "Right", "Home",
                           "End", "PgUp", "PgDn", "Ins", "Del", "F1", "F10", "F11", "F12", "a", "Z", "~", "!"}) {
    uint16_t word = 0;
    ASSERT_TRUE(ScriptKeyWord(name, &word));
    uint16_t again = 0;
    ASSERT_TRUE(ScriptKeyWord(ScriptKeyToken(word), &again)) << name;
    // Compares words rather than spellings, so a token may differ from the name as long as it
    // types the same key.
    EXPECT_EQ(again, word) << name;
  }
}
