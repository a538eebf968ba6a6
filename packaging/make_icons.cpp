// Makes Vestrel's icon from the built-in pack's own art: Billy, the first figure, standing on
// a patch of grass and flowers (32 x 32), as indexed PNGs in whole-number steps for the icon
// theme, as RGBA pixels (64 x 64) for the window host to compile in, and for the web page's
// manifest at 192 and 512 pixels, plain and maskable (the figure well inside the safe circle).
// Usage: make_icons ICON_DIR HEADER WEB_ICON_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "pack/figures.h"
#include "pack/tiles.h"
#include "png/png_io.h"

namespace {

constexpr int BaseSize = 32;
constexpr int IconSteps[] = {1, 2, 4, 8};  // 32, 64, 128, 256
constexpr int WindowIconStep = 2;
// The web icons: the scene at 192 and 512 (6 and 16 steps); the maskable ones a wider field of
// ground around the figure, whose 32 x 32 scene then fills half the icon (the mask may cut
// the outer fifth), at 3 and 8 steps.
constexpr int WebIconSteps[] = {6, 16};
constexpr int MaskableSize = 64;
constexpr int MaskableSteps[] = {3, 8};

// The scene, `size` square: the four ground tiles repeated, the figure in the middle over them.
IndexedPicture DrawScene(int size) {
  std::vector<Picture> tiles = DrawTileSet();
  std::vector<std::vector<Picture>> sprites = DrawSpriteSets();
  const Picture* ground[4] = {&tiles[TileGrass], &tiles[TileFlowersYellow], &tiles[TileFlowersRed], &tiles[TileGrass + 1]};
  IndexedPicture scene{size, size, std::vector<uint8_t>(size_t(size * size))};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) scene.Pixels[size_t(y * size + x)] = At(*ground[(y / 16 % 2) * 2 + x / 16 % 2], x % 16, y % 16);
  const Picture& billy = sprites[0][0];
  int left = (size - billy.Width) / 2, top = (size - BaseSize) / 2;
  for (int y = 0; y < billy.Height && y < BaseSize; ++y)
    for (int x = 0; x < billy.Width; ++x)
      if (uint8_t colour = At(billy, x, y)) scene.Pixels[size_t((top + y) * size + left + x)] = colour;
  return scene;
}

bool WriteIcon(const IndexedPicture& picture, const uint8_t* palette, const std::filesystem::path& file) {
  std::error_code failure;
  std::filesystem::create_directories(file.parent_path(), failure);
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodeIndexedPng(picture, palette, &png, &error)) {
    std::fprintf(stderr, "make_icons: %s\n", error.c_str());
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
    return false;
  }
  return true;
}

IndexedPicture Enlarged(const IndexedPicture& picture, int step) {
  IndexedPicture large{picture.Width * step, picture.Height * step, {}};
  large.Pixels.resize(size_t(large.Width) * size_t(large.Height));
  for (int y = 0; y < large.Height; ++y)
    for (int x = 0; x < large.Width; ++x)
      large.Pixels[size_t(y) * size_t(large.Width) + size_t(x)] = picture.Pixels[size_t(y / step * picture.Width + x / step)];
  return large;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icons ICON_DIR HEADER WEB_ICON_DIR\n");
    return 2;
  }
  uint8_t palette[768];
  for (int k = 0; k < 768; ++k) palette[k] = WidenComponent(DefaultPalette[k / 3][k % 3]);
  IndexedPicture scene = DrawScene(BaseSize);
  for (int step : IconSteps) {
    std::string size = std::to_string(BaseSize * step);
    if (!WriteIcon(Enlarged(scene, step), palette, std::filesystem::path(argv[1]) / (size + "x" + size) / "apps" / "vestrel.png"))
      return 1;
  }
  for (int step : WebIconSteps) {
    if (!WriteIcon(Enlarged(scene, step), palette, std::filesystem::path(argv[3]) / ("vestrel-" + std::to_string(BaseSize * step) + ".png")))
      return 1;
  }
  IndexedPicture field = DrawScene(MaskableSize);
  for (int step : MaskableSteps) {
    if (!WriteIcon(Enlarged(field, step), palette,
                   std::filesystem::path(argv[3]) / ("vestrel-maskable-" + std::to_string(MaskableSize * step) + ".png")))
      return 1;
  }
  IndexedPicture window = Enlarged(scene, WindowIconStep);
  std::ofstream header(argv[2]);
  header << "// Made by make_icons from the pack's art: the window's icon, RGBA.\n#pragma once\n#include <cstdint>\n"
         << "inline constexpr int WindowIconSize = " << window.Width << ";\n"
         << "inline constexpr uint8_t WindowIconPixels[] = {";
  for (size_t k = 0; k < window.Pixels.size(); ++k) {
    const uint8_t* rgb = palette + window.Pixels[k] * 3;
    header << (k % 8 == 0 ? "\n   " : "") << ' ' << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2]) << ", 255,";
  }
  header << "\n};\n";
  if (!header.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
