// The window host's picture: the window, and screen memory shown through the colour registers
// at 4:3 or with square pixels, sharp, letterboxed in black, with the host's notices over it.
// Two presentations: SDL's renderer scales the picture on the GPU (two textures, a whole-step
// render target and its smooth fit); or, where that renderer would draw in software (SDL's own,
// or OpenGL on a software rasterizer), the host scales the picture itself into the window's
// own pixels (hosts/scaler) and hands them to the display once, which costs the pixels alone.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/scaler/scaler.h"
#include "hosts/session/picture.h"
#include "machine/machine.h"
#include "settings.h"
#include "system/process.h"
#include "window.h"

namespace {

// Room left around the default window for its frame and the desktop's panels.
constexpr int WindowMargin = 64;
// The default window and the smallest one: 4:3, as if the picture had 320 x 240 square pixels,
// so each of its 200 rows is 1.2 times as tall as a column is wide.
constexpr int AspectWidth = ShapeWidth;
constexpr int AspectHeight = FourThreeShapeHeight;

SDL_Window* Window;
// SDL's renderer, on the GPU path; nullptr while the host scales into the window's pixels.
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

// The notice as a texture, on the GPU path; made again whenever the notice changes.
SDL_Texture* NoticeTexture;
int NoticeWidth, NoticeHeight;

// The software path: how the picture is scaled into the window's pixels, and the pixels
// themselves where the window's format is not 32-bit xRGB (converted by SDL on the way).
ScalePlan Plan;
std::vector<uint32_t> Scaled32;
// The window's pixels last drawn whole; another one (the window was resized) is drawn whole.
SDL_Surface* DrawnSurface;

// The picture's height on the screen for a width of 320: 240 at 4:3, 200 with square pixels.
int ShapeHeight() { return Settings.Aspect == AspectSquare ? SquareShapeHeight : FourThreeShapeHeight; }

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

// The window's size as a window, which leaving fullscreen gives back.
int WindowedWidth, WindowedHeight;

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

SDL_Rect ToSdl(const ScaleRect& rect) { return SDL_Rect{rect.X, rect.Y, rect.W, rect.H}; }

// Where the picture lies in an output of this size, by the scale and aspect settings; sets
// *wholeSteps when that is whole steps alone (the fit when not even one step fits).
ScaleRect PictureRect(int outWidth, int outHeight, bool* wholeSteps) {
  *wholeSteps = Settings.Scale == ScaleInteger && outWidth >= ScreenWidth && outHeight >= ScreenHeight;
  if (*wholeSteps) return WholeStepRect(outWidth, outHeight, Settings.Aspect == AspectFourThree);
  return FitRect(outWidth, outHeight, ShapeHeight());
}

// The picture scaled up by whole factors on each axis, no larger than `fit` (nearest
// neighbour keeps it sharp), so the smooth fit only spreads the remaining fraction.
// Falls back to the picture itself when the renderer has no render targets.
SDL_Texture* ScaledPicture(const SDL_Rect& fit) {
  if (!TargetsWork) return Picture;
  int factorX = WholeFactor(fit.w, ScreenWidth, MaxTextureWidth);
  int factorY = WholeFactor(fit.h, ScreenHeight, MaxTextureHeight);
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

void DestroyNoticeTexture() {
  if (NoticeTexture) SDL_DestroyTexture(NoticeTexture);
  NoticeTexture = nullptr;
}

// The notice over the picture on the GPU: a texture of it at one pixel per font pixel, blended
// and scaled up sharp, clipped to the picture.
void RenderNotice(const SDL_Rect& picture, bool noticeChanged) {
  if (noticeChanged) DestroyNoticeTexture();
  if (!NoticeShowing()) return;
  if (!NoticeTexture) {
    std::vector<uint32_t> pixels;
    NoticeImage(&pixels, &NoticeWidth, &NoticeHeight);
    NoticeTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, NoticeWidth,
                                      NoticeHeight);
    if (!NoticeTexture) return;
    SDL_UpdateTexture(NoticeTexture, nullptr, pixels.data(), NoticeWidth * int(sizeof pixels[0]));
    SDL_SetTextureBlendMode(NoticeTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(NoticeTexture, SDL_ScaleModeNearest);
  }
  int left = 0, top = 0, factor = 1;
  NoticePlace(picture.w, picture.h, NoticeWidth, NoticeHeight, &left, &top, &factor);
  SDL_Rect at = {picture.x + left, picture.y + top, NoticeWidth * factor, NoticeHeight * factor};
  SDL_RenderSetClipRect(Renderer, &picture);
  SDL_RenderCopy(Renderer, NoticeTexture, nullptr, &at);
  SDL_RenderSetClipRect(Renderer, nullptr);
}

void DrawWindow(bool noticeChanged) {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(Renderer, &outWidth, &outHeight);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  bool wholeSteps = false;
  SDL_Rect picture = ToSdl(PictureRect(outWidth, outHeight, &wholeSteps));
  if (wholeSteps) {
    // Whole steps only: the picture itself, scaled with nearest neighbour.
    SDL_RenderCopy(Renderer, Picture, nullptr, &picture);
  } else if (picture.w > 0 && picture.h > 0) {
    SDL_Texture* source = ScaledPicture(picture);
    SDL_RenderCopy(Renderer, source, nullptr, &picture);
  }
  if (picture.w > 0 && picture.h > 0) RenderNotice(picture, noticeChanged);
  SDL_RenderPresent(Renderer);
  if (TestPresentDelayMillis > 0) SDL_Delay(TestPresentDelayMillis);
}

// The notice over the scaled picture in the host's own pixels (`out`, rows `pitch` apart, the
// picture `picture.W` x `picture.H` from its corner): the font's ink in white, the box behind
// it darkened to a quarter.
void BlendNotice(const ScaleRect& picture, uint32_t* out, size_t pitch) {
  if (!NoticeShowing()) return;
  std::vector<uint32_t> image;
  int width = 0, height = 0;
  NoticeImage(&image, &width, &height);
  int left = 0, top = 0, factor = 1;
  NoticePlace(picture.W, picture.H, width, height, &left, &top, &factor);
  top = std::max(top, 0);
  int right = std::min(picture.W, left + width * factor), bottom = std::min(picture.H, top + height * factor);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = out + size_t(y) * pitch;
    const uint32_t* source = image.data() + size_t((y - top) / factor) * size_t(width);
    for (int x = left; x < right; ++x)
      row[x] = source[(x - left) / factor] == NoticeInk ? 0xFFFFFFFFu : ((row[x] >> 2) & 0x3F3F3Fu) | 0xFF000000u;
  }
}

// The software path's drawing: the picture scaled into the window's pixels by the host, the
// borders filled only when the window is drawn whole (resized, exposed, switched), and the
// display given only what changed. False when the window's pixels cannot be had just now (the
// window then stays to be drawn whole).
bool DrawSurface(bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) return false;
  if (surface != DrawnSurface) whole = true;
  bool wholeSteps = false;
  ScaleRect picture = PictureRect(surface->w, surface->h, &wholeSteps);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (whole) {
    Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    SDL_Rect borders[4] = {{0, 0, surface->w, picture.Y},
                           {0, picture.Y + picture.H, surface->w, surface->h - picture.Y - picture.H},
                           {0, picture.Y, picture.X, picture.H},
                           {picture.X + picture.W, picture.Y, surface->w - picture.X - picture.W, picture.H}};
    for (const SDL_Rect& border : borders)
      if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
  }
  if (picture.W > 0 && picture.H > 0) {
    int factorX = wholeSteps ? picture.W / ScreenWidth : WholeFactor(picture.W, ScreenWidth, 0);
    int factorY = wholeSteps ? picture.H / ScreenHeight : WholeFactor(picture.H, ScreenHeight, 0);
    if (Plan.Width != picture.W || Plan.Height != picture.H || Plan.FactorX != factorX || Plan.FactorY != factorY)
      PlanScale(&Plan, picture.W, picture.H, factorX, factorY);
    const SDL_PixelFormat* format = surface->format;
    uint8_t* corner = static_cast<uint8_t*>(surface->pixels) + size_t(picture.Y) * size_t(surface->pitch) +
                      size_t(picture.X) * format->BytesPerPixel;
    bool xrgb = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
                format->Bmask == 0xFF && surface->pitch % 4 == 0;
    if (xrgb) {
      uint32_t* out = reinterpret_cast<uint32_t*>(corner);
      ScalePicture(&Plan, PicturePixels, out, surface->pitch / 4);
      BlendNotice(picture, out, size_t(surface->pitch / 4));
    } else {
      Scaled32.resize(size_t(picture.W) * size_t(picture.H));
      ScalePicture(&Plan, PicturePixels, Scaled32.data(), picture.W);
      BlendNotice(picture, Scaled32.data(), size_t(picture.W));
      SDL_ConvertPixels(picture.W, picture.H, SDL_PIXELFORMAT_ARGB8888, Scaled32.data(), picture.W * 4,
                        format->format, corner, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(Window);
  } else {
    SDL_Rect changed = ToSdl(picture);
    SDL_UpdateWindowSurfaceRects(Window, &changed, 1);
  }
  DrawnSurface = surface;
  if (TestPresentDelayMillis > 0) SDL_Delay(TestPresentDelayMillis);
  return true;
}

// Whether SDL's renderer draws in software: its own software renderer, or OpenGL whose
// GL_RENDERER names a software rasterizer (Mesa's llvmpipe, softpipe, swrast). *what says which.
bool RendererDrawsInSoftware(std::string* what) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(Renderer, &info) != 0) return false;
  *what = std::string("SDL's ") + info.name + " renderer";
  if ((info.flags & SDL_RENDERER_SOFTWARE) || std::string(info.name) == "software") return true;
  if (std::string(info.name).rfind("opengl", 0) != 0 || !SDL_GL_GetCurrentContext()) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  std::string renderer = reinterpret_cast<const char*>(name);
  *what += " on " + renderer;
  std::string lower = renderer;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(software) != std::string::npos) return true;
  return false;
}

