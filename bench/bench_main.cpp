// vestrel-bench: Vestrel's drawing routines beside Allegro 4, SDL2 surfaces and the memset /
// memcpy floor, as benchmarks named WORK/IMPL. Before a benchmark is timed, its output is
// checked once against a plain reference drawing; a mismatch ends that benchmark with an error.
// `vestrel-bench --check` runs only the checks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/loaders.h"
#include "bench_content.h"
#include "bench_scaler.h"
#include "demos/demos.h"
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "machine/files.h"
#include "machine/machine.h"
#include "hosts/session/picture.h"
#include "system/process.h"
#include "bench_expected.h"
#include "peers.h"
#include "plain_paths.h"
#include "video/fades.h"
#include "video/sprites.h"

#ifndef VESTREL_BENCH_DATA_DIR
#define VESTREL_BENCH_DATA_DIR "data"
#endif
#ifndef VESTREL_BENCH_COMPILER
#define VESTREL_BENCH_COMPILER "unknown"
#endif
#ifndef VESTREL_BENCH_FLAGS
#define VESTREL_BENCH_FLAGS "unknown"
#endif

namespace {

// vestrel_plain: the library's routines built with their plain paths (tests/support/plain_paths.cpp),
// where the work runs through a routine that has an SSE2 path.
// visible: the floor of a clipped put, its visible bytes alone copied in one piece.
enum Impl { Vestrel, VestrelPlain, Allegro4, Allegro4Rle, Sdl2, Sdl2Rle, Limit, Visible, ImplCount };
const char* const ImplNames[ImplCount] = {"vestrel", "vestrel_plain", "allegro4", "allegro4_rle", "sdl2", "sdl2_rle", "limit", "visible"};

enum Work { Tiles240, ClippedPutsWork, Text1000, Clear, Show, Redraw, Present, PresentUnchanged, FadePass, LoadAssets, WorkCount };
const char* const WorkNames[WorkCount] = {"tiles240", "clipped_puts", "text1000",          "clear",     "show",
                                          "redraw",   "present",      "present_unchanged", "fade_pass", "load_assets"};

// Why a peer library cannot run ("" when it can).
std::string AllegroProblem = "built without Allegro 4";
std::string SdlProblem = "built without SDL2";

// The floor's own surfaces, so that it never shares a cache line with anything it is compared to.
uint8_t LimitBuffer[ScreenBytes];
uint8_t LimitScreen[ScreenBytes];
uint32_t LimitFrame[ScreenBytes];
uint8_t LimitRegisters[256][3];
int FadePasses;
// How many of the clipped puts' pixels land on the screen.
uint32_t VisibleBytes;

// The walkaround screen from its start position as it must look.
uint8_t ReferenceScreen[ScreenBytes];

const uint8_t* TileRecord(int tile) { return TileSet + TileRecordBytes * tile; }
const uint8_t* SpriteRecord(int image) { return SpriteSet1 + SpriteRecordBytes * image; }

// A put as the walkaround makes it: the record's offset in its store, into the FrameBuffer.
void PutVestrel(MemoryBlock store, uint32_t recordBytes, const ImagePut& put) {
  PutSprite(store, uint16_t(recordBytes * uint32_t(put.Image)), put.X, put.Y, FrameBufferBlock(), 0);
}

// The floor of a put: the same visible rows copied without looking at a pixel.
inline void LimitCopy(const uint8_t* record, int x, int y, int w, int h, uint8_t* surface) {
  if (x >= 0 && x + 16 <= ScreenWidth && w == 16) {
    int top = y < 0 ? -y : 0;
    int bottom = y + h > ScreenHeight ? ScreenHeight - y : h;
    for (int r = top; r < bottom; ++r) std::memcpy(surface + (y + r) * ScreenWidth + x, record + 4 + r * 16, 16);
  } else {
    LimitPut(record, x, y, surface);
  }
}

void LimitTiles(uint8_t* surface) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0) LimitCopy(TileRecord(put.Image), put.X, put.Y, 16, 16, surface);
}

void LimitFade() {
  if (FadePasses++ == 63) {
    std::memcpy(LimitRegisters, DefaultPalette, sizeof LimitRegisters);
    FadePasses = 1;
  }
  for (auto& entry : LimitRegisters)
    for (uint8_t& component : entry) component = uint8_t(component - (component != 0));
}

