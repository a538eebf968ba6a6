// PutSprite, PutSpriteSolid, PutSpriteFast and GetSprite: image records into and out of surfaces,
// clipped once per call and copied a row at a time, 16 pixels at a time where a row allows; an
// image wholly inside the surface goes straight through its rows without any clipping test.
#include "video/sprites.h"

// The SSE2 path where the compiler targets SSE2, unless VESTREL_PLAIN asks for the plain one;
// the plain path (byte loops and memcpy) builds for any target and draws the same pixels.
#if defined(__SSE2__) && !defined(VESTREL_PLAIN)
#define VESTREL_SPRITES_SSE2 1
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// What a record's header and its block allow to be drawn: the width, and the rows that lie
// wholly inside the block (the header may claim more than the block holds).
struct ImageShape {
  int32_t Width;
  int32_t Rows;
  const uint8_t* Pixels;
};

ImageShape ReadShape(MemoryBlock image, uint16_t offset) {
  ImageShape shape{0, 0, nullptr};
  if (uint64_t(offset) + ImageHeaderBytes > image.Size) return shape;
  const uint8_t* header = image.Bytes + offset;
  shape.Width = RecordWidth(header);
  int32_t height = RecordHeight(header);
  // A width or height of 0 draws nothing; the original drew one stray pixel at (x - 1, y - 1)
  // from the byte before the pixels (mended).
  if (shape.Width == 0 || height == 0) return ImageShape{0, 0, nullptr};
  const uint64_t pixelBytes = image.Size - offset - ImageHeaderBytes;
  // Nearly every record lies wholly inside its block; only one cut short needs the division.
  shape.Rows = uint64_t(height) * uint64_t(shape.Width) <= pixelBytes ? height : int32_t(pixelBytes / uint64_t(shape.Width));
  shape.Pixels = header + ImageHeaderBytes;
  return shape;
}

// Whether [a, a + aBytes) and [b, b + bBytes) share a byte. Records kept inside the surface's
// own block are drawn by the pixel-order loops, so overlapping bytes come out as the
// one-pixel-at-a-time routines leave them.
bool Overlaps(const uint8_t* a, uint64_t aBytes, const uint8_t* b, uint64_t bBytes) {
  uintptr_t aStart = reinterpret_cast<uintptr_t>(a), bStart = reinterpret_cast<uintptr_t>(b);
  return aBytes != 0 && bBytes != 0 && aStart < bStart + bBytes && bStart < aStart + aBytes;
}

// The part of an image that lands on the surface: image columns [FirstColumn, EndColumn) of
// rows [FirstRow, EndRow), at surface byte Destination for pixel (FirstColumn, FirstRow).
struct ClippedPut {
  int32_t FirstColumn, EndColumn, FirstRow, EndRow;
};

bool ClipPut(const ImageShape& shape, int16_t x, int16_t y, ClippedPut* clip) {
  clip->FirstColumn = std::max<int32_t>(0, -int32_t(x));
  clip->EndColumn = std::min<int32_t>(shape.Width, ScreenWidth - int32_t(x));
  clip->FirstRow = std::max<int32_t>(0, -int32_t(y));
  clip->EndRow = std::min<int32_t>(shape.Rows, ScreenHeight - int32_t(y));
  return clip->FirstColumn < clip->EndColumn && clip->FirstRow < clip->EndRow;
}

#if VESTREL_SPRITES_SSE2

// Colour 0 is transparent: where the source byte is 0 the destination keeps its byte. The
// source is 0 wherever the hole mask is set, so it can be or-ed in whole.
inline __m128i Blend(__m128i source, __m128i destination) {
  __m128i hole = _mm_cmpeq_epi8(source, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(hole, destination), source);
}

// One transparent row of count pixels. Blending a byte twice gives the same byte, so the last
// group of a row may overlap the one before it instead of falling back to single bytes.
inline void BlendRow(uint8_t* destination, const uint8_t* source, int32_t count) {
  if (count >= 16) {
    int32_t k = 0;
    for (; k + 16 <= count; k += 16) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k), Blend(s, d));
    }
    if (k < count) {
      k = count - 16;
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k));
      __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + k));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k), Blend(s, d));
    }
  } else if (count >= 8) {
    for (int32_t k : {0, count - 8}) {
      __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + k));
      __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(destination + k));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(destination + k), Blend(s, d));
    }
  } else {
    for (int32_t k = 0; k < count; ++k)
      if (source[k] != 0) destination[k] = source[k];
  }
}

