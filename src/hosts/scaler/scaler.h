// The window host's picture geometry and its own scaler: where the 320 x 200 picture lies in a
// window (the fit of its shape, or whole steps only), and the picture scaled into those pixels
// on the CPU, for renderers that draw in software, where the host's one pass over the pixels
// costs far less than the renderer's.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/machine.h"

// A rectangle of output pixels.
struct ScaleRect {
  int X, Y, W, H;
};

// The picture's height on the screen for a width of 320: 240 at 4:3, 200 with square pixels.
constexpr int FourThreeShapeHeight = 240;
constexpr int SquareShapeHeight = ScreenHeight;
// The width the shapes are given for.
constexpr int ShapeWidth = 320;
// The largest whole factor of the sharp scale before the smooth fit.
constexpr int MaxWholeFactor = 16;

// The largest rectangle of the picture's shape (ShapeWidth x shapeHeight) in the output, centred.
ScaleRect FitRect(int outWidth, int outHeight, int shapeHeight);
// The largest picture in whole output pixels per game pixel that fits the output, centred: with
// square pixels the same factor on both axes; at 4:3 the rows as near 1.2 times as tall as
// whole numbers allow (5 x 6 exactly, 4 x 5 in a 1280 x 1024 output). The fit when not even one
// output pixel per game pixel fits.
ScaleRect WholeStepRect(int outWidth, int outHeight, bool fourThree);
// The whole factor of the sharp scale for `shown` output pixels of `size` game pixels: as many
// as fit, 1 to MaxWholeFactor, and no more than `maxTexture` / `size` when that is not 0.
int WholeFactor(int shown, int size, int maxTexture);

// How the picture becomes Width x Height output pixels: scaled up by whole factors with nearest
// neighbour, then that image fitted to the output with linear filtering (clamped at its edges),
// as a GPU samples it. Each output column takes source column ColumnSource[x] and, with
// ColumnWeight[x] / 256, column ColumnNext[x] (the one after it, or itself where the weight is
// 0, so no read passes the picture's edge); the same for rows. Whole steps alone are the case in
// which every weight is 0. Rows holds the picture's 200 rows scaled across (scratch).
struct ScalePlan {
  int Width = 0, Height = 0, FactorX = 0, FactorY = 0;
  std::vector<uint16_t> ColumnSource, ColumnNext, RowSource, RowNext;
  // Each column's weight four times over, one for each byte of its pixel.
  std::vector<uint16_t> ColumnWeight;
  std::vector<uint16_t> RowWeight;
  std::vector<uint32_t> Rows;
};

// Plans a picture scaled by (factorX, factorY) and then fitted to width x height (both above 0;
// width and height equal to 320 * factorX and 200 * factorY give whole steps alone).
void PlanScale(ScalePlan* plan, int width, int height, int factorX, int factorY);
// Scales `picture` (320 x 200 pixels, 0xAARRGGBB) by the plan into `out`, whose rows are
// `pitch` pixels apart. Each byte of a pixel is filtered on its own, in 8-bit fixed point:
// (a * (256 - w) + b * w + 128) >> 8 across, then down.
void ScalePicture(ScalePlan* plan, const uint32_t* picture, uint32_t* out, int pitch);
