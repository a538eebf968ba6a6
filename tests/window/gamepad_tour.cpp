// The whole program in the window host, played with SDL's virtual gamepad through every screen
// while the session is recorded: title, menu, animation test, walkaround, exit screen.
// Usage: vestrel-gamepad-tour RECORD_FILE (from the data folder, with a display).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "flow/screens.h"
#include "machine/machine.h"
#include "hosts/window/window.h"

namespace {

struct Step {
  double WaitSeconds;  // before the button goes down; generous, for a slow machine
  SDL_GameControllerButton Button;
  double HoldSeconds;
};

// Waits are long enough for each screen to be waiting for its key: a key typed during a fade
// or a redraw would be dropped by the key wait's first poll.
constexpr Step Tour[] = {
    {1.5, SDL_CONTROLLER_BUTTON_A, 0.05},             // title: Enter
    {3.0, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0.05},  // menu: 1, the animation test
    {2.5, SDL_CONTROLLER_BUTTON_Y, 0.05},             // +, the next background
    {1.0, SDL_CONTROLLER_BUTTON_X, 0.05},             // -, back again
    {1.0, SDL_CONTROLLER_BUTTON_A, 0.05},             // Enter: the animation runs
    {1.5, SDL_CONTROLLER_BUTTON_B, 0.05},             // Esc stops it: the menu
    {3.0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0.05}, // 2, the walkaround
    {3.0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1.0},     // held: it repeats
    {1.5, SDL_CONTROLLER_BUTTON_START, 0.05},         // Esc: the menu
    {3.0, SDL_CONTROLLER_BUTTON_BACK, 0.05},          // 3, the exit screen
    {3.0, SDL_CONTROLLER_BUTTON_GUIDE, 0.05},         // any key ends the program
};

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Plays the tour on the virtual gamepad; SDL's joystick calls lock for themselves.
void PlayTour(SDL_JoystickID id) {
  SDL_Joystick* stick = nullptr;
  while (!(stick = SDL_JoystickFromInstanceID(id))) Sleep(0.01);  // opened by the host
  for (const Step& step : Tour) {
    Sleep(step.WaitSeconds);
    SDL_JoystickSetVirtualButton(stick, step.Button, SDL_PRESSED);
    Sleep(step.HoldSeconds);
    SDL_JoystickSetVirtualButton(stick, step.Button, SDL_RELEASED);
    if (step.Button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) {
      // In the walkaround, the stick too: down and back.
      Sleep(3.0);
      SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
      Sleep(0.05);
      SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vestrel-gamepad-tour RECORD_FILE\n");
    return 2;
  }
  std::string problem;
  if (!RecordOpen(argv[1], &problem)) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 2;
  }
  if (!VideoOpen()) {
    std::fprintf(stderr, "no display: %s\n", SDL_GetError());
    return 77;
  }
  GamepadOpen();
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) {
    std::fprintf(stderr, "no virtual gamepad: %s\n", SDL_GetError());
    return 1;
  }
  std::thread(PlayTour, SDL_JoystickGetDeviceInstanceID(device)).detach();
  ClockStart();
  MachineResetKeyboard();
  RunProgram();
}
