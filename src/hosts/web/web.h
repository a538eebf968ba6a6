// What the files of the web host share: the page (web_page), the picture (web_video) and the
// seam (web_host); the 70 Hz clock and the keys' way into the ring are the session layer's
// (hosts/session). Only web_page.cpp holds JavaScript.
#pragma once
#include <cstdint>
#include <string>

// The canvas's data-state values.
inline constexpr const char* PageLoading = "loading";
inline constexpr const char* PageRunning = "running";
inline constexpr const char* PageIdle = "idle";
inline constexpr const char* PageEnded = "ended";
inline constexpr const char* PageFailed = "failed";

// Sets the canvas's data-state (one of the values above).
void PageSetState(const char* state);
// Sets the canvas's data-retrace and data-idles (idle points reached so far).
void PageSetCounts(uint32_t retrace, uint32_t idlePoints);
// Puts 320 x 200 RGBA pixels (4 bytes each, red first) on the canvas.
void PagePutPicture(const uint8_t* rgba);
// Takes the oldest key event the page has queued: its KeyboardEvent.key and .code as UTF-8
// (cut to the sizes given, terminated) and returns its WebModifier bits; -1 when none waits.
int PageTakeKey(char* key, int keySize, char* code, int codeSize);
// Whether a key event is queued.
bool PageKeyWaiting();
// Sleeps, yielding to the browser, for `millis` or, when `wakeOnKey`, until a key event
// arrives, whichever comes first. Never spins.
void PageSleep(double millis, bool wakeOnKey);
// Shows that the program has ended with `status`: "the program has ended" and a button to
// start again; for a failure also the report that went to stderr.
void PageShowEnd(int status);
// A notice over the picture for a while (the page's own, never in the program's picture).
void PageNotify(const std::string& text);
// Keeps a saved state (named `name`) among the page's last few, and as a link in the address.
void PageSaveState(const std::string& name, const std::string& text);
// The state to load: one from a file or a link given to the page, else the newest kept; "" when none.
std::string PageStateToLoad();
// Stops the program for good: it yields to the page and is never resumed. (An exit() would
// end the runtime by throwing through the page's event handler as an uncaught error.)
[[noreturn]] void PageHalt();

// The keys typed while the page loaded enter the ring at retrace 0, before the program's first
// poll, as keys typed ahead of it do in the window and the replay (that poll drops one).
void TakeKeysTypedAhead();

// Shows screen memory through the colour registers on the canvas when either changed since
// the canvas last got a picture; otherwise only compares them.
void VideoShowIfChanged();
