// Matching a PNG's colours to the game's palette, and marking colour 0 transparent in PNGs
// that the tool writes.
#include "colour_match.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace {

uint32_t Rgb(const uint8_t* entry) { return uint32_t(entry[0]) << 16 | uint32_t(entry[1]) << 8 | entry[2]; }

std::string ColourText(const uint16_t* rgba) {
  char text[64];
  bool wide = false;
  for (int k = 0; k < 4; ++k) wide = wide || (rgba[k] >> 8) != (rgba[k] & 0xFF);
  if (wide)
    std::snprintf(text, sizeof text, "#%04X%04X%04X (16-bit, between two 8-bit colours)", rgba[0], rgba[1], rgba[2]);
  else
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0] >> 8, rgba[1] >> 8, rgba[2] >> 8);
  std::string out = text;
  if (rgba[3] != 0xFFFF && !wide) out += " at alpha " + std::to_string(rgba[3] >> 8) + " (partly transparent)";
  return out;
}

// The palette's colour nearest to rgba (16-bit components), by the sum of the squared
// differences of its 8-bit components, as " (the nearest is colour 23, #5A5A5A)"; of equals the
// lowest number other than 0, as an opaque pixel of that colour would take.
std::string NearestText(const uint16_t* rgba, const uint8_t* palette768) {
  long best = -1;
  int nearest = 0;
  for (int step = 1; step <= 256; ++step) {
    int c = step % 256;  // 1..255 first, colour 0 last
    long distance = 0;
    for (int part = 0; part < 3; ++part) {
      long d = long(rgba[part] >> 8) - long(palette768[3 * c + part]);
      distance += d * d;
    }
    if (best < 0 || distance < best) best = distance, nearest = c;
  }
  char text[64];
  std::snprintf(text, sizeof text, " (the nearest is colour %d, #%02X%02X%02X)", nearest, palette768[3 * nearest],
                palette768[3 * nearest + 1], palette768[3 * nearest + 2]);
  return text;
}

bool InGameOrder(const ColourPicture& picture, const uint8_t* palette768) {
  if (!picture.Indexed || picture.Palette.empty()) return false;
  for (size_t k = 0; k < picture.Palette.size(); ++k)
    if (picture.Palette[k] != palette768[k]) return false;
  return true;
}

}  // namespace

bool MatchColours(const ColourPicture& picture, const uint8_t* palette768, IndexedPicture* numbers, std::string* error) {
  size_t count = size_t(picture.Width) * size_t(picture.Height);
  *numbers = IndexedPicture{picture.Width, picture.Height, std::vector<uint8_t>(count, 0)};
  bool gameOrder = InGameOrder(picture, palette768);
  // Each colour's lowest number other than 0; filled from the top so lower numbers win.
  std::unordered_map<uint32_t, uint8_t> lookup;
  for (int c = 255; c >= 1; --c) lookup[Rgb(palette768 + 3 * c)] = uint8_t(c);
  lookup.emplace(Rgb(palette768), uint8_t(0));  // colour 0's colour, when no other number has it
  size_t offPalette = 0, first = 0;
  std::string firstText;
  size_t paletteEntries = picture.Palette.size() / 3;
  for (size_t k = 0; k < count; ++k) {
    const uint16_t* rgba = picture.Rgba.data() + 4 * k;
    std::string why;
    // A colour number past the PNG's palette and a partly transparent entry have no colour of
    // the game's, whatever the order of the palette.
    if (picture.Indexed && picture.Indices[k] >= paletteEntries) {
      why = "colour number " + std::to_string(picture.Indices[k]) + ", past the PNG's palette of " +
            std::to_string(paletteEntries) + " entries, not a colour of the palette";
    } else if (rgba[3] == 0) {
      continue;  // fully transparent: colour 0, as the picture was made
    } else if (gameOrder && rgba[3] == 0xFFFF) {
      numbers->Pixels[k] = picture.Indices[k];  // the game's own numbers, kept as they stand
      continue;
    } else {
      bool exact = rgba[3] == 0xFFFF;
      for (int part = 0; part < 3; ++part) exact = exact && (rgba[part] >> 8) == (rgba[part] & 0xFF);
      auto found = exact ? lookup.find(uint32_t(rgba[0] >> 8) << 16 | uint32_t(rgba[1] >> 8) << 8 | (rgba[2] >> 8))
                         : lookup.end();
      if (found != lookup.end()) {
        numbers->Pixels[k] = found->second;
        continue;
      }
      if (picture.Indexed) why = "colour number " + std::to_string(picture.Indices[k]) + ", ";
      why += ColourText(rgba) + ", not a colour of the palette" + NearestText(rgba, palette768);
    }
    if (offPalette++ == 0) {
      first = k;
      firstText = why;
    }
  }
  if (offPalette == 0) return true;
  size_t width = size_t(picture.Width);
  *error = "pixel (" + std::to_string(first % width) + ", " + std::to_string(first / width) + ") is " + firstText + "; " +
           std::to_string(offPalette) + " pixel" + (offPalette == 1 ? " is" : "s are") +
           " off the palette, so nothing was written (use the palette's colours exactly, or --palette FILE)";
  numbers->Pixels.clear();
  return false;
}

