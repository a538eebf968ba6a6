// The palette command of vestrel-asset: the game's colours for paint programs, as a GIMP
// palette (.gpl), a JASC palette (.pal, read by Paint Shop Pro, Aseprite and GraphicsGale) or
// a PNG of 16 x 16 swatches, chosen by the output's extension.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "file_kinds.h"
#include "help.h"
#include "machine/machine.h"
#include "sheets.h"
#include "tool_files.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The 256 colours as a paint program shows them: each 6-bit component widened to 8 bits as the
// game's PNGs widen it, so a colour picked from the palette matches from-png exactly.
std::string GimpPalette(const uint8_t* rgb) {
  std::string text = "GIMP Palette\nName: Vestrel (the game's default palette)\nColumns: 16\n#\n";
  char line[64];
  for (int c = 0; c < 256; ++c) {
    std::snprintf(line, sizeof line, "%3d %3d %3d\tcolour %d\n", rgb[3 * c], rgb[3 * c + 1], rgb[3 * c + 2], c);
    text += line;
  }
  return text;
}

// JASC-PAL, version 0100, as Paint Shop Pro writes it: CR LF line ends.
std::string JascPalette(const uint8_t* rgb) {
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (int c = 0; c < 256; ++c)
    text += std::to_string(rgb[3 * c]) + " " + std::to_string(rgb[3 * c + 1]) + " " + std::to_string(rgb[3 * c + 2]) +
            "\r\n";
  return text;
}

}  // namespace

int PaletteCommand(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("palette");
    return 0;
  }
  std::vector<std::string> operands;
  std::string bad;
  if (!CommandOperands(argc, argv, &operands, &bad)) return ReportBadCommandLine("palette", bad);
  if (operands.size() != 1)
    return ReportBadCommandLine("palette", "palette takes FILE.gpl, FILE.pal or FILE.png (got " +
                                               std::to_string(operands.size()) + " arguments)");
  std::string output = operands[0], name = LowerBaseName(output);
  uint8_t rgb[PaletteBytes];
  ExpandPalette(DefaultPalette, rgb);
  std::vector<uint8_t> bytes;
  std::string error;
  if (EndsWith(name, ".gpl")) {
    std::string text = GimpPalette(rgb);
    bytes.assign(text.begin(), text.end());
  } else if (EndsWith(name, ".pal")) {
    std::string text = JascPalette(rgb);
    bytes.assign(text.begin(), text.end());
  } else if (EndsWith(name, ".png")) {
    // The sheet to-png draws of a palette file, with the game's colours as its own.
    std::vector<uint8_t> payload(PaletteBufferBytes, 0);
    for (int c = 0; c < 256; ++c)
      for (int part = 0; part < 3; ++part) payload[size_t(4 * c + part)] = DefaultPalette[c][part];
    IndexedPicture sheet;
    uint8_t palette[PaletteBytes];
    PayloadToSheet(payload, SheetPalette, rgb, &sheet, palette);
    if (!EncodeIndexedPng(sheet, palette, &bytes, &error)) return ReportBadFile(output, error);
  } else {
    return ReportBadCommandLine("palette", "cannot tell the format of '" + output +
                                               "': name it .gpl (GIMP), .pal (JASC) or .png (swatches)");
  }
  if (!WriteFileReplacing(output, bytes, &error)) return ReportBadFile(output, error);
  return 0;
}
