// The window host's options table and the reader that goes by it.
#include "window_options.h"

#include "settings.h"
#include "system/folders.h"

// Empty can stand for "not given" in these strings because ReadWindowOptions refuses an empty
// value, and --help and --version store their row's "yes".
std::string OptionData;
std::string OptionHelp;
std::string OptionVersion;
std::string OptionRecord;
std::string OptionKeys;
std::string OptionKeysFile;
std::string OptionResume;
// Kept apart from Settings because main parses the command line before it reads the settings file;
// values put straight into Settings could be overwritten by the file. Repeats stay in the list,
// and the later one wins when they are applied in order.
std::vector<std::pair<std::string, std::string>> OptionSettings;

// Each row names either a Setting or a Target, and the reader relies on it: without a Setting it
// writes through Target unchecked. A row without an Argument must have a Value, since that pointer
// is copied into a std::string. A new row needs no other change to be parsed and listed by --help.
const WindowOption WindowOptions[] = {
    {"--data", "DIR", nullptr, nullptr, &OptionData, true,
     "the folder of the game's files (default: the current folder if it\n"
     "holds them, else the installed pack, ../share/vestrel/data)"},
    {"--fullscreen", nullptr, "fullscreen", "yes", nullptr, false, "starts in desktop fullscreen"},
    {"--window", nullptr, "fullscreen", "no", nullptr, false, "starts in a window"},
    {"--scale", "fit|integer", "scale", nullptr, nullptr, false,
     "fit: sharp whole steps, then a smooth fit to the window (default);\n"
     "integer: whole steps only, the largest that fits, black around it"},
    {"--aspect", "4:3|square", "aspect", nullptr, nullptr, false,
     "4:3: the original's shape, rows 1.2 times as tall as wide (default);\n"
     "square: square pixels, 16:10"},
    {"--renderer", "auto|gpu|software", "renderer", nullptr, nullptr, false,
     "software: the window scales the picture itself and hands the display\n"
     "its pixels (cheap where nothing draws on a GPU); gpu: SDL's renderer\n"
     "scales it; auto (default): software where SDL's renderer is a\n"
     "software one (SDL's own, or OpenGL on llvmpipe, softpipe, swrast),\n"
     "else gpu. The game says which one runs on stderr at the start"},
    {"--watch", nullptr, "watch", "yes", nullptr, false,
     "watches the data folder: when a data file changes, the game starts\n"
     "again on the new files and runs unseen to the same moment with the\n"
     "same keys, so an edited tile or map cell shows at once; a file that\n"
     "does not load leaves the game as it was (a notice names it)"},
    {"--record", "FILE", nullptr, nullptr, &OptionRecord, true,
     "writes the session's keys into FILE as they come, as a script for\n"
     "vestrel-replay --keys-file or vestrel --keys-file"},
    {"--keys", "SCRIPT", nullptr, nullptr, &OptionKeys, false,
     "plays a script of keys (the language of vestrel-replay) at its own\n"
     "pace; the keyboard and gamepads count again once it is used up"},
    {"--keys-file", "FILE", nullptr, nullptr, &OptionKeysFile, true, "the same, with the script read from FILE"},
    {"--resume", "FILE", nullptr, nullptr, &OptionResume, true,
     "starts at a saved state (Alt+F5), or at the end of any script of\n"
     "keys (a recording): the game runs there unseen, then goes on"},
    {"--help", nullptr, nullptr, "yes", &OptionHelp, false, "shows this text"},
    {"--version", nullptr, nullptr, "yes", &OptionVersion, false, "shows the version"},
};
// Counted here because the header declares the array without a size, so sizeof works only where
// the rows are visible.
const size_t WindowOptionCount = sizeof WindowOptions / sizeof WindowOptions[0];

namespace {

// Names match whole and by case, with no abbreviations: "--scal" finds nothing. The result points
// into the static table, so it stays valid for the whole run.
const WindowOption* FindOption(const std::string& name) {
  for (const WindowOption& option : WindowOptions)
    if (name == option.Name) return &option;
  return nullptr;
}

}  // namespace

// Each pass settles one option: split the word, find its row, get the value, then check and store
// it. The first problem ends the reading, and what earlier words stored stays stored, so a caller
// should not go on after false.
bool ReadWindowOptions(int argc, char** argv, std::string* problem) {
  for (int k = 1; k < argc; ++k) {
    std::string word = argv[k];
    std::string name = word, value;
    // The first "=" divides name from value, so a value may hold more of them: "--data=/a=b" gives
    // "--data" and "/a=b".
    size_t equals = word.find('=');
    bool inlineValue = word.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inlineValue) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    const WindowOption* option = FindOption(name);
    // "--foo=1" is reported as unknown option --foo, without its value; a word with no leading
    // dash is quoted whole as a stray argument.
    if (!option) {
      *problem = word.rfind('-', 0) == 0 ? "unknown option " + name : "unexpected argument '" + word + "'";
      return false;
    }
    if (option->Argument) {
      if (!inlineValue) {
        if (k + 1 == argc) {
          *problem = name + " needs a value (" + option->Argument + ")";
          return false;
        }
        // The next word is the value whatever it looks like, even with leading dashes: "--keys
        // --window" takes "--window" as the script. Advancing k keeps that word from being read
        // again as an option.
        value = argv[++k];
      }
      // Catches both "--data=" and a quoted empty word; stored, either would look like an option
      // never given.
      if (value.empty()) {
        *problem = name + " needs a value (" + option->Argument + ")";
        return false;
      }
    } else if (inlineValue) {
      *problem = name + " takes no value";
      return false;
    } else {
      value = option->Value;
    }
    if (option->Path) {
      // "~" as the shell would have it (it does not in --name=~/...), relative from here.
      value = AbsolutePath(ExpandHome(value));
    }
    if (option->Setting) {
      // The value is tried on a scratch object, so a bad one is refused here under its option's
      // name while the real Settings stay untouched.
      WindowSettings check;
      std::string why;
      if (!SetSetting(&check, option->Setting, value, &why)) {
        *problem = name;
        *problem += ": " + why;
        return false;
      }
      OptionSettings.emplace_back(option->Setting, value);
    } else {
      *option->Target = value;
    }
  }
  return true;
}

