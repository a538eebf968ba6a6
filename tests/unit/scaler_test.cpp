// The window host's own scaler: where the picture lies in a window, and the picture scaled into
// those pixels, against a reference that samples the whole-step image in floating point as a
// GPU's linear filter does, and the SSE2 path against the plain one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "hosts/scaler/scaler.h"
#include "plain_paths.h"

namespace {

std::vector<uint32_t> RandomPicture(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> picture(ScreenWidth * ScreenHeight);
  // Runs of equal pixels as the game draws them, and every byte value, alpha included.
  for (size_t k = 0; k < picture.size(); ++k) picture[k] = (k % 7 == 0 || k == 0) ? random() : picture[k - 1];
  return picture;
}

// Output pixel (x, y) as a GPU draws the whole-step image (320 * fx x 200 * fy, nearest
// neighbour) fitted to width x height with linear filtering, clamped at the edges.
double Reference(const std::vector<uint32_t>& picture, int fx, int fy, int width, int height, int x, int y, int shift) {
  auto sharp = [&](int u, int v) {
    u = std::clamp(u, 0, ScreenWidth * fx - 1);
    v = std::clamp(v, 0, ScreenHeight * fy - 1);
    return double((picture[size_t(v / fy) * ScreenWidth + size_t(u / fx)] >> shift) & 0xFF);
  };
  double u = (x + 0.5) * ScreenWidth * fx / width - 0.5, v = (y + 0.5) * ScreenHeight * fy / height - 0.5;
  u = std::clamp(u, 0.0, ScreenWidth * fx - 1.0);
  v = std::clamp(v, 0.0, ScreenHeight * fy - 1.0);
  int u0 = int(std::floor(u)), v0 = int(std::floor(v));
  double a = u - u0, b = v - v0;
  return (sharp(u0, v0) * (1 - a) + sharp(u0 + 1, v0) * a) * (1 - b) + (sharp(u0, v0 + 1) * (1 - a) + sharp(u0 + 1, v0 + 1) * a) * b;
}

struct ScaleCase {
  int Width, Height, FactorX, FactorY;
};

// Fits of 960 x 720 and 1920 x 1080 at 4:3 and with square pixels, whole steps alone, the
// smallest window, an odd size, shrinking below the picture, and widths that leave a tail
// after the SSE2 path's groups of four.
const ScaleCase Cases[] = {{960, 720, 3, 3},   {864, 540, 2, 2},  {1440, 1080, 4, 5}, {1728, 1080, 5, 5},
                           {1280, 1000, 4, 5}, {960, 600, 3, 3},  {320, 240, 1, 1},   {1111, 777, 3, 3},
                           {301, 187, 1, 1},   {7, 5, 1, 1},      {333, 201, 1, 1},   {1603, 1001, 5, 5}};

TEST(ScalerTest, MatchesTheLinearFitOfWholeStepsAndThePlainPath) {
  std::vector<uint32_t> picture = RandomPicture(21);
  for (const ScaleCase& c : Cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " from " << c.FactorX << " x " << c.FactorY);
    // Rows wider than the picture, with a guard after each, so a write past a row shows.
    const int pitch = c.Width + 3;
    constexpr uint32_t Guard = 0xDEADBEEFu;
    std::vector<uint32_t> fast(size_t(pitch) * c.Height, Guard), plain(fast);
    ScalePlan plan, plainPlan;
    PlanScale(&plan, c.Width, c.Height, c.FactorX, c.FactorY);
    Plain::PlanScale(&plainPlan, c.Width, c.Height, c.FactorX, c.FactorY);
    ScalePicture(&plan, picture.data(), fast.data(), pitch);
    Plain::ScalePicture(&plainPlan, picture.data(), plain.data(), pitch);
    ASSERT_EQ(fast, plain);
    double worst = 0;
    bool wholeSteps = c.Width == ScreenWidth * c.FactorX && c.Height == ScreenHeight * c.FactorY;
    for (int y = 0; y < c.Height; ++y) {
      for (int x = c.Width; x < pitch; ++x) ASSERT_EQ(fast[size_t(y) * pitch + x], Guard);
      for (int x = 0; x < c.Width; ++x) {
        uint32_t pixel = fast[size_t(y) * pitch + x];
        if (wholeSteps) {
          ASSERT_EQ(pixel, picture[size_t(y / c.FactorY) * ScreenWidth + size_t(x / c.FactorX)]) << x << "," << y;
          continue;
        }
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(double((pixel >> shift) & 0xFF) -
                                           Reference(picture, c.FactorX, c.FactorY, c.Width, c.Height, x, y, shift)));
      }
    }
    // Weights in 256ths and a rounding after each pass: within two levels of the exact value.
    EXPECT_LE(worst, 2.0);
  }
}

