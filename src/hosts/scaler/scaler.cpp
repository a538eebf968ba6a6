// The picture's place in the window and the host's own scaler: whole steps with nearest
// neighbour and the linear fit of the remainder, as two separable passes (the picture's rows
// across into the plan's scratch, then those rows down into the output), each blend in 8-bit
// fixed point so that the SSE2 path and the plain one give the same bytes.
#include "hosts/scaler/scaler.h"

// The SSE2 path where the compiler targets SSE2, unless VESTREL_PLAIN asks for the plain one.
#if defined(__SSE2__) && !defined(VESTREL_PLAIN)
#define VESTREL_SCALER_SSE2 1
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

ScaleRect FitRect(int outWidth, int outHeight, int shapeHeight) {
  ScaleRect fit;
  if (int64_t(outWidth) * shapeHeight > int64_t(outHeight) * ShapeWidth) {
    fit.H = outHeight;
    fit.W = int(int64_t(outHeight) * ShapeWidth / shapeHeight);
  } else {
    fit.W = outWidth;
    fit.H = int(int64_t(outWidth) * shapeHeight / ShapeWidth);
  }
  fit.X = (outWidth - fit.W) / 2;
  fit.Y = (outHeight - fit.H) / 2;
  return fit;
}

ScaleRect WholeStepRect(int outWidth, int outHeight, bool fourThree) {
  int mostX = outWidth / ScreenWidth, mostY = outHeight / ScreenHeight;
  if (mostX < 1 || mostY < 1) return FitRect(outWidth, outHeight, fourThree ? FourThreeShapeHeight : SquareShapeHeight);
  int factorX = std::min(mostX, mostY), factorY = factorX;
  if (fourThree) {
    for (factorY = mostY; factorY > 1; --factorY) {
      // round(factorY / 1.2)
      factorX = std::max(1, (factorY * 5 + 3) / 6);
      if (factorX <= mostX) break;
    }
    if (factorY == 1) factorX = 1;
  }
  ScaleRect rect = {0, 0, ScreenWidth * factorX, ScreenHeight * factorY};
  rect.X = (outWidth - rect.W) / 2;
  rect.Y = (outHeight - rect.H) / 2;
  return rect;
}

int WholeFactor(int shown, int size, int maxTexture) {
  int factor = std::clamp(shown / size, 1, MaxWholeFactor);
  if (maxTexture > 0) factor = std::min(factor, std::max(maxTexture / size, 1));
  return factor;
}

namespace {

// One axis of the plan: `size` game pixels, `factor` times as many in the sharp image, sampled
// at the centres of `outSize` output pixels. Output pixel o samples the sharp image at
// u = (o + 1/2) * size * factor / outSize - 1/2, kept in whole numbers as a quotient of
// 2 * outSize, and clamped to its first and last pixel.
void PlanAxis(int outSize, int size, int factor, uint16_t* source, uint16_t* next, uint16_t* weight, int lanes) {
  const int64_t sharp = int64_t(size) * factor, divisor = 2 * int64_t(outSize);
  for (int o = 0; o < outSize; ++o) {
    int64_t at = (2 * int64_t(o) + 1) * sharp - outSize, whole = 0, part = 0;
    if (at > 0) {
      whole = at / divisor;
      part = at % divisor;
    }
    if (whole >= sharp - 1) {
      whole = sharp - 1;
      part = 0;
    }
    int first = int(whole / factor), second = int((whole + 1) / factor);
    int w = int((part * 512 + divisor) / (2 * divisor));  // part / divisor in 256ths, rounded
    if (first == second || w == 0) {
      second = first;
      w = 0;
    } else if (w >= 256) {
      first = second;
      w = 0;
    }
    source[o] = uint16_t(first);
    next[o] = uint16_t(second);
    for (int lane = 0; lane < lanes; ++lane) weight[o * lanes + lane] = uint16_t(w);
  }
}

// One pixel between a and b, w / 256 of the way, each byte on its own.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  uint32_t pixel = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t mixed = (((a >> shift) & 0xFF) * (256 - w) + ((b >> shift) & 0xFF) * w + 128) >> 8;
    pixel |= mixed << shift;
  }
  return pixel;
}

#if VESTREL_SCALER_SSE2
// Two pixels in each of a and b, widened to 16 bits a byte, blended by the weights of the
// eight bytes: the same sums as Blend, none above 65535.
inline __m128i BlendWide(__m128i a, __m128i b, __m128i weights) {
  const __m128i whole = _mm_set1_epi16(256), half = _mm_set1_epi16(128);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(whole, weights)), _mm_mullo_epi16(b, weights));
  return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
}

