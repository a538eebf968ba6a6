// The map control file of the built-in world: the house doors and the signs, one record a line.
#include <cstdio>

#include "world.h"

namespace {

// A text as a quoted string field: the reader takes everything up to the next double quote,
// so the text itself must hold none.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? '\'' : c;
  return quoted + "\"";
}

}  // namespace

std::string MapControlText(const World& world) {
  std::string text = std::to_string(world.Doors.size()) + "\r\n";
  for (const MapDoor& door : world.Doors) {
    char line[96];
    std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d\r\n", door.X, door.Y, door.TargetMap, door.TargetX,
                  door.TargetY, door.Kind);
    text += line;
  }
  text += std::to_string(world.Signs.size()) + "\r\n";
  for (const MapSign& sign : world.Signs) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d,%d,%d,0,0,", sign.X, sign.Y, sign.Kind);
    text += numbers + Quoted(sign.Text) + "\r\n";
  }
  return text;
}
