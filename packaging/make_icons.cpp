// Makes Vestrel's icon from the built-in pack's own art: Billy, the first figure, standing on
// a patch of grass and flowers (32 x 32), as indexed PNGs in whole-number steps for the icon
// theme and as RGBA pixels (64 x 64) for the window host to compile in.
// Usage: make_icons ICON_DIR HEADER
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

// Two 16-pixel tiles span this each way, so the tile index in DrawScene stays within 0..3; a
// larger size needs more ground tiles.
constexpr int BaseSize = 32;
constexpr int IconSteps[] = {1, 2, 4, 8};  // 32, 64, 128, 256
constexpr int WindowIconStep = 2;

// The scene: four ground tiles, the figure in the middle over them.
IndexedPicture DrawScene() {
  std::vector<Picture> tiles = DrawTileSet();
  std::vector<std::vector<Picture>> sprites = DrawSpriteSets();
  // These pointers, like the figure's reference below, look into the two vectors, which must stay
  // alive and unresized until the scene is drawn.
  const Picture* ground[4] = {&tiles[TileGrass], &tiles[TileFlowersYellow], &tiles[TileFlowersRed], &tiles[TileGrass + 1]};
  IndexedPicture scene{BaseSize, BaseSize, std::vector<uint8_t>(BaseSize * BaseSize)};
  // Pixel (20, 5) falls in ground[1], at that tile's own (4, 5).
  for (int y = 0; y < BaseSize; ++y)
    for (int x = 0; x < BaseSize; ++x) scene.Pixels[size_t(y * BaseSize + x)] = At(*ground[(y / 16) * 2 + x / 16], x % 16, y % 16);
  const Picture& billy = sprites[0][0];
  int left = (BaseSize - billy.Width) / 2;
  // Colour 0 in the figure is see-through and leaves the ground showing. Rows below the scene are
  // cut off; the width must fit within BaseSize.
  for (int y = 0; y < billy.Height && y < BaseSize; ++y)
    for (int x = 0; x < billy.Width; ++x)
      if (uint8_t colour = At(billy, x, y)) scene.Pixels[size_t(y * BaseSize + left + x)] = colour;
  return scene;
}

// Repeats each pixel as a square: with step 2, pixel (5, 3) comes from (2, 1). Indices are copied,
// not blended, as the mean of two would be an unrelated colour.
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons ICON_DIR HEADER\n");
    return 2;
  }
  // Three components for each of 256 colours: entry 5 is component 2 of colour 1. The PNGs and the
  // header share this table, so their colours agree.
  uint8_t palette[768];
  for (int k = 0; k < 768; ++k) palette[k] = WidenComponent(DefaultPalette[k / 3][k % 3]);
  IndexedPicture scene = DrawScene();
  for (int step : IconSteps) {
    int size = BaseSize * step;
    std::filesystem::path folder = std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code failure;
    // This form reports failure without throwing; a folder that could not be made shows up as a
    // failed write below.
    std::filesystem::create_directories(folder, failure);
    std::vector<uint8_t> png;
    std::string error;
    if (!EncodeIndexedPng(Enlarged(scene, step), palette, &png, &error)) {
      std::fprintf(stderr, "make_icons: %s\n", error.c_str());
      return 1;
    }
    std::ofstream file(folder / "vestrel.png", std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // Flushing brings out errors still hidden by buffering, and a failed open is caught here too.
    if (!file.flush()) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / "vestrel.png").c_str());
      return 1;
    }
  }
  IndexedPicture window = Enlarged(scene, WindowIconStep);
  std::ofstream header(argv[2]);
  header << "// Made by make_icons from the pack's art: the window's icon, RGBA.\n#pragma once\n#include <cstdint>\n"
         << "inline constexpr int WindowIconSize = " << window.Width << ";\n"
         << "inline constexpr uint8_t WindowIconPixels[] = {";
  for (size_t k = 0; k < window.Pixels.size(); ++k) {
    const uint8_t* rgb = palette + window.Pixels[k] * 3;
    // Without the int casts the bytes would print as characters. Alpha is 255 even for index 0.
    header << (k % 8 == 0 ? "\n   " : "") << ' ' << int(rgb[0]) << ", " << int(rgb[1]) << ", " << int(rgb[2]) << ", 255,";
  }
  header << "\n};\n";
  if (!header.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
