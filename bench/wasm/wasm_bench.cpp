// vestrel-bench for WebAssembly (node or a browser): the rows tiles240, text1000, redraw and
// present of the native vestrel-bench, the same work on the same content, timed with
// performance.now() (emscripten has no Google Benchmark). Prints one line a row: the median
// of 9 runs of the time per iteration, in microseconds. The redraw's screen is first checked
// against the reference drawing, as the native program's --check does.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_content.h"
#include "bench_expected.h"
#include "demos/demos.h"
#include "effects/text.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "hosts/session/picture.h"
#include "video/sprites.h"

namespace {

constexpr int Runs = 9;
constexpr double RunMillis = 100;

void Tiles() {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0)
      PutSprite(BlockOf(TileSet), uint16_t(TileRecordBytes * uint32_t(put.Image)), put.X, put.Y, FrameBufferBlock(), 0);
}

void Text() {
  for (int k = 0; k < TextLines; ++k) DrawText(FrameBufferBlock(), 0, 0, int16_t(8 * k), Content.Lines[k], TextColour, TextColour);
}

void Present() {
  // As the native row: the last byte changes, so the change test reads the whole screen.
  ScreenMemory[ScreenBytes - 1] ^= 1;
  UpdatePicture();
}

struct Row {
  const char* Name;
  void (*Work)();
};

const Row Rows[] = {{"tiles240", Tiles}, {"text1000", Text}, {"redraw", DrawWalkaroundScreen}, {"present", Present}};

double MedianMicros(void (*work)()) {
  double perRun[Runs];
  for (double& micros : perRun) {
    long iterations = 0;
    double start = emscripten_get_now(), now;
    do {
      work();
      ++iterations;
      now = emscripten_get_now();
    } while (now - start < RunMillis);
    micros = (now - start) * 1000 / double(iterations);
  }
  std::sort(perRun, perRun + Runs);
  return perRun[Runs / 2];
}

}  // namespace

int main(int argc, char** argv) {
  MachineSetMode13();
  SetKeyStringsAndNames();
  std::string notUsed = SetUpContent(argc > 1 ? argv[1] : "/data");
  std::printf("content\t%s%s\n", Content.Source.c_str(), notUsed.empty() ? "" : (" (" + notUsed + ")").c_str());
  // The inputs as the native program prepares them: the walkaround at its start position with
  // the first character, the reference screen in the default palette for the present.
  MapPosition = MoveTarget = MapPair{WalkaroundStartX, WalkaroundStartY};
  CharacterIndex = Content.Character;
  uint8_t expected[ScreenBytes];
  ReferenceRedraw(expected);
  DrawWalkaroundScreen();
  int differing = 0;
  for (uint32_t k = 0; k < ScreenBytes; ++k) differing += ScreenMemory[k] != expected[k];
  std::printf("check\tredraw/vestrel: %d of 64000 pixels differ from the reference\n", differing);
  if (differing != 0) return 1;
  MachineLoadDefaultPalette();
  std::memcpy(ScreenMemory, expected, ScreenBytes);
  ForgetPicture();
  // A first round untimed: the engine compiles WebAssembly quickly first and optimises it in
  // the background a little later.
  for (const Row& row : Rows) MedianMicros(row.Work);
  for (const Row& row : Rows) std::printf("%s/vestrel\t%.2f us\n", row.Name, MedianMicros(row.Work));
  return 0;
}
