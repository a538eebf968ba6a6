// The host's notices: a line or a few of text that the window shows over the picture for about
// two seconds (a switched scale or aspect, a saved screenshot, a settings line skipped), so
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
// More lines or longer ones are cut: a notice is a glance, not a report.
constexpr size_t MaxNoticeLines = 4;
constexpr size_t MaxNoticeColumns = 80;
// The box around the text, and the gap between lines, in font pixels.
constexpr int Padding = 3;
constexpr int LineGap = 2;

std::vector<std::string> Lines;
// When the notice ends (SDL ticks); 0 while it has not been drawn yet, so a notice given before
// the window opens gets its whole time once it is seen.
uint64_t EndsAt;
bool Changed;

}  // namespace

void NoticeShow(const std::string& text) {
  Lines.clear();
  size_t start = 0;
  while (start <= text.size() && Lines.size() < MaxNoticeLines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Lines.push_back(text.substr(start, std::min(end - start, MaxNoticeColumns)));
    start = end + 1;
  }
  EndsAt = 0;
  Changed = true;
}

bool NoticeShowing() { return !Lines.empty(); }

bool NoticeTakeChange() {
  if (!Lines.empty() && EndsAt != 0 && SDL_GetTicks64() >= EndsAt) {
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
