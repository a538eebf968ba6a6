// The asset loaders the main menu calls once, before its first screen, in this order.
#pragma once

// Every file the loaders read, by the names they ask for.
inline constexpr const char* DataFileNames[] = {"mfig01.mpx", "mfig02.mpx", "mfig03.mpx", "mfig04.mpx", "1.agm",
                                                "1a.agm",     "1b.agm",     "mtil01.mpx", "triangle.mpx", "1.mcf"};

// "mfig01.mpx".."mfig04.mpx" into SpriteSet1..SpriteSet4.
void LoadSpriteSets();
// "1.agm", "1a.agm", "1b.agm" into TileMap at bytes 0, 65536, 131072; then "1.mcf".
void LoadMapAndControl();
// "mtil01.mpx" into TileSet, then "triangle.mpx" into TriangleImage.
void LoadTileImages();
