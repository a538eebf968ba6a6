// PNG encoding and decoding with libpng. libpng reports errors by longjmp to the setjmp of the
// function that called it, so the functions that call setjmp keep only plain data in their
// frames (no object with a destructor lives between setjmp and a longjmp); the C++ containers
// are made by their callers and passed in as raw pointers.
#include "png/png_io.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

// What the libpng callbacks share: the input bytes or the output vector, and the first error.
struct PngContext {
  const uint8_t* Data;
  size_t Size;
  size_t At;
  std::vector<uint8_t>* Out;
  char Message[200];
};

void OnPngError(png_structp png, png_const_charp message) {
  PngContext* context = static_cast<PngContext*>(png_get_error_ptr(png));
  std::snprintf(context->Message, sizeof context->Message, "%s", message ? message : "PNG error");
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep into, png_size_t count) {
  PngContext* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (count > context->Size - context->At) png_error(png, "the file ends early (truncated PNG)");
  std::memcpy(into, context->Data + context->At, count);
  context->At += count;
}

void WriteToVector(png_structp png, png_bytep from, png_size_t count) {
  PngContext* context = static_cast<PngContext*>(png_get_io_ptr(png));
  context->Out->insert(context->Out->end(), from, from + count);
}

void FlushNothing(png_structp) {}

// Writes the whole PNG; rows[r] points at row r of the pixels. Plain data only in this frame.
bool EncodeRows(PngContext* context, png_bytepp rows, int width, int height, const uint8_t* palette768,
                PngEffort effort) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, context, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(context->Message, sizeof context->Message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(context->Message, sizeof context->Message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, context, WriteToVector, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[256];
  for (int c = 0; c < 256; ++c) {
    colours[c].red = palette768[3 * c];
    colours[c].green = palette768[3 * c + 1];
    colours[c].blue = palette768[3 * c + 2];
  }
  png_set_PLTE(png, info, colours, 256);
  if (effort == PngFastest) {
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 65536);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The facts of a PNG's header that decide whether it can be read.
struct PngShape {
  png_uint_32 Width;
  png_uint_32 Height;
  int BitDepth;
  int ColourType;
  int PaletteCount;  // PLTE entries, 0 when there is none
  uint8_t Palette[768];
  int AlphaCount;  // tRNS entries of a palette PNG
  uint8_t Alphas[256];
  bool HasKey;  // a grey or RGB PNG's tRNS colour key, widened to 16 bits
  uint16_t Key[3];
};

// A sample of the given bit depth widened to 16 bits exactly, as libpng widens the pixels.
uint16_t WidenSample(unsigned value, int depth) {
  if (depth >= 16) return uint16_t(value);
  unsigned top = (1u << depth) - 1;
  return uint16_t((value & top) * 65535u / top);
}

// What a decoding session reads after the header.
enum DecodeMode { DecodeShapeOnly, DecodeIndices, DecodeRgba16 };

// One libpng session over the bytes: reads the header, palette and transparency into *shape
// and, unless mode is DecodeShapeOnly, the pixels through rows (room for rowCapacity rows of
// rowBytes each): DecodeIndices one colour number a byte (palette PNGs only), DecodeRgba16
// red, green, blue and alpha at 16 bits, big-endian (8-bit values widened exactly, v * 257).
// Returns false with context->Message on a libpng error. Plain data only in this frame.
bool DecodeSession(PngContext* context, PngShape* shape, DecodeMode mode, png_bytep pixels, png_bytepp rows,
                   size_t rowCapacity, size_t rowBytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, context, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(context->Message, sizeof context->Message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    std::snprintf(context->Message, sizeof context->Message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, context, ReadFromMemory);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Mutated inputs would nearly all stop at a checksum; the fuzzer wants them in the decoder.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  // Generous limits keep libpng from working on absurd sizes; the caller's own limit is
  // checked by the caller so that its message can say what was expected.
  png_set_user_limits(png, 1u << 16, 1u << 16);
  // Text chunks say nothing about the pixels: they are passed over unread (and unexpanded).
  static const png_byte TextChunks[] = "tEXt\0zTXt\0iTXt";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, TextChunks, 3);
  // Colour numbers beyond the file's own palette are the caller's to judge.
  png_set_check_for_invalid_index(png, 0);
  png_read_info(png, info);
  png_get_IHDR(png, info, &shape->Width, &shape->Height, &shape->BitDepth, &shape->ColourType, nullptr,
               nullptr, nullptr);
  png_colorp colours = nullptr;
  int colourCount = 0;
  shape->PaletteCount = 0;
  if (png_get_PLTE(png, info, &colours, &colourCount) != 0 && colourCount > 0 && colourCount <= 256) {
    shape->PaletteCount = colourCount;
    for (int c = 0; c < colourCount; ++c) {
      shape->Palette[3 * c] = colours[c].red;
      shape->Palette[3 * c + 1] = colours[c].green;
      shape->Palette[3 * c + 2] = colours[c].blue;
    }
  }
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  shape->AlphaCount = 0;
  if (shape->ColourType == PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) != 0 &&
      alphas && alphaCount > 0) {
    shape->AlphaCount = alphaCount > 256 ? 256 : alphaCount;
    std::memcpy(shape->Alphas, alphas, size_t(shape->AlphaCount));
  }
  png_color_16p key = nullptr;
  shape->HasKey = false;
  if (shape->ColourType != PNG_COLOR_TYPE_PALETTE && png_get_tRNS(png, info, nullptr, nullptr, &key) != 0 && key) {
    shape->HasKey = true;
    bool grey = (shape->ColourType & PNG_COLOR_MASK_COLOR) == 0;
    shape->Key[0] = WidenSample(grey ? key->gray : key->red, shape->BitDepth);
    shape->Key[1] = WidenSample(grey ? key->gray : key->green, shape->BitDepth);
    shape->Key[2] = WidenSample(grey ? key->gray : key->blue, shape->BitDepth);
  }
  bool wanted = mode == DecodeRgba16 || (mode == DecodeIndices && shape->ColourType == PNG_COLOR_TYPE_PALETTE);
  if (!wanted || !pixels || shape->Height > rowCapacity) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;  // the caller looks at the shape
  }
  if (mode == DecodeIndices) {
    png_set_packing(png);  // 1-, 2- and 4-bit colour numbers one a byte
  } else {
    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to an alpha channel
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size");
  for (png_uint_32 r = 0; r < shape->Height; ++r) rows[r] = pixels + size_t(r) * rowBytes;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

bool EncodeIndexedPngRows(const uint8_t* pixels, int width, int height, const uint8_t* palette768, PngEffort effort,
                          std::vector<uint8_t>* png, std::string* error) {
  if (width <= 0 || height <= 0) {
    *error = "picture has no pixels";
    return false;
  }
  png->clear();
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) rows[size_t(r)] = const_cast<png_bytep>(pixels + size_t(r) * size_t(width));
  PngContext context{nullptr, 0, 0, png, {0}};
  if (!EncodeRows(&context, rows.data(), width, height, palette768, effort)) {
    *error = std::string("cannot encode PNG: ") + context.Message;
    return false;
  }
  return true;
}

bool EncodeIndexedPng(const IndexedPicture& picture, const uint8_t* palette768, std::vector<uint8_t>* png,
                      std::string* error) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Pixels.size() != size_t(picture.Width) * size_t(picture.Height)) {
    *error = "picture has no pixels or the wrong number of them";
    return false;
  }
  return EncodeIndexedPngRows(picture.Pixels.data(), picture.Width, picture.Height, palette768, PngSmallest, png,
                              error);
}

