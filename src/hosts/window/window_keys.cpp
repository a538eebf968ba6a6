// The window host's keys on their way into the keyboard ring: keys from the keyboard and the
// gamepads wait for the start of the next retrace, the keys of a played-back script come at
// their retraces, and every key that enters the ring is recorded.
#include <vector>

#include "machine/machine.h"
#include "window.h"

std::vector<ScriptKey> PlaybackKeys;

namespace {

// Keys that arrived since the last retrace began. The ring holds 15 keys and nothing takes
// one out before they enter, so a 16th would be dropped there in any case.
constexpr size_t MaxArrived = 15;
std::vector<uint16_t> Arrived;

size_t PlaybackNext;
// When the last script key entered the ring: an @N key comes N retraces after it.
uint64_t PlaybackLastAt;

bool PlaybackOver() { return PlaybackNext >= PlaybackKeys.size(); }

// A key typed into a full ring is dropped, as the BIOS does; it is recorded all the same, so
// that its replay finds the ring as full and drops it too.
void EnterKey(uint16_t word, uint32_t retrace) {
  MachineTypeKey(word);
  RecordKey(word, retrace);
}

void EnterScriptKey(uint32_t retrace) {
  EnterKey(PlaybackKeys[PlaybackNext].KeyWord, retrace);
  PlaybackLastAt = retrace;
  ++PlaybackNext;
}

// The script's @N keys due by `retrace`, each at its own retrace; a key without @ stops them.
void EnterDueScriptKeys(uint32_t retrace) {
  while (!PlaybackOver() && PlaybackKeys[PlaybackNext].Timed &&
         PlaybackLastAt + PlaybackKeys[PlaybackNext].Delay <= retrace) {
    EnterScriptKey(uint32_t(PlaybackLastAt + PlaybackKeys[PlaybackNext].Delay));
  }
}

}  // namespace

void KeyArrives(uint16_t word) {
  // While a session plays back, the player's keys would put it out of step: they count again
  // once its script is used up.
  if (!PlaybackOver()) return;
  if (Arrived.size() < MaxArrived) Arrived.push_back(word);
}

bool KeysArrived() { return !Arrived.empty(); }

void KeysEnterRing(uint32_t retrace) {
  EnterDueScriptKeys(retrace);
  for (uint16_t word : Arrived) EnterKey(word, retrace);
  Arrived.clear();
}

bool PlaybackAtIdle(uint32_t now, uint32_t* due) {
  if (PlaybackOver()) return false;
  ScriptKey& key = PlaybackKeys[PlaybackNext];
  if (!key.Timed) {
    // A key without @ comes at the start of the next retrace, as a key typed at the keyboard
    // while the program waits; so its recording, a key timed at that retrace, replays the same.
    key.Timed = true;
    key.Delay = uint32_t(now + 1 - PlaybackLastAt);
  }
  uint64_t at = PlaybackLastAt + key.Delay;
  *due = at > UINT32_MAX ? UINT32_MAX : uint32_t(at);
  return true;
}