// One opaque row: 16 bytes at a time, the last group overlapping the one before it; short rows
// go to memcpy.
inline void CopyRow(uint8_t* destination, const uint8_t* source, int32_t count) {
  if (count < 16) {
    std::memcpy(destination, source, size_t(count));
    return;
  }
  for (int32_t k = 0;; k += 16) {
    if (k + 16 > count) k = count - 16;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + k)));
    if (k + 16 == count) return;
  }
}

#else

// Colour 0 is transparent: where the source byte is 0 the destination keeps its byte.
inline void BlendRow(uint8_t* destination, const uint8_t* source, int32_t count) {
  for (int32_t k = 0; k < count; ++k)
    if (source[k] != 0) destination[k] = source[k];
}

inline void CopyRow(uint8_t* destination, const uint8_t* source, int32_t count) {
  std::memcpy(destination, source, size_t(count));
}

#endif

#if VESTREL_SPRITES_SSE2

// Rows of at most 16 pixels (those of a put cut by the left or right edge, and the whole rows
// of 16-pixel images cut at the top or bottom), one masked 16-byte blend each: count visible
// pixels a row, the first at surface byte at and image byte source, rows of them
// stride image bytes apart. Each row's window of 16 surface bytes starts at the visible pixels,
// or as far left of them as keeps it inside the screen row (at the right edge); the 16 image
// bytes read with it lie at the same distance before the visible ones. Lanes outside the
// visible ones are masked away: they keep the surface's bytes and the image's bytes there are
// never used. A row whose 16 image bytes would leave the image's block (the first rows of a
// record at the block's start, the last of one at its end) is drawn by the row routine.
// Returns false, drawing nothing, when the last row's window would leave the surface's block.
// The rows [0, first) and [end, rows) of PutMaskedRows, by the row routine, out of its way.
template <bool Solid>
[[gnu::noinline]] void PutEdgeRows(uint8_t* destination, const uint8_t* source, int64_t stride, int32_t rows, int32_t count, int64_t first,
                                   int64_t end) {
  for (int64_t r = 0; r < first; ++r) (Solid ? CopyRow : BlendRow)(destination + r * ScreenWidth, source + r * stride, count);
  for (int64_t r = end; r < rows; ++r) (Solid ? CopyRow : BlendRow)(destination + r * ScreenWidth, source + r * stride, count);
}

// 16 bytes 0, 16 bytes 0xFF, 16 bytes 0: any 16 in a row are a run of lanes shown.
constexpr uint8_t LaneEdges[48] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0};

// One row's window of 16 surface bytes from the 16 image bytes at from, the lanes outside shown
// keeping the surface's bytes.
template <bool Solid>
inline void PutMaskedRow(const uint8_t* from, uint8_t* window, __m128i shown) {
  __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
  __m128i out = Solid ? _mm_or_si128(_mm_and_si128(shown, s), _mm_andnot_si128(shown, d)) : Blend(_mm_and_si128(shown, s), d);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(window), out);
}

// rows windows, ScreenWidth bytes apart, from image rows stride bytes apart: the odd rows first,
// then four a turn, since the loop's own count and steps cost as much as a row's blend. Out of
// line, and the put's last call, so that it runs in few registers of its own.
template <bool Solid>
[[gnu::noinline]] void PutMaskedWindows(const uint8_t* from, int64_t stride, uint8_t* window, int64_t rows, __m128i shown) {
  for (int64_t odd = rows & 3; odd > 0; --odd, from += stride, window += ScreenWidth) PutMaskedRow<Solid>(from, window, shown);
  for (int64_t turns = rows >> 2; turns > 0; --turns, from += 4 * stride, window += 4 * ScreenWidth) {
    PutMaskedRow<Solid>(from, window, shown);
    PutMaskedRow<Solid>(from + stride, window + ScreenWidth, shown);
    PutMaskedRow<Solid>(from + 2 * stride, window + 2 * ScreenWidth, shown);
    PutMaskedRow<Solid>(from + 3 * stride, window + 3 * ScreenWidth, shown);
  }
}

