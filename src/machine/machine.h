// The stand-in PC that the program runs on: screen memory, the colour registers behind their
// ports, the retrace status port, the BIOS keyboard ring, the ROM font and the default palette.
// Every host shares this state; they differ only in how time passes, keys arrive and pictures
// leave (see host.h). Nothing here knows about SDL or the browser.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/formats.h"

// A block of memory that a surface or an image lies in. It stands for a segment: routines
// address bytes as offsets into it and never touch a byte at or past Size.
struct MemoryBlock {
  uint8_t* Bytes;
  uint32_t Size;
};

template <size_t N>
inline MemoryBlock BlockOf(uint8_t (&bytes)[N]) {
  return MemoryBlock{bytes, static_cast<uint32_t>(N)};
}

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr uint32_t ScreenBytes = 64000;

// The visible screen memory (segment 0xA000 on the real machine), zero at start.
extern uint8_t ScreenMemory[ScreenBytes];
inline MemoryBlock ScreenBlock() { return BlockOf(ScreenMemory); }

// The BIOS data area (segment 0x40). The keyboard ring lives at 0x1E..0x3D, its head offset is
// the word at 0x1A and its tail offset the word at 0x1C.
extern uint8_t BiosDataArea[256];
inline MemoryBlock BiosDataBlock() { return BlockOf(BiosDataArea); }
inline constexpr uint16_t KeyboardHeadOffset = 0x1A;
inline constexpr uint16_t KeyboardTailOffset = 0x1C;
inline constexpr uint16_t KeyboardRingStart = 0x1E;
inline constexpr uint16_t KeyboardRingEnd = 0x3E;  // one past the last word

// The ports the program uses.
inline constexpr uint16_t PortDacReadIndex = 0x3C7;
inline constexpr uint16_t PortDacWriteIndex = 0x3C8;
inline constexpr uint16_t PortDacData = 0x3C9;
inline constexpr uint16_t PortInputStatus = 0x3DA;
inline constexpr uint8_t InputStatusRetrace = 0x08;

// Port access. 0x3C7/0x3C8 set the read/write entry of the colour registers, 0x3C9 moves one
// component (red, green, blue, then the next entry); a written component keeps its low 6 bits,
// as on the VGA. Reading 0x3DA gives bit 3 set during a vertical retrace; a read outside a
// retrace lets the host's clock run to the start of the next one (it never spins).
// Other ports read 0xFF and ignore writes.
uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// The colour registers as the display shows them: 256 entries of red, green, blue, 0..63.
// Hosts read them to show the picture; the program reaches them only through the ports.
extern uint8_t ColourRegisters[256][3];

// The ROM font: codes 0..127, 8 bytes a glyph, top row first, bit 7 the leftmost pixel.
extern const uint8_t RomFont[128][8];

// A colour register's 6-bit component as an 8-bit intensity: its low 6 bits, the top two bits
// repeated below them, so 0 stays 0 and 63 becomes 255.
inline uint8_t WidenComponent(uint8_t component) {
  const uint8_t v = component & 0x3F;
  return uint8_t((v << 2) | (v >> 4));
}

// A whole palette of 6-bit registers as 768 bytes of 8-bit red, green, blue (an image file's
// palette: the replay's frames, screenshots, the tools' PNGs).
inline void ExpandPalette(const uint8_t registers[256][3], uint8_t palette[PaletteBytes]) {
  for (int k = 0; k < 256; ++k)
    for (int c = 0; c < 3; ++c) palette[3 * k + c] = WidenComponent(registers[k][c]);
}

// The standard default palette of mode 13h, 6-bit components.
extern const uint8_t DefaultPalette[256][3];

// Mode 13h: screen memory cleared, the default palette loaded, the retrace latch reset.
void MachineSetMode13();
// Loads the default palette into the colour registers (the port index state is untouched).
void MachineLoadDefaultPalette();

// The keyboard ring. MachineTypeKey puts one BIOS key word (scan code high, ASCII low) at the
// tail; a key typed into a full ring (15 keys) is dropped and the call returns false.
// MachineTakeKey removes the word at the head, or returns false when the ring is empty.
// A head or tail offset that a program has set outside the ring, or odd, reads as an empty
// ring and is put back to the start, so no word outside the ring is ever read or written.
bool MachineTypeKey(uint16_t keyWord);
bool MachineTakeKey(uint16_t* keyWord);
int MachineKeysWaiting();
void MachineResetKeyboard();
// Called before the program reads or writes the ring itself (MachineTakeKey and
// MachineKeysWaiting call it too): the host lets the keys due by the program's clock in.
void MachineKeyboardAccess();

// Puts the whole machine back as it is when the process starts: screen memory, the BIOS data
// area and the colour registers zero, the DAC's index and the retrace latch at rest, every DOS
// file closed (a file being written is discarded). A restart calls it first (restart.h).
void MachineReset();

// Called by the key wait after every empty poll: the program has nothing to do until a key
// arrives. The replay host types its next key here; the window host sleeps for an event.
void MachineIdle();

// Ends the program with the given exit status: the host shows or writes its last picture,
// closes what it holds and exits. Open files are closed first.
[[noreturn]] void MachineExit(int status);

// True when a person sits at the console and can answer a "hit any key" prompt
// (the window host); false in the replay and the tools.
bool MachineHasConsole();
// From now on, closing the program from outside (its window, a signal) ends it with `status`.
void MachineSetCloseStatus(int status);
// The fatal report's lines for the console ("mtil01.mpx: File not found"), which the program
// also writes on stderr: kept for a host whose player sees no stderr (the window shows them in
// a notice). At most 255 bytes are kept, the rest cut; "" until a report is made and after
// MachineReset.
void MachineNoteReport(const char* lines);
const char* MachineReportNote();

