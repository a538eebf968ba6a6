// The two demonstrations of the main menu; both return to it.
#pragma once

// Choose a background tile, then the four characters walking on it until Esc, "Q" or "q".
void AnimationTest();
// A 20 x 12 tile window over the map, moved with the arrow keys; "+"/"-" switch character.
void Walkaround();
// One full redraw of the walkaround view around MapPosition.
void DrawWalkaroundScreen();
// Puts the demonstrations' own stores back to zero, as at start-up (a restart).
void ResetDemos();