// Must run after the settings file is read, or the file's values would win over the options. With
// "--fullscreen --window" the setting becomes yes, then no, and the game starts in a window.
void ApplyOptionSettings() {
  std::string ignored;
  // The message is dropped because each pair already passed SetSetting in ReadWindowOptions.
  for (const auto& [key, value] : OptionSettings) SetSetting(&Settings, key, value, &ignored);
}

// Lays the options out in two columns, with the help text starting after 24 characters.
std::string WindowUsage() {
  std::string text =
      "Usage: vestrel [OPTION]...\n"
      "Runs the Vestrel demo in a window.\n"
      "\n";
  for (const WindowOption& option : WindowOptions) {
    std::string head = std::string("  ") + option.Name + (option.Argument ? std::string(" ") + option.Argument : "");
    std::string help = option.Help;
    std::string indent(24, ' ');
    // Indents every continuation line of the help. The step of 25 passes the newline and the 24
    // spaces just inserted: a newline at 10 puts spaces at 11 to 34, and the search resumes at 35.
    for (size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += indent.size() + 1)
      help.insert(at + 1, indent);
    text += head;
    // "  --scale fit|integer" is 21 long and gets 3 spaces; "  --renderer auto|gpu|software" is
    // 30, so its help starts on the next line. A head of exactly 24 also breaks, as no space would
    // be left between the columns.
    text += head.size() < 24 ? std::string(24 - head.size(), ' ') : "\n" + indent;
    text += help + "\n";
  }
  // Unlike the options, this part is fixed text: a change to the keys, the settings or main's exit
  // statuses has to be made here by hand too.
  text +=
      "\n"
      "Keys: any key on the title and exit screens; 1, 2 and 3 in the main menu; the arrow keys,\n"
      "+ and -, Q, Enter and Esc in the demonstrations. A click of the mouse is Space.\n"
      "Keys of the window, which the game never sees (Alt is either Alt, with or without Ctrl;\n"
      "a Right Alt that the layout makes AltGr types its characters):\n"
      "  Alt+Enter             fullscreen or a window\n"
      "  Alt+S                 scale: fit or integer\n"
      "  Alt+A                 aspect: 4:3 or square\n"
      "  PrintScreen, Alt+F12  a screenshot: vestrel-DATE-TIME.png (320 x 200, the game's\n"
      "                        palette) and -4x3.png (1600 x 1200) in the screenshots folder\n"
      "                        (setting screenshots, else $XDG_PICTURES_DIR/Vestrel, else\n"
      "                        ~/Pictures/Vestrel)\n"
      "  Alt+F5                saves the session so far as a state, vestrel-DATE-TIME.state\n"
      "                        in $XDG_DATA_HOME/vestrel/states (default\n"
      "                        ~/.local/share/vestrel/states): a script of keys that\n"
      "                        vestrel-replay --keys-file and vestrel --resume take\n"
      "  Alt+F9                loads the newest state there: the game shows again exactly\n"
      "                        what it showed when the state was saved\n"
      "  Alt+Backspace         goes back 5 seconds; the keys after that moment are forgotten\n"
      "Gamepads: D-pad and left stick the arrow keys (held, they repeat), A Enter, B and Start\n"
      "Esc, X -, Y +, the left and right shoulders 1 and 2, Back 3, the right stick's press Q,\n"
      "any other button Space.\n"
      "Closing the window, Ctrl+C or SIGTERM ends the program.\n"
      "\n"
      "Settings: " + std::string("$XDG_CONFIG_HOME/vestrel/vestrel.conf (default ~/.config/vestrel/vestrel.conf),\n") +
      "lines KEY = VALUE of fullscreen (yes|no), scale, aspect, renderer, screenshots (a folder),\n"
      "watch (yes|no),\n"
      "and the window's last width, height, x and y, written back when the game ends. Options\n"
      "beat it.\n"
      "\n"
      "Exit status: 0 the program ended; 1 a fatal error, no game data or no display;\n"
      "2 a bad command line.\n"
      "Without a display, vestrel-replay runs the game headless from a script of keys.\n";
  return text;
}
