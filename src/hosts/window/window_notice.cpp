// The host's notices: a line or a few of text that the window shows over the picture for about
// two seconds (a switched scale or aspect, a saved screenshot, a settings line skipped; the
// fatal report's line for as long as the report is up), and where they go on it, so
// that the player sees what the host did without a terminal. They are drawn by the window's
// presentation alone (window_video), never into screen memory: the program, screenshots,
// recordings and replays never see them.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "window.h"

namespace {

constexpr uint64_t NoticeMillis = 2000;
// The box around the text, and the gap between lines, in font pixels.
constexpr int Padding = 3;
constexpr int LineGap = 2;

std::vector<std::string> Lines;
// When the notice ends (SDL ticks); 0 while it has not been drawn yet, so a notice given before
// the window opens gets its whole time once it is seen.
uint64_t EndsAt;
// The notice stays until another replaces it.
bool Kept;
bool Changed;

// One line of the text, wrapped into Lines between words (a word longer than a line is split).
void WrapLine(const std::string& line) {
  size_t at = 0;
  do {
    size_t end = std::min(line.size(), at + NoticeColumns);
    if (end < line.size() && line[end] != ' ') {
      size_t space = line.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    if (Lines.size() < NoticeLines) Lines.push_back(line.substr(at, end - at));
    at = end;
    while (at < line.size() && line[at] == ' ') ++at;
  } while (at < line.size());
}

void SetNotice(const std::string& text, bool kept) {
  Lines.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    WrapLine(text.substr(start, end - start));
    start = end + 1;
  }
  EndsAt = 0;
  Kept = kept;
  Changed = true;
}

}  // namespace

void NoticeShow(const std::string& text) { SetNotice(text, false); }

void NoticeKeep(const std::string& text) { SetNotice(text, true); }

bool NoticeShowing() { return !Lines.empty(); }

bool NoticeTakeChange() {
  if (!Lines.empty() && !Kept && EndsAt != 0 && SDL_GetTicks64() >= EndsAt) {
    Lines.clear();
    Changed = true;
  }
  bool changed = Changed;
  Changed = false;
  return changed;
}

void NoticeDrawn() {
  if (!Lines.empty() && EndsAt == 0) EndsAt = SDL_GetTicks64() + NoticeMillis;
}

void NoticeImage(std::vector<uint32_t>* pixels, int* width, int* height) {
  size_t columns = 0;
  for (const std::string& line : Lines) columns = std::max(columns, line.size());
  *width = int(columns) * 8 + 2 * Padding;
  *height = int(Lines.size()) * (8 + LineGap) - LineGap + 2 * Padding;
  pixels->assign(size_t(*width) * size_t(*height), NoticeBox);
  for (size_t n = 0; n < Lines.size(); ++n) {
    for (size_t c = 0; c < Lines[n].size(); ++c) {
      // The ROM font has the ASCII characters; anything else (a file name's UTF-8) shows as '?'.
      unsigned char code = static_cast<unsigned char>(Lines[n][c]);
      const uint8_t* glyph = RomFont[code < 128 ? code : '?'];
      for (int row = 0; row < 8; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (glyph[row] & (0x80 >> bit)) {
            int x = Padding + int(c) * 8 + bit, y = Padding + int(n) * (8 + LineGap) + row;
            (*pixels)[size_t(y) * size_t(*width) + size_t(x)] = NoticeInk;
          }
    }
  }
}

void NoticePlace(int pictureWidth, int pictureHeight, int width, int height, int* left, int* top, int* factor) {
  // About a third of a game pixel's height a font pixel, at least one, smaller where the
  // notice would not fit across the picture.
  *factor = std::max(1, pictureHeight / 300);
  while (*factor > 1 && (width + 8) * *factor > pictureWidth) --*factor;
  *left = 4 * *factor;
  // The last text row of the picture starts at its row 192.
  int foot = int(int64_t(pictureHeight) * (ScreenHeight - 8) / ScreenHeight) - 2 * *factor;
  int topRowEnd = int(int64_t(pictureHeight) * 8 / ScreenHeight);
  *top = foot - height * *factor;
  if (*top < topRowEnd + 2 * *factor) *top = 4 * *factor;
}
