// The characters of code page 437, the PC's character set, for the hosts that type text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The code page 437 code of a Unicode character, or 0 when the set has none (or the character
// is a control character): 32..126 stand for themselves, the rest come from 0x80..0xFF.
uint8_t Cp437Code(uint32_t codePoint);

// The Unicode code point code page 437 gives a code: 0x00..0x7F stand for themselves (the
// control characters too, as text files use them), 0x80..0xFF the set's upper half.
uint32_t Cp437CodePoint(uint8_t code);

// Bytes in code page 437 as UTF-8 text; ASCII, the control characters included, passes through
// unchanged.
std::string Cp437ToUtf8(const std::string& bytes);

// UTF-8 text as code page 437 bytes. Fails on a character the code page has no code for, or
// on malformed UTF-8, with *bad the offending code point (0xFFFD for malformed text); ASCII,
// the control characters included, passes through unchanged. The game's font holds codes 0 to
// 127 only (its text renderer draws code c as glyph c & 0x7F): a caller writing a text for
// the game refuses the codes above 127 that this lets through.
bool Utf8ToCp437(const std::string& text, std::string* bytes, uint32_t* bad);

// A character for a message: the character itself in quotes and its code point, as
// "'é' (U+00E9)"; 0xFFFD reads "malformed UTF-8".
std::string ShownCodePoint(uint32_t codePoint);

// The code point of the UTF-8 character at text[*at], moving *at past it; a malformed or
// overlong sequence gives 0xFFFD. The text ends with a NUL, which a sequence never runs past.
uint32_t NextCodePoint(const unsigned char* text, size_t* at);
