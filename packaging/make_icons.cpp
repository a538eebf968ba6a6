// Makes Vestrel's icon from the built-in pack's own art: Billy, the first figure, standing on
// a patch of grass and flowers (32 x 32), as indexed PNGs in whole-number steps for the icon
// theme, drawn anew at 48 x 48 (no whole step of 32), as SVG (a square for each run of
// pixels, kept sharp), and as RGBA pixels (64 x 64) for the window host to compile in.
// Usage: make_icons ICON_DIR HEADER
#include <algorithm>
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
constexpr int DrawnSizes[] = {48};         // sizes drawn at one pixel a pixel of the art
constexpr int WindowIconStep = 2;

// The scene, `size` pixels square (a multiple of 16): ground tiles, two of grass and two of
// flowers in turn, the figure in the middle over them.
IndexedPicture DrawScene(int size) {
  std::vector<Picture> tiles = DrawTileSet();
  std::vector<std::vector<Picture>> sprites = DrawSpriteSets();
  const Picture* ground[4] = {&tiles[TileGrass], &tiles[TileFlowersYellow], &tiles[TileFlowersRed], &tiles[TileGrass + 1]};
  IndexedPicture scene{size, size, std::vector<uint8_t>(size_t(size) * size_t(size))};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      scene.Pixels[size_t(y * size + x)] = At(*ground[(y / 16 % 2) * 2 + x / 16 % 2], x % 16, y % 16);
  const Picture& billy = sprites[0][0];
  int left = (size - billy.Width) / 2, top = std::max(0, (size - billy.Height) / 2);
  for (int y = 0; y < billy.Height && top + y < size; ++y)
    for (int x = 0; x < billy.Width; ++x)
      if (uint8_t colour = At(billy, x, y)) scene.Pixels[size_t((top + y) * size + left + x)] = colour;
  return scene;
}

// The scene as SVG: one rectangle for each run of a colour along a row, edges kept sharp.
std::string SceneSvg(const IndexedPicture& scene, const uint8_t* palette) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(scene.Width) + "\" height=\"" +
                    std::to_string(scene.Height) + "\" viewBox=\"0 0 " + std::to_string(scene.Width) + " " +
                    std::to_string(scene.Height) + "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < scene.Height; ++y) {
    for (int x = 0; x < scene.Width;) {
      uint8_t colour = scene.Pixels[size_t(y * scene.Width + x)];
      int run = 1;
      while (x + run < scene.Width && scene.Pixels[size_t(y * scene.Width + x + run)] == colour) ++run;
      char fill[8];
      std::snprintf(fill, sizeof fill, "#%02x%02x%02x", palette[colour * 3], palette[colour * 3 + 1], palette[colour * 3 + 2]);
      svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(run) +
             "\" height=\"1\" fill=\"" + fill + "\"/>\n";
      x += run;
    }
  }
  return svg + "</svg>\n";
}

// Writes `bytes` as FOLDER/NAME, making the folder; false with a message on stderr.
bool WriteIconFile(const std::filesystem::path& folder, const char* name, const void* bytes, size_t size) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  std::ofstream file(folder / name, std::ios::binary);
  file.write(static_cast<const char*>(bytes), std::streamsize(size));
  if (!file.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", (folder / name).c_str());
    return false;
  }
  return true;
}

// The picture as an indexed PNG in the icon theme's folder for its size.
bool WritePngIcon(const std::filesystem::path& theme, const IndexedPicture& picture, const uint8_t* palette) {
  std::string size = std::to_string(picture.Width);
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodeIndexedPng(picture, palette, &png, &error)) {
    std::fprintf(stderr, "make_icons: %s\n", error.c_str());
    return false;
  }
  return WriteIconFile(theme / (size + "x" + size) / "apps", "vestrel.png", png.data(), png.size());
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons ICON_DIR HEADER\n");
    return 2;
  }
  uint8_t palette[768];
  for (int k = 0; k < 768; ++k) palette[k] = WidenComponent(DefaultPalette[k / 3][k % 3]);
  IndexedPicture scene = DrawScene(BaseSize);
  std::filesystem::path theme(argv[1]);
  for (int step : IconSteps)
    if (!WritePngIcon(theme, Enlarged(scene, step), palette)) return 1;
  for (int size : DrawnSizes)
    if (!WritePngIcon(theme, DrawScene(size), palette)) return 1;
  std::string svg = SceneSvg(scene, palette);
  if (!WriteIconFile(theme / "scalable" / "apps", "vestrel.svg", svg.data(), svg.size())) return 1;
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