namespace {

// How many bytes zlib data inflates to, counting no further than limit + 1 (so that a small
// file that would inflate without end costs no more than the limit): the data of the chunks
// of the given type, taken one after the other as one stream (IDAT) or each on its own after
// `skip` bytes of its own (zTXt), in the PNG of size bytes, whose chunks are known to be whole.
size_t InflatedSize(const uint8_t* data, size_t size, const char* type, bool oneStream, size_t limit) {
  std::vector<uint8_t> scratch(65536);
  size_t total = 0;
  z_stream stream{};
  bool open = false;
  for (size_t at = 8; at + 12 <= size && total <= limit;) {  // at = size: the stream has ended
    uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    const uint8_t* body = data + at + 8;
    bool wanted = std::memcmp(data + at + 4, type, 4) == 0;
    bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
    at += 12 + size_t(length);
    if (!wanted) {
      if (last) break;
      continue;
    }
    size_t skip = 0;
    if (!oneStream) {  // zTXt: a keyword, its NUL and the method byte before the data
      while (skip < length && body[skip] != 0) ++skip;
      skip += 2;
      if (skip >= length) continue;
      if (open) inflateEnd(&stream);
      open = false;
    }
    if (!open) {
      stream = z_stream{};
      if (inflateInit(&stream) != Z_OK) return limit + 1;
      open = true;
    }
    stream.next_in = const_cast<Bytef*>(body + skip);
    stream.avail_in = uInt(length - skip);
    for (;;) {
      stream.next_out = scratch.data();
      stream.avail_out = uInt(scratch.size());
      int result = inflate(&stream, Z_NO_FLUSH);
      total += scratch.size() - stream.avail_out;
      if (total > limit) break;
      if (result != Z_OK) {  // the end of the data, or data libpng will refuse itself
        if (oneStream) at = size;
        break;
      }
      if (stream.avail_in == 0 && stream.avail_out != 0) break;  // the rest is in the next chunk
    }
  }
  if (open) inflateEnd(&stream);
  return total;
}

}  // namespace

