// The window host's entry: the command line, the window, the clock, then the program.
#include <cstdio>
#include <cstring>

#include "flow/screens.h"
#include "machine/process.h"
#include "window.h"

namespace {

constexpr const char* Usage =
    "Usage: vestrel\n"
    "Runs the Vestrel demo in a window. Start it from the directory that holds its data files\n"
    "(for the built-in content pack: cd build/data && ../bin/vestrel).\n"
    "\n"
    "Keys: any key on the title and exit screens; 1, 2 and 3 in the main menu; the arrow keys,\n"
    "+ and -, Q, Enter and Esc in the demonstrations. Alt+Enter toggles fullscreen. Closing the\n"
    "window, Ctrl+C or SIGTERM ends the program.\n"
    "Without a display, vestrel-replay runs the game headless from a script of keys.\n";

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(Usage, stdout);
      return FinishStandardOutput("vestrel", 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::puts("vestrel 0.1");
      return FinishStandardOutput("vestrel", 0);
    }
    std::fprintf(stderr, "vestrel: unexpected argument '%s': the program takes none (see vestrel --help)\n", argv[1]);
    return 2;
  }
  if (!VideoOpen()) {
    std::fprintf(stderr, "vestrel: no display to open a window on (%s); vestrel-replay runs the game without one\n",
                 SDL_GetError());
    VideoClose();
    SDL_Quit();
    return 1;
  }
  ClockStart();
  RunProgram();
}
