// The records of a map control file, those past the game's room too.
#include "map_records.h"

#include <algorithm>

#include "assets/map_control.h"
#include "flow/stores.h"

// Records within the game's room are copied from the stores that the reader fills, and those past
// it are rebuilt from the layout's list of fields. The lists are appended to, so records must
// arrive with both empty.
bool ReadMapControlRecords(const std::string& path, MapControlRecords* records, std::string* error) {
  MapControlLayout layout;
  MapControlFailure failure = ReadMapControlFrom(path, &layout);
  if (!failure.Message.empty()) {
    *error = failure.Detail.empty() ? failure.Message : failure.Message + " (" + failure.Detail + ")";
    return false;
  }
  // The counts are kept as the file gives them, even when negative or above the capacity.
  records->Count1 = MapControlCount1;
  records->Count2 = MapControlCount2;
  for (int k = 0; k < MapControlCount1 && k < MapControlCapacity1; ++k)
    records->List1.push_back({MapControlList1[0][k], MapControlList1[1][k], MapControlList1[2][k],
                              MapControlList1[3][k], MapControlList1[4][k], MapControlList1[5][k]});
  for (int k = 0; k < MapControlCount2 && k < MapControlCapacity2; ++k)
    records->List2.push_back({{MapControlList2[0][k], MapControlList2[1][k], MapControlList2[2][k],
                               MapControlList2[3][k], MapControlList2[4][k]},
                              MapControlStrings2[k]});
  if (MapControlCount1 <= MapControlCapacity1 && MapControlCount2 <= MapControlCapacity2) return true;
  // A full layout is refused even if the last record ends exactly at the limit, since nothing here
  // tells that from a list cut short.
  if (layout.Fields.size() >= MapControlLayoutFields) {
    *error = "holds more records than map-tmx carries (" + std::to_string(MapControlLayoutFields) + " fields)";
    return false;
  }
  // A negative count becomes 0 first, as it would turn into a huge size_t. A list that fits its
  // room keeps its size here.
  records->List1.resize(size_t(std::max<int>(MapControlCount1, 0)));
  records->List2.resize(size_t(std::max<int>(MapControlCount2, 0)));
  for (const MapControlField& field : layout.Fields) {
    // Record counts from 0 and Field from 1, hence the - 1 in the index. Fields of records below
    // the capacity are passed over, as the stores already gave them.
    if (field.List == 1 && field.Record >= MapControlCapacity1) {
      records->List1[size_t(field.Record)][size_t(field.Field - 1)] = field.Value;
    } else if (field.List == 2 && field.Record >= MapControlCapacity2 && field.Field <= 5) {
      records->List2[size_t(field.Record)].Fields[size_t(field.Field - 1)] = field.Value;
    } else if (field.List == 2 && field.Record >= MapControlCapacity2) {
      // A text of 39 bytes passes; one of 40 may have been cut, so it is refused rather than
      // carried on shortened.
      if (field.Text.size() >= 40) {  // the reader's note keeps 40 bytes of a text
        *error = "list 2, record " + std::to_string(field.Record) + ": a record past the game's " +
                 std::to_string(MapControlCapacity2) + " travels to Tiled only with a text under 40 bytes";
        return false;
      }
      records->List2[size_t(field.Record)].Text = field.Text;
    }
  }
  return true;
}