bool DecodeColourPng(const uint8_t* data, size_t size, int maxWidth, int maxHeight, ColourPicture* picture,
                     std::string* error) {
  *picture = ColourPicture{};
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, Signature, 8) != 0) {
    *error = "is not a PNG file (no PNG signature)";
    return false;
  }
  // A chunk may claim up to 2 GB, and libpng reserves room for a text chunk before it finds the
  // data missing: every chunk's length is checked against what the file holds first. The PNG
  // ends at IEND; bytes some programs leave behind it are no part of it and not looked at.
  constexpr size_t MaxTextBytes = 1u << 20;
  size_t textBytes = 0;
  for (size_t at = 8; at < size;) {
    if (size - at < 12) {
      *error = "is not a readable PNG: it is truncated inside a chunk header";
      return false;
    }
    uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    if (length > size - at - 12) {
      *error = "is not a readable PNG: it is truncated (a chunk claims " + std::to_string(length) + " bytes, more than the file holds)";
      return false;
    }
    bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
    bool text = std::memcmp(data + at + 4, "tEXt", 4) == 0 || std::memcmp(data + at + 4, "zTXt", 4) == 0 ||
                std::memcmp(data + at + 4, "iTXt", 4) == 0;
    textBytes += text ? length : 0;
    at += 12 + size_t(length);
    if (last) break;
  }
  // A picture needs no text; megabytes of it (stored, or inflated from zTXt) are refused before
  // any of it is worked on.
  if (textBytes > MaxTextBytes || InflatedSize(data, size, "zTXt", false, MaxTextBytes) > MaxTextBytes) {
    *error = "holds more than " + std::to_string(MaxTextBytes >> 20) + " MB of text chunks, which no picture needs; "
             "save it without them";
    return false;
  }
  PngContext context{data, size, 0, nullptr, {0}};
  PngShape shape{};
  if (!DecodeSession(&context, &shape, DecodeShapeOnly, nullptr, nullptr, 0, 0)) {
    *error = std::string("is not a readable PNG: ") + context.Message;
    return false;
  }
  if (shape.Width > png_uint_32(maxWidth) || shape.Height > png_uint_32(maxHeight)) {
    *error = "is " + std::to_string(shape.Width) + " x " + std::to_string(shape.Height) + ", larger than " +
             std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
    return false;
  }
  size_t width = shape.Width, height = shape.Height;
  // The image data inflates to a filter byte and the packed samples of each row (Adam7 adds
  // a filter byte to each pass's rows); data that inflates to far more is refused unread.
  int channels = shape.ColourType == PNG_COLOR_TYPE_RGB ? 3 : shape.ColourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                 : shape.ColourType == PNG_COLOR_TYPE_GRAY_ALPHA                                      ? 2
                                                                                                      : 1;
  size_t needed = height * (1 + (width * size_t(channels) * size_t(shape.BitDepth) + 7) / 8) + 7 * (height + 8);
  if (InflatedSize(data, size, "IDAT", true, 2 * needed) > 2 * needed) {
    *error = "holds image data that inflates to more than twice the " + std::to_string(needed) + " bytes a " +
             std::to_string(width) + " x " + std::to_string(height) + " picture needs; save it again";
    return false;
  }
  std::vector<png_bytep> rows(height);
  std::vector<uint8_t> rgba(width * height * 8);
  context.At = 0;
  if (!DecodeSession(&context, &shape, DecodeRgba16, rgba.data(), rows.data(), rows.size(), width * 8)) {
    *error = std::string("is not a readable PNG: ") + context.Message;
    return false;
  }
  picture->Width = int(width);
  picture->Height = int(height);
  picture->Rgba.resize(width * height * 4);
  for (size_t k = 0; k < picture->Rgba.size(); ++k) picture->Rgba[k] = uint16_t(rgba[2 * k] << 8 | rgba[2 * k + 1]);
  picture->HasColourKey = shape.HasKey;
  std::copy(shape.Key, shape.Key + 3, picture->ColourKey);
  if (shape.ColourType == PNG_COLOR_TYPE_PALETTE) {
    std::vector<uint8_t> indices(width * height);
    context.At = 0;
    if (!DecodeSession(&context, &shape, DecodeIndices, indices.data(), rows.data(), rows.size(), width)) {
      *error = std::string("is not a readable PNG: ") + context.Message;
      return false;
    }
    picture->Indexed = true;
    picture->Indices = std::move(indices);
    picture->Palette.assign(shape.Palette, shape.Palette + 3 * shape.PaletteCount);
    picture->Alphas.assign(shape.Alphas, shape.Alphas + shape.AlphaCount);
  }
  return true;
}
