// libFuzzer target: the replay's key script reader on any bytes, with and without a file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<ScriptKey> keys;
  std::string error;
  bool read = ParseScript(text, size, (size & 1) ? "keys.txt" : nullptr, &keys, &error);
  // A script is read whole or refused with a message that names a token.
  if (read && (!error.empty() || keys.size() > ScriptMaxKeys)) std::abort();
  if (!read && error.find("token ") == std::string::npos) std::abort();
  for (const ScriptKey& key : keys) {
    if (key.Delay > ScriptMaxDelay || (!key.Timed && key.Delay != 0)) std::abort();
  }
  return 0;
}
