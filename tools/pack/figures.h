// The character sprites and the maker's logo of the built-in pack.
#pragma once
#include <vector>

#include "art.h"

// The four sprite sets: set 0 and 1 two steps walking towards the viewer, set 2 and 3 two
// steps walking away; in each, images 0..3 are Billy, Laura, Danielle and Jimmy and image 4
// a villager. Every image is 16 x 32 on colour 0.
std::vector<std::vector<Picture>> DrawSpriteSets();

// The maker's triangle logo, 16 x 16 on colour 0.
Picture DrawTriangleLogo();
