// The demonstrations' case tables, each run through both harnesses: in-process on the test host
// (animation_demo_test.cpp, walkaround_test.cpp) and as the player sees it through
// vestrel-replay (demos_replay_test.cpp). Keys are written in the replay's script language.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The key words a script of plain keys types ("- +", "Right*3 Down"), repeats counted; a
// script that does not parse throws.
std::vector<uint16_t> ScriptKeyWords(const std::string& script);

// ---- The animation test ----

// Keys typed in the choice phase, and every tile put at the preview (128, 48), oldest first.
struct PreviewCase {
  std::string Keys;
  std::vector<int> Previews;
};
extern const std::vector<PreviewCase> AnimationPreviewCases;
// Keys the choice phase takes and ignores: one key wait each, nothing drawn.
extern const std::vector<std::string> AnimationChoiceIgnoredKeys;

// A key typed while the animation runs, and whether it stops it after the frame that polls it.
struct StopCase {
  std::string Key;
  bool Stops;
};
extern const std::vector<StopCase> AnimationStopCases;
// Keys typed together with the Enter that starts the animation: discarded, none stops it.
extern const std::vector<std::string> AnimationKeysTypedWithEnter;

// ---- The walkaround ----

// Keys typed from the start, and the map position they leave (the view stops at the map edges).
struct WalkCase {
  std::string Keys;
  int X;
  int Y;
};
extern const std::vector<WalkCase> WalkaroundMoveCases;

// Keys typed from the start with character 0, and the character shown at each key wait
// (the start's first).
struct CharacterCase {
  std::string Keys;
  std::vector<int> Seen;
};
extern const std::vector<CharacterCase> WalkaroundCharacterCases;
// Keys the walkaround takes and ignores: one key wait each, nothing moves.
extern const std::vector<std::string> WalkaroundIgnoredKeys;