void VestrelFade() {
  // After 63 passes every register is black and a pass changes nothing: start again from the
  // default palette, so each pass lowers real colours (one palette load per 63 passes).
  if (FadePasses++ == 63) {
    MachineLoadDefaultPalette();
    FadePasses = 1;
  }
  FadeToBlack(0);
}

void LoadEverything() {
  LoadSpriteSets();
  LoadMapAndControl();
  LoadTileImages();
  // The map control reader keeps its file open until the program ends.
  DosCloseAll();
}

#if VESTREL_BENCH_ALLEGRO
#define WITH_ALLEGRO(call) call
#else
#define WITH_ALLEGRO(call)
#endif
#if VESTREL_BENCH_SDL2
#define WITH_SDL(call) call
#else
#define WITH_SDL(call)
#endif

// Each piece of work done each way, once. checking: the run whose output is compared (Allegro
// then draws its text in the ROM font's glyphs rather than its built-in font). A peer that is
// not built does nothing here; its benchmarks end with the reason before they run.
void VestrelTiles(bool) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0) PutVestrel(BlockOf(TileSet), TileRecordBytes, put);
}
void VestrelPlainTiles(bool) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0)
      Plain::PutSprite(BlockOf(TileSet), uint16_t(TileRecordBytes * uint32_t(put.Image)), put.X, put.Y, FrameBufferBlock(), 0);
}
void Allegro4Tiles(bool) { WITH_ALLEGRO(AllegroTiles(false)); }
void Allegro4RleTiles(bool) { WITH_ALLEGRO(AllegroTiles(true)); }
void Sdl2Tiles(bool) { WITH_SDL(SdlTiles(false)); }
void Sdl2RleTiles(bool) { WITH_SDL(SdlTiles(true)); }
void LimitTilesOnce(bool) { LimitTiles(LimitBuffer); }

void VestrelClippedPuts(bool) {
  for (const ImagePut& put : Content.Clipped) PutVestrel(BlockOf(SpriteSet1), SpriteRecordBytes, put);
}
void VestrelPlainClippedPuts(bool) {
  for (const ImagePut& put : Content.Clipped)
    Plain::PutSprite(BlockOf(SpriteSet1), uint16_t(SpriteRecordBytes * uint32_t(put.Image)), put.X, put.Y, FrameBufferBlock(), 0);
}
void Allegro4ClippedPuts(bool) { WITH_ALLEGRO(AllegroClippedPuts(false)); }
void Allegro4RleClippedPuts(bool) { WITH_ALLEGRO(AllegroClippedPuts(true)); }
void Sdl2ClippedPuts(bool) { WITH_SDL(SdlClippedPuts(false)); }
void Sdl2RleClippedPuts(bool) { WITH_SDL(SdlClippedPuts(true)); }
void LimitClippedPuts(bool) {
  for (const ImagePut& put : Content.Clipped) LimitCopy(SpriteRecord(put.Image), put.X, put.Y, 16, 32, LimitBuffer);
}

// The puts' visible pixels as one copy: what is left when neither rows nor edges cost anything.
void VisibleClippedPuts(bool) { std::memcpy(LimitBuffer, LimitScreen, VisibleBytes); }

uint32_t CountVisibleBytes() {
  uint32_t count = 0;
  for (const ImagePut& put : Content.Clipped) {
    const uint8_t* record = SpriteRecord(put.Image);
    int w = RecordWidth(record), h = RecordHeight(record);
    int across = std::min(put.X + w, int(ScreenWidth)) - std::max<int>(put.X, 0);
    int down = std::min(put.Y + h, int(ScreenHeight)) - std::max<int>(put.Y, 0);
    if (across > 0 && down > 0) count += uint32_t(across * down);
  }
  return count;
}

void VestrelText(bool) {
  for (int k = 0; k < TextLines; ++k) DrawText(FrameBufferBlock(), 0, 0, int16_t(8 * k), Content.Lines[k], TextColour, TextColour);
}
void Allegro4Text([[maybe_unused]] bool checking) { WITH_ALLEGRO(AllegroText(checking)); }
void Sdl2Text(bool) { WITH_SDL(SdlText(false)); }
void Sdl2RleText(bool) { WITH_SDL(SdlText(true)); }