template <bool Solid>
bool PutMaskedRows(MemoryBlock image, const uint8_t* source, int64_t stride, int32_t rows, int32_t count, MemoryBlock surface,
                   uint64_t at, int32_t column) {
  const int32_t lane = std::max<int32_t>(0, column + 16 - ScreenWidth);  // where the first visible pixel lands
  if (at - uint64_t(lane) + uint64_t(rows - 1) * ScreenWidth + 16 > surface.Size) return false;
  const uint8_t* from = source - lane;
  uint8_t* window = surface.Bytes + at - lane;
  int64_t windows = rows;
  // Nearly always every row's 16 image bytes lie inside the image's block; only a record at
  // either end of its block has rows whose bytes do not (a division finds them), and those
  // rows go to the row routine.
  const int64_t read = from - image.Bytes, room = int64_t(image.Size) - 16 - read;
  if (read < 0 || room < (rows - 1) * stride) [[unlikely]] {
    const int64_t first = read >= 0 ? 0 : std::min<int64_t>(rows, (-read + stride - 1) / stride);
    const int64_t end = room >= (rows - 1) * stride ? rows : std::max<int64_t>(first, room < 0 ? 0 : room / stride + 1);
    PutEdgeRows<Solid>(surface.Bytes + at, source, stride, rows, count, first, end);
    from += first * stride;
    window += first * ScreenWidth;
    windows = end - first;
  }
  // Lanes [lane, lane + count) of the window, lane + count never past 16: those at or after lane
  // from one 16-byte cut of LaneEdges, those before lane + count from another.
  const __m128i shown = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(LaneEdges + 16 - lane)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(LaneEdges + 32 - lane - count)));
  PutMaskedWindows<Solid>(from, stride, window, windows, shown);
  return true;
}

#endif

// The put in the pixels' own order, bottom-right corner first, right to left, bottom row first,
// for a record that shares bytes with the surface it is drawn into.
void PutInPixelOrder(const ImageShape& shape, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset, bool solid) {
  int32_t c = shape.Width - 1, r = shape.Rows - 1;
  for (int64_t i = int64_t(shape.Width) * shape.Rows - 1; i >= 0; --i) {
    uint8_t p = shape.Pixels[i];
    if (p != 0 || solid) {
      int32_t sx = x + c, sy = y + r;
      if (sx >= 0 && sx < ScreenWidth) {
        if (sy < 0) return;  // every pixel left to visit lies above the top edge
        uint64_t at = uint64_t(surfaceOffset) + uint64_t(sy) * ScreenWidth + uint64_t(sx);
        if (sy < ScreenHeight && at < surface.Size) surface.Bytes[at] = p;
      }
    }
    if (--c < 0) {
      c = shape.Width - 1;
      --r;
    }
  }
}

// Rows of a width that is a multiple of 16 (Groups groups, or groups when Groups is 0), from
// a record whose rows follow each other into a surface row after row.
template <bool Solid, int32_t Groups>
inline void PutGroups(uint8_t* destination, const uint8_t* source, int32_t rows, int32_t groups) {
  if (Groups != 0) groups = Groups;
  for (int32_t r = 0; r < rows; ++r, destination += ScreenWidth) {
#if VESTREL_SPRITES_SSE2
    for (int32_t k = 0; k < groups; ++k, source += 16) {
      __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
      if (!Solid) s = Blend(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + 16 * k)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16 * k), s);
    }
#else
    (Solid ? CopyRow : BlendRow)(destination, source, 16 * groups);
    source += 16 * groups;
#endif
  }
}

template <bool Solid>
void PutWhole(uint8_t* destination, const ImageShape& shape) {
  const uint8_t* source = shape.Pixels;
  if (shape.Width == 16) {
    // Tiles and the characters: the row count known at compile time unrolls the loop.
    if (shape.Rows == 16)
      PutGroups<Solid, 1>(destination, source, 16, 1);
    else if (shape.Rows == 32)
      PutGroups<Solid, 1>(destination, source, 32, 1);
    else
      PutGroups<Solid, 1>(destination, source, shape.Rows, 1);
  } else if (shape.Width % 16 == 0) {
    PutGroups<Solid, 0>(destination, source, shape.Rows, shape.Width / 16);
  } else {
    for (int32_t r = 0; r < shape.Rows; ++r, source += shape.Width, destination += ScreenWidth)
      (Solid ? CopyRow : BlendRow)(destination, source, shape.Width);
  }
}

