// Readings of map definition settings shared by the loader and the tools.
#include "world/mapsettings.h"

#include "deffile/defline.h"
#include "deffile/defquery.h"
#include "deffile/texthelp.h"
#include "world/pixel.h"

namespace {

constexpr std::uint16_t kDefaultSide = 32;  // cells across and down without a setting

// Width or Height: 0, no number or no line give the default.
std::uint16_t ReadSide(DefLine* block, std::string_view key) {
  std::uint16_t side = CellArg(StrToInt(GetValue(block, key)));
  return side == 0 ? kDefaultSide : side;
}

}  // namespace

MapGridSize ReadGridSettings(DefLine* block) {
  MapGridSize size{ReadSide(block, "Width"), ReadSide(block, "Height"),
                   CellArg(StrToInt(GetValue(block, "Layers")))};
  if (size.layers == 0) size.layers = 1;
  return size;
}

Str255 DefaultCellFile(std::string_view defFile) { return ChangeExt(defFile, "MAP"); }

Str255 FileNameOf(std::string_view value) {
  Str255 rest(value);
  Str255 name = NextToken(rest);
  if (!name.empty() && name[0] == '"') return Str255(name.view().substr(1));
  return name;
}

Str255 ReadFileSetting(DefLine* block, std::string_view key, std::string_view fallback) {
  DefValue value = GetValue(block, key);
  if (!FoundFlag) return Str255(fallback);
  return FileNameOf(value.view());
}

Str255 ActorNameOf(std::string_view value) { return StripQuotes(Trim(value).view()); }
