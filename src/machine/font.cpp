// PLACEHOLDER until the font lands: every glyph a filled box except 0 and space.
#include "machine/machine.h"
namespace {
struct FontTable { uint8_t Rows[128][8]; };
constexpr FontTable MakeFont() {
  FontTable t{};
  for (int c = 33; c < 127; ++c) for (int r = 1; r < 7; ++r) t.Rows[c][r] = 0x7E;
  return t;
}
constexpr FontTable Table = MakeFont();
}
const uint8_t RomFont[128][8] = {};
