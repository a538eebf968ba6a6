// Fades of all 256 colour registers towards black or white, one step per pass, through the
// colour-register ports and paced by the retrace.
#pragma once
#include <cstdint>

// s is the low byte of the argument as a signed 8-bit number. s + 1 passes; each reads every
// entry back (read index, three reads, write index, three writes), lowers (raises) each
// component that is not 0 (63) by 1, then waits for a retrace when s > 2. A negative s (low
// byte 128..255) makes no pass at all.
void FadeToBlack(int16_t s);
void FadeToWhite(int16_t s);
