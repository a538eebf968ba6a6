// Tiled's JSON form (nlohmann-json) to and from its XML form (pugixml). In JSON a layer is an
// object of "layers" told by its "type", a tile layer's encoding and compression are members of
// the layer, properties carry typed values; everything else is the XML's attributes as members.
#include "tiled_json.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machine/shown_text.h"

namespace {

using Json = nlohmann::json;

// Tiled nests group layers for order only; the XML reader refuses the same depth.
constexpr int MaxGroupDepth = 100;
constexpr const char* DataMark = "(tile layer data)";
// What an honest Tiled file comes near: a map nests groups up to MaxGroupDepth (two levels
// each) and holds 66049 tile ids and a few thousand objects; a tile set far less. Past these
// the parse stops, so neither the parser's memory nor anything that walks the values grows
// with a hostile file.
constexpr int MaxJsonDepth = 2 * MaxGroupDepth + 20;
constexpr size_t MaxJsonValues = 500000;

// The text parsed within the limits above; false with a sentence in *error. The limits are
// found in one pass before the parser builds anything: outside strings every container opens
// with a bracket and every value but a container's first follows a comma.
bool ParseTiledJson(const uint8_t* text, size_t size, Json* root, std::string* error) {
  int depth = 0;
  size_t values = 1;
  bool inString = false;
  for (size_t at = 0; at < size; ++at) {
    uint8_t c = text[at];
    if (inString) {
      if (c == '\\')
        ++at;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++values;
      if (++depth > MaxJsonDepth) {
        *error = "nests its JSON more than " + std::to_string(MaxJsonDepth) + " levels deep, which no Tiled file does";
        return false;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    } else if (c == ',') {
      ++values;
    }
    if (values > MaxJsonValues) {
      *error = "holds more than " + std::to_string(MaxJsonValues) + " JSON values, far more than a 257 x 257 map needs";
      return false;
    }
  }
  try {
    *root = Json::parse(text, text + size);
  } catch (const Json::parse_error& failure) {
    *error = "is not well-formed JSON (at byte " + std::to_string(failure.byte) + ")";
    return false;
  } catch (const Json::out_of_range&) {
    // A number beyond a double's range (1e999) is refused by the parser itself.
    *error = "holds a number too large to read";
    return false;
  }
  return true;
}

// A scalar member as the XML attribute's text: numbers without a needless fraction, true and
// false as 1 and 0 (what Tiled's XML writes for "infinite"). false for arrays, objects, null.
bool ScalarText(const Json& value, bool boolAsWord, std::string* text) {
  // The order of the number tests matters: nlohmann-json calls an unsigned number an integer too,
  // so unsigned comes first and ids above the signed range keep their value. *text is untouched
  // when the result is false.
  if (value.is_string()) {
    *text = value.get<std::string>();
  } else if (value.is_boolean()) {
    // Attributes want 1 and 0, property values want the words, so the caller chooses.
    bool on = value.get<bool>();
    *text = boolAsWord ? (on ? "true" : "false") : (on ? "1" : "0");
  } else if (value.is_number_unsigned()) {
    *text = std::to_string(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    *text = std::to_string(value.get<int64_t>());
  } else if (value.is_number_float()) {
    // 32.0 becomes "32" while 0.5 stays "0.5". Below 1e15 a whole double is exact and fits the
    // cast to int64_t; larger or broken numbers take the library's own text.
    double number = value.get<double>();
    *text = std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15
                ? std::to_string(int64_t(number))
                : value.dump();
  } else {
    return false;
  }
  return true;
}

// A value of the file as a message shows it; an array or object is named, never written out
// (it may nest deep, and its text may be long).
std::string ShownValue(const Json& value) {
  std::string text;
  if (value.is_string()) return "\"" + ShownText(value.get_ref<const std::string&>(), 40) + "\"";
  if (ScalarText(value, true, &text)) return ShownText(text, 40);
  return value.is_array() ? "an array" : value.is_object() ? "an object" : "null";
}

// Every scalar member of a JSON object but the skipped ones, as attributes of node.
void CopyAttributes(const Json& object, pugi::xml_node node, std::initializer_list<const char*> skipped) {
  // Arrays and objects drop out here because ScalarText refuses them; the callers copy the nested
  // parts they need themselves. The library keeps members sorted by key, so the attributes come
  // out in that order and not in the file's.
  for (auto member = object.begin(); member != object.end(); ++member) {
    bool skip = false;
    for (const char* name : skipped) skip = skip || member.key() == name;
    std::string text;
    if (!skip && ScalarText(member.value(), false, &text)) node.append_attribute(member.key().c_str()) = text.c_str();
  }
}

// "value" is copied apart from the other members because its booleans must be words: true becomes
// value="true", where CopyAttributes would write "1".
void CopyProperties(const Json& object, pugi::xml_node node) {
  auto found = object.find("properties");
  // Without an array no properties element is added, so the XML gains no empty one.
  if (found == object.end() || !found->is_array()) return;
  pugi::xml_node properties = node.append_child("properties");
  for (const Json& property : *found) {
    if (!property.is_object()) continue;
    pugi::xml_node element = properties.append_child("property");
    CopyAttributes(property, element, {"value"});
    std::string text;
    auto value = property.find("value");
    if (value != property.end() && ScalarText(*value, true, &text)) element.append_attribute("value") = text.c_str();
  }
}

// The "data" of a layer or chunk as the text of node: an array of ids becomes CSV text, a
// string (base64) stays as it is. *text says which it was.
bool CopyIds(const Json& holder, pugi::xml_node node, bool* text, std::string* error) {
  auto found = holder.find("data");
  *text = found != holder.end() && found->is_string();
  if (*text) {
    node.append_child(pugi::node_pcdata).set_value(found->get_ref<const std::string&>().c_str());
    return true;
  }
  if (found == holder.end() || !found->is_array()) return true;  // no cells: the reader counts them
  std::string csv;
  size_t index = 0;
  for (const Json& id : *found) {
    bool whole = id.is_number_unsigned() || (id.is_number_integer() && id.get<int64_t>() >= 0);
    if (!whole || id.get<uint64_t>() > 0xFFFFFFFFull) {
      *error = "its data holds " + ShownValue(id) + " at index " + std::to_string(index) +
               "; a tile id is a whole number 0..4294967295";
      return false;
    }
    if (index++) csv += ',';
    csv += std::to_string(id.get<uint64_t>());
  }
  node.append_child(pugi::node_pcdata).set_value(csv.c_str());
  return true;
}

// A tile layer's data, whole or in the chunks of an infinite map; the layer's encoding and
// compression go to the <data> element, as in the XML form.
bool CopyTileData(const Json& layer, pugi::xml_node node, std::string* error) {
  pugi::xml_node data = node.append_child("data");
  std::string encoding, compression;
  if (layer.contains("encoding")) ScalarText(layer["encoding"], false, &encoding);
  if (layer.contains("compression")) ScalarText(layer["compression"], false, &compression);
  bool text = false;
  auto chunks = layer.find("chunks");
  if (chunks != layer.end()) {
    if (!chunks->is_array() || chunks->empty()) data.append_child("chunk");  // refused by the reader in its words
    if (chunks->is_array())
      for (const Json& chunk : *chunks) {
        if (!chunk.is_object()) continue;
        pugi::xml_node element = data.append_child("chunk");
        CopyAttributes(chunk, element, {"data"});
        if (!CopyIds(chunk, element, &text, error)) return false;
      }
  } else if (!CopyIds(layer, data, &text, error)) {
    return false;
  }
  data.prepend_attribute("encoding") = text ? (encoding.empty() ? "base64" : encoding.c_str()) : "csv";
  if (text && !compression.empty()) data.append_attribute("compression") = compression.c_str();
  return true;
}

bool CopyLayers(const Json& parent, pugi::xml_node node, int depth, std::string* error) {
  auto layers = parent.find("layers");
  if (layers == parent.end() || !layers->is_array()) return true;
  for (const Json& layer : *layers) {
    if (!layer.is_object()) continue;
    std::string type;
    if (layer.contains("type")) ScalarText(layer["type"], false, &type);
    if (type == "tilelayer") {
      pugi::xml_node element = node.append_child("layer");
      CopyAttributes(layer, element, {"type", "data", "encoding", "compression"});
      CopyProperties(layer, element);
      if (!CopyTileData(layer, element, error)) {
        *error = "tile layer '" + ShownText(element.attribute("name").as_string(), 40) + "': " + *error;
        return false;
      }
    } else if (type == "objectgroup") {
      pugi::xml_node element = node.append_child("objectgroup");
      CopyAttributes(layer, element, {"type"});
      CopyProperties(layer, element);
      auto objects = layer.find("objects");
      if (objects != layer.end() && objects->is_array())
        for (const Json& object : *objects) {
          if (!object.is_object()) continue;
          pugi::xml_node child = element.append_child("object");
          CopyAttributes(object, child, {});
          CopyProperties(object, child);
        }
    } else if (type == "group") {
      if (depth == MaxGroupDepth) {
        *error = "nests group layers more than " + std::to_string(MaxGroupDepth) + " deep";
        return false;
      }
      pugi::xml_node element = node.append_child("group");
      CopyAttributes(layer, element, {"type"});
      if (!CopyLayers(layer, element, depth + 1, error)) return false;
    } else {
      CopyAttributes(layer, node.append_child(type == "imagelayer" ? "imagelayer" : "unknownlayer"), {"type"});
    }
  }
  return true;
}

// An attribute's text as a JSON value: whole numbers as numbers, but for the members Tiled
// keeps as text whatever they hold.
Json AttributeValue(pugi::xml_attribute attribute) {
  // Without this list a layer named "12" would turn into the number 12.
  static const char* const texts[] = {"name", "type", "class", "version", "tiledversion", "source", "image"};
  for (const char* text : texts)
    if (std::strcmp(attribute.name(), text) == 0) return attribute.as_string();
  std::string value = attribute.as_string();
  char* end = nullptr;
  long long number = std::strtoll(value.c_str(), &end, 10);
  // The whole text must be the number: "16" becomes 16, "0.5" stays text. Empty text needs its own
  // test, as strtoll stops at its end at once. Fewer than 16 characters always fit a long long, so
  // overflow cannot occur.
  if (!value.empty() && *end == '\0' && value.size() < 16) return number;
  return value;
}

Json Attributes(pugi::xml_node node) {
  Json object = Json::object();
  for (pugi::xml_attribute attribute : node.attributes()) object[attribute.name()] = AttributeValue(attribute);
  return object;
}

// A node without properties gives an empty array, since pugixml's missing child simply has no
// children. A property without a type counts as "string", and an "int" is turned from text into a
// JSON number.
Json Properties(pugi::xml_node node) {
  Json properties = Json::array();
  for (pugi::xml_node property : node.child("properties").children("property")) {
    std::string type = property.attribute("type").as_string("string");
    Json value = property.attribute("value").as_string();
    if (type == "int") value = property.attribute("value").as_llong();
    properties.push_back({{"name", property.attribute("name").as_string()}, {"type", type}, {"value", value}});
  }
  return properties;
}

// What every layer of Tiled's JSON carries besides its own members.
void AddLayerDefaults(Json* layer, const char* type) {
  (*layer)["type"] = type;
  (*layer)["opacity"] = 1;
  (*layer)["visible"] = true;
  (*layer)["x"] = 0;
  (*layer)["y"] = 0;
}

}  // namespace

bool TiledJsonToXml(const uint8_t* text, size_t size, pugi::xml_document* document, std::string* error) {
  Json root;
  if (!ParseTiledJson(text, size, &root, error)) return false;
  std::string type;
  if (root.is_object() && root.contains("type")) ScalarText(root["type"], false, &type);
  if (type == "tileset") {
    *error = "is a Tiled tile set (.tsj), not a map";
    return false;
  }
  if (!root.is_object() || (type != "map" && !root.contains("layers"))) {
    *error = "is JSON but not a Tiled map (no \"type\": \"map\")";
    return false;
  }
  pugi::xml_node map = document->append_child("map");
  CopyAttributes(root, map, {"type"});
  CopyProperties(root, map);
  auto tilesets = root.find("tilesets");
  if (tilesets != root.end() && tilesets->is_array())
    for (const Json& tileset : *tilesets)
      if (tileset.is_object()) CopyAttributes(tileset, map.append_child("tileset"), {"type"});
  return CopyLayers(root, map, 0, error);
}

// Each object starts from the XML attributes and then has fixed members set on top, so a fixed
// member replaces an attribute of the same name.
std::string TiledXmlToJson(const pugi::xml_document& document) {
  pugi::xml_node root = document.document_element();
  Json out = Attributes(root);
  // In XML the picture is a child element; in JSON its source and size are members of the tile set
  // itself.
  if (std::strcmp(root.name(), "tileset") == 0) {
    pugi::xml_node image = root.child("image");
    out["image"] = image.attribute("source").as_string();
    out["imagewidth"] = image.attribute("width").as_int();
    out["imageheight"] = image.attribute("height").as_int();
    out["margin"] = 0;
    out["spacing"] = 0;
    out["type"] = "tileset";
    return out.dump(1) + "\n";
  }
  // There is one string of rows for the whole document, so it may hold one tile layer, and that
  // layer's data must be CSV text.
  std::string rows;
  out["type"] = "map";
  // Attributes has already stored the number 0 or 1 here; the JSON form wants a boolean, so it is
  // replaced.
  out["infinite"] = root.attribute("infinite").as_int() != 0;
  out["tilesets"] = Json::array();
  out["layers"] = Json::array();
  for (pugi::xml_node child : root.children()) {
    std::string name = child.name();
    if (name == "tileset") out["tilesets"].push_back(Attributes(child));
    if (name == "layer") {
      Json layer = Attributes(child);
      AddLayerDefaults(&layer, "tilelayer");
      // The ids go in as the layer's CSV text, one map row a line, and take the place of
      // this mark when the rest is written: one number a line would make the file 3 times as long.
      layer["data"] = DataMark;
      std::string csv = child.child("data").child_value();
      // Drops the line breaks around the text and a closing comma, which JSON does not allow
      // before a bracket. "\n1,2,\n3,4\n" becomes "1,2,\n3,4".
      size_t first = csv.find_first_not_of('\n'), last = csv.find_last_not_of(",\n");
      rows = first == std::string::npos ? "" : csv.substr(first, last - first + 1);
      // Indents every row after the first by three spaces. The search resumes at + 3, past the
      // comma and line break just written; from the same place it would find them again and never
      // end.
      for (size_t at = rows.find(",\n"); at != std::string::npos; at = rows.find(",\n", at + 3)) rows.replace(at, 2, ",\n   ");
      out["layers"].push_back(layer);
    }
    if (name == "objectgroup") {
      Json layer = Attributes(child);
      AddLayerDefaults(&layer, "objectgroup");
      layer["draworder"] = "topdown";
      layer["properties"] = Properties(child);
      layer["objects"] = Json::array();
      for (pugi::xml_node object : child.children("object")) {
        Json entry = Attributes(object);
        entry["rotation"] = 0;
        entry["visible"] = true;
        entry["properties"] = Properties(object);
        layer["objects"].push_back(entry);
      }
      out["layers"].push_back(layer);
    }
  }
  std::string text = out.dump(1) + "\n";
  size_t mark = text.find(std::string("\"") + DataMark + "\"");
  // The 2 counts the mark's quotes, which must go as well, so that a string turns into an array of
  // numbers. A map without a tile layer has no mark and its text stays as it is.
  if (mark != std::string::npos) text.replace(mark, std::strlen(DataMark) + 2, "[\n   " + rows + "\n  ]");
  return text;
}

namespace {

// Past a JSON string whose opening quote is at `at`.
size_t PastString(const std::string& text, size_t at) {
  for (++at; at < text.size() && text[at] != '"'; ++at)
    if (text[at] == '\\') ++at;
  return at + 1;
}

// Past the JSON value starting at `at` (the text is well-formed: the parser has read it).
size_t PastValue(const std::string& text, size_t at) {
  if (text[at] == '"') return PastString(text, at);
  if (text[at] == '{' || text[at] == '[') {
    int depth = 0;
    for (; at < text.size(); ++at) {
      char c = text[at];
      if (c == '"') {
        at = PastString(text, at) - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return at + 1;
      }
    }
    return at;
  }
  while (at < text.size() && std::strchr(",}] \t\r\n", text[at]) == nullptr) ++at;
  return at;
}

size_t PastSpace(const std::string& text, size_t at) {
  while (at < text.size() && std::strchr(" \t\r\n", text[at]) != nullptr) ++at;
  return at;
}

// The members of the well-formed JSON object text holds at its top: each key as written and
// where its value's text lies.
struct MemberText {
  std::string Key;
  size_t Start, End;
};
std::vector<MemberText> TopMembers(const std::string& text) {
  std::vector<MemberText> members;
  size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  at = PastSpace(text, at);
  if (at >= text.size() || text[at] != '{') return members;
  at = PastSpace(text, at + 1);
  while (at < text.size() && text[at] == '"') {
    size_t keyEnd = PastString(text, at);
    std::string key = text.substr(at + 1, keyEnd - at - 2);
    at = PastSpace(text, PastSpace(text, keyEnd) + 1);  // past the colon
    size_t end = PastValue(text, at);
    members.push_back({key, at, end});
    at = PastSpace(text, end);
    if (at < text.size() && text[at] == ',') at = PastSpace(text, at + 1);
  }
  return members;
}

}  // namespace

std::string UpdatedTilesetJson(const uint8_t* text, size_t size, int tileCount, std::string* image, std::string* why) {
  Json tileset;
  if (!ParseTiledJson(text, size, &tileset, why)) return "";
  if (!tileset.is_object() || tileset.value("type", Json("tileset")) != "tileset") {
    *why = "is not a Tiled tile set";
    return "";
  }
  for (const char* side : {"tilewidth", "tileheight"})
    if (tileset.value(side, Json(16)) != 16) {
      *why = "is a tile set of tiles other than 16 x 16";
      return "";
    }
  Json named = tileset.value("image", Json(*image));
  std::string source = named.is_string() ? named.get<std::string>() : "";
  if (source.substr(source.find_last_of('/') == std::string::npos ? 0 : source.find_last_of('/') + 1) != *image) {
    *why = "is a tile set of another picture";
    return "";
  }
  auto tiles = tileset.find("tiles");
  if (tiles != tileset.end() && tiles->is_array())
    for (const Json& tile : *tiles) {
      Json id = tile.is_object() ? tile.value("id", Json(-1)) : Json(-1);
      if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() >= tileCount) {
        *why = "describes a tile outside the game's " + std::to_string(tileCount) + " (id " + ShownValue(id) + ")";
        return "";
      }
    }
  // Only the members that say the tile size, the counts and the picture are the tool's; those
  // that differ are set where they stand (or added at the end), and every other byte stays.
  std::vector<std::pair<const char*, Json>> owned = {
      {"tilewidth", 16}, {"tileheight", 16}, {"tilecount", tileCount}, {"columns", 16},
      {"image", source}, {"imagewidth", 256}, {"imageheight", 192}, {"type", "tileset"}};
  std::string kept(reinterpret_cast<const char*>(text), size), added;
  for (const auto& [name, value] : owned) {
    auto found = tileset.find(name);
    if (found != tileset.end() && *found == value) continue;
    std::vector<MemberText> members = TopMembers(kept);
    auto place = members.begin();
    while (place != members.end() && place->Key != name) ++place;
    if (place == members.end())
      added += ",\n    \"" + std::string(name) + "\": " + value.dump();
    else
      kept.replace(place->Start, place->End - place->Start, value.dump());
  }
  if (!added.empty()) {
    std::vector<MemberText> members = TopMembers(kept);
    if (members.empty())
      kept.insert(kept.find('{') + 1, added.substr(1));
    else
      kept.insert(members.back().End, added);
  }
  // The file as it now reads must say what the tool wrote; a file that defeats the edit (a key
  // written twice, or with escapes) is refused rather than written wrong.
  Json check;
  std::string ignored;
  bool right = ParseTiledJson(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), &check, &ignored) &&
               check.is_object();
  for (const auto& [name, value] : owned) right = right && check.value(name, Json()) == value;
  if (!right) {
    *why = "cannot be brought up to date in place (its tile size, counts or picture are written in a way the tool "
           "does not edit)";
    return "";
  }
  *image = source;
  return kept;
}