void VestrelClear(bool) { ClearBuffer(); }
void Allegro4Clear(bool) { WITH_ALLEGRO(AllegroClear()); }
void Sdl2Clear(bool) { WITH_SDL(SdlClear()); }
void LimitClear(bool) { std::memset(LimitBuffer, 0, ScreenBytes); }

void VestrelShow(bool) { ShowBuffer(); }
void Allegro4Show(bool) { WITH_ALLEGRO(AllegroShow()); }
void Sdl2Show(bool) { WITH_SDL(SdlShow()); }
void LimitShow(bool) { std::memcpy(LimitScreen, LimitBuffer, ScreenBytes); }

void VestrelRedraw(bool) { DrawWalkaroundScreen(); }
void Allegro4Redraw([[maybe_unused]] bool checking) { WITH_ALLEGRO(AllegroRedraw(false, checking)); }
void Allegro4RleRedraw([[maybe_unused]] bool checking) { WITH_ALLEGRO(AllegroRedraw(true, checking)); }
void Sdl2Redraw(bool) { WITH_SDL(SdlRedraw(false)); }
void Sdl2RleRedraw(bool) { WITH_SDL(SdlRedraw(true)); }
// Clear, the tiles and the character as plain row copies, show; no text.
void LimitRedraw(bool) {
  std::memset(LimitBuffer, 0, ScreenBytes);
  LimitTiles(LimitBuffer);
  LimitCopy(SpriteRecord(Content.Character), CharacterX, CharacterY, 16, 32, LimitBuffer);
  std::memcpy(LimitScreen, LimitBuffer, ScreenBytes);
}

// One byte of the picture changes every frame, the last one, so the change test reads the
// whole screen before it finds it.
void VestrelPresent(bool) {
  ScreenMemory[ScreenBytes - 1] ^= 1;
  UpdatePicture();
}
void VestrelPlainPresent(bool) {
  ScreenMemory[ScreenBytes - 1] ^= 1;
  Plain::UpdatePicture();
}
void Allegro4Present(bool) { WITH_ALLEGRO(AllegroPresent()); }
void Sdl2Present(bool) { WITH_SDL(SdlPresent()); }
void LimitPresent(bool) { std::memset(LimitFrame, 0, sizeof LimitFrame); }

void VestrelPresentUnchanged(bool) { UpdatePicture(); }
void VestrelFadePass(bool) { VestrelFade(); }
void LimitFadePass(bool) { LimitFade(); }
void VestrelLoadAssets(bool) { LoadEverything(); }

// The benchmarks, one row each, in the order they are registered.
struct BenchCase {
  Work Job;
  Impl Way;
  void (*Run)(bool checking);
};
const BenchCase BenchCases[] = {
    {Tiles240, Vestrel, VestrelTiles},
    {Tiles240, VestrelPlain, VestrelPlainTiles},
    {Tiles240, Allegro4, Allegro4Tiles},
    {Tiles240, Allegro4Rle, Allegro4RleTiles},
    {Tiles240, Sdl2, Sdl2Tiles},
    {Tiles240, Sdl2Rle, Sdl2RleTiles},
    {Tiles240, Limit, LimitTilesOnce},
    {ClippedPutsWork, Vestrel, VestrelClippedPuts},
    {ClippedPutsWork, VestrelPlain, VestrelPlainClippedPuts},
    {ClippedPutsWork, Allegro4, Allegro4ClippedPuts},
    {ClippedPutsWork, Allegro4Rle, Allegro4RleClippedPuts},
    {ClippedPutsWork, Sdl2, Sdl2ClippedPuts},
    {ClippedPutsWork, Sdl2Rle, Sdl2RleClippedPuts},
    {ClippedPutsWork, Limit, LimitClippedPuts},
    {ClippedPutsWork, Visible, VisibleClippedPuts},
    {Text1000, Vestrel, VestrelText},
    {Text1000, Allegro4, Allegro4Text},
    {Text1000, Sdl2, Sdl2Text},
    {Text1000, Sdl2Rle, Sdl2RleText},
    {Clear, Vestrel, VestrelClear},
    {Clear, Allegro4, Allegro4Clear},
    {Clear, Sdl2, Sdl2Clear},
    {Clear, Limit, LimitClear},
    {Show, Vestrel, VestrelShow},
    {Show, Allegro4, Allegro4Show},
    {Show, Sdl2, Sdl2Show},
    {Show, Limit, LimitShow},
    {Redraw, Vestrel, VestrelRedraw},
    {Redraw, Allegro4, Allegro4Redraw},
    {Redraw, Allegro4Rle, Allegro4RleRedraw},
    {Redraw, Sdl2, Sdl2Redraw},
    {Redraw, Sdl2Rle, Sdl2RleRedraw},
    {Redraw, Limit, LimitRedraw},
    {Present, Vestrel, VestrelPresent},
    {Present, VestrelPlain, VestrelPlainPresent},
    {Present, Allegro4, Allegro4Present},
    {Present, Sdl2, Sdl2Present},
    {Present, Limit, LimitPresent},
    {PresentUnchanged, Vestrel, VestrelPresentUnchanged},
    {FadePass, Vestrel, VestrelFadePass},
    {FadePass, Limit, LimitFadePass},
    {LoadAssets, Vestrel, VestrelLoadAssets},
};

