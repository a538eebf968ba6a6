// UpdatePicture: the change test against the screen and colour registers last converted, then
// the 8-bit to 32-bit conversion, which takes the new copy of the screen in the same pass.
#include "hosts/session/picture.h"

// The SSE2 path where the compiler targets SSE2, unless VESTREL_PLAIN asks for the plain one.
#if defined(__SSE2__) && !defined(VESTREL_PLAIN)
#define VESTREL_PICTURE_SSE2 1
#include <emmintrin.h>
#endif

#include <cstring>

#include "machine/byte_order.h"

uint32_t PicturePixels[ScreenBytes];

namespace {

// The screen and the colour registers as they were at the last conversion.
PictureSnapshot Converted;

static_assert(ScreenBytes % 16 == 0, "the conversion takes sixteen colour numbers at a time");

#if VESTREL_PICTURE_SSE2
// Four colour numbers, bytes 0..3 of numbers, as four pixels. Taking the numbers out of a word
// with shifts and building the pixels in one register for a single store is quicker than a
// read and a store for each byte.
inline void FourPixels(uint32_t* at, uint32_t numbers, const uint32_t* colours) {
  const __m128i p0 = _mm_cvtsi32_si128(int(colours[numbers & 0xFF]));
  const __m128i p1 = _mm_cvtsi32_si128(int(colours[(numbers >> 8) & 0xFF]));
  const __m128i p2 = _mm_cvtsi32_si128(int(colours[(numbers >> 16) & 0xFF]));
  const __m128i p3 = _mm_cvtsi32_si128(int(colours[numbers >> 24]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                   _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3)));
}
#else
// Four colour numbers, bytes 0..3 of numbers, as four pixels, one store each.
inline void FourPixels(uint32_t* at, uint32_t numbers, const uint32_t* colours) {
  for (int k = 0; k < 4; ++k) at[k] = colours[(numbers >> (8 * k)) & 0xFF];
}
#endif

}  // namespace

bool UpdatePicture() {
  if (!PictureChangedSince(Converted)) return false;
  std::memcpy(Converted.Registers, ColourRegisters, sizeof Converted.Registers);
  uint32_t colours[256];
  for (int entry = 0; entry < 256; ++entry) {
    uint32_t argb = 0xFF000000u;
    for (int component = 0; component < 3; ++component)
      argb |= uint32_t(WidenComponent(Converted.Registers[entry][component])) << (16 - 8 * component);
    colours[entry] = argb;
  }
  // Sixteen colour numbers at a time, read as two words with byte k at bits 8k..8k+7 on any
  // machine; the new copy of the screen is stored from the same words.
  for (uint32_t at = 0; at < ScreenBytes; at += 16) {
    const uint64_t low = LittleQuad(ScreenMemory + at), high = LittleQuad(ScreenMemory + at + 8);
    PutLittleQuad(Converted.Screen + at, low);
    PutLittleQuad(Converted.Screen + at + 8, high);
    FourPixels(PicturePixels + at, uint32_t(low), colours);
    FourPixels(PicturePixels + at + 4, uint32_t(low >> 32), colours);
    FourPixels(PicturePixels + at + 8, uint32_t(high), colours);
    FourPixels(PicturePixels + at + 12, uint32_t(high >> 32), colours);
  }
  Converted.Taken = true;
  return true;
}

bool PictureChangedSinceUpdate() { return PictureChangedSince(Converted); }

void ForgetPicture() { Converted.Taken = false; }
