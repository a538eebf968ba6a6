// The web host's calls into its page: the global VestrelPage object that index.html defines
// (canvas, key queue, sleep, the end) is reached only from here.
#include <emscripten.h>

#include "hosts/web/web.h"
#include "hosts/web/web_keys.h"

// clang-format off
EM_JS(void, PageSetStateJs, (const char* state), { VestrelPage.setState(UTF8ToString(state)); });
EM_JS(void, PageSetCountsJs, (uint32_t retrace, uint32_t idlePoints), {
  VestrelPage.setCounts(retrace >>> 0, idlePoints >>> 0);
});
EM_JS(void, PagePutPictureJs, (const uint8_t* rgba), { VestrelPage.putPicture(HEAPU8.subarray(rgba, rgba + 256000)); });
EM_JS(int, PageTakeKeyJs, (char* key, int keySize, char* code, int codeSize), {
  const event = VestrelPage.takeKey();
  if (!event) return -1;
  stringToUTF8(event.key, key, keySize);
  stringToUTF8(event.code, code, codeSize);
  return event.modifiers;
});
EM_JS(int, PageKeyWaitingJs, (), { return VestrelPage.keyWaiting() ? 1 : 0; });
EM_ASYNC_JS(void, PageSleepJs, (double millis, int wakeOnKey), { await VestrelPage.sleep(millis, wakeOnKey != 0); });
EM_JS(void, PageShowEndJs, (int status), { VestrelPage.showEnd(status); });
EM_JS(void, PageNotifyJs, (const char* text), { VestrelPage.notify(UTF8ToString(text)); });
EM_JS(void, PageSaveStateJs, (const char* name, const char* text), {
  VestrelPage.saveState(UTF8ToString(name), UTF8ToString(text));
});
// The state to load, held on the page between the two calls that bring it over.
EM_JS(int, PageStateToLoadBytesJs, (), {
  VestrelPage.stateTaken = VestrelPage.takeStateToLoad();
  return lengthBytesUTF8(VestrelPage.stateTaken) + 1;
});
EM_JS(void, PageStateToLoadJs, (char* text, int size), {
  stringToUTF8(VestrelPage.stateTaken, text, size);
  VestrelPage.stateTaken = "";
});
EM_ASYNC_JS(void, PageHaltJs, (), { await new Promise(() => {}); });
// clang-format on

void PageSetState(const char* state) { PageSetStateJs(state); }
void PageSetCounts(uint32_t retrace, uint32_t idlePoints) { PageSetCountsJs(retrace, idlePoints); }
void PagePutPicture(const uint8_t* rgba) { PagePutPictureJs(rgba); }
int PageTakeKey(char* key, int keySize, char* code, int codeSize) { return PageTakeKeyJs(key, keySize, code, codeSize); }
bool PageKeyWaiting() { return PageKeyWaitingJs() != 0; }
void PageSleep(double millis, bool wakeOnKey) { PageSleepJs(millis, wakeOnKey ? 1 : 0); }
void PageShowEnd(int status) { PageShowEndJs(status); }
void PageNotify(const std::string& text) { PageNotifyJs(text.c_str()); }
void PageSaveState(const std::string& name, const std::string& text) { PageSaveStateJs(name.c_str(), text.c_str()); }
std::string PageStateToLoad() {
  std::string text(size_t(PageStateToLoadBytesJs()), '\0');
  PageStateToLoadJs(text.data(), int(text.size()));
  text.resize(text.size() - 1);
  return text;
}

// The page asks, for each key pressed, whether it is a host key, and carries out the action
// of that name itself (fullscreen must start inside the key's own event). "" for the program's keys.
extern "C" EMSCRIPTEN_KEEPALIVE const char* WebHostKeyAction(const char* key, const char* code, int modifiers) {
  return HostActionName(WebHostAction(key, code, unsigned(modifiers)));
}

[[noreturn]] void PageHalt() {
  PageHaltJs();
  // Control cannot get here, which keeps the [[noreturn]] promise although PageHaltJs is declared
  // as an ordinary void function.
  __builtin_unreachable();
}
