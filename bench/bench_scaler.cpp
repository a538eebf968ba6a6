// The window host's own scaler (hosts/scaler), as its software presentation uses it: the
// walkaround's picture scaled into a window of 960 x 720, 1920 x 1080, 2560 x 1440 or
// 3840 x 2160, the smooth fit or whole steps, at 4:3 or with square pixels; with its SSE2 path
// (vestrel), its plain path (vestrel_plain), and the floor (limit): the same rectangle of the
// window written with memset, row by row, which is the least any scaler must do. And a walk
// step as a player sees it in a 1920 x 1080 window: the redraw, the picture's conversion, the
// scaling and the hand-over of the picture's pixels.
#include "bench_scaler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench_content.h"
#include "demos/demos.h"
#include "flow/stores.h"
#include "hosts/scaler/scaler.h"
#include "hosts/session/picture.h"
#include "plain_paths.h"

namespace {

enum ScalerImpl { ScalerVestrel, ScalerPlain, ScalerLimit };

struct ScalerCase {
  int Width, Height;
  bool WholeSteps, FourThree;
};

void RunScaler(benchmark::State& state, ScalerCase c, ScalerImpl impl) {
  // The picture the window would show: the walkaround from its start.
  DrawWalkaroundScreen();
  ForgetPicture();
  UpdatePicture();
  ScaleRect rect = c.WholeSteps ? WholeStepRect(c.Width, c.Height, c.FourThree)
                                : FitRect(c.Width, c.Height, c.FourThree ? FourThreeShapeHeight : SquareShapeHeight);
  int factorX = c.WholeSteps ? rect.W / ScreenWidth : WholeFactor(rect.W, ScreenWidth, 0);
  int factorY = c.WholeSteps ? rect.H / ScreenHeight : WholeFactor(rect.H, ScreenHeight, 0);
  std::vector<uint32_t> window(size_t(c.Width) * size_t(c.Height));
  uint32_t* corner = window.data() + size_t(rect.Y) * size_t(c.Width) + size_t(rect.X);
  ScalePlan plan;
  (impl == ScalerPlain ? Plain::PlanScale : PlanScale)(&plan, rect.W, rect.H, factorX, factorY);
  if (impl != ScalerLimit) {
    // The two paths must give the same bytes before either is timed.
    ScalePlan other;
    (impl == ScalerPlain ? PlanScale : Plain::PlanScale)(&other, rect.W, rect.H, factorX, factorY);
    std::vector<uint32_t> mine(size_t(rect.W) * size_t(rect.H)), theirs(mine.size());
    (impl == ScalerPlain ? Plain::ScalePicture : ScalePicture)(&plan, PicturePixels, mine.data(), rect.W);
    (impl == ScalerPlain ? ScalePicture : Plain::ScalePicture)(&other, PicturePixels, theirs.data(), rect.W);
    if (mine != theirs) {
      state.SkipWithError("the SSE2 and the plain path differ");
      return;
    }
  }
  for (auto _ : state) {
    if (impl == ScalerLimit) {
      for (int y = 0; y < rect.H; ++y) std::memset(corner + size_t(y) * size_t(c.Width), 0, size_t(rect.W) * 4);
    } else {
      (impl == ScalerPlain ? Plain::ScalePicture : ScalePicture)(&plan, PicturePixels, corner, c.Width);
    }
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * rect.W * rect.H * 4);
  state.SetLabel(std::to_string(rect.W) + " x " + std::to_string(rect.H) + " pixels");
}

// One step in the walkaround as the window shows it at its default (the smooth fit at 4:3) in a
// 1920 x 1080 window: the view moves one cell (back and forth, so every step changes the
// picture), DrawWalkaroundScreen, UpdatePicture, ScalePicture into the window's pixels, and
// their hand-over: the display copies the picture's rectangle out of the shared image, here a
// copy row by row into a second buffer of the window's size. limit: the floor of the last two,
// the rectangle written with memset and copied, row by row.
void RunWalkStep(benchmark::State& state, bool limit) {
  const int width = 1920, height = 1080;
  const ScaleRect rect = FitRect(width, height, FourThreeShapeHeight);
  ScalePlan plan;
  PlanScale(&plan, rect.W, rect.H, WholeFactor(rect.W, ScreenWidth, 0), WholeFactor(rect.H, ScreenHeight, 0));
  std::vector<uint32_t> window(size_t(width) * height), display(window.size());
  const size_t corner = size_t(rect.Y) * width + size_t(rect.X), rowBytes = size_t(rect.W) * 4;
  MapPosition = MoveTarget = MapPair{WalkaroundStartX, WalkaroundStartY};
  CharacterIndex = Content.Character;
  ForgetPicture();
  int16_t step = 1;
  for (auto _ : state) {
    if (limit) {
      for (int y = 0; y < rect.H; ++y) std::memset(window.data() + corner + size_t(y) * width, 0, rowBytes);
    } else {
      MapPosition.X = int16_t(MapPosition.X + step);
      step = int16_t(-step);
      DrawWalkaroundScreen();
      UpdatePicture();
      ScalePicture(&plan, PicturePixels, window.data() + corner, width);
    }
    for (int y = 0; y < rect.H; ++y)
      std::memcpy(display.data() + corner + size_t(y) * width, window.data() + corner + size_t(y) * width, rowBytes);
    benchmark::DoNotOptimize(display.data());
    benchmark::ClobberMemory();
  }
  MapPosition = MoveTarget = MapPair{WalkaroundStartX, WalkaroundStartY};
  state.SetLabel(std::to_string(rect.W) + " x " + std::to_string(rect.H) + " pixels");
}

}  // namespace

void RegisterScalerBenchmarks() {
  const char* const impls[] = {"vestrel", "vestrel_plain", "limit"};
  for (bool wholeSteps : {false, true})
    for (auto [width, height] : {std::pair{960, 720}, std::pair{1920, 1080}, std::pair{2560, 1440}, std::pair{3840, 2160}})
      for (bool fourThree : {true, false})
        for (int impl = ScalerVestrel; impl <= ScalerLimit; ++impl) {
          std::string name = std::string("scale_") + (wholeSteps ? "whole_" : "fit_") + std::to_string(width) + "x" +
                             std::to_string(height) + (fourThree ? "_4x3/" : "_square/") + impls[impl];
          benchmark::RegisterBenchmark(name.c_str(), RunScaler, ScalerCase{width, height, wholeSteps, fourThree},
                                       ScalerImpl(impl))
              ->Unit(benchmark::kMicrosecond);
        }
  benchmark::RegisterBenchmark("walk_step_1920x1080/vestrel", RunWalkStep, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("walk_step_1920x1080/limit", RunWalkStep, true)->Unit(benchmark::kMicrosecond);
}
