// The content that every benchmark draws, the same for every implementation: the tile images
// and the walkaround's view of them, the sprites and their clipped positions, the text lines.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int ViewTiles = 240;    // 20 x 12 cells of 16 x 16
inline constexpr int ClippedPuts = 240;  // 60 straddling each edge
inline constexpr int TextLines = 25;     // of 40 glyphs each: 1000 glyphs
inline constexpr int TextColumns = 40;
inline constexpr int16_t TextColour = 15;
inline constexpr int16_t WalkaroundStartX = 84;
inline constexpr int16_t WalkaroundStartY = 77;
inline constexpr int16_t CharacterX = 128;
inline constexpr int16_t CharacterY = 80;
inline constexpr int16_t HelpLineY = 192;

// One put: image number (TileSet or SpriteSet1 slot) and top-left corner. An image number of
// -1 is a cell that names no tile: nothing is put there, by any implementation.
struct ImagePut {
  int16_t Image;
  int16_t X;
  int16_t Y;
};

struct BenchContent {
  // Where the images came from: "content pack" or "generated stand-in".
  std::string Source;
  // The walkaround's 240 cells from its start position, in its drawing order.
  ImagePut View[ViewTiles];
  ImagePut Clipped[ClippedPuts];
  // Line k at (0, 8 * k), solid TextColour.
  std::string Lines[TextLines];
  std::string HelpLine;
  std::string Name;
  int16_t Character;
};

// Filled once by SetUpContent before any benchmark runs; the images themselves live in the
// program's stores (TileSet, SpriteSet1) and the palette in the colour registers.
extern BenchContent Content;

// Loads the built-in content pack from dataDir into the stores, or, when the pack is missing
// or the loaders leave the stores empty, fills them with a generated stand-in; then fills
// Content. Returns the reason the pack was not used, or "" when it was.
std::string SetUpContent(const std::string& dataDir);
// True when every data file of the pack is in dataDir.
bool PackPresent(const std::string& dataDir);
