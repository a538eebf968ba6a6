// The palette library: palette files in and out of the colour registers, the step fades from
// black and white, and the straight-line blends, all through the DAC ports, one step a retrace.
#include "effects/palette.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "assets/memory_image.h"
#include "machine/machine.h"
#include "video/display.h"

namespace {

// A palette file (PaletteFileBytes) holds the buffer but for the reserved byte of the last record.
constexpr int StepFadeSteps = 64;
constexpr int BlendLastStep = 64;  // steps 0..64, so 65 in all

// 256 records of red, green, blue and a reserved byte; created zero, so all black.
struct PaletteBuffer {
  uint8_t Bytes[PaletteBufferBytes];
};

// The file's payload, at most 1024 bytes, over the start of the buffer: a longer payload fails
// as one that does not fit its store. Components keep their low 6 bits, as the DAC would keep
// them, so every operation ends on the colour LoadPalette shows and no blend can overflow.
void LoadPaletteFile(const std::string& name, PaletteBuffer& buffer) {
  LoadMemoryImage(name + ".pal", MemoryBlock{buffer.Bytes, PaletteBufferBytes});
  for (uint8_t& byte : buffer.Bytes) byte &= 0x3F;
}

void ReadRegisters(PaletteBuffer& buffer) {
  OutPort(PortDacReadIndex, 0);
  for (int c = 0; c < PaletteEntries; ++c)
    for (int component = 0; component < 3; ++component) buffer.Bytes[4 * c + component] = InPort(PortDacData);
}

void WriteRegisters(const PaletteBuffer& buffer) {
  OutPort(PortDacWriteIndex, 0);
  for (int c = 0; c < PaletteEntries; ++c)
    for (int component = 0; component < 3; ++component) OutPort(PortDacData, buffer.Bytes[4 * c + component]);
}

// Raises (up) or lowers each component by one towards the target, entry by entry, reading the
// registers back every step: they are the only state of the fade.
void StepFade(const PaletteBuffer& target, bool up) {
  for (int step = 0; step < StepFadeSteps; ++step) {
    for (int c = 0; c < PaletteEntries; ++c) {
      uint8_t colour[3];
      OutPort(PortDacReadIndex, uint8_t(c));
      for (uint8_t& component : colour) component = InPort(PortDacData);
      for (int k = 0; k < 3; ++k) {
        uint8_t goal = target.Bytes[4 * c + k];
        if (up && colour[k] < goal) ++colour[k];
        if (!up && colour[k] > goal) --colour[k];
      }
      OutPort(PortDacWriteIndex, uint8_t(c));
      for (uint8_t component : colour) OutPort(PortDacData, component);
    }
    WaitVerticalRetrace();
  }
}

// Steps j = 0..64 of (S * (64 - j) + T * j) / 64 in 16-bit arithmetic, one retrace each.
void Blend(const PaletteBuffer& start, const PaletteBuffer& target) {
  for (int16_t j = 0; j <= BlendLastStep; ++j) {
    OutPort(PortDacWriteIndex, 0);
    for (int c = 0; c < PaletteEntries; ++c)
      for (int k = 0; k < 3; ++k) {
        int16_t s = start.Bytes[4 * c + k];
        int16_t t = target.Bytes[4 * c + k];
        int16_t value = int16_t((s * int16_t(64 - j) + t * j) / 64);
        OutPort(PortDacData, uint8_t(value));
      }
    WaitVerticalRetrace();
  }
}

}  // namespace

void LoadPalette(const std::string& name) {
  PaletteBuffer buffer{};
  if (!name.empty()) LoadPaletteFile(name, buffer);
  WriteRegisters(buffer);
}

void SavePalette(const std::string& name) {
  PaletteBuffer buffer{};
  ReadRegisters(buffer);
  if (!name.empty()) SaveMemoryImage(name + ".pal", buffer.Bytes, PaletteFileBytes);
}

void FadeFromBlack(const std::string& name) {
  PaletteBuffer target{};
  // An empty name is not special here: it asks for the file ".pal", as the original does.
  LoadPaletteFile(name, target);
  OutPort(PortDacWriteIndex, 0);
  for (int k = 0; k < 3 * PaletteEntries; ++k) OutPort(PortDacData, 0);
  StepFade(target, true);
}

void FadeFromWhite(const std::string& name) {
  PaletteBuffer target{};
  // An empty name is not special here: it asks for the file ".pal", as the original does.
  LoadPaletteFile(name, target);
  for (int c = 0; c < PaletteEntries; ++c) {
    OutPort(PortDacWriteIndex, uint8_t(c));
    for (int k = 0; k < 3; ++k) OutPort(PortDacData, 63);
  }
  StepFade(target, false);
}

void CrossFadePalettes(const std::string& fromName, const std::string& toName) {
  PaletteBuffer start{};
  PaletteBuffer target{};
  if (!fromName.empty()) LoadPaletteFile(fromName, start);
  if (!toName.empty()) LoadPaletteFile(toName, target);
  Blend(start, target);
}

void CrossFadeToPalette(const std::string& name) {
  PaletteBuffer start{};
  PaletteBuffer target{};
  ReadRegisters(start);
  if (!name.empty()) LoadPaletteFile(name, target);
  Blend(start, target);
}

void FadeToColour(int16_t red, int16_t green, int16_t blue) {
  PaletteBuffer start{};
  PaletteBuffer target{};
  ReadRegisters(start);
  // The arguments keep their low 6 bits, as the DAC keeps them, so the blend cannot overflow.
  const uint8_t colour[3] = {uint8_t(red & 0x3F), uint8_t(green & 0x3F), uint8_t(blue & 0x3F)};
  for (int c = 0; c < PaletteEntries; ++c)
    for (int k = 0; k < 3; ++k) target.Bytes[4 * c + k] = colour[k];
  Blend(start, target);
}
