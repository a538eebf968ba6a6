// The benchmarks' content: the built-in pack when the build has written it and the loaders
// fill the stores from it, otherwise a generated stand-in of the same shape.
#include "bench_content.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

#include "assets/loaders.h"
#include "flow/stores.h"
#include "machine/files.h"
#include "video/sprites.h"

BenchContent Content;

namespace {

const char* const PackFiles[] = {"mfig01.mpx", "mfig02.mpx", "mfig03.mpx", "mfig04.mpx", "1.agm",
                                 "1a.agm",     "1b.agm",     "mtil01.mpx", "triangle.mpx", "1.mcf"};

// A small deterministic hash, so the stand-in is the same on every run.
uint32_t Mix(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7FEB352Du;
  value ^= value >> 15;
  value *= 0x846CA68Bu;
  value ^= value >> 16;
  return value;
}

bool AllZero(const uint8_t* bytes, size_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

// Tiles 1..140 opaque terrain, 141..177 objects on colour 0, 178 a marker; tile 0 empty.
void GenerateTiles() {
  std::memset(TileSet, 0, sizeof TileSet);
  for (int tile = 0; tile < TileSlots; ++tile) {
    uint8_t* record = TileSet + TileRecordBytes * tile;
    PutRecordHeader(record, 16, 16);
    if (tile == 0) continue;
    uint8_t* pixels = record + ImageHeaderBytes;
    uint8_t base = uint8_t(16 + tile % 200);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        uint8_t colour = uint8_t(base + (Mix(tile * 256 + r * 16 + c) % 4));
        bool opaque = true;
        if (tile > 140 && tile < 178) {
          int dx = 2 * c - 15, dy = 2 * r - 15;
          opaque = dx * dx + dy * dy <= 12 * 12 - (tile % 5) * 20;
        }
        if (tile == 178) opaque = r == c || r == 15 - c;
        pixels[r * 16 + c] = opaque ? colour : 0;
      }
  }
}

// Five figures of 16 x 32 on colour 0: a head, a body, two legs.
void GenerateSprites() {
  std::memset(SpriteSet1, 0, sizeof SpriteSet1);
  for (int image = 0; image < SpriteSlots; ++image) {
    uint8_t* record = SpriteSet1 + SpriteRecordBytes * image;
    PutRecordHeader(record, 16, 32);
    uint8_t* pixels = record + ImageHeaderBytes;
    for (int r = 0; r < 32; ++r)
      for (int c = 0; c < 16; ++c) {
        int dx = 2 * c - 15;
        int dy = 2 * r - 11;
        bool head = r < 11 && dx * dx + dy * dy <= 64;
        bool body = r >= 11 && r < 24 && c >= 3 && c <= 12;
        bool legs = r >= 24 && (c == 5 || c == 6 || c == 9 || c == 10);
        if (head) pixels[r * 16 + c] = 0x5A;
        if (body) pixels[r * 16 + c] = uint8_t(32 + 8 * image + (r % 3));
        if (legs) pixels[r * 16 + c] = 0x16;
      }
  }
}

// Mostly terrain, some objects, a few empty cells.
void GenerateMap() {
  for (int y = 0; y < MapSize; ++y)
    for (int x = 0; x < MapSize; ++x) {
      uint32_t roll = Mix(uint32_t(x) * 4099u + uint32_t(y)) % 100;
      int tile = roll < 3 ? 0 : roll < 85 ? 1 + int(roll % 140) : 141 + int(roll % 37);
      PutLittleWord(TileMap + uint32_t(x + MapSize * y) * 2, uint16_t(tile));
    }
}

bool LoadPack(const std::string& dataDir) {
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(dataDir.c_str()) != 0) return false;
  // A file of the pack that the loaders cannot read ends the program with its message.
  LoadSpriteSets();
  LoadMapAndControl();
  LoadTileImages();
  DosCloseAll();
  return chdir(previous) == 0;
}

// 60 puts across each edge, each image partly on and partly off the surface; corners included.
void PlaceClippedPuts() {
  for (int k = 0; k < ClippedPuts / 4; ++k) {
    int16_t image = int16_t(k % 4);
    int16_t across = int16_t(-15 + (k * 53) % 335);  // along the edge, -15..319
    int16_t down = int16_t(-31 + (k * 37) % 231);    // along the edge, -31..199
    Content.Clipped[4 * k + 0] = {image, across, int16_t(-31 + (k * 7) % 31)};   // top
    Content.Clipped[4 * k + 1] = {image, across, int16_t(169 + (k * 11) % 31)};  // bottom
    Content.Clipped[4 * k + 2] = {image, int16_t(-15 + (k * 5) % 15), down};    // left
    Content.Clipped[4 * k + 3] = {image, int16_t(305 + (k * 3) % 15), down};    // right
  }
}

}  // namespace

bool PackPresent(const std::string& dataDir) {
  for (const char* name : PackFiles) {
    struct stat info;
    if (stat((dataDir + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  }
  return true;
}

std::string SetUpContent(const std::string& dataDir) {
  std::string reason;
  if (!PackPresent(dataDir)) {
    reason = "no content pack in " + dataDir;
  } else if (!LoadPack(dataDir)) {
    reason = "cannot enter " + dataDir;
  } else if (AllZero(TileSet, sizeof TileSet) || AllZero(SpriteSet1, sizeof SpriteSet1) || AllZero(TileMap, sizeof TileMap)) {
    reason = "the loaders left the stores empty";
  }
  if (reason.empty()) {
    Content.Source = "content pack";
  } else {
    GenerateTiles();
    GenerateSprites();
    GenerateMap();
    Content.Source = "generated stand-in";
  }

  // The walkaround's drawing order: column i outer, row j inner.
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 12; ++j) {
      int16_t tile = TileMapCell(WalkaroundStartX + i - 9, WalkaroundStartY + j - 6);
      if (tile < 0 || tile >= TileSlots) tile = -1;
      Content.View[i * 12 + j] = {tile, int16_t(16 * i), int16_t(16 * j)};
    }
  PlaceClippedPuts();
  for (int k = 0; k < TextLines; ++k) {
    Content.Lines[k].clear();
    for (int i = 0; i < TextColumns; ++i) Content.Lines[k] += char(32 + (k * TextColumns + i) % 95);
  }
  Content.HelpLine = "+/- chooses character.  Esc quits.";
  Content.Character = 0;
  Content.Name = "Billy";
  return reason;
}
