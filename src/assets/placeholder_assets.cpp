// PLACEHOLDER until the asset files land: loads nothing.
#include "assets/loaders.h"
#include "assets/map_control.h"
#include "assets/memory_image.h"
void LoadSpriteSets() {}
void LoadMapAndControl() {}
void LoadTileImages() {}
