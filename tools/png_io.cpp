// PNG encoding and decoding with libpng. libpng reports errors by longjmp to the setjmp of the
// function that called it, so the functions that call setjmp keep only plain data in their
// frames (no object with a destructor lives between setjmp and a longjmp); the C++ containers
// are made by their callers and passed in as raw pointers.
#include "png_io.h"

#include <png.h>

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
};

// One libpng session over the bytes: reads the header into *shape and, when pixels is given and
// the shape is readable, the pixels through rows (room for rowCapacity rows). Returns false
// with context->Message on a libpng error. Plain data only in this frame.
bool DecodeSession(PngContext* context, PngShape* shape, int maxWidth, int maxHeight, png_bytep pixels,
                   png_bytepp rows, size_t rowCapacity) {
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
  // Generous limits keep libpng from working on absurd sizes; the caller's own limit is
  // checked below so that its message can say what was expected.
  png_set_user_limits(png, 1u << 16, 1u << 16);
  // Colour numbers are used as they stand, even those the file's own palette does not reach.
  png_set_check_for_invalid_index(png, 0);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &shape->Width, &shape->Height, &shape->BitDepth, &shape->ColourType, &interlace,
               nullptr, nullptr);
  bool readable = shape->ColourType == PNG_COLOR_TYPE_PALETTE && shape->BitDepth == 8 &&
                  shape->Width <= png_uint_32(maxWidth) && shape->Height <= png_uint_32(maxHeight);
  if (!readable || !pixels || shape->Height > rowCapacity) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;  // the caller looks at the shape
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != shape->Width) png_error(png, "unexpected row size");
  for (png_uint_32 r = 0; r < shape->Height; ++r) rows[r] = pixels + size_t(r) * shape->Width;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::string DescribeColourType(int colourType, int bitDepth) {
  std::string depth = std::to_string(bitDepth) + "-bit ";
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return depth + "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return depth + "grey with alpha";
    case PNG_COLOR_TYPE_RGB: return depth + "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA: return depth + "RGBA";
    case PNG_COLOR_TYPE_PALETTE: return depth + "palette";
    default: return "unknown colour type " + std::to_string(colourType);
  }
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

bool DecodeIndexedPng(const uint8_t* data, size_t size, int maxWidth, int maxHeight, IndexedPicture* picture,
                      std::string* error) {
  picture->Width = 0;
  picture->Height = 0;
  picture->Pixels.clear();
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, Signature, 8) != 0) {
    *error = "is not a PNG file (no PNG signature)";
    return false;
  }
  // A chunk may claim up to 2 GB, and libpng reserves room for a text chunk before it finds the
  // data missing: every chunk's length is checked against what the file holds first.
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
    at += 12 + size_t(length);
  }
  PngContext context{data, size, 0, nullptr, {0}};
  PngShape shape{0, 0, 0, 0};
  if (!DecodeSession(&context, &shape, maxWidth, maxHeight, nullptr, nullptr, 0)) {
    *error = std::string("is not a readable PNG: ") + context.Message;
    return false;
  }
  if (shape.ColourType != PNG_COLOR_TYPE_PALETTE || shape.BitDepth != 8) {
    *error = "is a " + DescribeColourType(shape.ColourType, shape.BitDepth) +
             " PNG; only 8-bit indexed (palette) PNGs are read, their colour numbers used as they stand";
    return false;
  }
  if (shape.Width > png_uint_32(maxWidth) || shape.Height > png_uint_32(maxHeight)) {
    *error = "is " + std::to_string(shape.Width) + " x " + std::to_string(shape.Height) + ", larger than " +
             std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
    return false;
  }
  std::vector<uint8_t> pixels(size_t(shape.Width) * shape.Height);
  std::vector<png_bytep> rows(shape.Height);
  context.At = 0;
  if (!DecodeSession(&context, &shape, maxWidth, maxHeight, pixels.data(), rows.data(), rows.size())) {
    *error = std::string("is not a readable PNG: ") + context.Message;
    return false;
  }
  picture->Width = int(shape.Width);
  picture->Height = int(shape.Height);
  picture->Pixels = std::move(pixels);
  return true;
}