// SDL's renderer and the picture's texture, for the GPU path.
bool OpenRenderer() {
  Renderer = SDL_CreateRenderer(Window, -1, 0);
  if (!Renderer) return false;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(Renderer, &info) == 0) {
    TargetsWork = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    MaxTextureWidth = info.max_texture_width;
    MaxTextureHeight = info.max_texture_height;
  }
  return CreatePictureTexture();
}

void CloseRenderer() {
  DestroyScaled();
  DestroyNoticeTexture();
  if (Picture) SDL_DestroyTexture(Picture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  Picture = nullptr;
  Renderer = nullptr;
}

// The renderer probe for auto: vestrel --probe-renderer started beside this one before SDL's
// video, so that it runs while the window opens. Opening SDL's renderer to see what draws loads
// the OpenGL driver, and a software rasterizer's (Mesa's llvmpipe, with LLVM) stays in memory
// with its threads once loaded, several times all the rest of the process: the probe's own
// process takes that and ends. ProbeStatus: its exit status (ProbeGpu, ProbeSoftware,
// ProbeNone), or -1 when it could not be started or failed; auto then probes here.
constexpr int ProbeGpu = 0, ProbeSoftware = 3, ProbeNone = 4;
bool ProbeStarted;
long long ProbeChild;

void StartRendererProbe() {
  int error = 0;
  ProbeStarted = Settings.Renderer == RendererAuto && StartBeside("vestrel", {"vestrel", "--probe-renderer"}, &ProbeChild, &error);
}

int RendererProbeStatus() {
  if (!ProbeStarted) return -1;
  ProbeStarted = false;
  int status = WaitChild(ProbeChild, 10000);
  return status == ProbeGpu || status == ProbeSoftware || status == ProbeNone ? status : -1;
}

// The presentation the renderer setting asks for, and the line that says which one runs. Auto
// tries SDL's renderer first (in the probe's process where it could be started) and leaves it
// for the window's pixels when it draws in software.
bool OpenPresentation() {
  std::string what = "asked for with --renderer or the renderer setting";
  const int probe = RendererProbeStatus();
  if (probe == ProbeSoftware) what = "SDL's renderer draws in software here, as a probe in a process of its own found";
  if (probe == ProbeNone) what = "SDL has no renderer here, as a probe in a process of its own found";
  if (Settings.Renderer != RendererSoftware && probe != ProbeSoftware && probe != ProbeNone) {
    bool opened = OpenRenderer();
    if (opened && (Settings.Renderer == RendererGpu || !RendererDrawsInSoftware(&what))) {
      if (Settings.Renderer == RendererGpu) RendererDrawsInSoftware(&what);
      std::fprintf(stderr, "vestrel: renderer gpu: %s scales the picture\n", what.c_str());
      return true;
    }
    CloseRenderer();
    if (!opened && Settings.Renderer == RendererGpu) return false;
    if (!opened) what = std::string("SDL has no renderer here: ") + SDL_GetError();
  }
  ForgetPicture();
  if (SDL_GetWindowSurface(Window)) {
    std::fprintf(stderr, "vestrel: renderer software: the window scales the picture itself (%s)\n", what.c_str());
    return true;
  }
  // No pixels of its own for this window (some video drivers have none): the renderer after all.
  std::fprintf(stderr, "vestrel: the window's pixels cannot be had (%s); SDL's renderer scales the picture\n",
               SDL_GetError());
  return OpenRenderer();
}

}  // namespace

