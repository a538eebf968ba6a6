// vestrel-replay: the command line, the script, the outputs; then the program itself.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flow/screens.h"
#include "machine/data_folder.h"
#include "machine/machine.h"
#include "system/folders.h"
#include "system/output_file.h"
#include "system/process.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/replay.h"
#include "hosts/session/restart.h"
#include "hosts/session/script.h"

namespace {

// Printed on standard output by --help, and on standard error after the message of each command
// line error, so both show the same text. The limits and defaults in it are plain words, not built
// from the constants the code uses: a change to a default, a range or an exit status has to be
// made here too.
const char UsageText[] =
    "usage: vestrel-replay --keys SCRIPT [--data DIR] [--out DIR] [--gif FILE [--gif-aspect 4:3]]\n"
    "                      [--digests FILE] [--max-retraces N]\n"
    "       vestrel-replay --keys-file FILE [the same options]\n"
    "Runs Vestrel headless, typing the keys of a script.\n"
    "Time is virtual: 70 retraces a second, moved only by the program's retrace waits and\n"
    "the script's delays.\n"
    "\n"
    "  --keys SCRIPT      the script: keys as whitespace-separated tokens\n"
    "  --keys-file FILE   the script, read from FILE\n"
    "  --data DIR         the folder of the game's files; without it the current directory\n"
    "                     if it holds them, else the installed pack (../share/vestrel/data\n"
    "                     beside the program), else a build tree's data folder\n"
    "  --out DIR          writes every frame as DIR/NNNNN.png (from 00001.png) and lists them\n"
    "                     in DIR/frames.tsv; DIR is created if missing\n"
    "  --gif FILE         writes the frames as one animated GIF, each frame shown for its\n"
    "                     time (none under 2 centiseconds: a frame sooner than that after the\n"
    "                     one before takes its place), idle frames and the last for a second\n"
    "  --gif-aspect A     square: 320 x 200, one GIF pixel a screen pixel (default); 4:3:\n"
    "                     320 x 240, rows 1.2 times as tall, as the window shows them\n"
    "  --digests FILE     lists the frames in FILE with a 64-bit digest of each picture, no\n"
    "                     images: FNV-1a over its little-endian 64-bit words in four lanes\n"
    "                     (64000 pixel bytes, then the 768 colour-register bytes; see\n"
    "                     vestrel-formats(5)); FILE - writes them to standard output\n"
    "  --max-retraces N   stops with status 3 once virtual time passes N (default 100000)\n"
    "  --restart-at LIST  starts the program again at each place of LIST (R or R:K, separated\n"
    "                     by commas: retrace R's start, or its Kth idle point or start from 0)\n"
    "                     and brings it back there unseen, with the keys typed so far: the frames are\n"
    "                     those of the run without restarts (a check of the restart that the\n"
    "                     window's save states, rewind and live reload rely on)\n"
    "  --help             shows this text\n"
    "  --version          shows the version\n"
    "\n"
    "Script tokens:\n"
    "  x + 1 Q ...        a printable character other than space (\"@\" alone is the @ key)\n"
    "  Space Enter Esc Tab Backspace Up Down Left Right Home End PgUp PgDn Ins Del F1..F12\n"
    "  KEY*N              the key N times (N from 1 to 10000), each as a key without @\n"
    "  @N                 the next key comes N retraces after the previous one, whether or not\n"
    "                     the program waits for it (@0: at once, typed ahead)\n"
    "A key without @ is typed when the program waits for a key. The replay ends when the\n"
    "script is used up and the program waits for a key.\n"
    "\n"
    "Frames are written at every key wait (idle), at every retrace whose picture differs from\n"
    "the last frame (retrace) and when the program ends (end). A frame's retrace is the count\n"
    "when it was taken: a retrace frame's is the retrace at whose start its picture first\n"
    "shows, an idle or end frame's the retrace the program drew it in. A key without @ is\n"
    "taken in the idle frame's own retrace; the window and the page take a key at the start\n"
    "of the next retrace, so there a span from a typed key is one retrace longer.\n"
    "\n"
    "Exit status: 0 the program ended or the script was used up; 1 a fatal error, no game data\n"
    "found, or an output that could not be written; 2 a bad command line or script (an output\n"
    "that is one of the run's inputs too); 3 --max-retraces passed.\n";

// Ends the run with status 2 and the whole usage text. Because it never returns, the option loop
// can call it in mid-branch and carry on as if the value were good.
[[noreturn]] void CommandLineError(const std::string& message) {
  std::fprintf(stderr, "vestrel-replay: %s\n%s", message.c_str(), UsageText);
  std::exit(2);
}

// Status 2 as well, but without the usage text: for command lines whose form is right while the
// script, an output or this build cannot serve them.
[[noreturn]] void ScriptError(const std::string& message) {
  std::fprintf(stderr, "vestrel-replay: %s\n", message.c_str());
  std::exit(2);
}

// --restart-at's list: R or R:K separated by commas, R a retrace up to 2000000000 and K the
// point at it (from 0, at most 1000000), in any order.
bool ReadRestarts(const std::string& list, std::vector<ReplayRestartPoint>* restarts) {
  // Each pass takes the text from at to the next comma. "120:2,60" gives {120, 2} and {60, 0},
  // which the sort turns into {60, 0}, {120, 2}.
  size_t at = 0;
  for (;;) {
    size_t comma = list.find(',', at);
    // An empty list, two commas in a row or a comma at the end give an empty item, which
    // ReadDecimal refuses, so the whole list is refused.
    std::string item = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    size_t colon = item.find(':');
    ReplayRestartPoint point{0, 0};
    // Without a colon, substr takes the whole item and Point stays 0, the first point at that
    // retrace. A second colon falls into K's text and fails there as a non-digit.
    if (!ReadDecimal(item.substr(0, colon), 2000000000, &point.Retrace) ||
        (colon != std::string::npos && !ReadDecimal(item.substr(colon + 1), 1000000, &point.Point))) {
      return false;
    }
    restarts->push_back(point);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // RestartPoint looks only at the next restart not yet done, so an early one listed behind a
  // later one would be held back until the later one had been taken.
  std::sort(restarts->begin(), restarts->end(), [](const ReplayRestartPoint& a, const ReplayRestartPoint& b) {
    return a.Retrace != b.Retrace ? a.Retrace < b.Retrace : a.Point < b.Point;
  });
  return true;
}

}  // namespace

// Everything that can be refused is checked before the program starts: options, then the script,
// then the data folder, then the outputs. A bad command line or script therefore ends the run
// before FramesOpen is reached.
int main(int argc, char** argv) {
  OpenStandardDescriptors();
  UseUtf8Arguments(&argc, &argv);
  OutputCleanUpOnSignals();
  std::string keys, keysFile, outDir, gifPath, digestsPath, dataDir, gifAspect;
  bool haveKeys = false, haveKeysFile = false, haveOut = false, haveGif = false, haveDigests = false,
       haveMax = false, haveData = false, haveGifAspect = false, haveRestarts = false;
  uint32_t maxRetraces = ReplayDefaultMaxRetraces;
  for (int k = 1; k < argc; ++k) {
    std::string option = argv[k];
    if (option == "--help" || option == "-h") {
      std::fputs(UsageText, stdout);
      return FinishStandardOutput("vestrel-replay", 0);
    }
    if (option == "--version") {
      std::puts("vestrel-replay " VESTREL_VERSION);
      return FinishStandardOutput("vestrel-replay", 0);
    }
    // A value comes either after "=" or as the next argument. The split is at the first "=", so
    // "--out=a=b" names the folder "a=b".
    std::string value;
    size_t equals = option.find('=');
    if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    } else if (option == "--keys" || option == "--keys-file" || option == "--out" || option == "--gif" ||
               option == "--digests" || option == "--max-retraces" || option == "--data" || option == "--gif-aspect" ||
               option == "--restart-at") {
      // The next argument is taken whatever it looks like: "--keys --out" makes "--out" the
      // script.
      if (k + 1 == argc) CommandLineError(option + " needs a value");
      value = argv[++k];
    }
    // Each known option points this at its own flag, so that one check after the chain catches
    // repeats. The two branches that leave it null do not return, so it is set wherever it is
    // read.
    bool* seen = nullptr;
    if (option == "--keys") {
      seen = &haveKeys;
      keys = value;
    } else if (option == "--keys-file") {
      seen = &haveKeysFile;
      keysFile = value;
    } else if (option == "--out") {
      seen = &haveOut;
      outDir = value;
    } else if (option == "--data") {
      seen = &haveData;
      dataDir = value;
    } else if (option == "--gif") {
      seen = &haveGif;
      gifPath = value;
    } else if (option == "--gif-aspect") {
      seen = &haveGifAspect;
      gifAspect = value;
      if (value != "4:3" && value != "square") CommandLineError("--gif-aspect is 4:3 or square, not \"" + value + "\"");
    } else if (option == "--digests") {
      seen = &haveDigests;
      digestsPath = value;
    } else if (option == "--max-retraces") {
      seen = &haveMax;
      if (!ReadDecimal(value, 2000000000, &maxRetraces)) {
        CommandLineError("--max-retraces needs a whole number from 0 to 2000000000, not \"" + value + "\"");
      }
    } else if (option == "--restart-at") {
      seen = &haveRestarts;
      // The points are appended straight to the host's list. A second --restart-at would add to
      // the first, but the check for repeats below ends the run before that list is used.
      if (!ReadRestarts(value, &ReplayRestarts)) {
        CommandLineError("--restart-at needs retraces from 0 to 2000000000 separated by commas, not \"" + value + "\"");
      }
    } else if (option.rfind('-', 0) == 0) {
      CommandLineError("unknown option " + option);
    } else {
      CommandLineError("unexpected argument \"" + option + "\"");
    }
    if (*seen) CommandLineError(option + " is given twice");
    *seen = true;
    // An empty --keys is a valid script with no keys: ParseScript accepts it, and the replay ends
    // at the program's first key wait.
    if (value.empty() && option != "--keys") CommandLineError(option + " needs a value");
  }
  if (!FramesPicturesBuilt && (haveOut || haveGif)) {
    ScriptError(std::string(haveOut ? "--out" : "--gif") +
                " is not in this build: it has no image library to write pictures with (--digests writes the "
                "frames' digests)");
  }
  if (haveGifAspect && !haveGif) CommandLineError("--gif-aspect needs --gif");
  // The flags are equal both when the two options are given and when neither is; haveKeys then
  // tells which message fits.
  if (haveKeys == haveKeysFile) CommandLineError(haveKeys ? "give --keys or --keys-file, not both" : "no keys: give --keys or --keys-file");

