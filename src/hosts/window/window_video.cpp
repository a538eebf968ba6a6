// The window host's picture: the window, its renderer, and screen memory shown through the
// colour registers at 4:3 or with square pixels, sharp, letterboxed in black.
#include <algorithm>
#include <cstdio>
#include <string>

#include "machine/machine.h"
#include "hosts/session/picture.h"
#include "settings.h"
#include "window.h"

namespace {

// Room left around the default window for its frame and the desktop's panels.
constexpr int WindowMargin = 64;
// The default window and the smallest one: 4:3, as if the picture had 320 x 240 square pixels,
// so each of its 200 rows is 1.2 times as tall as a column is wide.
constexpr int AspectWidth = 320;
constexpr int AspectHeight = 240;
// The largest whole factor of the sharp scale in the render target.
constexpr int MaxTargetFactor = 16;

SDL_Window* Window;
SDL_Renderer* Renderer;
// Screen memory as 32-bit pixels, 320 x 200, scaled with nearest neighbour.
SDL_Texture* Picture;
// Picture scaled up by whole factors (ScaledFactorX, ScaledFactorY), then fitted smoothly.
SDL_Texture* Scaled;
int ScaledFactorX;
int ScaledFactorY;
bool TargetsWork;
int MaxTextureWidth;
int MaxTextureHeight;

bool WindowStale;

// The picture's height on the screen for a width of 320: 240 at 4:3, 200 with square pixels.
int ShapeHeight() { return Settings.Aspect == AspectSquare ? ScreenHeight : AspectHeight; }

// For the tests of the clock only: every present takes this much longer (milliseconds, from
// VESTREL_TEST_PRESENT_DELAY_MS), as on a slow renderer.
Uint32 TestPresentDelayMillis;

// Without a display SDL falls back to drivers that show nothing (offscreen, dummy, evdev), and
// the game would run unseen; unless SDL_VIDEODRIVER asks for a driver, only the others are tried.
// Wayland is left out where it cannot be reached, so its library prints no complaint.
void ChooseVideoDrivers() {
  if (SDL_getenv("SDL_VIDEODRIVER")) return;
  bool waylandReachable = SDL_getenv("WAYLAND_DISPLAY") || SDL_getenv("XDG_RUNTIME_DIR");
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev" || (name == "wayland" && !waylandReachable)) continue;
    drivers += (drivers.empty() ? "" : ",") + name;
  }
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

int DefaultWindowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  int scale = std::min((usable.w - WindowMargin) / AspectWidth, (usable.h - WindowMargin) / AspectHeight);
  return std::max(scale, 1);
}

// The window's first place and size: the last ones from the settings where they still fit a
// display (a display since removed must not leave the window unseen), else the default.
SDL_Rect FirstWindowRect() {
  int scale = DefaultWindowScale();
  SDL_Rect rect = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), AspectWidth * scale, AspectHeight * scale};
  if (Settings.Width > 0 && Settings.Height > 0) {
    rect.w = Settings.Width;
    rect.h = Settings.Height;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      rect.w = std::min(rect.w, std::max(usable.w, AspectWidth));
      rect.h = std::min(rect.h, std::max(usable.h, AspectHeight));
    }
  }
  if (Settings.HasPosition) {
    SDL_Rect wanted = {Settings.X, Settings.Y, rect.w, rect.h}, bounds, overlap;
    for (int k = 0; k < SDL_GetNumVideoDisplays(); ++k) {
      // Enough of the window on a display to take hold of it.
      if (SDL_GetDisplayBounds(k, &bounds) == 0 && SDL_IntersectRect(&wanted, &bounds, &overlap) && overlap.w >= 64 &&
          overlap.h >= 64) {
        rect.x = Settings.X;
        rect.y = Settings.Y;
        break;
      }
    }
  }
  return rect;
}

// The window's size and place, for the settings file; only as a window (fullscreen is the
// desktop's size, not one to come back to).
void NoteWindowGeometry() {
  if (!Window || (SDL_GetWindowFlags(Window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED))) return;
  SDL_GetWindowSize(Window, &SavedSettings.Width, &SavedSettings.Height);
  SDL_GetWindowPosition(Window, &SavedSettings.X, &SavedSettings.Y);
  // The position is the picture's; a new window is placed by its frame, so the frame's own
  // top and left are taken off, or the window would creep down by its title bar every run.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(Window, &top, &left, &bottom, &right) == 0) {
    SavedSettings.X -= left;
    SavedSettings.Y -= top;
  }
  SavedSettings.HasPosition = 1;
}

