// The restart asked for, and catching up to it.
#include "hosts/session/restart.h"

#include "hosts/session/arrival.h"
#include "machine/machine.h"

namespace {

struct Restart {
  bool Asked = false;
  std::vector<ScriptKey> Keys;
  uint32_t Target = 0;
  bool CatchingUp = false;
  uint32_t CatchUpTarget = 0;
};
Restart Pending;

}  // namespace

void RestartAsk(const std::vector<ScriptKey>& keys, uint32_t target) {
  Pending.Asked = true;
  Pending.Keys = keys;
  Pending.Target = target;
}

bool RestartAsked() { return Pending.Asked; }

void RestartIfAsked() {
  if (Pending.Asked) throw SessionRestart{};
}

void RestartBegin() {
  ArrivalReset();
  RecordRestart();
  if (Pending.Asked) {
    PlaybackKeys.swap(Pending.Keys);
    Pending.Keys.clear();
    Pending.Asked = false;
    Pending.CatchingUp = true;
    Pending.CatchUpTarget = Pending.Target;
  }
  // Script keys due at retrace 0 are in the ring before the program's first poll.
  MachineResetKeyboard();
  KeysEnterRing(0);
}

bool CatchingUp() { return Pending.CatchingUp; }

uint32_t CatchUpTarget() { return Pending.CatchUpTarget; }

void CatchUpEnd() { Pending.CatchingUp = false; }