// An image wholly on the 320 x 200 area, with every byte it covers inside the surface's block
// and its pixels apart from that block, is drawn without any per-row test. Returns false,
// drawing nothing, for every other put.
template <bool Solid>
bool PutInside(const ImageShape& shape, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset) {
  if (x < 0 || y < 0 || int32_t(x) + shape.Width > ScreenWidth || int32_t(y) + shape.Rows > ScreenHeight) return false;
  // All small: the offset below 65536, the rest below 64000.
  const uint32_t at = uint32_t(surfaceOffset) + uint32_t(y) * ScreenWidth + uint32_t(x);
  const uint32_t end = at + uint32_t(shape.Rows - 1) * ScreenWidth + uint32_t(shape.Width);
  if (end > surface.Size || Overlaps(shape.Pixels, uint64_t(shape.Width) * uint64_t(shape.Rows), surface.Bytes, surface.Size)) return false;
  PutWhole<Solid>(surface.Bytes + at, shape);
  return true;
}

// The rows of a clipped put, count pixels each, the first visible one at surface byte at.
template <bool Solid>
void PutClippedRows(MemoryBlock image, const ImageShape& shape, const ClippedPut& clip, int16_t x, MemoryBlock surface, uint64_t at,
                    int32_t count) {
  const uint8_t* source = shape.Pixels + int64_t(clip.FirstRow) * shape.Width + clip.FirstColumn;
  const int32_t rows = clip.EndRow - clip.FirstRow;
#if VESTREL_SPRITES_SSE2
  if (count <= 16 && PutMaskedRows<Solid>(image, source, shape.Width, rows, count, surface, at, x + clip.FirstColumn)) return;
#else
  (void)image, (void)x;
#endif
  uint8_t* destination = surface.Bytes + at;
  if (at + uint64_t(rows - 1) * ScreenWidth + uint64_t(count) <= surface.Size) {
    // Every row lies inside the surface's block: no test per row.
    for (int32_t r = 0; r < rows; ++r, source += shape.Width, destination += ScreenWidth)
      (Solid ? CopyRow : BlendRow)(destination, source, count);
    return;
  }
  for (int32_t r = 0; r < rows; ++r, at += ScreenWidth, source += shape.Width) {
    // A surface that runs past the end of its block loses the bytes past it.
    if (at >= surface.Size) break;
    int32_t inBlock = int32_t(std::min<uint64_t>(uint64_t(count), surface.Size - at));
    (Solid ? CopyRow : BlendRow)(surface.Bytes + at, source, inBlock);
  }
}

// Built into each of PutSprite and PutSpriteSolid: a clipped put runs about a hundred
// instructions before its rows, and one more call, with arguments on the stack, would add a
// good part of that again.
template <bool Solid>
[[gnu::always_inline]] inline void PutClipped(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface,
                                              uint16_t surfaceOffset) {
  ImageShape shape = ReadShape(image, imageOffset);
  if (shape.Rows == 0 || PutInside<Solid>(shape, x, y, surface, surfaceOffset)) return;
  ClippedPut clip;
  if (!ClipPut(shape, x, y, &clip)) return;
  if (Overlaps(shape.Pixels, uint64_t(shape.Width) * shape.Rows, surface.Bytes, surface.Size)) {
    PutInPixelOrder(shape, x, y, surface, surfaceOffset, Solid);
    return;
  }
  const int32_t count = clip.EndColumn - clip.FirstColumn;
  const uint64_t at = uint64_t(surfaceOffset) + uint64_t(y + clip.FirstRow) * ScreenWidth + uint64_t(x + clip.FirstColumn);
  PutClippedRows<Solid>(image, shape, clip, x, surface, at, count);
}

}  // namespace

void PutSprite(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset) {
  PutClipped<false>(imageBase, imageOffset, x, y, surfaceBase, surfaceOffset);
}

void PutSpriteSolid(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset) {
  PutClipped<true>(imageBase, imageOffset, x, y, surfaceBase, surfaceOffset);
}

