// The asset loaders the main menu calls once, before its first screen, in this order.
#pragma once

// "mfig01.mpx".."mfig04.mpx" into SpriteSet1..SpriteSet4.
void LoadSpriteSets();
// "1.agm", "1a.agm", "1b.agm" into TileMap at bytes 0, 65536, 131072; then "1.mcf".
void LoadMapAndControl();
// "mtil01.mpx" into TileSet, then "triangle.mpx" into TriangleImage.
void LoadTileImages();
