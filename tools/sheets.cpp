// Payloads of sprite sets, tile sets, single images and palettes as picture sheets, and back.
#include "sheets.h"

#include "machine/formats.h"
#include "machine/machine.h"

namespace {

// Turns game payloads into indexed pictures and back, with the payload's layout deciding
// everything. SheetKindOf classifies the bytes first, and the kind it yields steers
// PayloadToSheet, which places each record in its cell of the sheet, and OddRecords, which
// describes records that do not fill their cell. SheetToPayload goes the other way, cutting a
// sheet of the right size into records with fresh headers. Nothing is kept between calls; results
// go out through pointers or return values. The functions that draw or describe a payload read
// headers at fixed offsets, so the kind passed to them has to match the payload.
constexpr int TilesPerRow = 16;

// True when the payload is `count` records of width x height back to back.
bool HoldsRecords(const std::vector<uint8_t>& payload, int count, int width, int height) {
  // A record is a 4-byte header and one byte a pixel: 4 + 16 * 32 = 516 for a sprite, so five make
  // 2580. The size test comes before the loop so that each header read lies inside the payload.
  size_t record = 4 + size_t(width) * size_t(height);
  if (payload.size() != record * size_t(count)) return false;
  for (int k = 0; k < count; ++k)
    if (RecordWidth(payload.data() + record * size_t(k)) != width || RecordHeight(payload.data() + record * size_t(k)) != height)
      return false;
  return true;
}

// The sizes are narrowed to 16 bits, which loses nothing here: SheetToPayload passes no side
// longer than 256.
void AppendRecordHeader(std::vector<uint8_t>* payload, int width, int height) {
  uint8_t header[ImageHeaderBytes];
  PutRecordHeader(header, uint16_t(width), uint16_t(height));
  payload->insert(payload->end(), header, header + ImageHeaderBytes);
}

// Copies a record's pixels to (left, top) of the sheet, drawn as the game draws it: as wide and
// as tall as its header says, here clipped to its cell of cellWidth x cellHeight and to the
// payload's end (the rest of the cell stays colour 0).
void RecordToSheet(const std::vector<uint8_t>& payload, size_t at, int cellWidth, int cellHeight, IndexedPicture* sheet,
                   int left, int top) {
  if (at + ImageHeaderBytes > payload.size()) return;
  // The record's own width is the row stride, even where the cell is narrower. A 20 x 32 record in
  // a 16 x 32 cell starts row 1 at pixel byte 20 and skips columns 16 to 19 of each row. Its 640
  // pixels exceed the slot's 512, so from row 25, column 12 on, the bytes come from whatever
  // follows the slot.
  int width = RecordWidth(payload.data() + at), height = RecordHeight(payload.data() + at);
  for (int r = 0; r < height && r < cellHeight; ++r)
    for (int c = 0; c < width && c < cellWidth; ++c) {
      size_t from = at + 4 + size_t(r) * size_t(width) + size_t(c);
      if (from < payload.size())
        sheet->Pixels[size_t(top + r) * size_t(sheet->Width) + size_t(left + c)] = payload[from];
    }
}

// Appends one record, so the order of calls is the order of records in the payload. The sheet is
// indexed without bounds checks; the caller has to have checked its size first.
void SheetToRecord(const IndexedPicture& sheet, int left, int top, int width, int height,
                   std::vector<uint8_t>* payload) {
  AppendRecordHeader(payload, width, height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c)
      payload->push_back(sheet.Pixels[size_t(top + r) * size_t(sheet.Width) + size_t(left + c)]);
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

std::string OddRecords(const std::vector<uint8_t>& payload, SheetKind kind) {
  if (kind != SheetSprites && kind != SheetTiles) return "";
  int slots = kind == SheetSprites ? SpriteSlots : TileSlots;
  int width = kind == SheetSprites ? SpriteWidth : TileSide, height = kind == SheetSprites ? SpriteHeight : TileSide;
  size_t slot = 4 + size_t(width) * size_t(height);
  int odd = 0, first = -1;
  // Slots lie at fixed distances whatever the headers say, so an odd record does not shift those
  // after it. The payload must be as long as the whole set, since the headers are read unchecked.
  for (int k = 0; k < slots; ++k) {
    const uint8_t* record = payload.data() + slot * size_t(k);
    if (RecordWidth(record) != width || RecordHeight(record) != height) {
      if (odd++ == 0) first = k;
    }
  }
  if (odd == 0) return "";
  const uint8_t* record = payload.data() + slot * size_t(first);
  const char* what = kind == SheetSprites ? "image" : "tile";
  return std::to_string(odd) + " " + what + " record" + (odd == 1 ? " is" : "s are") + " not " +
         SizeText(width, height) + " (first: " + what + " " + std::to_string(first) + ", " +
         SizeText(RecordWidth(record), RecordHeight(record)) + "): each is drawn as the game draws it, from the "
         "top-left of its cell and clipped to the cell; from-png writes every record back as " +
         SizeText(width, height);
}

bool SheetKindOf(const std::vector<uint8_t>& payload, SheetKind* kind, std::string* error) {
  // Palettes are told by size alone and tested first, so a 1024-byte payload is a palette even if
  // its header would fit a 30 x 34 image (4 + 1020).
  if (payload.size() == PaletteFileBytes || payload.size() == PaletteBufferBytes) {
    *kind = SheetPalette;
    return true;
  }
  if (HoldsRecords(payload, SpriteSlots, SpriteWidth, SpriteHeight)) {
    *kind = SheetSprites;
    return true;
  }
  if (HoldsRecords(payload, TileSlots, TileSide, TileSide)) {
    *kind = SheetTiles;
    return true;
  }
  // Five bytes are a header and one pixel, the least an image can be. This test precedes the
  // size-only ones below, so 2580 bytes whose header says 46 x 56 (4 + 2576) are one image, not a
  // sprite set with odd records.
  if (payload.size() >= 5) {
    int width = RecordWidth(payload.data()), height = RecordHeight(payload.data());
    if (width >= 1 && height >= 1 && payload.size() == 4 + size_t(width) * size_t(height)) {
      *kind = SheetImage;
      return true;
    }
  }
  // A set whose records are not all of the set's size still loads whole, and the game draws each
  // record as its header says: the payload's size tells the set.
  if (payload.size() == size_t(SpriteSlots) * SpriteRecordBytes) {
    *kind = SheetSprites;
    return true;
  }
  if (payload.size() == size_t(TileSlots) * TileRecordBytes) {
    *kind = SheetTiles;
    return true;
  }
  *error = "payload of " + std::to_string(payload.size()) +
           " bytes is none of the image layouts (5 sprite records of 16 x 32, 179 tile records of 16 x 16, "
           "one image record filling the payload, a palette of 1023 or 1024 bytes)";
  return false;
}

void PayloadToSheet(const std::vector<uint8_t>& payload, SheetKind kind, const uint8_t* defaultPalette768,
                    IndexedPicture* sheet, uint8_t* palette768) {
  // Filled for every kind; the palette case below then overwrites all 256 entries.
  for (size_t k = 0; k < PaletteBytes; ++k) palette768[k] = defaultPalette768[k];
  switch (kind) {
    case SheetSprites:
      *sheet = IndexedPicture{SpriteSheetWidth, SpriteSheetHeight, std::vector<uint8_t>(80 * 32, 0)};
      for (int k = 0; k < SpriteSlots; ++k)
        RecordToSheet(payload, size_t(k) * (4 + SpriteWidth * SpriteHeight), SpriteWidth, SpriteHeight, sheet,
                      SpriteWidth * k, 0);
      break;
    case SheetTiles:
      *sheet = IndexedPicture{TileSheetWidth, TileSheetHeight, std::vector<uint8_t>(256 * 192, 0)};
      for (int k = 0; k < TileSlots; ++k)
        RecordToSheet(payload, size_t(k) * (4 + TileSide * TileSide), TileSide, TileSide, sheet,
                      TileSide * (k % TilesPerRow), TileSide * (k / TilesPerRow));
      break;
    case SheetImage: {
      // The sheet takes its size straight from the header, which SheetKindOf has matched against
      // the payload's length. The cell is the whole record, so nothing is clipped.
      int width = RecordWidth(payload.data()), height = RecordHeight(payload.data());
      *sheet = IndexedPicture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), 0)};
      RecordToSheet(payload, 0, width, height, sheet, 0, 0);
      break;
    }
    case SheetPalette:
      *sheet = IndexedPicture{256, 256, std::vector<uint8_t>(256 * 256, 0)};
      // Pixel (40, 20) lies in swatch column 2, row 1, and gets colour 1 * 16 + 2 = 18.
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) sheet->Pixels[size_t(y) * 256 + size_t(x)] = uint8_t((y / 16) * 16 + x / 16);
      for (int c = 0; c < 256; ++c)
        for (int part = 0; part < 3; ++part) {
          // Entries are 4 bytes apart and the fourth is never read. The highest index is 4 * 255 +
          // 2 = 1022, so a 1023-byte payload still supplies every colour.
          size_t at = size_t(4 * c + part);
          // Entries the payload does not reach stay black, as a palette load leaves them.
          palette768[3 * c + part] = WidenComponent(at < payload.size() ? payload[at] : 0);
        }
      break;
  }
}

