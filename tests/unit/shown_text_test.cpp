// How a text from outside is quoted in messages: the cut at a whole UTF-8 character, the bytes
// shown by number, and what the ASCII-only and quoted forms add.
#include <gtest/gtest.h>

#include <string>

#include "machine/shown_text.h"

namespace {

TEST(ShownText, CutsAtWholeCharactersAndEscapes) {
  struct Case {
    std::string Text;
    size_t Limit;
    int Escapes;
    std::string Shown;
  };
  const std::string e = "\xC3\xA9";  // two bytes
  const Case cases[] = {
      {"plain", 10, ShownPlain, "plain"},
      {"", 10, ShownQuoted, "\"\""},
      {"exactly10!", 10, ShownPlain, "exactly10!"},
      {"eleven byte", 10, ShownPlain, "eleven ..."},
      // Seven bytes are kept of a text over ten: the seventh is the first of an "é", which
      // goes whole to the cut, so six are shown.
      {"abcdef" + e + "xyz", 10, ShownPlain, "abcdef..."},
      {"abcde" + e + "xyzw", 10, ShownPlain, "abcde" + e + "..."},
      {"abcdef" + e + "xyz", 10, ShownAsciiOnly, "abcdef..."},
      {e, 10, ShownPlain, e},
      {e, 10, ShownAsciiOnly, "\\xc3\\xa9"},
      {std::string("a\0b", 3), 10, ShownPlain, "a\\x00b"},
      {"tab\there\x7f\x1b[2J", 40, ShownPlain, "tab\\x09here\\x7f\\x1b[2J"},
      {"back\\slash", 40, ShownPlain, "back\\x5cslash"},
      {"say \"hi\"", 40, ShownPlain, "say \"hi\""},
      {"say \"hi\"", 40, ShownQuoted, "\"say \\x22hi\\x22\""},
      {"'single'", 40, ShownQuoted, "\"'single'\""},
      {"eleven byte", 10, ShownQuoted, "\"eleven ...\""},
      {e + "\"", 40, ShownAsciiOnly | ShownQuoted, "\"\\xc3\\xa9\\x22\""},
      // A limit too small for the dots keeps nothing of the text.
      {"abcdef", 2, ShownPlain, "..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShownText(c.Text, c.Limit, c.Escapes), c.Shown) << c.Text << " limit " << c.Limit << " escapes " << c.Escapes;
}

}  // namespace
