// The characters of code page 437, the PC's character set, for the hosts that type text.
#pragma once
#include <cstddef>
#include <cstdint>

// The code page 437 code of a Unicode character, or 0 when the set has none (or the character
// is a control character): 32..126 stand for themselves, the rest come from 0x80..0xFF.
uint8_t Cp437Code(uint32_t codePoint);

// The code point of the UTF-8 character at text[*at], moving *at past it; a malformed or
// overlong sequence gives 0xFFFD. The text ends with a NUL, which a sequence never runs past.
uint32_t NextCodePoint(const unsigned char* text, size_t* at);