namespace {

std::string PixelText(size_t k, int width) {
  return "(" + std::to_string(k % size_t(width)) + ", " + std::to_string(k / size_t(width)) + ")";
}

}  // namespace

std::vector<std::string> MatchWarnings(const ColourPicture& picture, const IndexedPicture& numbers,
                                       const uint8_t* palette768, bool transparencyExpected) {
  std::vector<std::string> warnings;
  size_t count = numbers.Pixels.size();
  // A grey or RGB PNG's colour key makes every pixel of that colour transparent. When the
  // palette holds the key's colour under a number other than 0 too (black: 0, 16, 248..255),
  // the pixels drawn in it as a colour became colour 0 as well.
  if (picture.HasColourKey) {
    bool exact = true;
    for (int part = 0; part < 3; ++part) exact = exact && (picture.ColourKey[part] >> 8) == (picture.ColourKey[part] & 0xFF);
    uint32_t key = uint32_t(picture.ColourKey[0] >> 8) << 16 | uint32_t(picture.ColourKey[1] >> 8) << 8 |
                   uint32_t(picture.ColourKey[2] >> 8);
    int other = 0;
    for (int c = 255; c >= 1; --c)
      if (Rgb(palette768 + 3 * c) == key) other = c;
    size_t keyed = 0, first = 0;
    for (size_t k = 0; k < count; ++k)
      if (picture.Rgba[4 * k + 3] == 0 && keyed++ == 0) first = k;
    if (exact && other > 0 && keyed > 0) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "#%06X", unsigned(key));
      warnings.push_back("the PNG's transparent colour key is " + std::string(colour) + ", which the palette also "
                         "holds as colour " + std::to_string(other) + ": all " + std::to_string(keyed) + " pixel" +
                         (keyed == 1 ? "" : "s") + " of that colour became colour 0, transparent (first: " +
                         PixelText(first, numbers.Width) + "); save the picture with an alpha channel to keep "
                         "opaque " + colour + " pixels");
    }
  }
  // A sprite or tile sheet with no colour 0 at all was most likely flattened onto a background
  // (GIMP's Flatten, ImageMagick's -alpha remove) or saved without its transparency: the
  // sprites then carry a box of the background's colour.
  if (transparencyExpected && count > 0 &&
      std::find(numbers.Pixels.begin(), numbers.Pixels.end(), uint8_t(0)) == numbers.Pixels.end()) {
    uint8_t corner = numbers.Pixels[0];
    size_t same = size_t(std::count(numbers.Pixels.begin(), numbers.Pixels.end(), corner));
    warnings.push_back("no pixel is transparent (colour 0, the colour the game leaves out when it draws): " +
                       std::to_string(same) + " pixel" + (same == 1 ? " has" : "s have") + " the colour of pixel (0, 0), "
                       "colour " + std::to_string(corner) + ", which is drawn as a box where the background should "
                       "show (a flattened picture, or one saved without transparency?)");
  }
  return warnings;
}

bool MarkColourZeroTransparent(std::vector<uint8_t>* png) {
  // Chunks after the 8-byte signature: length, type, data, CRC. tRNS goes after PLTE, before IDAT.
  bool seenPalette = false;
  for (size_t at = 8; at + 12 <= png->size();) {
    const uint8_t* chunk = png->data() + at;
    uint32_t length = uint32_t(chunk[0]) << 24 | uint32_t(chunk[1]) << 16 | uint32_t(chunk[2]) << 8 | chunk[3];
    std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
    if (type == "PLTE") seenPalette = true;
    if (type == "IDAT") {
      if (!seenPalette) return false;
      uint8_t trns[13] = {0, 0, 0, 1, 't', 'R', 'N', 'S', 0, 0, 0, 0, 0};
      uLong crc = crc32(0L, trns + 4, 5);
      for (int k = 0; k < 4; ++k) trns[9 + k] = uint8_t(crc >> (24 - 8 * k));
      png->insert(png->begin() + long(at), trns, trns + 13);
      return true;
    }
    if (length > png->size() - at - 12) return false;
    at += 12 + size_t(length);
  }
  return false;
}
