// The unit tests' host (see test_host.h).
#include "test_host.h"

#include <cstring>

#include "flow/stores.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/machine.h"

// Stands in for a real clock and keyboard: HostAwaitRetrace advances the retrace count in a loop,
// HostIdle types one queued key or throws, and TestResetMachine clears the state they share from
// one test to the next.
std::deque<uint16_t> TestIdleKeys;
uint32_t TestRetraces;
int TestCloseStatus;
std::vector<uint32_t> TestIdleRetraces;
void (*TestRetraceWatcher)(uint32_t retrace);

uint32_t HostRetraceCount() { return TestRetraces; }

void HostAwaitRetrace(uint32_t retrace) {
  while (TestRetraces < retrace) {
    ++TestRetraces;
    if (TestRetraceWatcher) TestRetraceWatcher(TestRetraces);
  }
}

void HostIdle() {
  // Recorded before the queue is looked at, so an idle point that ends in the throw has its entry
  // too.
  TestIdleRetraces.push_back(TestRetraces);
  if (TestIdleKeys.empty()) throw TestIdleWithoutKeys{};
  MachineTypeKey(TestIdleKeys.front());
  TestIdleKeys.pop_front();
}

void HostCatchUp() {}

[[noreturn]] void HostExit(int status) { throw TestProgramEnded{status}; }

bool HostHasConsole() { return false; }

void HostSetCloseStatus(int status) { TestCloseStatus = status; }

void TestResetMachine() {
  DosCloseAll();
  ResetStores();
  TestIdleKeys.clear();
  TestIdleRetraces.clear();
  TestRetraces = 0;
  TestCloseStatus = 0;
  TestRetraceWatcher = nullptr;
  std::memset(BiosDataArea, 0, sizeof BiosDataArea);
  MachineResetKeyboard();
  MachineSetMode13();
}