// The row of a piece of work done one way (every pair the checks and benchmarks use has one).
const BenchCase& CaseOf(Work work, Impl impl) {
  for (const BenchCase& row : BenchCases)
    if (row.Job == work && row.Way == impl) return row;
  std::fprintf(stderr, "vestrel-bench: no row for %s/%s\n", WorkNames[work], ImplNames[impl]);
  std::abort();
}

void RunOnce(Work work, Impl impl, bool checking) { CaseOf(work, impl).Run(checking); }

// "" when the surfaces agree, else where they first differ.
std::string Compare(const uint8_t* got, const uint8_t* want) {
  int differing = 0, first = -1;
  for (uint32_t k = 0; k < ScreenBytes; ++k)
    if (got[k] != want[k]) {
      if (first < 0) first = int(k);
      ++differing;
    }
  if (differing == 0) return "";
  char message[160];
  std::snprintf(message, sizeof message, "%d of 64000 pixels differ from the reference, the first at (%d, %d): %d, expected %d", differing,
                first % ScreenWidth, first / ScreenWidth, got[first], want[first]);
  return message;
}

// 32-bit pictures: red, green and blue each within tolerance; alpha only where checkAlpha.
std::string ComparePicture(const uint32_t* got, const uint32_t* want, int tolerance, bool checkAlpha) {
  int differing = 0, first = -1;
  for (uint32_t k = 0; k < ScreenBytes; ++k) {
    bool same = !checkAlpha || (got[k] >> 24) == (want[k] >> 24);
    for (int shift = 0; shift < 24; shift += 8) {
      int difference = int((got[k] >> shift) & 0xFF) - int((want[k] >> shift) & 0xFF);
      if (difference > tolerance || difference < -tolerance) same = false;
    }
    if (!same) {
      if (first < 0) first = int(k);
      ++differing;
    }
  }
  if (differing == 0) return "";
  char message[160];
  std::snprintf(message, sizeof message, "%d of 64000 pixels differ from the reference, the first at (%d, %d): %08X, expected %08X", differing,
                first % ScreenWidth, first / ScreenWidth, unsigned(got[first]), unsigned(want[first]));
  return message;
}

void WriteBuffer(Impl impl, const uint8_t* pixels) {
  switch (impl) {
    case Vestrel:
    case VestrelPlain: std::memcpy(FrameBuffer, pixels, ScreenBytes); break;
#if VESTREL_BENCH_ALLEGRO
    case Allegro4:
    case Allegro4Rle: AllegroWriteBuffer(pixels); break;
#endif
#if VESTREL_BENCH_SDL2
    case Sdl2:
    case Sdl2Rle: SdlWriteBuffer(pixels); break;
#endif
    default: std::memcpy(LimitBuffer, pixels, ScreenBytes); break;
  }
}

void ReadBuffer(Impl impl, uint8_t* pixels) {
  switch (impl) {
    case Vestrel:
    case VestrelPlain: std::memcpy(pixels, FrameBuffer, ScreenBytes); break;
#if VESTREL_BENCH_ALLEGRO
    case Allegro4:
    case Allegro4Rle: AllegroReadBuffer(pixels); break;
#endif
#if VESTREL_BENCH_SDL2
    case Sdl2:
    case Sdl2Rle: SdlReadBuffer(pixels); break;
#endif
    default: std::memcpy(pixels, LimitBuffer, ScreenBytes); break;
  }
}

