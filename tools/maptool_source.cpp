// Reading and writing the map source text.
#include "tools/maptool_source.h"

#include <cstdio>

#include "common/fatal.h"
#include "common/textlines.h"

namespace {

// Parses map source text in one pass over its lines and writes a grid back as such text. The
// reader's main loop hands each line that is neither blank nor a comment to the handler for its
// first word; a layer line's handler then takes its rows itself by moving the shared line position
// on. The map line must come first, as it sizes everything after it, and a key must stand above
// the rows that use it. Layers may come in any order: each gathers its own cells, and they are
// joined by number at the end. The first fault throws a FatalError that names the file and line.
constexpr int kMaxNumberDigits = 6;  // more digits than any limit here needs

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A key character: printable ASCII other than blank.
bool IsKeyChar(char c) { return c > ' ' && c < '\x7f'; }

// Counted and not just trimmed away, so that a message can give the true column of a csv value.
std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsBlank(text[n])) ++n;
  return n;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of a line, cut at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the line, so they are valid only as long as the text behind it. A run
  // of several blanks yields no empty words.
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (IsBlank(line[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A whole decimal number from low to high, digits only.
bool ReadNumber(std::string_view word, int low, int high, int& number) {
  // Six digits reach 999,999 at most, so the sum below cannot overflow an int. Leading zeros count
  // as digits: "0000001" is refused.
  if (word.empty() || word.size() > kMaxNumberDigits) return false;
  // The result is written even when the word turns out to be wrong or out of range, so a caller
  // may use it only after a return of true.
  number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= low && number <= high;
}

// A character as a message shows it: quoted when printable, else its code.
std::string Shown(char c) {
  if (IsKeyChar(c) || c == ' ') return std::string("'") + c + "'";
  char code[8];
  // Without the cast a signed char such as 0xE9 would be widened to 0xFFFFFFE9, which does not fit
  // the buffer.
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return std::string("byte ") + code;
}

// Meant for counts already known to differ; equal ones would be called "long".
const char* ShortOrLong(std::size_t have, int want) {
  return have < static_cast<std::size_t>(want) ? "short" : "long";
}

std::string Counted(std::size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Quoted(std::string_view word) { return "'" + Excerpt(word) + "'"; }

// Serves for one parse: Read consumes the lines and moves the result out, so it must be called
// just once. The lines are views into the caller's text and the name is a reference, so both must
// outlive the reader.
class SourceReader {
 public:
  SourceReader(std::string_view text, const std::string& name, bool keysOnly)
      : lines_(SplitLines(text)), name_(name), keysOnly_(keysOnly) {}

  MapSource Read();

 private:
  // Throws and never returns, so the code after a failed check may rely on the check. Line numbers
  // count from 1.
  [[noreturn]] void Fail(std::size_t line, const std::string& what) const {
    throw FatalError(name_ + ":" + std::to_string(line) + ": " + what);
  }
  // A fault in a row; a row that starts with '#' was probably meant as a
  // comment, which the rows of a layer cannot hold.
  [[noreturn]] void FailRow(std::size_t line, std::string_view row, std::string what) const {
    if (!row.empty() && row[0] == '#')
      what += " (no comment can stand between the rows of a layer)";
    Fail(line, what);
  }

  void ReadLine(std::size_t number, const std::vector<std::string_view>& words);
  void ReadMapLine(std::size_t number, const std::vector<std::string_view>& words);
  void ReadKeyLine(std::size_t number, const std::vector<std::string_view>& words);
  void ReadLayer(std::size_t number, const std::vector<std::string_view>& words);
  bool IsDirective(std::string_view line) const;
  void ReadKeyRow(std::size_t number, std::string_view row, int layer, int index);
  void ReadCsvRow(std::size_t number, std::string_view row, int layer, int index);
  std::string RowName(int layer, int index) const {
    return "row " + std::to_string(index + 1) + " of layer " + std::to_string(layer);
  }
  void Assemble();

  std::vector<std::string_view> lines_;
  const std::string& name_;
  bool keysOnly_;
  // Once a line is taken by ++next_, the same value is that line's number counted from 1; the code
  // uses it both ways.
  std::size_t next_ = 0;        // index of the next line to read
  // Starts at 0, which matches no line number, so nothing is taken for a surplus row before the
  // first layer.
  std::size_t afterLayer_ = 0;  // number of the line just after the last layer's rows
  bool haveMap_ = false;
  MapSource source_;
  // 0 means no key yet, as lines count from 1. 128 entries are enough because a character is
  // checked to be printable ASCII before it is used as an index.
  std::array<std::size_t, 128> keyLine_{};             // line of each character's key
  std::vector<std::vector<std::uint8_t>> layerCells_;  // grown row by row
  std::vector<std::size_t> layerLine_;                 // line of each layer's header; 0 if none
};

MapSource SourceReader::Read() {
  while (next_ < lines_.size()) {
    std::size_t number = ++next_;
    std::string_view line = lines_[number - 1];
    // The '#' must be the very first character; after a blank it is an ordinary word and is
    // refused. Rows of a layer do not pass through this loop, so '#' remains usable as a key
    // character.
    if (!line.empty() && line[0] == '#') continue;
    std::vector<std::string_view> words = Words(line);
    if (!words.empty()) ReadLine(number, words);
  }
  std::size_t last = lines_.empty() ? 1 : lines_.size();
  if (!haveMap_) Fail(last, "no \"map WIDTH HEIGHT LAYERS\" line");
  // When only the keys are wanted, missing layers are no fault, but any layer present has still
  // been checked row by row.
  if (!keysOnly_) Assemble();
  return std::move(source_);
}

// Every line outside a layer that is neither blank nor a comment.
void SourceReader::ReadLine(std::size_t number, const std::vector<std::string_view>& words) {
  if (!haveMap_) {
    if (words[0] != "map") Fail(number, "the first line must be \"map WIDTH HEIGHT LAYERS\"");
    ReadMapLine(number, words);
  } else if (words[0] == "map") {
    Fail(number, "a second map line");
  } else if (words[0] == "key") {
    ReadKeyLine(number, words);
  } else if (words[0] == "layer") {
    ReadLayer(number, words);
  } else if (number == afterLayer_) {
    // A line directly below a complete layer that starts with no known word is most likely a
    // surplus row, so the message speaks of the height. After a blank line the same text gets the
    // general message below.
    Fail(number, "too many rows: the map is " + std::to_string(source_.grid.height) + " high");
  } else {
    Fail(number, "expected a key or layer line, not " + Quoted(words[0]));
  }
}

// map WIDTH HEIGHT LAYERS
void SourceReader::ReadMapLine(std::size_t number, const std::vector<std::string_view>& words) {
  if (words.size() != 4) Fail(number, "expected \"map WIDTH HEIGHT LAYERS\"");
  MapGrid& grid = source_.grid;
  if (!ReadNumber(words[1], 1, kMaxMapSide, grid.width)) {
    Fail(number, "WIDTH must be 1.." + std::to_string(kMaxMapSide) + ", not " + Quoted(words[1]));
  }
  if (!ReadNumber(words[2], 1, kMaxMapSide, grid.height)) {
    Fail(number, "HEIGHT must be 1.." + std::to_string(kMaxMapSide) + ", not " + Quoted(words[2]));
  }
  if (!ReadNumber(words[3], 1, kMaxSourceLayers, grid.layers)) {
    Fail(number,
         "LAYERS must be 1.." + std::to_string(kMaxSourceLayers) + ", not " + Quoted(words[3]));
  }
  // The per-layer tables get their size here, before any layer line can index them; ReadLine lets
  // no other line through until haveMap_ is set.
  layerCells_.resize(grid.layers);
  layerLine_.assign(grid.layers, 0);
  haveMap_ = true;
}

// key C VALUE
void SourceReader::ReadKeyLine(std::size_t number, const std::vector<std::string_view>& words) {
  if (words.size() != 3) Fail(number, "expected \"key CHARACTER VALUE\"");
  if (words[1].size() != 1) Fail(number, "a key is one character, not " + Quoted(words[1]));
  char c = words[1][0];
  if (!IsKeyChar(c)) Fail(number, "a key must be a printable character, not " + Shown(c));
  // A reference into the table: it reads 0 for a new character and is set to this line's number
  // only after the value has passed its check.
  std::size_t& first = keyLine_[static_cast<unsigned char>(c)];
  // One character cannot have two values, but several characters may share one value.
  if (first != 0) {
    Fail(number,
         "character " + Shown(c) + " has a key already (line " + std::to_string(first) + ")");
  }
  int value = 0;
  if (!ReadNumber(words[2], 0, kMaxCellValue, value)) {
    Fail(number,
         "a key value must be 0.." + std::to_string(kMaxCellValue) + ", not " + Quoted(words[2]));
  }
  first = number;
  source_.keys.define(c, static_cast<std::uint8_t>(value));
}

// Whether a line where a row was due is a map, key or layer line: a layer
// with too few rows. Such a line holds a blank, which no row of keys can.
bool SourceReader::IsDirective(std::string_view line) const {
  std::vector<std::string_view> words = Words(line);
  // The second word is what tells them apart. In a map 3 wide the row "key" is a single word and
  // is read as three key characters, while "key a 5" ends the layer.
  return words.size() >= 2 && (words[0] == "layer" || words[0] == "key" || words[0] == "map");
}

// layer N [csv], then HEIGHT rows.
void SourceReader::ReadLayer(std::size_t number, const std::vector<std::string_view>& words) {
  if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && words[2] != "csv")) {
    Fail(number, "expected \"layer N\" or \"layer N csv\"");
  }
  int layer = 0, layers = source_.grid.layers;
  if (!ReadNumber(words[1], 0, layers - 1, layer)) {
    Fail(number,
         "a layer number must be 0.." + std::to_string(layers - 1) + ", not " + Quoted(words[1]));
  }
  if (layerLine_[layer] != 0) {
    Fail(number, "layer " + std::to_string(layer) + " is given twice (first at line " +
                     std::to_string(layerLine_[layer]) + ")");
  }
  // Marks the layer as given, which both the check for a repeat and Assemble rely on.
  layerLine_[layer] = number;
  bool csv = words.size() == 3;
  for (int index = 0; index < source_.grid.height; ++index) {
    // A missing row is reported at the layer's own line, not at the line found in its place, since
    // the fault is in the layer.
    if (next_ == lines_.size() || IsDirective(lines_[next_])) {
      Fail(number, "layer " + std::to_string(layer) + " has only " + std::to_string(index) +
                       " of its " + std::to_string(source_.grid.height) + " rows");
    }
    // Moving next_ on takes the row away from the loop in Read. Blank lines are therefore not
    // skipped between rows: they are read as rows and fail.
    std::size_t rowNumber = ++next_;
    std::string_view row = lines_[rowNumber - 1];
    if (csv) {
      ReadCsvRow(rowNumber, row, layer, index);
    } else {
      ReadKeyRow(rowNumber, row, layer, index);
    }
  }
  afterLayer_ = next_ + 1;
}

// WIDTH key characters.
void SourceReader::ReadKeyRow(std::size_t number, std::string_view row, int layer, int index) {
  int width = source_.grid.width;
  // The length is in bytes, so a character that UTF-8 writes in two bytes counts as two here.
  if (row.size() != static_cast<std::size_t>(width)) {
    // The length test must come first: substr throws when the row is shorter than the start it is
    // given.
    bool blanksAfter =
        row.size() > static_cast<std::size_t>(width) && Trim(row.substr(width)).empty();
    FailRow(number, row,
            RowName(layer, index) + " is " + ShortOrLong(row.size(), width) + ": " +
                Counted(row.size(), "character") + ", the map is " + std::to_string(width) +
                " wide" + (blanksAfter ? " (blanks at its end)" : ""));
  }
  std::vector<std::uint8_t>& cells = layerCells_[layer];
  for (std::size_t column = 0; column < row.size(); ++column) {
    unsigned char c = static_cast<unsigned char>(row[column]);
    // A byte beyond the key table counts as having no key. Only keys read so far are known, which
    // is why a key line below the layer does not help.
    int value = c < source_.keys.value.size() ? source_.keys.value[c] : MapKeys::kNone;
    if (value == MapKeys::kNone) {
      FailRow(number, row,
              "unknown character " + Shown(row[column]) + " at column " +
                  std::to_string(column + 1) + " (no key line for it above)");
    }
    // Cells are only appended, so the file's row order is what puts them in place. The length
    // check above makes every finished layer exactly WIDTH x HEIGHT cells.
    cells.push_back(static_cast<std::uint8_t>(value));
  }
}

// WIDTH numbers 0..255 with commas between them; blanks around a number
// are allowed.
void SourceReader::ReadCsvRow(std::size_t number, std::string_view row, int layer, int index) {
  // There is one value more than there are commas. An empty row counts as one value, and "1,2," as
  // three, so a comma at the end makes a row of a map 2 wide too long.
  std::vector<std::size_t> starts{0};
  for (std::size_t at = 0; at < row.size(); ++at) {
    if (row[at] == ',') starts.push_back(at + 1);
  }
  int width = source_.grid.width;
  if (starts.size() != static_cast<std::size_t>(width)) {
    FailRow(number, row,
            RowName(layer, index) + " is " + ShortOrLong(starts.size(), width) + ": " +
                Counted(starts.size(), "value") + ", the map is " + std::to_string(width) +
                " wide");
  }
  std::vector<std::uint8_t>& cells = layerCells_[layer];
  for (std::size_t start : starts) {
    std::size_t end = row.find(',', start);
    std::string_view field = row.substr(start, end == std::string_view::npos ? end : end - start);
    // Columns count from 1. In "7, 12" the second field starts at index 2 and has one leading
    // blank, so its number is at column 2 + 1 + 1 = 4.
    std::size_t column = start + LeadingBlanks(field) + 1;
    int value = 0;
    if (!ReadNumber(Trim(field), 0, kMaxCellValue, value)) {
      FailRow(number, row,
              "value " + Quoted(Trim(field)) + " at column " + std::to_string(column) +
                  " is not a number 0.." + std::to_string(kMaxCellValue));
    }
    cells.push_back(static_cast<std::uint8_t>(value));
  }
}

// Checks that every layer came and joins them in layer order.
void SourceReader::Assemble() {
  MapGrid& grid = source_.grid;
  for (int layer = 0; layer < grid.layers; ++layer) {
    if (layerLine_[layer] == 0) {
      // No single line is at fault when a layer is missing, so the end of the file is named.
      Fail(lines_.size(), "layer " + std::to_string(layer) + " is missing (the map has " +
                              std::to_string(grid.layers) + " layers)");
    }
  }
  // The cast on the first factor makes the whole product a size_t; in int it could overflow for
  // large maps.
  grid.cells.reserve(static_cast<std::size_t>(grid.width) * grid.height * grid.layers);
  for (std::vector<std::uint8_t>& layer : layerCells_) {
    grid.cells.insert(grid.cells.end(), layer.begin(), layer.end());
    // Swapping with an empty vector gives the layer's memory back as soon as it is copied, where
    // clear() would keep it.
    std::vector<std::uint8_t>().swap(layer);
  }
}

// The character written for each value: the first defined for it, or 0.
std::array<char, kMaxCellValue + 1> KeyOfValue(const MapKeys& keys) {
  std::array<char, kMaxCellValue + 1> keyOf{};
  // Goes through the keys in the order they were defined, so with "key a 5" before "key b 5" value
  // 5 is written as 'a'. 0 can stand for no key because the reader accepts only printable
  // characters.
  for (char c : keys.order) {
    char& slot = keyOf[keys.value[static_cast<unsigned char>(c)]];
    if (slot == 0) slot = c;
  }
  return keyOf;
}

bool EveryValueHasAKey(const MapGrid& grid, int layer,
                       const std::array<char, kMaxCellValue + 1>& keyOf) {
  std::size_t size = static_cast<std::size_t>(grid.width) * grid.height;
  // Layers lie one after the other in the grid: in a 4 x 3 map layer 2 starts at cell 24.
  const std::uint8_t* cells = grid.cells.data() + size * layer;
  for (std::size_t i = 0; i < size; ++i) {
    if (keyOf[cells[i]] == 0) return false;
  }
  return true;
}

void WriteKeyLayer(std::string& out, const MapGrid& grid, int layer,
                   const std::array<char, kMaxCellValue + 1>& keyOf) {
  out += "layer " + std::to_string(layer) + "\n";
  for (int y = 0; y < grid.height; ++y) {
    // Relies on EveryValueHasAKey having returned true for this layer; a value without a key would
    // put a zero byte into the row.
    for (int x = 0; x < grid.width; ++x) out += keyOf[grid.at(x, y, layer)];
    out += '\n';
  }
}

void WriteCsvLayer(std::string& out, const MapGrid& grid, int layer) {
  out += "layer " + std::to_string(layer) + " csv\n";
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      // The comma goes only between values, since ReadCsvRow would count one at the end as a
      // further value.
      if (x > 0) out += ',';
      out += std::to_string(grid.at(x, y, layer));
    }
    out += '\n';
  }
}

}  // namespace