bool CreatePictureTexture() {
  Picture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                              ScreenHeight);
  if (!Picture) return false;
  SDL_SetTextureScaleMode(Picture, SDL_ScaleModeNearest);
  // A new texture is empty: the next frame converts and uploads the picture, changed or not.
  ForgetPicture();
  return true;
}

void DestroyScaled() {
  if (Scaled) SDL_DestroyTexture(Scaled);
  Scaled = nullptr;
  ScaledFactorX = ScaledFactorY = 0;
}

void UploadPicture() { SDL_UpdateTexture(Picture, nullptr, PicturePixels, ScreenWidth * int(sizeof PicturePixels[0])); }

// The largest rectangle of the picture's shape in the output, centred.
SDL_Rect FitRectangle(int outWidth, int outHeight) {
  SDL_Rect fit;
  int shapeHeight = ShapeHeight();
  if (int64_t(outWidth) * shapeHeight > int64_t(outHeight) * AspectWidth) {
    fit.h = outHeight;
    fit.w = int(int64_t(outHeight) * AspectWidth / shapeHeight);
  } else {
    fit.w = outWidth;
    fit.h = int(int64_t(outWidth) * shapeHeight / AspectWidth);
  }
  fit.x = (outWidth - fit.w) / 2;
  fit.y = (outHeight - fit.h) / 2;
  return fit;
}

// The largest picture in whole screen pixels per game pixel that fits the output, centred:
// with square pixels the same factor on both axes; at 4:3 the rows as near 1.2 times as tall
// as whole numbers allow (5 x 6 exactly, 4 x 5 in a 1280 x 1024 output). Falls back to the fit
// when not even one screen pixel per game pixel fits.
SDL_Rect IntegerRectangle(int outWidth, int outHeight) {
  int mostX = outWidth / ScreenWidth, mostY = outHeight / ScreenHeight;
  if (mostX < 1 || mostY < 1) return FitRectangle(outWidth, outHeight);
  int factorX = std::min(mostX, mostY), factorY = factorX;
  if (Settings.Aspect == AspectFourThree) {
    for (factorY = mostY; factorY > 1; --factorY) {
      // round(factorY / 1.2)
      factorX = std::max(1, (factorY * 5 + 3) / 6);
      if (factorX <= mostX) break;
    }
    if (factorY == 1) factorX = 1;
  }
  SDL_Rect rect = {0, 0, ScreenWidth * factorX, ScreenHeight * factorY};
  rect.x = (outWidth - rect.w) / 2;
  rect.y = (outHeight - rect.h) / 2;
  return rect;
}

int TargetFactor(int shown, int size, int maxTexture) {
  int factor = std::clamp(shown / size, 1, MaxTargetFactor);
  if (maxTexture > 0) factor = std::min(factor, std::max(maxTexture / size, 1));
  return factor;
}

// The picture scaled up by whole factors on each axis, no larger than `fit` (nearest
// neighbour keeps it sharp), so the smooth fit only spreads the remaining fraction.
// Falls back to the picture itself when the renderer has no render targets.
SDL_Texture* ScaledPicture(const SDL_Rect& fit) {
  if (!TargetsWork) return Picture;
  int factorX = TargetFactor(fit.w, ScreenWidth, MaxTextureWidth);
  int factorY = TargetFactor(fit.h, ScreenHeight, MaxTextureHeight);
  if (!Scaled || factorX != ScaledFactorX || factorY != ScaledFactorY) {
    DestroyScaled();
    Scaled = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ScreenWidth * factorX,
                               ScreenHeight * factorY);
    if (!Scaled) {
      TargetsWork = false;
      return Picture;
    }
    SDL_SetTextureScaleMode(Scaled, SDL_ScaleModeLinear);
    ScaledFactorX = factorX;
    ScaledFactorY = factorY;
  }
  if (SDL_SetRenderTarget(Renderer, Scaled) != 0) {
    DestroyScaled();
    TargetsWork = false;
    return Picture;
  }
  SDL_RenderCopy(Renderer, Picture, nullptr, nullptr);
  SDL_SetRenderTarget(Renderer, nullptr);
  return Scaled;
}

