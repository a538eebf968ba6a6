// The demonstrations' case tables that both harnesses run (see demo_cases.h).
#include "demo_cases.h"

#include <stdexcept>

#include "hosts/session/script.h"

// The replay tests add this list's size to the idle frames they expect, so one entry must stand
// for one key press: "Right*3 Down*2 Left" has to give six words.
std::vector<uint16_t> ScriptKeyWords(const std::string& script) {
  std::vector<ScriptKey> keys;
  std::string error;
  if (!ParseScript(script.data(), script.size(), nullptr, &keys, &error)) throw std::invalid_argument(error);
  std::vector<uint16_t> words;
  for (const ScriptKey& key : keys) {
    // A delay such as the one in "@100 Esc" has no place in a plain list of words, so it is
    // refused instead of dropped.
    if (key.Timed) throw std::invalid_argument("a timed key in a script of plain keys: " + script);
    words.push_back(key.KeyWord);
  }
  return words;
}

namespace {

// Tile 1 is shown first, 176 presses lead on to 177, and one more returns to 1: 178 entries for
// 177 keys.
std::vector<int> UpAndOverTheTop() {
  std::vector<int> tiles;
  for (int tile = 1; tile <= 177; ++tile) tiles.push_back(tile);
  tiles.push_back(1);
  return tiles;
}

}  // namespace

// The full history is listed because a tile with holes lets earlier ones show: after "+", tile 1
// is still visible through tile 2.
const std::vector<PreviewCase> AnimationPreviewCases = {
    {"", {1}},
    {"+", {1, 2}},
    {"=", {1, 2}},
    {"-", {1, 177}},
    {"_", {1, 177}},
    {"- +", {1, 177, 1}},
    {"- = -", {1, 177, 1, 177}},
    {"- -", {1, 177, 176}},
    {"- - _", {1, 177, 176, 175}},
    {"+ + -", {1, 2, 3, 2}},
    {"+*176 +", UpAndOverTheTop()},  // 177 wraps to 1
    {"x 1 A b", {1}},                // other keys put no tile
};

// Each entry must be a single key press, since the replay test pairs entry k with idle frame k +
// 4.
const std::vector<std::string> AnimationChoiceIgnoredKeys = {"a", "Up", "Left", "F1", "Space", "Esc", "Tab", "1", "4", "Backspace"};

const std::vector<StopCase> AnimationStopCases = {
    {"Esc", true}, {"Q", true},      {"q", true},  {"x", false},
    {"Enter", false}, {"Up", false}, {"+", false}, {"Space", false},
};

const std::vector<std::string> AnimationKeysTypedWithEnter = {"x", "a", "Esc", "q"};

// The view spans columns X - 9 to X + 10 and rows Y - 6 to Y + 5, so X stays within 9 to 246 and Y
// within 6 to 251 to keep it on cells 0 to 256.
const std::vector<WalkCase> WalkaroundMoveCases = {
    {"", 84, 77},
    {"Right", 85, 77},
    {"Left", 83, 77},
    {"Up", 84, 76},
    {"Down", 84, 78},
    {"Right*3 Down*2 Left", 86, 79},
    {"Left*75", 9, 77},
    {"Left*80", 9, 77},
    {"Right*162", 246, 77},
    {"Right*170", 246, 77},
    {"Up*71", 84, 6},
    {"Up*80", 84, 6},
    {"Down*174", 84, 251},
    {"Down*180", 84, 251},
    {"Left*76 Up*72 Left Up", 9, 6},  // a corner holds against keys into both edges
    {"Right*163 Down*175 Right Down", 246, 251},
};

// Seen holds one entry more than there are key presses, because the first belongs to the wait
// before any key.
const std::vector<CharacterCase> WalkaroundCharacterCases = {
    {"+", {0, 1}},
    {"=", {0, 1}},
    {"+ + + +", {0, 1, 2, 3, 0}},
    {"= = = =", {0, 1, 2, 3, 0}},
    {"-", {0, 3}},
    {"_", {0, 3}},
    {"- - - -", {0, 3, 2, 1, 0}},
    {"+ -", {0, 1, 0}},
    {"= _ =", {0, 1, 0, 1}},
    {"_ - _ +", {0, 3, 2, 1, 2}},
    {"+*9", {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}},
};

const std::vector<std::string> WalkaroundIgnoredKeys = {"a", "x", "Q", "q", "Enter", "Space", "Home", "F1", "PgDn", "1", "Tab"};