// Does not check for a character defined before: it would take the new value and appear twice in
// the order. ReadKeyLine refuses such a repeat before it calls this.
void MapKeys::define(char c, std::uint8_t v) {
  value[static_cast<unsigned char>(c)] = v;
  order.push_back(c);
}

MapSource ParseMapSource(std::string_view text, const std::string& name) {
  return SourceReader(text, name, false).Read();
}

MapKeys ParseMapKeys(std::string_view text, const std::string& name) {
  // The text must still be a map source with a valid map line, not a bare list of keys.
  return SourceReader(text, name, true).Read().keys;
}

std::string WriteMapSource(const MapGrid& grid, const MapKeys& keys, std::vector<int>* csvLayers) {
  std::string out = "map " + std::to_string(grid.width) + " " + std::to_string(grid.height) + " " +
                    std::to_string(grid.layers) + "\n";
  // All keys are written, even those no cell uses, and before the layers, because the reader knows
  // only the keys above a row.
  for (char c : keys.order) {
    out += std::string("key ") + c + " " +
           std::to_string(keys.value[static_cast<unsigned char>(c)]) + "\n";
  }
  std::array<char, kMaxCellValue + 1> keyOf = KeyOfValue(keys);
  for (int layer = 0; layer < grid.layers; ++layer) {
    // The blank line falls outside the rows, where the reader skips it.
    out += '\n';
    if (!keys.order.empty() && EveryValueHasAKey(grid, layer, keyOf)) {
      WriteKeyLayer(out, grid, layer, keyOf);
      continue;
    }
    // A layer is reported only when keys were given but did not cover it; without keys csv is the
    // expected form. The caller may pass null to go without the list.
    if (!keys.order.empty() && csvLayers) csvLayers->push_back(layer);
    WriteCsvLayer(out, grid, layer);
  }
  return out;
}