// Four pixels of a and b blended by the weights of their sixteen bytes (low and high halves).
inline __m128i BlendFour(__m128i a, __m128i b, __m128i weightsLow, __m128i weightsHigh) {
  const __m128i zero = _mm_setzero_si128();
  __m128i low = BlendWide(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), weightsLow);
  __m128i high = BlendWide(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), weightsHigh);
  return _mm_packus_epi16(low, high);
}
#endif

// One picture row across: each output pixel from its column and the next, by the column's weight.
void ScaleRowAcross(const ScalePlan& plan, const uint32_t* row, uint32_t* out) {
  int x = 0;
#if VESTREL_SCALER_SSE2
  const uint16_t* source = plan.ColumnSource.data();
  const uint16_t* next = plan.ColumnNext.data();
  for (; x + 4 <= plan.Width; x += 4) {
    __m128i a = _mm_set_epi32(int(row[source[x + 3]]), int(row[source[x + 2]]), int(row[source[x + 1]]),
                              int(row[source[x]]));
    const __m128i* weights = reinterpret_cast<const __m128i*>(plan.ColumnWeight.data() + 4 * x);
    __m128i low = _mm_loadu_si128(weights), high = _mm_loadu_si128(weights + 1);
    // Four columns that each take one source pixel (most of them) need no blend.
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(low, high), _mm_setzero_si128())) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), a);
      continue;
    }
    __m128i b = _mm_set_epi32(int(row[next[x + 3]]), int(row[next[x + 2]]), int(row[next[x + 1]]), int(row[next[x]]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), BlendFour(a, b, low, high));
  }
#endif
  // A column of weight 0 takes its source pixel as it is (the blend would give the same): in
  // whole steps every column does.
  for (; x < plan.Width; ++x) {
    const uint32_t w = plan.ColumnWeight[4 * x];
    out[x] = w == 0 ? row[plan.ColumnSource[x]] : Blend(row[plan.ColumnSource[x]], row[plan.ColumnNext[x]], w);
  }
}

// Two scaled rows blended into one output row by weight w (1..255).
void BlendRowsDown(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int width) {
  int x = 0;
#if VESTREL_SCALER_SSE2
  const __m128i weights = _mm_set1_epi16(short(w));
  for (; x + 4 <= width; x += 4) {
    __m128i four = BlendFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)), weights, weights);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), four);
  }
#endif
  for (; x < width; ++x) out[x] = Blend(a[x], b[x], w);
}

}  // namespace

void PlanScale(ScalePlan* plan, int width, int height, int factorX, int factorY) {
  plan->Width = width;
  plan->Height = height;
  plan->FactorX = factorX;
  plan->FactorY = factorY;
  plan->ColumnSource.resize(size_t(width));
  plan->ColumnNext.resize(size_t(width));
  plan->ColumnWeight.resize(size_t(width) * 4);
  plan->RowSource.resize(size_t(height));
  plan->RowNext.resize(size_t(height));
  plan->RowWeight.resize(size_t(height));
  plan->Rows.resize(size_t(width) * ScreenHeight);
  PlanAxis(width, ScreenWidth, factorX, plan->ColumnSource.data(), plan->ColumnNext.data(), plan->ColumnWeight.data(), 4);
  PlanAxis(height, ScreenHeight, factorY, plan->RowSource.data(), plan->RowNext.data(), plan->RowWeight.data(), 1);
}

void ScalePicture(ScalePlan* plan, const uint32_t* picture, uint32_t* out, int pitch) {
  const size_t width = size_t(plan->Width);
  // Only the picture's rows that some output row reads (all of them unless it shrinks).
  bool needed[ScreenHeight] = {};
  for (int y = 0; y < plan->Height; ++y) needed[plan->RowSource[y]] = needed[plan->RowNext[y]] = true;
  for (int row = 0; row < ScreenHeight; ++row)
    if (needed[row]) ScaleRowAcross(*plan, picture + size_t(row) * ScreenWidth, plan->Rows.data() + row * width);
  for (int y = 0; y < plan->Height; ++y) {
    uint32_t* line = out + size_t(y) * size_t(pitch);
    const uint32_t* first = plan->Rows.data() + plan->RowSource[y] * width;
    if (plan->RowWeight[y] == 0) {
      std::memcpy(line, first, width * sizeof *line);
    } else {
      BlendRowsDown(first, plan->Rows.data() + plan->RowNext[y] * width, plan->RowWeight[y], line, plan->Width);
    }
  }
}
