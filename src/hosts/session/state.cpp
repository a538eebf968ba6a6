// Saved states as key scripts with a header comment.
#include "hosts/session/state.h"

#include <cstring>

namespace {

// Writes the tape up to a given retrace as a playable script, and reads such a script back. The
// tag begins with # and more text, so ParseScript skips the header as a comment; ReadState
// therefore parses the keys first and then searches the header line on its own. A script without
// the tag is accepted too, with only its keys filled in.
constexpr char HeaderTag[] = "#vestrel-state";

// The value of `name=` in the header line, or "".
std::string HeaderField(const std::string& header, const std::string& name) {
  // The leading space keeps a name from matching the tail of a longer one; the 2 added below
  // covers that space and the "=".
  size_t at = header.find(" " + name + "=");
  if (at == std::string::npos) return "";
  at += name.size() + 2;
  size_t end = header.find_first_of(" \t\r", at);
  return header.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

std::string StateText(const std::vector<TapeKey>& tape, uint32_t retrace, const std::string& dataDigest,
                      const std::string& savedAt) {
  std::string text = std::string(HeaderTag) + " retrace=" + std::to_string(retrace) + " data=" + dataDigest + "\n";
  text += "#saved " + savedAt + "\n";
  uint32_t last = 0;
  for (const TapeKey& key : tape) {
    // Stopping here relies on the tape being in retrace order; a key exactly at the retrace is
    // kept.
    if (key.Retrace > retrace) break;
    // A key typed at an idle point (a played script's key without @) stays one.
    text += key.AtIdle ? ScriptKeyToken(key.KeyWord) + "\n" : RecordLine(key.KeyWord, key.Retrace, last);
    // Idle keys move this too: after one at 10, a timed key at 25 is written with @15.
    last = key.Retrace;
  }
  return text;
}

bool ReadState(const std::string& text, const char* sourceName, SavedState* state, std::string* error) {
  *state = SavedState{};
  if (!ParseScript(text.data(), text.size(), sourceName, &state->Keys, error)) return false;
  size_t at = 0;
  while (at < text.size() && std::strchr(" \t\r\n", text[at])) ++at;
  if (text.compare(at, sizeof HeaderTag - 1, HeaderTag) != 0) return true;
  std::string header = text.substr(at, text.find('\n', at) - at);
  std::string retrace = HeaderField(header, "retrace");
  if (!retrace.empty() && !ReadDecimal(retrace, ScriptMaxDelay, &state->Retrace)) {
    *error = std::string(sourceName ? sourceName : "the state") + ": the header's retrace=" + retrace +
             " is no number of retraces from 0 to " + std::to_string(ScriptMaxDelay);
    return false;
  }
  state->DataDigest = HeaderField(header, "data");
  return true;
}
