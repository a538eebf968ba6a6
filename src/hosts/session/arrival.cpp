// The keys that arrived since the last retrace began, the script played back, and how both
// enter the keyboard ring.
#include "hosts/session/arrival.h"

#include "machine/machine.h"

std::vector<ScriptKey> PlaybackKeys;

namespace {

// Keys that arrived since the last retrace began. The ring holds 15 keys and nothing takes
// one out before they enter, so a 16th would be dropped there in any case.
constexpr size_t MaxArrived = 15;
std::vector<uint16_t> Arrived;

size_t PlaybackNext;
// When the last script key entered the ring: an @N key comes N retraces after it.
uint64_t PlaybackLastAt;

// A key typed into a full ring is dropped, as the BIOS does; it is recorded all the same, so
// that its replay finds the ring as full and drops it too.
void EnterKey(uint16_t word, uint32_t retrace) {
  MachineTypeKey(word);
  RecordKey(word, retrace);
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
  PlaybackTypeDue(retrace);
  for (uint16_t word : Arrived) EnterKey(word, retrace);
  Arrived.clear();
}

bool PlaybackOver() { return PlaybackNext >= PlaybackKeys.size(); }

uint64_t PlaybackNextDue(uint32_t untimedAt) {
  ScriptKey& key = PlaybackKeys[PlaybackNext];
  if (!key.Timed) {
    key.Timed = true;
    key.Delay = uint32_t(untimedAt - PlaybackLastAt);
  }
  return PlaybackLastAt + key.Delay;
}

void PlaybackTypeNext(uint32_t retrace) {
  EnterKey(PlaybackKeys[PlaybackNext].KeyWord, retrace);
  PlaybackLastAt = retrace;
  ++PlaybackNext;
}

void PlaybackTypeDue(uint32_t retrace) {
  while (!PlaybackOver() && PlaybackKeys[PlaybackNext].Timed &&
         PlaybackLastAt + PlaybackKeys[PlaybackNext].Delay <= retrace) {
    PlaybackTypeNext(uint32_t(PlaybackLastAt + PlaybackKeys[PlaybackNext].Delay));
  }
}
