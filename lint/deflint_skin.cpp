// The skin's pictures and rectangles. The numbers of a piece line read as
// the skin reader reads them: four tokens, each a 16-bit number or 0.
#include "lint/deflint_skin.h"

#include <array>
#include <string>

#include "deffile/defline.h"
#include "deffile/texthelp.h"

namespace {

std::string Rectangle(const DefLine& line) {
  return "\"" + line.key.str() + " " + Trim(line.value.view()).str() + "\"";
}

// Why the piece's rectangle is not cut whole out of the picture; empty
// when it is.
std::string RectFault(const DefLine& line, const Image* source, const std::string& name) {
  if (!source) return Rectangle(line) + " has no picture to be cut from (no \"#image\" before it)";
  Str255 value(line.value.view());
  std::array<std::int32_t, 4> r{};
  for (std::int32_t& side : r) side = static_cast<std::int16_t>(StrToInt(NextToken(value)));
  if (r[0] >= 0 && r[1] >= 0 && r[0] <= r[2] && r[1] <= r[3] && r[2] < source->width &&
      r[3] < source->height) {
    return "";
  }
  return Rectangle(line) + ": the rectangle is not inside " + name + " (" +
         std::to_string(source->width) + " by " + std::to_string(source->height) +
         " pixels, corners 0 0 to " + std::to_string(source->width - 1) + " " +
         std::to_string(source->height - 1) + ")";
}

}  // namespace

std::vector<LintFault> CheckSkinPieces(const DefTree& tree, PictureCache& pictures) {
  std::vector<LintFault> faults;
  const Image* source = nullptr;
  std::string name;
  VisitFileLines(tree, [&](const DefLine& line, std::size_t number, std::size_t depth) {
    std::string fault;
    if (depth == 0 && line.key == "#image") {
      Str255 value(line.value.view());
      name = StripQuotes(NextToken(value).view()).str();
      const Picture& picture = pictures.Load(name);
      source = picture.image.get();
      if (!source)
        fault = "the skin's picture " + name + ": " + picture.fault + ": the engine stops";
    } else if (depth == 1 && line.lineClass == KeywordLine) {
      fault = RectFault(line, source, name);
    }
    if (!fault.empty()) faults.push_back({number, fault});
  });
  return faults;
}