TEST(ScalerTest, PlacesThePicture) {
  struct RectCase {
    int OutWidth, OutHeight;
    bool FourThree, WholeSteps;
    ScaleRect Expected;
  };
  const RectCase rects[] = {
      {1920, 1080, true, false, {240, 0, 1440, 1080}},   {1920, 1080, false, false, {96, 0, 1728, 1080}},
      {960, 720, true, false, {0, 0, 960, 720}},         {960, 720, false, false, {0, 60, 960, 600}},
      {1920, 1080, true, true, {320, 40, 1280, 1000}},   {1920, 1080, false, true, {160, 40, 1600, 1000}},
      {1280, 1024, true, true, {0, 12, 1280, 1000}},     {1600, 1200, true, true, {0, 0, 1600, 1200}},
      {960, 720, false, true, {0, 60, 960, 600}},        {300, 150, true, true, {50, 0, 200, 150}},
  };
  for (const RectCase& r : rects) {
    SCOPED_TRACE(testing::Message() << r.OutWidth << " x " << r.OutHeight << (r.FourThree ? " 4:3" : " square")
                                    << (r.WholeSteps ? " whole steps" : " fit"));
    ScaleRect got = r.WholeSteps ? WholeStepRect(r.OutWidth, r.OutHeight, r.FourThree)
                                 : FitRect(r.OutWidth, r.OutHeight, r.FourThree ? FourThreeShapeHeight : SquareShapeHeight);
    EXPECT_EQ(got.X, r.Expected.X);
    EXPECT_EQ(got.Y, r.Expected.Y);
    EXPECT_EQ(got.W, r.Expected.W);
    EXPECT_EQ(got.H, r.Expected.H);
  }
  EXPECT_EQ(WholeFactor(1440, 320, 0), 4);
  EXPECT_EQ(WholeFactor(100, 320, 0), 1);
  EXPECT_EQ(WholeFactor(20000, 320, 0), MaxWholeFactor);
  EXPECT_EQ(WholeFactor(1440, 320, 1000), 3);
}

// The common window sizes, each way: the picture lies inside the window's pixels (a whole step
// too large for the width would be drawn past them), and where it should.
TEST(ScalerTest, PlacesThePictureInCommonWindows) {
  struct PlaceCase {
    int OutWidth, OutHeight;
    ScaleRect FourThreeSteps, SquareSteps, FourThreeFit, SquareFit;
  };
  const PlaceCase places[] = {
      // Two whole rows fit but not two columns: one step each way.
      {400, 400, {40, 100, 320, 200}, {40, 100, 320, 200}, {0, 50, 400, 300}, {0, 75, 400, 250}},
      {640, 480, {0, 40, 640, 400}, {0, 40, 640, 400}, {0, 0, 640, 480}, {0, 40, 640, 400}},
      {800, 600, {80, 100, 640, 400}, {80, 100, 640, 400}, {0, 0, 800, 600}, {0, 50, 800, 500}},
      {1024, 768, {32, 84, 960, 600}, {32, 84, 960, 600}, {0, 0, 1024, 768}, {0, 64, 1024, 640}},
  };
  for (const PlaceCase& p : places) {
    const struct {
      const char* Name;
      ScaleRect Got, Expected;
    } ways[] = {
        {"4:3 whole steps", WholeStepRect(p.OutWidth, p.OutHeight, true), p.FourThreeSteps},
        {"square whole steps", WholeStepRect(p.OutWidth, p.OutHeight, false), p.SquareSteps},
        {"4:3 fit", FitRect(p.OutWidth, p.OutHeight, FourThreeShapeHeight), p.FourThreeFit},
        {"square fit", FitRect(p.OutWidth, p.OutHeight, SquareShapeHeight), p.SquareFit},
    };
    for (const auto& way : ways) {
      SCOPED_TRACE(testing::Message() << p.OutWidth << " x " << p.OutHeight << " " << way.Name);
      const ScaleRect& got = way.Got;
      EXPECT_TRUE(got.X >= 0 && got.Y >= 0 && got.X + got.W <= p.OutWidth && got.Y + got.H <= p.OutHeight)
          << "outside the window: " << got.X << "," << got.Y << " " << got.W << " x " << got.H;
      EXPECT_EQ(got.X, way.Expected.X);
      EXPECT_EQ(got.Y, way.Expected.Y);
      EXPECT_EQ(got.W, way.Expected.W);
      EXPECT_EQ(got.H, way.Expected.H);
    }
  }
}

}  // namespace
