// Machine state and the port interface: screen memory, colour registers, input status.
#include "machine/machine.h"

#include <cstring>

#include "machine/files.h"
#include "machine/host.h"

uint8_t ScreenMemory[ScreenBytes];
uint8_t BiosDataArea[256];
uint8_t ColourRegisters[256][3];

namespace {

// The DAC's index state: the entry and the component (0 red, 1 green, 2 blue) that the next
// access of port 0x3C9 moves. Reads and writes share it, as on the VGA.
uint8_t DacEntry;
uint8_t DacComponent;

// The retrace status as the program sees it. A read of bit 3 right after a retrace wait finds
// that retrace over; the first read in the display period finds the bit clear; a further read
// lets the host run its clock to the start of the next retrace and finds it set. So a poll loop
// on bit 3 never spins, and the wait-while-set-then-until-set loop ends at the next start.
uint32_t LastRetraceSeen;
bool InRetrace;
bool ClearSeen;
char ReportNote[256];

uint8_t ReadInputStatus() {
  uint32_t now = HostRetraceCount();
  if (now != LastRetraceSeen) {
    // The clock moved on by itself (real time, or a jump while idle): mid display period.
    LastRetraceSeen = now;
    InRetrace = false;
    ClearSeen = false;
  }
  if (InRetrace || !ClearSeen) {
    InRetrace = false;
    ClearSeen = true;
    return 0;
  }
  HostAwaitRetrace(now + 1);
  LastRetraceSeen = HostRetraceCount();
  InRetrace = true;
  ClearSeen = false;
  return InputStatusRetrace;
}

void AdvanceDac() {
  if (++DacComponent == 3) {
    DacComponent = 0;
    ++DacEntry;  // wraps from 255 to 0, as the 8-bit index register does
  }
}

}  // namespace

uint8_t InPort(uint16_t port) {
  switch (port) {
    case PortDacData: {
      uint8_t value = ColourRegisters[DacEntry][DacComponent];
      AdvanceDac();
      return value;
    }
    case PortInputStatus:
      return ReadInputStatus();
    default:
      return 0xFF;
  }
}

void OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case PortDacReadIndex:
    case PortDacWriteIndex:
      DacEntry = value;
      DacComponent = 0;
      break;
    case PortDacData:
      // The DAC keeps 6 bits of each component.
      ColourRegisters[DacEntry][DacComponent] = value & 0x3F;
      AdvanceDac();
      break;
    default:
      break;
  }
}

void MachineLoadDefaultPalette() { std::memcpy(ColourRegisters, DefaultPalette, sizeof ColourRegisters); }

void MachineSetMode13() {
  std::memset(ScreenMemory, 0, sizeof ScreenMemory);
  MachineLoadDefaultPalette();
  DacEntry = 0;
  DacComponent = 0;
  InRetrace = false;
  ClearSeen = false;
  LastRetraceSeen = HostRetraceCount();
}

void MachineReset() {
  DosCloseAll();
  std::memset(ScreenMemory, 0, sizeof ScreenMemory);
  std::memset(BiosDataArea, 0, sizeof BiosDataArea);
  std::memset(ColourRegisters, 0, sizeof ColourRegisters);
  DacEntry = 0;
  DacComponent = 0;
  LastRetraceSeen = 0;
  InRetrace = false;
  ClearSeen = false;
  ReportNote[0] = 0;
}

void MachineNoteReport(const char* lines) {
  std::strncpy(ReportNote, lines, sizeof ReportNote - 1);
  ReportNote[sizeof ReportNote - 1] = 0;
}

const char* MachineReportNote() { return ReportNote; }

void MachineIdle() { HostIdle(); }

void MachineKeyboardAccess() { HostCatchUp(); }

bool MachineHasConsole() { return HostHasConsole(); }

void MachineSetCloseStatus(int status) { HostSetCloseStatus(status); }

[[noreturn]] void MachineExit(int status) {
  DosCloseAll();
  HostExit(status);
}
