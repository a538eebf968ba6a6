// FadeToBlack and FadeToWhite: the colour registers are the whole state, read back each pass.
#include "video/fades.h"

#include "machine/machine.h"
#include "video/display.h"

namespace {

void FadePasses(int16_t argument, bool towardsWhite) {
  int s = int8_t(uint8_t(argument));
  // A pass count of s + 1 with s read as signed 8 bits: a negative s gives no passes at all.
  for (int pass = 0; pass <= s; ++pass) {
    for (int entry = 0; entry < 256; ++entry) {
      OutPort(PortDacReadIndex, uint8_t(entry));
      uint8_t rgb[3];
      for (uint8_t& component : rgb) component = InPort(PortDacData);
      OutPort(PortDacWriteIndex, uint8_t(entry));
      for (uint8_t& component : rgb) {
        if (towardsWhite) {
          if (component != 63) ++component;
        } else if (component != 0) {
          --component;
        }
        OutPort(PortDacData, component);
      }
    }
    // Short fades (s of 2 or less) run unpaced, as fast as the registers allow.
    if (s > 2) WaitVerticalRetrace();
  }
}

}  // namespace

void FadeToBlack(int16_t s) { FadePasses(s, false); }
void FadeToWhite(int16_t s) { FadePasses(s, true); }
