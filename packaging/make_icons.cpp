// Makes Vestrel's icon from the built-in pack's own art: Billy, the first figure, standing on
// a patch of grass and flowers (32 x 32), as indexed PNGs in whole-number steps for the icon
// theme, drawn anew at 48 x 48 (no whole step of 32), as SVG (a rectangle for each run of
// pixels, kept sharp), as RGBA pixels (64 x 64) for the window host to compile in and, for
// the Windows build's resources, as a Windows icon file of the whole-step sizes; and for the web
// page's manifest at 192 and 512 pixels, plain and maskable (a wider field of ground around the
// figure, which then stays well inside the circle a mask may cut to).
// Usage: make_icons ICON_DIR HEADER WEB_ICON_DIR [ICO]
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
// The web icons: the scene at 6 and 16 steps (192, 512); the maskable ones a 64 x 64 field, the
// figure's 32 x 32 scene half of it, at 3 and 8 steps.
constexpr int WebIconSteps[] = {6, 16};
constexpr int MaskableSize = 64;
constexpr int MaskableSteps[] = {3, 8};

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
std::vector<uint8_t> SceneSvg(const IndexedPicture& scene, const uint8_t* palette) {
  std::string width = std::to_string(scene.Width), height = std::to_string(scene.Height);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
                    "\" viewBox=\"0 0 " + width + " " + height + "\" shape-rendering=\"crispEdges\">\n";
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
  svg += "</svg>\n";
  return std::vector<uint8_t>(svg.begin(), svg.end());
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

void PutLittle(std::vector<uint8_t>* bytes, uint32_t value, int count) {
  for (int k = 0; k < count; ++k) bytes->push_back(uint8_t(value >> (8 * k)));
}

// The Windows icon file: a directory of images, each a 32-bit bottom-up bitmap with its alpha,
// its height doubled for the (empty) transparency mask that follows the colours. Bitmaps are
// what every Windows version and wine read in an icon; the largest (256) is 256 KiB.
std::vector<uint8_t> IconFile(const IndexedPicture& scene, const uint8_t* palette) {
  std::vector<std::vector<uint8_t>> images;
  for (int step : IconSteps) {
    IndexedPicture picture = Enlarged(scene, step);
    uint32_t size = uint32_t(picture.Width);
    uint32_t maskRow = (size + 31) / 32 * 4;
    std::vector<uint8_t> image;
    PutLittle(&image, 40, 4);         // the header's size
    PutLittle(&image, size, 4);       // width
    PutLittle(&image, size * 2, 4);   // height: colours and mask
    PutLittle(&image, 1, 2);          // planes
    PutLittle(&image, 32, 2);         // bits a pixel
    PutLittle(&image, 0, 4);          // no compression
    PutLittle(&image, size * size * 4 + maskRow * size, 4);
    PutLittle(&image, 0, 16);         // resolution and palette: none
    for (int y = picture.Height - 1; y >= 0; --y)
      for (int x = 0; x < picture.Width; ++x) {
        const uint8_t* rgb = palette + picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)] * 3;
        image.insert(image.end(), {rgb[2], rgb[1], rgb[0], 255});
      }
    image.resize(image.size() + maskRow * size, 0);
    images.push_back(std::move(image));
  }
  std::vector<uint8_t> file;
  PutLittle(&file, 0, 2);
  PutLittle(&file, 1, 2);  // an icon
  PutLittle(&file, uint32_t(images.size()), 2);
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t k = 0; k < images.size(); ++k) {
    int size = BaseSize * IconSteps[k];
    file.push_back(uint8_t(size >= 256 ? 0 : size));  // 0 stands for 256
    file.push_back(uint8_t(size >= 256 ? 0 : size));
    PutLittle(&file, 0, 2);   // no palette, reserved
    PutLittle(&file, 1, 2);   // planes
    PutLittle(&file, 32, 2);  // bits a pixel
    PutLittle(&file, uint32_t(images[k].size()), 4);
    PutLittle(&file, offset, 4);
    offset += uint32_t(images[k].size());
  }
  for (const std::vector<uint8_t>& image : images) file.insert(file.end(), image.begin(), image.end());
  return file;
}

bool WriteWhole(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file.flush()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

// The picture as an indexed PNG file, its folder made first.
bool WritePng(const std::filesystem::path& path, const IndexedPicture& picture, const uint8_t* palette) {
  std::error_code failure;
  std::filesystem::create_directories(path.parent_path(), failure);
  std::vector<uint8_t> png;
  std::string error;
  if (!EncodeIndexedPng(picture, palette, &png, &error)) {
    std::fprintf(stderr, "make_icons: %s\n", error.c_str());
    return false;
  }
  return WriteWhole(path, png);
}

// The picture as an indexed PNG in the icon theme's folder for its size.
bool WritePngIcon(const std::filesystem::path& theme, const IndexedPicture& picture, const uint8_t* palette) {
  std::string size = std::to_string(picture.Width);
  return WritePng(theme / (size + "x" + size) / "apps" / "vestrel.png", picture, palette);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make_icons ICON_DIR HEADER WEB_ICON_DIR [ICO]\n");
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
  std::error_code failure;
  std::filesystem::create_directories(theme / "scalable" / "apps", failure);
  if (!WriteWhole(theme / "scalable" / "apps" / "vestrel.svg", SceneSvg(scene, palette))) return 1;
  std::filesystem::path web(argv[3]);
  for (int step : WebIconSteps)
    if (!WritePng(web / ("vestrel-" + std::to_string(BaseSize * step) + ".png"), Enlarged(scene, step), palette)) return 1;
  IndexedPicture field = DrawScene(MaskableSize);
  for (int step : MaskableSteps)
    if (!WritePng(web / ("vestrel-maskable-" + std::to_string(MaskableSize * step) + ".png"), Enlarged(field, step), palette))
      return 1;
  if (argc == 5 && !WriteWhole(argv[4], IconFile(scene, palette))) return 1;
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