bool SheetToPayload(const IndexedPicture& sheet, SheetKind kind, std::vector<uint8_t>* payload, std::string* error) {
  // Cleared before any check, so a refused sheet leaves an empty payload.
  payload->clear();
  switch (kind) {
    case SheetSprites:
      if (sheet.Width != SpriteSheetWidth || sheet.Height != SpriteSheetHeight) {
        *error = "is " + SizeText(sheet.Width, sheet.Height) + "; a sprite sheet is 80 x 32 (five images of 16 x 32)";
        return false;
      }
      for (int k = 0; k < SpriteSlots; ++k) SheetToRecord(sheet, SpriteWidth * k, 0, SpriteWidth, SpriteHeight, payload);
      return true;
    case SheetTiles:
      if (sheet.Width != TileSheetWidth || sheet.Height != TileSheetHeight) {
        *error = "is " + SizeText(sheet.Width, sheet.Height) + "; a tile sheet is 256 x 192 (179 tiles of 16 x 16, 16 a row)";
        return false;
      }
      for (int k = 0; k < TileSlots; ++k)
        SheetToRecord(sheet, TileSide * (k % TilesPerRow), TileSide * (k / TilesPerRow), TileSide, TileSide, payload);
      return true;
    case SheetImage:
      // The limit applies only on the way back: PayloadToSheet will draw a 20 x 20 image, but its
      // 400 pixels are refused here.
      if (sheet.Width < 1 || sheet.Height < 1 || sheet.Width * sheet.Height > MaxSingleImagePixels) {
        *error = "is " + SizeText(sheet.Width, sheet.Height) + "; a single image has at most 256 pixels, width times height (16 x 16, 32 x 8, ...), "
                 "the room of the game's one image slot";
        return false;
      }
      SheetToRecord(sheet, 0, 0, sheet.Width, sheet.Height, payload);
      return true;
    case SheetPalette:
      break;
  }
  *error = "palette sheets cannot be read back";
  return false;
}

// *firstX and *firstY are written only when the result is not 0, for the first drawn pixel in row
// order.
size_t SpareCellPixels(const IndexedPicture& sheet, int* firstX, int* firstY) {
  size_t drawn = 0;
  if (sheet.Width != TileSheetWidth || sheet.Height != TileSheetHeight) return 0;
  // 179 = 11 * 16 + 3, so the spare cells share the last row of tiles: y from 176, x from 48.
  for (int y = TileSide * (TileSlots / TilesPerRow); y < TileSheetHeight; ++y)
    for (int x = TileSide * (TileSlots % TilesPerRow); x < TileSheetWidth; ++x)
      if (sheet.Pixels[size_t(y) * size_t(TileSheetWidth) + size_t(x)] != 0 && drawn++ == 0) *firstX = x, *firstY = y;
  return drawn;
}

// "palette" is refused like an unknown name, as such a sheet cannot be read back; *kind then keeps
// its old value.
bool SheetKindFromName(const std::string& name, SheetKind* kind) {
  if (name == "sprites") *kind = SheetSprites;
  else if (name == "tiles") *kind = SheetTiles;
  else if (name == "image") *kind = SheetImage;
  else return false;
  return true;
}