void PutSpriteFast(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset) {
  if (uint64_t(imageOffset) + ImageHeaderBytes > imageBase.Size) return;
  const uint8_t* header = imageBase.Bytes + imageOffset;
  const int32_t w = RecordWidth(header);
  // A height of 0 copies nothing: the row loop would copy one row the record does not hold.
  if (header[2] == 0 && header[3] == 0) return;
  // The row counter is compared with the height's low byte as signed 8-bit values: heights 1
  // to 129 copy that many rows, any other low byte copies one row (kept from the original).
  const uint8_t heightByte = header[2];
  int32_t rows = heightByte >= 1 && heightByte <= 129 ? heightByte : 1;
  const int32_t rowBytes = w / 4 * 4;
  if (rowBytes == 0) return;
  // Only rows whose source bytes lie wholly inside the image's block are copied.
  rows = int32_t(std::min<uint64_t>(uint64_t(rows), (imageBase.Size - imageOffset - ImageHeaderBytes) / uint64_t(rowBytes)));
  const uint8_t* source = header + ImageHeaderBytes;
  if (Overlaps(source, uint64_t(rows) * uint64_t(rowBytes), surfaceBase.Bytes, surfaceBase.Size)) {
    // Shared bytes: move one group of four at a time in the copy's own forward order.
    int64_t at = int64_t(surfaceOffset) + int64_t(y) * ScreenWidth + x;
    for (int32_t r = 0; r < rows; ++r, at += ScreenWidth - w)
      for (int32_t k = 0; k < rowBytes; k += 4, at += 4, source += 4) {
        uint8_t group[4];
        std::memcpy(group, source, 4);
        for (int b = 0; b < 4; ++b)
          if (at + b >= 0 && at + b < int64_t(surfaceBase.Size)) surfaceBase.Bytes[at + b] = group[b];
      }
    return;
  }
  // No clipping to the 320 x 200 area: each row lands where the address arithmetic puts it,
  // and only the bytes of it that fall outside the surface's block are dropped.
  int64_t at = int64_t(surfaceOffset) + int64_t(y) * ScreenWidth + x;
  for (int32_t r = 0; r < rows; ++r, source += rowBytes, at += ScreenWidth - w + rowBytes) {
    int64_t first = std::max<int64_t>(at, 0);
    int64_t end = std::min<int64_t>(at + rowBytes, surfaceBase.Size);
    if (first < end) std::memcpy(surfaceBase.Bytes + first, source + (first - at), size_t(end - first));
  }
}

void GetSprite(MemoryBlock surfaceBase, uint16_t surfaceOffset, int16_t x1, int16_t y1, int16_t x2, int16_t y2, MemoryBlock imageBase, uint16_t imageOffset) {
  const int32_t w = int32_t(x2) - x1 + 1, h = int32_t(y2) - y1 + 1;
  // A reversed rectangle, one too wide for the width word or too tall for the height word, or
  // a record that does not fit in its block is not written at all.
  if (w < 1 || h < 1 || w > 0xFFFF >> 3 || h > 0xFFFF) return;
  const uint64_t recordBytes = ImageHeaderBytes + uint64_t(w) * uint64_t(h);
  if (uint64_t(imageOffset) + recordBytes > imageBase.Size) return;
  uint8_t* record = imageBase.Bytes + imageOffset;
  PutRecordHeader(record, uint16_t(w), uint16_t(h));
  uint8_t* pixels = record + ImageHeaderBytes;
  const uint64_t surfaceBytes = surfaceBase.Size > surfaceOffset ? surfaceBase.Size - surfaceOffset : 0;
  const uint8_t* surface = surfaceBase.Bytes + std::min<uint32_t>(surfaceOffset, surfaceBase.Size);
  if (Overlaps(pixels, recordBytes - ImageHeaderBytes, surface, surfaceBytes)) {
    // Shared bytes: read and store one pixel at a time, in the record's order.
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c) {
        int32_t sx = x1 + c, sy = y1 + r;
        uint64_t at = uint64_t(sy) * ScreenWidth + uint64_t(sx);
        bool on = sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight && at < surfaceBytes;
        *pixels++ = on ? surface[at] : 0;
      }
    return;
  }
  // Columns [firstColumn, endColumn) of the rectangle lie on the surface; the rest are 0.
  const int32_t firstColumn = std::clamp<int32_t>(-int32_t(x1), 0, w);
  const int32_t endColumn = std::clamp<int32_t>(ScreenWidth - int32_t(x1), firstColumn, w);
  for (int32_t r = 0; r < h; ++r, pixels += w) {
    const int32_t sy = y1 + r;
    uint64_t at = uint64_t(sy) * ScreenWidth + uint64_t(x1 + firstColumn);
    int32_t copied = 0;
    if (sy >= 0 && sy < ScreenHeight && firstColumn < endColumn && at < surfaceBytes) {
      copied = int32_t(std::min<uint64_t>(uint64_t(endColumn - firstColumn), surfaceBytes - at));
      std::memcpy(pixels + firstColumn, surface + at, size_t(copied));
    }
    std::memset(pixels, 0, size_t(firstColumn));
    std::memset(pixels + firstColumn + copied, 0, size_t(w - firstColumn - copied));
  }
}
