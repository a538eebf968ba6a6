// The window host's entry: the command line, the window, the clock, then the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "flow/screens.h"
#include "machine/machine.h"
#include "window.h"

namespace {

constexpr const char* Usage =
    "Usage: vestrel [--record FILE] [--keys SCRIPT | --keys-file FILE]\n"
    "Runs the Vestrel demo in a window. Start it from the directory that holds its data files\n"
    "(for the built-in content pack: cd build/data && ../bin/vestrel).\n"
    "\n"
    "  --record FILE      writes the keys of the session into FILE as they are typed, as a\n"
    "                     script for vestrel-replay --keys-file or vestrel --keys-file\n"
    "  --keys SCRIPT      plays a script of keys (the language of vestrel-replay) at its real\n"
    "                     pace; the keyboard counts again once it is used up\n"
    "  --keys-file FILE   the same, with the script read from FILE\n"
    "  --help, --version  this text, the version\n"
    "\n"
    "Keys: any key on the title and exit screens; 1, 2 and 3 in the main menu; the arrow keys,\n"
    "+ and -, Q, Enter and Esc in the demonstrations. Alt+Enter toggles fullscreen. PrintScreen\n"
    "or F12 saves a screenshot (320 x 200 and a 1600 x 1200 4:3 copy) in $XDG_PICTURES_DIR/Vestrel\n"
    "or ~/Pictures/Vestrel. Closing the window, Ctrl+C or SIGTERM ends the program.\n"
    "Gamepads: D-pad and left stick the arrow keys, A Enter, B and Start Esc, X -, Y +,\n"
    "the shoulders 1 and 2, Back 3, any other button Space.\n"
    "Without a display, vestrel-replay runs the game headless from a script of keys.\n";

[[noreturn]] void CommandLineError(const std::string& message) {
  std::fprintf(stderr, "vestrel: %s (see vestrel --help)\n", message.c_str());
  std::exit(2);
}

struct Options {
  std::string Record, Keys, KeysFile;
  bool HaveRecord = false, HaveKeys = false, HaveKeysFile = false;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int k = 1; k < argc; ++k) {
    std::string option = argv[k];
    if (option == "--help") {
      std::fputs(Usage, stdout);
      std::exit(0);
    }
    if (option == "--version") {
      std::puts("vestrel 0.1");
      std::exit(0);
    }
    std::string* value = nullptr;
    bool* seen = nullptr;
    if (option == "--record") {
      value = &options.Record, seen = &options.HaveRecord;
    } else if (option == "--keys") {
      value = &options.Keys, seen = &options.HaveKeys;
    } else if (option == "--keys-file") {
      value = &options.KeysFile, seen = &options.HaveKeysFile;
    } else if (option.rfind('-', 0) == 0) {
      CommandLineError("unknown option '" + option + "'");
    } else {
      CommandLineError("unexpected argument '" + option + "'");
    }
    if (*seen) CommandLineError(option + " is given twice");
    if (k + 1 == argc) CommandLineError(option + " needs a value");
    *value = argv[++k];
    *seen = true;
  }
  if (options.HaveKeys && options.HaveKeysFile) CommandLineError("give --keys or --keys-file, not both");
  if (options.HaveRecord && options.Record.empty()) CommandLineError("--record needs a file name");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  std::string problem;
  if (options.HaveKeys || options.HaveKeysFile) {
    std::string script = options.Keys;
    const char* source = options.HaveKeysFile ? options.KeysFile.c_str() : nullptr;
    if ((options.HaveKeysFile && !ReadScriptFile(options.KeysFile, &script, &problem)) ||
        !ParseScript(script.data(), script.size(), source, &PlaybackKeys, &problem)) {
      std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
      return 2;
    }
  }
  if (options.HaveRecord && !RecordOpen(options.Record.c_str(), &problem)) {
    std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
    return 1;
  }
  if (!VideoOpen()) {
    std::fprintf(stderr, "vestrel: no display to open a window on (%s); vestrel-replay runs the game without one\n",
                 SDL_GetError());
    VideoClose();
    SDL_Quit();
    return 1;
  }
  GamepadOpen();
  ClockStart();
  // Script keys due at retrace 0 are in the ring before the program's first poll.
  MachineResetKeyboard();
  KeysEnterRing(0);
  RunProgram();
}
