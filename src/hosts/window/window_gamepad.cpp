// The window host's gamepads, through SDL's game controller interface and hot-plugged: the
// D-pad and the left stick type the arrow keys (a held direction repeats as a held key does),
// the buttons type the keys the screens want.
#include <cstdint>

#include "window.h"

namespace {

// A pressed direction repeats after this, then at this rate, as a keyboard's repeat does.
constexpr Uint64 RepeatDelayMillis = 500;
constexpr Uint64 RepeatEveryMillis = 40;
// The stick counts as pushed beyond the first threshold and as let go below the second, so
// that a stick resting near the edge does not flicker.
constexpr Sint16 StickPushed = 16384;
constexpr Sint16 StickLetGo = 8192;

struct ButtonKey {
  SDL_GameControllerButton Button;
  const char* Key;  // the key it types, as the key script names it (hosts/session/keys.h)
};

// The menu asks for 1, 2 or 3: the shoulders and Back give them, in the menu's order. The
// right stick's press gives Q, the only way back from choosing the animation's tile.
// Every other button gives Space, a key no screen names, so only the screens that wait for any
// key take it.
constexpr ButtonKey ButtonKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
    {SDL_CONTROLLER_BUTTON_A, "Enter"},          {SDL_CONTROLLER_BUTTON_B, "Esc"},
    {SDL_CONTROLLER_BUTTON_X, "-"},              {SDL_CONTROLLER_BUTTON_Y, "+"},
    {SDL_CONTROLLER_BUTTON_START, "Esc"},        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "1"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "2"}, {SDL_CONTROLLER_BUTTON_BACK, "3"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "q"},
};

uint16_t WordOf(const char* key) {
  uint16_t word = 0;
  ScriptKeyWord(key, &word);
  return word;
}

// The held direction that repeats: the one pressed last, as on a keyboard. Source tells the
// D-pad button or stick half that holds it, so only its release stops the repeat.
int RepeatSource = -1;
uint16_t RepeatWord;
Uint64 RepeatDue;

// Stick halves as sources after the buttons: 0 left, 1 right, 2 up, 3 down.
constexpr int StickSource = SDL_CONTROLLER_BUTTON_MAX;
// Which halves of the left stick are pushed (one set for all gamepads).
bool StickHeld[4];

bool IsDirection(uint16_t word) {
  return word == WordOf("Up") || word == WordOf("Down") || word == WordOf("Left") || word == WordOf("Right");
}

void Press(int source, uint16_t word) {
  KeyArrives(word);
  if (!IsDirection(word)) return;
  RepeatSource = source;
  RepeatWord = word;
  RepeatDue = SDL_GetTicks64() + RepeatDelayMillis;
}

void Release(int source) {
  if (source == RepeatSource) RepeatSource = -1;
}

uint16_t ButtonWord(int button) {
  for (const ButtonKey& entry : ButtonKeys)
    if (entry.Button == button) return WordOf(entry.Key);
  return WordOf("Space");
}

void StickHalf(int half, bool pushed, uint16_t word) {
  if (pushed == StickHeld[half]) return;
  StickHeld[half] = pushed;
  if (pushed) {
    Press(StickSource + half, word);
  } else {
    Release(StickSource + half);
  }
}

void StickAxis(bool vertical, Sint16 value) {
  int low = vertical ? 2 : 0;
  // Pushed past the threshold, held until back under the lower one.
  bool lowPushed = value < -StickPushed || (StickHeld[low] && value < -StickLetGo);
  bool highPushed = value > StickPushed || (StickHeld[low + 1] && value > StickLetGo);
  StickHalf(low, lowPushed, WordOf(vertical ? "Up" : "Left"));
  StickHalf(low + 1, highPushed, WordOf(vertical ? "Down" : "Right"));
}

}  // namespace

void GamepadOpen() {
  // Without the subsystem the game plays with the keyboard only; nothing to report.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamepadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      SDL_GameControllerOpen(event.cdevice.which);  // closed with SDL_Quit, or when removed
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(event.cdevice.which))
        SDL_GameControllerClose(pad);
      RepeatSource = -1;
      for (bool& held : StickHeld) held = false;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      Press(event.cbutton.button, ButtonWord(event.cbutton.button));
      break;
    case SDL_CONTROLLERBUTTONUP:
      Release(event.cbutton.button);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) StickAxis(false, event.caxis.value);
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) StickAxis(true, event.caxis.value);
      break;
    default:
      break;
  }
}

int GamepadMillisUntilRepeat() {
  if (RepeatSource < 0) return -1;
  Uint64 now = SDL_GetTicks64();
  return RepeatDue <= now ? 0 : int(RepeatDue - now);
}

void GamepadRepeat() {
  if (RepeatSource < 0) return;
  Uint64 now = SDL_GetTicks64();
  if (now < RepeatDue) return;
  KeyArrives(RepeatWord);
  // Repeats missed while the program was busy are not made up, as a keyboard's are not.
  RepeatDue = now + RepeatEveryMillis;
}