void WriteScreen(Impl impl, const uint8_t* pixels) {
  switch (impl) {
    case Vestrel:
    case VestrelPlain: std::memcpy(ScreenMemory, pixels, ScreenBytes); break;
#if VESTREL_BENCH_ALLEGRO
    case Allegro4:
    case Allegro4Rle: AllegroWriteScreen(pixels); break;
#endif
#if VESTREL_BENCH_SDL2
    case Sdl2:
    case Sdl2Rle: SdlWriteScreen(pixels); break;
#endif
    default: std::memcpy(LimitScreen, pixels, ScreenBytes); break;
  }
}

void ReadScreen(Impl impl, uint8_t* pixels) {
  switch (impl) {
    case Vestrel:
    case VestrelPlain: std::memcpy(pixels, ScreenMemory, ScreenBytes); break;
#if VESTREL_BENCH_ALLEGRO
    case Allegro4:
    case Allegro4Rle: AllegroReadScreen(pixels); break;
#endif
#if VESTREL_BENCH_SDL2
    case Sdl2:
    case Sdl2Rle: SdlReadScreen(pixels); break;
#endif
    default: std::memcpy(pixels, LimitScreen, ScreenBytes); break;
  }
}

void ReadPicture(Impl impl, uint32_t* pixels) {
  switch (impl) {
    case Vestrel: std::memcpy(pixels, PicturePixels, sizeof PicturePixels); break;
    case VestrelPlain: std::memcpy(pixels, Plain::PicturePixels, sizeof Plain::PicturePixels); break;
#if VESTREL_BENCH_ALLEGRO
    case Allegro4: AllegroReadPresented(pixels); break;
#endif
#if VESTREL_BENCH_SDL2
    case Sdl2: SdlReadPresented(pixels); break;
#endif
    default: std::memcpy(pixels, LimitFrame, sizeof LimitFrame); break;
  }
}

// The walkaround as the benchmarks draw it: start position, first character.
void SetWalkaround() {
  MapPosition = MoveTarget = MapPair{WalkaroundStartX, WalkaroundStartY};
  CharacterIndex = Content.Character;
}

// Puts the inputs of a piece of work in place: the screen for the pictures, the palette, the
// walkaround position. Outside every timing.
void Prepare(Work work, Impl impl) {
  static uint8_t pattern[ScreenBytes];
  MachineLoadDefaultPalette();
  SetWalkaround();
  FadePasses = 0;
  if (work == Show) {
    FillPattern(pattern, 1);
    WriteBuffer(impl, pattern);
  }
  if (work == Present || work == PresentUnchanged) {
    WriteScreen(impl, ReferenceScreen);
    ForgetPicture();
    Plain::ForgetPicture();
    if (work == PresentUnchanged) UpdatePicture();
  }
}

std::string CheckPicture(Impl impl) {
  static uint8_t screen[ScreenBytes];
  static uint32_t got[ScreenBytes], want[ScreenBytes];
  WriteScreen(impl, ReferenceScreen);
  ForgetPicture();
  Plain::ForgetPicture();
  RunOnce(Present, impl, true);
  ReadScreen(impl, screen);
  ReferenceDefaultPicture(screen, want);
  ReadPicture(impl, got);
  // Allegro widens 6-bit components by its own table (_rgb_scale_6, within 1 of the host's
  // widening) and leaves alpha 0; the others use (v << 2) | (v >> 4) exactly, as the window
  // host does.
  bool allegro = impl == Allegro4;
  return ComparePicture(got, want, allegro ? 1 : 0, !allegro);
}

std::string CheckUnchanged() {
  static uint32_t before[ScreenBytes], want[ScreenBytes];
  std::memcpy(ScreenMemory, ReferenceScreen, ScreenBytes);
  ForgetPicture();
  if (!UpdatePicture()) return "the first frame was not converted";
  std::memcpy(before, PicturePixels, sizeof before);
  if (UpdatePicture()) return "an unchanged frame was converted again";
  if (std::memcmp(before, PicturePixels, sizeof before) != 0) return "an unchanged frame changed the picture";
  // A changed colour register alone is a change, and so is a changed pixel.
  OutPort(PortDacWriteIndex, ReferenceScreen[0]);
  for (int component = 1; component <= 3; ++component) OutPort(PortDacData, uint8_t(component));
  if (!UpdatePicture() || PicturePixels[0] != 0xFF04080Cu) return "a changed colour register was not shown";
  MachineLoadDefaultPalette();
  ScreenMemory[64000 - 321] ^= 0x55;
  if (!UpdatePicture()) return "a changed pixel was not shown";
  ReferenceDefaultPicture(ScreenMemory, want);
  std::string picture = ComparePicture(PicturePixels, want, 0, true);
  std::memcpy(ScreenMemory, ReferenceScreen, ScreenBytes);
  return picture;
}

