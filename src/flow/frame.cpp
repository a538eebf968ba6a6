// ClearBuffer, ShowBuffer, WaitKey and the fatal error report.
#include "flow/frame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "effects/text.h"
#include "flow/stores.h"
#include "machine/files.h"
#include "machine/machine.h"
#include "video/display.h"
#include "video/surface.h"

void ClearBuffer() { ZeroBuffer(FrameBufferBlock(), 0); }

void ShowBuffer() { CopyBuffer(FrameBufferBlock(), 0, ScreenBlock(), 0); }

void WaitKey() {
  // The first poll takes a key typed ahead and throws it away: kept as the original does it.
  LastKey = PollKey();
  for (;;) {
    LastKey = PollKey();
    if (!LastKey.empty()) return;
    MachineIdle();
  }
}

namespace {

// The report goes where a teletype would put it: text rows of 40 cells from the top-left, in
// the default palette's white, on a cleared screen: the picture that the default palette
// brings back (the title, when loading fails) would garble it. Rows break between words, so
// no word is cut in two; a word longer than a row is cut at the row's end.
constexpr size_t ReportColumns = 40;
int ReportRow;

void ReportLineBreak() { ++ReportRow; }

void ReportText(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + ReportColumns);
    if (end < text.size() && text[end] != ' ') {
      size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    if (ReportRow > 24) return;
    DrawText(ScreenBlock(), 0, 0, int16_t(ReportRow * 8), text.substr(at, end - at), 15, 15);
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size()) ReportLineBreak();
  }
}

}  // namespace

void ResetFatalReport() { ReportRow = 0; }

[[noreturn]] void FatalError(const std::string& message, const std::string& where, const std::string& note) {
  // Closing the window while the report is up ends the program as a failure too.
  MachineSetCloseStatus(1);
  // The title's fade leaves every colour register black; a report in black would be unseen.
  RestoreDefaultPalette();
  ZeroBuffer(ScreenBlock(), 0);
  ReportRow = 0;
  ReportLineBreak();
  ReportText(message + " in module VESTREL at address 0001:0000");
  std::string console = where + (where.empty() ? "" : ": ") + message + (note.empty() ? "" : "\n" + note);
  std::fprintf(stderr, "vestrel: %s%s%s\n", where.c_str(), where.empty() ? "" : ": ", message.c_str());
  if (!note.empty()) std::fprintf(stderr, "vestrel: %s\n", note.c_str());
  MachineNoteReport(console.c_str());
  DosCloseAll();
  if (MachineHasConsole()) {
    ReportLineBreak();
    ReportLineBreak();
    ReportText("Hit any key to return to system");
    // A brief pause, then the keys typed meanwhile are dropped: only a new key ends the report.
    WaitRetraces(35);
    FlushKeyboard();
    WaitKey();
  }
  // Ending with status 0 here would report the failure as success.
  MachineExit(1);
}
