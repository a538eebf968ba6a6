// The keys that arrived since the last retrace began, the script played back, the session's
// tape, and how keys enter the keyboard ring.
#include "hosts/session/arrival.h"

#include <algorithm>

#include "machine/machine.h"

std::vector<ScriptKey> PlaybackKeys;
std::vector<TapeKey> SessionTape;
bool TapeWanted = true;

namespace {

// Keys that arrived since the last retrace began. The ring holds 15 keys and nothing takes
// one out before they enter, so a 16th would be dropped there in any case.
constexpr size_t MaxArrived = 15;

// The state of the keys' way in, in one place so that a restart can put it back.
struct KeysOnTheirWay {
  std::vector<uint16_t> Arrived;
  // The script's next key, and when the key before it entered: an @N key comes N retraces after.
  size_t PlaybackNext = 0;
  uint64_t PlaybackLastAt = 0;
  // The next key is one without @ whose retrace has been fixed (PlaybackNextDue): NextDue.
  bool NextFixed = false;
  uint64_t NextDue = 0;
};
KeysOnTheirWay Way;

// A key typed into a full ring is dropped, as the BIOS does; it is taped and recorded all the
// same, so that its replay finds the ring as full and drops it too.
void EnterKey(uint16_t word, uint32_t retrace, bool atIdle) {
  MachineTypeKey(word);
  if (TapeWanted) SessionTape.push_back(TapeKey{word, retrace, atIdle});
  RecordKey(word, retrace);
}

bool NextTimed() { return PlaybackKeys[Way.PlaybackNext].Timed || Way.NextFixed; }

void TypeNext(uint32_t retrace, bool atIdle) {
  EnterKey(PlaybackKeys[Way.PlaybackNext].KeyWord, retrace, atIdle);
  Way.PlaybackLastAt = retrace;
  Way.NextFixed = false;
  ++Way.PlaybackNext;
}

}  // namespace

void KeyArrives(uint16_t word) {
  // While a session plays back, the player's keys would put it out of step: they count again
  // once its script is used up.
  if (!PlaybackOver()) return;
  if (Way.Arrived.size() < MaxArrived) Way.Arrived.push_back(word);
}

bool KeysArrived() { return !Way.Arrived.empty(); }

void KeysEnterRing(uint32_t retrace) {
  PlaybackTypeDue(retrace);
  for (uint16_t word : Way.Arrived) EnterKey(word, retrace, false);
  Way.Arrived.clear();
}

bool PlaybackOver() { return Way.PlaybackNext >= PlaybackKeys.size(); }

uint64_t PlaybackNextDue(uint32_t untimedAt) {
  const ScriptKey& key = PlaybackKeys[Way.PlaybackNext];
  if (key.Timed) return Way.PlaybackLastAt + key.Delay;
  if (!Way.NextFixed) {
    Way.NextFixed = true;
    Way.NextDue = untimedAt;
  }
  return Way.NextDue;
}

void PlaybackTypeNext(uint32_t retrace) { TypeNext(retrace, !PlaybackKeys[Way.PlaybackNext].Timed); }

void PlaybackTypeDue(uint32_t retrace) {
  while (!PlaybackOver() && NextTimed()) {
    uint64_t due = PlaybackNextDue(retrace);
    if (due > retrace) break;
    TypeNext(uint32_t(due), false);
  }
}

std::vector<ScriptKey> PlaybackRest() {
  return std::vector<ScriptKey>(PlaybackKeys.begin() + long(std::min(Way.PlaybackNext, PlaybackKeys.size())),
                                PlaybackKeys.end());
}

std::vector<ScriptKey> TapeUntil(uint32_t retrace) {
  std::vector<ScriptKey> keys;
  uint32_t last = 0;
  for (const TapeKey& key : SessionTape) {
    if (key.Retrace > retrace) break;
    keys.push_back(ScriptKey{key.KeyWord, !key.AtIdle, key.AtIdle ? 0 : key.Retrace - last});
    last = key.Retrace;
  }
  return keys;
}

void ArrivalReset() {
  Way = KeysOnTheirWay{};
  SessionTape.clear();
}
