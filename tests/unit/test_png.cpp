// PNGs made for the tests with libpng (see test_png.h).
#include "test_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>

namespace {

struct PngBytes {
  std::vector<uint8_t>* Bytes;
};
// libpng hands over the encoded file in pieces, and appending them in call order builds the whole
// PNG in memory.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngBytes*>(png_get_io_ptr(png));
  sink->Bytes->insert(sink->Bytes->end(), data, data + size);
}
void NoFlush(png_structp) {}
// Plain data only in the frame that calls setjmp.
bool EncodePicture(const PngPicture* picture, PngBytes* sink, png_bytepp rows, png_colorp colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error inside libpng jumps back here, skipping the rest of the function; both structures are
  // then freed and false makes MakePng fail the test.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, AppendBytes, NoFlush);
  png_set_check_for_invalid_index(png, 0);  // a test may write colour numbers past its palette
  png_set_IHDR(png, info, png_uint_32(picture->Width), png_uint_32(picture->Height), picture->BitDepth, picture->ColourType,
               picture->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!picture->Palette.empty()) png_set_PLTE(png, info, colours, int(picture->Palette.size() / 3));
  if (!picture->Alphas.empty())
    png_set_tRNS(png, info, const_cast<png_bytep>(picture->Alphas.data()), int(picture->Alphas.size()), nullptr);
  png_set_rows(png, info, rows);
  // Writes the header, palette, transparency and rows set above, so it must follow them; the
  // identity transform leaves the samples as packed by the caller.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> MakePng(const PngPicture& picture) {
  // Height must be at least 1, as it divides here; 12 sample bytes over 3 rows give 4 bytes a row.
  size_t rowBytes = picture.Samples.size() / size_t(picture.Height);
  std::vector<png_bytep> rows;
  // The row pointers point into picture.Samples and own nothing.
  for (int r = 0; r < picture.Height; ++r) rows.push_back(const_cast<png_bytep>(picture.Samples.data()) + size_t(r) * rowBytes);
  std::vector<png_color> colours;
  // An incomplete last entry is dropped, matching the size / 3 passed to libpng: 7 bytes give 2
  // colours.
  for (size_t k = 0; k + 2 < picture.Palette.size(); k += 3)
    colours.push_back(png_color{picture.Palette[k], picture.Palette[k + 1], picture.Palette[k + 2]});
  std::vector<uint8_t> bytes;
  PngBytes sink{&bytes};
  EXPECT_TRUE(EncodePicture(&picture, &sink, rows.data(), colours.data()));
  return bytes;
}