bool VideoOpen() {
  // The host paces itself on its own clock; presenting never waits for the display.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The window's own pixels go to the display as the system's (shared-memory) images; otherwise
  // SDL would back them with an OpenGL texture, which a software rasterizer draws at great cost.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (const char* delay = SDL_getenv("VESTREL_TEST_PRESENT_DELAY_MS")) TestPresentDelayMillis = Uint32(SDL_atoi(delay));
  StartRendererProbe();
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Rect first = FirstWindowRect();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (Settings.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  Window = SDL_CreateWindow("Vestrel", first.x, first.y, first.w, first.h, flags);
  if (!Window) return false;
  WindowedWidth = first.w;
  WindowedHeight = first.h;
  if (Settings.Fullscreen) SDL_ShowCursor(SDL_DISABLE);
  if (!OpenPresentation()) return false;
  // After the renderer: an OpenGL renderer makes the window anew, and the new one would lose
  // the size hints. No window manager may shrink it below the picture's 4:3 size at one step,
  // nor grow it past the largest size the settings file takes.
  SDL_SetWindowMinimumSize(Window, AspectWidth, AspectHeight);
  SDL_SetWindowMaximumSize(Window, MaxWindowSide, MaxWindowSide);
  SetWindowIcon(Window);
  // Input is the keyboard and a click (window_input); other mouse events would only wake the
  // idle wait.
  for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING})
    SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  WindowStale = true;
  return true;
}