std::string CheckFade(Impl impl) {
  static uint8_t want[256][3];
  for (int entry = 0; entry < 256; ++entry)
    for (int component = 0; component < 3; ++component) want[entry][component] = uint8_t(DefaultPalette[entry][component] - (DefaultPalette[entry][component] != 0));
  FadePasses = 63;  // the next pass starts from the default palette
  RunOnce(FadePass, impl, true);
  const uint8_t(*got)[3] = impl == Vestrel ? ColourRegisters : LimitRegisters;
  for (int entry = 0; entry < 256; ++entry)
    for (int component = 0; component < 3; ++component)
      if (got[entry][component] != want[entry][component]) return "entry " + std::to_string(entry) + " is not one step darker after one pass";
  return "";
}

// Checks the output of one piece of work against the reference; "" when they agree.
std::string Check(Work work, Impl impl) {
  static uint8_t start[ScreenBytes], want[ScreenBytes], got[ScreenBytes];
  SetWalkaround();
  switch (work) {
    case Tiles240:
    case ClippedPutsWork:
    case Text1000:
    case Clear:
      // Over a background without colour 0, so every transparent pixel shows.
      FillPattern(start, 7);
      std::memcpy(want, start, ScreenBytes);
      if (work == Tiles240) ReferenceTiles(want);
      if (work == ClippedPutsWork) ReferenceClippedPuts(want);
      if (work == Text1000) ReferenceTextLines(want);
      if (work == Clear) std::memset(want, 0, ScreenBytes);
      WriteBuffer(impl, start);
      RunOnce(work, impl, true);
      ReadBuffer(impl, got);
      return Compare(got, want);
    case Show:
    case Redraw: {
      FillPattern(start, 3);
      WriteBuffer(impl, start);
      FillPattern(got, 5);
      WriteScreen(impl, got);
      RunOnce(work, impl, true);
      ReadScreen(impl, got);
      std::string shown = Compare(got, work == Show ? start : ReferenceScreen);
      if (!shown.empty() || work == Show) return shown;
      ReadBuffer(impl, got);
      return Compare(got, ReferenceScreen);
    }
    case Present: return CheckPicture(impl);
    case PresentUnchanged: return CheckUnchanged();
    case FadePass: return CheckFade(impl);
    default: return "";
  }
}

// The floor draws no transparency and no text, so only its plain copies can be compared (the
// visible pixels' one copy draws nothing where they belong).
bool Comparable(Work work, Impl impl) {
  if (impl == Visible) return false;
  if (impl != Limit) return work != LoadAssets;
  return work == Clear || work == Show || work == FadePass;
}

std::string PeerProblem(Impl impl) {
  if (impl == Allegro4 || impl == Allegro4Rle) return AllegroProblem;
  if (impl == Sdl2 || impl == Sdl2Rle) return SdlProblem;
  return "";
}

// The checks run once per benchmark, before its first timing.
enum CheckState { Unchecked, Agrees, Differs };
CheckState CheckStates[WorkCount][ImplCount];
std::string CheckMessages[WorkCount][ImplCount];

bool Checked(benchmark::State& state, Work work, Impl impl) {
  if (CheckStates[work][impl] == Unchecked && Comparable(work, impl)) {
    std::string message = Check(work, impl);
    CheckStates[work][impl] = message.empty() ? Agrees : Differs;
    CheckMessages[work][impl] = message;
  }
  if (CheckStates[work][impl] == Differs) {
    state.SkipWithError(CheckMessages[work][impl].c_str());
    return false;
  }
  return true;
}