  // With --keys-file this starts empty, as it must: ReadScriptFile appends to the text it is
  // given.
  std::string script = keys;
  std::string problem;
  if (haveKeysFile) {
    // No output of the run may replace its script.
    OutputProtectInput(keysFile);
    if (!ReadScriptFile(keysFile, &script, &problem)) ScriptError(problem);
  }
  // The source name is passed only for a file, whose errors then begin with name, line and column;
  // for --keys the token's number has to do.
  if (!ParseScript(script.data(), script.size(), haveKeysFile ? keysFile.c_str() : nullptr, &PlaybackKeys, &problem)) {
    ScriptError(problem);
  }
  ReplayMaxRetraces = maxRetraces;
  // RestartPoint joins the keys typed so far, from TapeUntil, to the script's rest, so the tape is
  // needed only when a restart is asked for.
  TapeWanted = !ReplayRestarts.empty();
  // The outputs are named from the folder the replay was started in, not the data folder.
  for (std::string* path : {&outDir, &gifPath, &digestsPath}) {
    // Made absolute, "-" would name a file in the starting folder. Only --digests gives it this
    // meaning; for --out and --gif it is an ordinary path.
    if (path == &digestsPath && *path == "-") continue;  // standard output
    *path = AbsolutePath(*path);
  }
  if (!EnterDataFolder("vestrel-replay", dataDir)) return 1;
  int failed = 0;
  if (!FramesOpen(outDir, gifPath, gifAspect == "4:3", digestsPath, &problem, &failed)) {
    // A 2 here is a mistake in the command line, such as an output that is also an input; other
    // failures end with status 1.
    if (failed == 2) ScriptError(problem);
    std::fprintf(stderr, "vestrel-replay: %s\n", problem.c_str());
    return 1;
  }

  // A restart unwinds the program to here; the machine, the program and the session start
  // again in that order (restart.h).
  for (;;) {
    try {
      // Sets virtual time and the point counters back to zero, but not the count of restarts done,
      // so a restart already taken is not taken again when the new run reaches its place.
      ReplayBegin();
      // The loop has no exit of its own: a run ends through FinishReplay, which closes the frames
      // and calls std::exit.
      RunProgram();
    } catch (const SessionRestart&) {
      MachineReset();
      ResetProgram();
    }
  }
}
