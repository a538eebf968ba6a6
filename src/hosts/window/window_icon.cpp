// The window's icon: the project's own pixel art, made at build time by make_icons.
#include "vestrel_window_icon.h"
#include "window.h"

void SetWindowIcon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(WindowIconPixels), WindowIconSize,
                                                         WindowIconSize, 32, WindowIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