void RunBenchmark(benchmark::State& state, Work work, Impl impl) {
  std::string problem = PeerProblem(impl);
  if (!problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  if (!Checked(state, work, impl)) return;
  Prepare(work, impl);
  for (auto _ : state) {
    RunOnce(work, impl, false);
    benchmark::ClobberMemory();
  }
}

void RunLoadAssets(benchmark::State& state) {
  static std::vector<uint8_t> tiles(TileSet, TileSet + sizeof TileSet), sprites(SpriteSet1, SpriteSet1 + sizeof SpriteSet1);
  if (!PackPresent(VESTREL_BENCH_DATA_DIR)) {
    state.SkipWithError("no content pack in " VESTREL_BENCH_DATA_DIR);
    return;
  }
  char previous[4096];
  if (!getcwd(previous, sizeof previous) || chdir(VESTREL_BENCH_DATA_DIR) != 0) {
    state.SkipWithError("cannot enter " VESTREL_BENCH_DATA_DIR);
    return;
  }
  // The loaders must fill stores that start empty, or there is nothing to measure.
  std::memset(TileSet, 0, sizeof TileSet);
  std::memset(SpriteSet1, 0, sizeof SpriteSet1);
  LoadEverything();
  auto filled = [](const uint8_t* bytes, size_t count) { return std::any_of(bytes, bytes + count, [](uint8_t b) { return b != 0; }); };
  bool loaded = filled(TileSet, sizeof TileSet) && filled(SpriteSet1, sizeof SpriteSet1);
  if (loaded) {
    for (auto _ : state) {
      LoadEverything();
      benchmark::ClobberMemory();
    }
  } else {
    state.SkipWithError("the loaders left the stores empty");
  }
  // The other benchmarks keep drawing what they were set up with.
  std::memcpy(TileSet, tiles.data(), tiles.size());
  std::memcpy(SpriteSet1, sprites.data(), sprites.size());
  if (chdir(previous) != 0) std::perror(previous);
}

// --check: every output check once, without timing; status 1 when one differs.
int RunChecks() {
  int passed = 0, failed = 0, skipped = 0;
  for (const BenchCase& row : BenchCases) {
    if (!Comparable(row.Job, row.Way)) continue;
    std::string name = std::string(WorkNames[row.Job]) + "/" + ImplNames[row.Way];
    std::string problem = PeerProblem(row.Way);
    if (!problem.empty()) {
      std::printf("%-28s skipped: %s\n", name.c_str(), problem.c_str());
      ++skipped;
      continue;
    }
    std::string message = Check(row.Job, row.Way);
    std::printf("%-28s %s%s\n", name.c_str(), message.empty() ? "agrees with the reference" : "differs: ", message.c_str());
    ++(message.empty() ? passed : failed);
  }
  std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  MachineSetMode13();
  SetKeyStringsAndNames();
  std::string notUsed = SetUpContent(VESTREL_BENCH_DATA_DIR);
  ReferenceRedraw(ReferenceScreen);
  VisibleBytes = CountVisibleBytes();
#if VESTREL_BENCH_ALLEGRO
  AllegroProblem = AllegroStart();
#endif
#if VESTREL_BENCH_SDL2
  SdlProblem = SdlStart();
#endif
  for (int k = 1; k < argc; ++k)
    if (std::strcmp(argv[k], "--check") == 0) return RunChecks();
  benchmark::AddCustomContext("vestrel_content", Content.Source + (notUsed.empty() ? "" : " (" + notUsed + ")"));
  benchmark::AddCustomContext("vestrel_clipped_visible_bytes", std::to_string(VisibleBytes));
  benchmark::AddCustomContext("vestrel_compiler", VESTREL_BENCH_COMPILER);
  benchmark::AddCustomContext("vestrel_flags", VESTREL_BENCH_FLAGS);
  // Which path the library's own routines were built with; vestrel_plain is always the plain one.
#if defined(__SSE2__) && !defined(VESTREL_PLAIN)
  benchmark::AddCustomContext("vestrel_path", "sse2");
#else
  benchmark::AddCustomContext("vestrel_path", "plain");
#endif
  benchmark::AddCustomContext("vestrel_peers", std::string(AllegroProblem.empty() ? "allegro4 " : "") + (SdlProblem.empty() ? "sdl2" : ""));

  for (const BenchCase& row : BenchCases) {
    std::string name = std::string(WorkNames[row.Job]) + "/" + ImplNames[row.Way];
    if (row.Job == LoadAssets)
      benchmark::RegisterBenchmark(name.c_str(), RunLoadAssets)->Unit(benchmark::kMillisecond);
    else
      benchmark::RegisterBenchmark(name.c_str(), RunBenchmark, row.Job, row.Way)->Unit(benchmark::kMicrosecond);
  }
  RegisterScalerBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