void DrawWindow() {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(Renderer, &outWidth, &outHeight);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  if (Settings.Scale == ScaleInteger && outWidth >= ScreenWidth && outHeight >= ScreenHeight) {
    // Whole steps only: the picture itself, scaled with nearest neighbour.
    SDL_Rect whole = IntegerRectangle(outWidth, outHeight);
    SDL_RenderCopy(Renderer, Picture, nullptr, &whole);
  } else {
    SDL_Rect fit = FitRectangle(outWidth, outHeight);
    if (fit.w > 0 && fit.h > 0) {
      SDL_Texture* source = ScaledPicture(fit);
      SDL_RenderCopy(Renderer, source, nullptr, &fit);
    }
  }
  SDL_RenderPresent(Renderer);
  if (TestPresentDelayMillis > 0) SDL_Delay(TestPresentDelayMillis);
}

}  // namespace

bool VideoOpen() {
  // The host paces itself on its own clock; presenting never waits for the display.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  if (const char* delay = SDL_getenv("VESTREL_TEST_PRESENT_DELAY_MS")) TestPresentDelayMillis = Uint32(SDL_atoi(delay));
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Rect first = FirstWindowRect();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (Settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  Window = SDL_CreateWindow("Vestrel", first.x, first.y, first.w, first.h, flags);
  if (!Window) return false;
  if (Settings.Fullscreen) SDL_ShowCursor(SDL_DISABLE);
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) return false;
  // After the renderer: an OpenGL renderer makes the window anew, and the new one would lose
  // the size hints. No window manager may shrink it below the picture's 4:3 size at one step.
  SDL_SetWindowMinimumSize(Window, AspectWidth, AspectHeight);
  SetWindowIcon(Window);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(Renderer, &info) == 0) {
    TargetsWork = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    MaxTextureWidth = info.max_texture_width;
    MaxTextureHeight = info.max_texture_height;
  }
  if (!CreatePictureTexture()) return false;
  // Input is the keyboard only; mouse events would only wake the idle wait.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
                      SDL_TEXTEDITING})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  WindowStale = true;
  return true;
}

void VideoShowIfChanged() {
  // The picture is converted (picture.cpp) only when the screen or the colour registers changed.
  bool changed = UpdatePicture();
  if (!changed && !WindowStale) return;
  if (changed) UploadPicture();
  DrawWindow();
  WindowStale = false;
}

void VideoWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      WindowStale = true;
      break;
    default:
      break;
  }
}

void VideoRendererReset(bool deviceLost) {
  if (deviceLost) {
    // Every texture is gone with the device: make them again and upload the picture anew.
    DestroyScaled();
    if (Picture) SDL_DestroyTexture(Picture);
    Picture = nullptr;
    if (!CreatePictureTexture()) {
      std::fprintf(stderr, "vestrel: the picture cannot be made again: %s\n", SDL_GetError());
      MachineExit(1);
    }
  }
  WindowStale = true;
}

void VideoToggleFullscreen() {
  bool fullscreen = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullscreen) NoteWindowGeometry();
  SDL_SetWindowFullscreen(Window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
  Settings.Fullscreen = SavedSettings.Fullscreen = fullscreen ? 0 : 1;
  WindowStale = true;
}

void VideoSwitchScale() {
  Settings.Scale = SavedSettings.Scale = Settings.Scale == ScaleFit ? ScaleInteger : ScaleFit;
  WindowStale = true;
}

void VideoSwitchAspect() {
  Settings.Aspect = SavedSettings.Aspect = Settings.Aspect == AspectFourThree ? AspectSquare : AspectFourThree;
  WindowStale = true;
}

void VideoClose() {
  NoteWindowGeometry();
  DestroyScaled();
  if (Picture) SDL_DestroyTexture(Picture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
  Picture = nullptr;
  Renderer = nullptr;
  Window = nullptr;
}
