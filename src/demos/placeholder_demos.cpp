// PLACEHOLDER until the demonstrations land: return at once.
#include "demos/demos.h"
void AnimationTest() {}
void Walkaround() {}
void DrawWalkaroundScreen() {}
