// The window host's gamepads, driven through SDL's virtual joystick: hot-plugging, the keys of
// the buttons, the stick's thresholds and a held direction's repeat.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "hosts/window/window.h"

namespace {

std::vector<uint16_t> TypedKeys() {
  KeysEnterRing(0);
  std::vector<uint16_t> words;
  uint16_t word;
  while (MachineTakeKey(&word)) words.push_back(word);
  return words;
}

// Hands SDL's pending controller events to the host, as its event dispatch does.
void Pump() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event)) GamepadEvent(event);
}

class WindowGamepad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    GamepadOpen();
    Attach();
  }
  void TearDown() override {
    Detach();
    SDL_Quit();
  }
  void Attach() {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Pump();  // the host opens the controller on its "added" event
    stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);
    KeysEnterRing(0);  // keys still on their way go too
    MachineResetKeyboard();
  }
  void Detach() {
    if (device < 0) return;
    SDL_JoystickDetachVirtual(device);
    Pump();
    device = -1;
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick, button, down ? SDL_PRESSED : SDL_RELEASED);
    Pump();
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick, axis, value);
    Pump();
  }
  int device = -1;
  SDL_Joystick* stick = nullptr;
};

constexpr uint16_t Up = 72 << 8, Down = 80 << 8, Left = 75 << 8, Right = 77 << 8;

TEST_F(WindowGamepad, EachButtonTypesItsKey) {
  struct Case {
    SDL_GameControllerButton Button;
    uint16_t Word;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, Up},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right},
      {SDL_CONTROLLER_BUTTON_A, 0x1C0D},         {SDL_CONTROLLER_BUTTON_B, 0x011B},
      {SDL_CONTROLLER_BUTTON_X, 0x0C2D},         {SDL_CONTROLLER_BUTTON_Y, 0x0D2B},
      {SDL_CONTROLLER_BUTTON_START, 0x011B},     {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0231},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0332}, {SDL_CONTROLLER_BUTTON_BACK, 0x0433},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x1071},
      // Any other button is a key no screen names, for the screens that take any key.
      {SDL_CONTROLLER_BUTTON_GUIDE, 0x3920},     {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x3920},
      {SDL_CONTROLLER_BUTTON_MISC1, 0x3920},
  };
  for (const Case& c : cases) {
    Button(c.Button, true);
    Button(c.Button, false);
    EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{c.Word}) << "button " << c.Button;
  }
}

TEST_F(WindowGamepad, TheLeftStickPressesAndLetsGoWithHysteresis) {
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 16000);  // under the threshold: nothing
  EXPECT_TRUE(TypedKeys().empty());
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000);  // still pushed: above the lower threshold
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{Right});
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);  // let go, pushed again: a second press
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);  // straight across: right let go, left pushed
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -20000);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the right stick types nothing
  EXPECT_EQ(TypedKeys(), (std::vector<uint16_t>{Right, Left, Up, Down}));
}

TEST_F(WindowGamepad, AHeldDirectionRepeatsUntilLetGo) {
  EXPECT_EQ(GamepadMillisUntilRepeat(), -1);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(GamepadMillisUntilRepeat(), -1) << "buttons other than directions do not repeat";
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  int first = GamepadMillisUntilRepeat();
  EXPECT_GT(first, 0);
  EXPECT_LE(first, 500);
  GamepadRepeat();  // too early: nothing
  SDL_Delay(Uint32(first) + 20);
  GamepadRepeat();
  int next = GamepadMillisUntilRepeat();
  EXPECT_GT(next, 0);
  EXPECT_LE(next, 40);
  SDL_Delay(Uint32(next) + 20);
  GamepadRepeat();
  EXPECT_EQ(TypedKeys(), (std::vector<uint16_t>{0x1C0D, Down, Down, Down}));
  Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_GE(GamepadMillisUntilRepeat(), 0) << "letting go of another button keeps the repeat";
  Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  EXPECT_EQ(GamepadMillisUntilRepeat(), -1);
}

TEST_F(WindowGamepad, AGamepadPluggedOutAndInAgainWorks) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Detach();  // pulled out while a direction is held: the repeat stops
  EXPECT_EQ(GamepadMillisUntilRepeat(), -1);
  EXPECT_EQ(SDL_NumJoysticks(), 0);
  Attach();
  Button(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_EQ(TypedKeys(), std::vector<uint16_t>{0x0D2B});
}

}  // namespace
