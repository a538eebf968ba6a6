// Browser key events as BIOS key words, through the one key table (hosts/session/keys.h): the
// keys that type no character by KeyboardEvent.key, typed characters through code page 437 with
// the scan code of their place (KeyboardEvent.code).
#include "hosts/web/web_keys.h"

#include <cstring>

#include "machine/code_page.h"
#include "hosts/session/keys.h"

namespace {

// The one code point `key` spells, or 0 when it spells none or more than one (a key name such
// as "Shift" or "Dead") or is malformed UTF-8.
uint32_t SoleCodePoint(const char* key) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(key);
  if (bytes[0] == 0) return 0;
  size_t at = 0;
  uint32_t codePoint = NextCodePoint(bytes, &at);
  return bytes[at] == 0 && codePoint != 0xFFFD ? codePoint : 0;
}

}  // namespace

uint16_t WebKeyWord(const char* key, const char* code, unsigned modifiers) {
  if (modifiers & WebMeta) return 0;
  if (modifiers & WebAltGraph) modifiers &= ~unsigned(WebAlt | WebCtrl);
  const KeyPlace* named = NamedKeyPlace(key);
  if (named) return NamedKeyWord(*named, (modifiers & WebShift) != 0);
  uint32_t codePoint = SoleCodePoint(key);
  if (codePoint == 0) return 0;
  const KeyPlace* place = KeyPlaceByCode(code);
  uint8_t scan = place ? place->Scan : 0;
  if (modifiers & WebAlt) return AltKeyWord(scan);
  if (modifiers & WebCtrl) return CtrlKeyWord(scan, codePoint);
  uint8_t character = Cp437Code(codePoint);
  return character == 0 ? 0 : TypedKeyWord(scan, character);
}

HostAction WebHostAction(const char* key, const char* code, unsigned modifiers) {
  unsigned held = (modifiers & WebShift ? HostShift : 0) | (modifiers & WebCtrl ? HostCtrl : 0) |
                  (modifiers & WebMeta ? HostLogo : 0);
  if ((modifiers & WebAlt) && !(modifiers & WebAltGraph)) held |= HostAlt;
  return HostKeyAction(HostKeyPlace(KeyPlaceByCode(code), SoleCodePoint(key)), held);
}