void VideoShowIfChanged() {
  // The picture is converted (picture.cpp) only when the screen or the colour registers changed.
  bool changed = UpdatePicture();
  // A notice that comes or goes draws the picture again, with it or without it.
  bool noticeChanged = NoticeTakeChange();
  if (!changed && !noticeChanged && !WindowStale) return;
  if (Renderer) {
    if (changed) UploadPicture();
    DrawWindow(noticeChanged);
  } else if (!DrawSurface(WindowStale)) {
    WindowStale = true;
    return;
  }
  NoticeDrawn();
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
  if (!Renderer) return;
  if (deviceLost) {
    // Every texture is gone with the device: make them again and upload the picture anew.
    DestroyScaled();
    DestroyNoticeTexture();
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
  if (!fullscreen) {
    NoteWindowGeometry();
    SDL_GetWindowSize(Window, &WindowedWidth, &WindowedHeight);
  }
  SDL_SetWindowFullscreen(Window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Without a window manager SDL leaves the window at the screen's size: the window's own
  // size is given back, so it neither stays that large nor is saved as the window's.
  if (fullscreen && WindowedWidth > 0 && WindowedHeight > 0) SDL_SetWindowSize(Window, WindowedWidth, WindowedHeight);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
  Settings.Fullscreen = SavedSettings.Fullscreen = fullscreen ? 0 : 1;
  NoticeShow(fullscreen ? "In a window" : "Fullscreen");
  WindowStale = true;
}

void VideoSwitchScale() {
  Settings.Scale = SavedSettings.Scale = Settings.Scale == ScaleFit ? ScaleInteger : ScaleFit;
  NoticeShow(Settings.Scale == ScaleInteger ? "Scale: whole steps" : "Scale: fit to the window");
  WindowStale = true;
}

void VideoSwitchAspect() {
  Settings.Aspect = SavedSettings.Aspect = Settings.Aspect == AspectFourThree ? AspectSquare : AspectFourThree;
  NoticeShow(Settings.Aspect == AspectSquare ? "Aspect: square pixels" : "Aspect: 4:3");
  WindowStale = true;
}

void VideoClose() {
  NoteWindowGeometry();
  CloseRenderer();
  if (Window) SDL_DestroyWindow(Window);
  Window = nullptr;
  DrawnSurface = nullptr;
}

int VideoProbeRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  ChooseVideoDrivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return ProbeNone;
  int status = ProbeNone;
  Window = SDL_CreateWindow("Vestrel", 0, 0, AspectWidth, AspectHeight, SDL_WINDOW_HIDDEN);
  if (Window) {
    Renderer = SDL_CreateRenderer(Window, -1, 0);
    std::string what;
    if (Renderer) status = RendererDrawsInSoftware(&what) ? ProbeSoftware : ProbeGpu;
    if (Renderer) SDL_DestroyRenderer(Renderer);
    SDL_DestroyWindow(Window);
  }
  Renderer = nullptr;
  Window = nullptr;
  SDL_Quit();
  return status;
}
