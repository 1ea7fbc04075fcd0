// The saved-game file. Its shape, in the order written and read:
//
//   EngineSave 1
//   #game
//       Map TEXT                      the map the player is in
//       TickPhase N
//       Camera X Y
//       PutAt X Y LAYER | PutAt -
//       Move TEXT X Y LAYER | Move -
//       LastResult VALUE
//       Muted 0|1                     may be left out: 0
//       Music TEXT | Music -          may be left out: the map's own tune
//       Effects MS ...                may be left out: none sounding
//   #end
//   #variables
//       Var TEXT VALUE                one per variable, in creation order
//   #end
//   #map TEXT                         one per map used, in order
//       Size WIDTH HEIGHT LAYERS
//       Visible V0 V1 V2 V3
//       #cells                        only for a map whose cells changed
//           Runs COUNTxVALUE ...      the cells, layer after layer
//       #end
//       Actor X Y LAYER DX DY FRAME FACING STEPS SHOWN VARS*16
//       Anim SLOT CURRENT COUNTDOWN SHOWS|-   one per slot 198..254
//   #end
//
// A TEXT is quoted and escaped (EncodeSaveText), a VALUE is "n" and the
// double's 64 bits in hex or "t" and a TEXT. Tokens are parted by one blank.
// Every map name lies inside the game folder, and no two spell one path.
// Each map block is checked against the game's map of its name as soon as
// its size has been read, so that nothing larger than the game's own maps
// is built.
#include "world/savefile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <stdexcept>
#include <unordered_set>

#include "common/gamepath.h"
#include "script/variables.h"

namespace {

constexpr std::string_view kVersionKey = "EngineSave";
constexpr std::string_view kEnd = "#end";
constexpr std::string_view kIndent = "    ";
constexpr int kRunsPerLine = 32;
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kMaxNameBytes = kScriptNameLength;
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr int kActorFields = 9;
constexpr std::size_t kQuotedBytes = 32;  // of a token that a refusal shows

// Thrown inside the reader; ReadSaveText turns it into a fault.
struct Refusal {
  Word message;
  std::string reason;
};

// Only the low four bits count, so callers may pass a whole byte or a longer number unmasked.
char HexDigit(unsigned v) { return "0123456789abcdef"[v & 15]; }

// Gives -1 for a character that is no digit. Capital letters are refused too, as HexDigit writes
// small ones.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Used both by EncodeSaveText and by Reader::Text, so a change alters what is written and what is
// accepted. Blanks must stay out, since they part tokens; a quote or backslash left bare would be
// confused with the end of a text or an escape.
bool KeptAsIs(unsigned char c) { return c > ' ' && c < 0x7F && c != '"' && c != '\\' && c != '/'; }

// ---- writing

class Writer {
 public:
  void Line(int level, std::string_view key, const std::string& value = {}) {
    for (int i = 0; i < level; ++i) out_ += kIndent;
    out_ += key;
    // Without a value no blank is written either: Reader::Next would take a trailing blank for an
    // empty token and refuse the line.
    if (!value.empty()) (out_ += ' ') += value;
    out_ += '\n';
  }
  std::string Take() { return std::move(out_); }
  // The text so far, for writers that append to it themselves.
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

// The 64-bit type holds signed and unsigned 32-bit fields alike without changing their value, and
// makes 8-bit fields print as numbers rather than characters.
std::string Join(std::initializer_list<std::int64_t> numbers) {
  std::string text;
  for (std::int64_t n : numbers) {
    if (!text.empty()) text += ' ';
    text += std::to_string(n);
  }
  return text;
}

// The first letter tells Reader::Value how to read the rest. The number 1 becomes
// n3ff0000000000000, and an empty text becomes t with two quotes.
std::string EncodeValue(const ScriptValue& value) {
  if (value.kind == kTextValue) return "t" + EncodeSaveText(value.text.view());
  return "n" + EncodeSaveNumber(value.number);
}

std::string EncodePlace(const SavedPlace& p) { return Join({p.x, p.y, p.layer}); }

void WriteGame(Writer& w, const SaveData& save) {
  w.Line(0, "#game");
  w.Line(1, "Map", EncodeSaveText(save.current));
  w.Line(1, "TickPhase", Join({save.tickPhase}));
  w.Line(1, "Camera", Join({save.cameraX, save.cameraY}));
  w.Line(1, "PutAt", save.putAt ? EncodePlace(*save.putAt) : "-");
  w.Line(1, "Move",
         save.move ? EncodeSaveText(save.move->file) + " " + EncodePlace(save.move->place) : "-");
  w.Line(1, "LastResult", EncodeValue(save.lastResult));
  w.Line(1, "Muted", save.muted ? "1" : "0");
  if (save.music) w.Line(1, "Music", save.music->empty() ? "-" : EncodeSaveText(*save.music));
  std::string effects;
  for (std::int64_t left : save.effectsLeftMs)
    effects += (effects.empty() ? "" : " ") + std::to_string(left);
  w.Line(1, "Effects", effects);
  w.Line(0, kEnd);
  w.Line(0, "#variables");
  for (const SavedVariable& v : save.variables)
    w.Line(1, "Var", EncodeSaveText(v.name) + " " + EncodeValue(v.value));
  w.Line(0, kEnd);
}

// Writes n in decimal at `at`; returns the end.
char* PutDecimal(char* at, std::size_t n) {
  // Twenty digits hold the largest 64-bit number.
  char digits[20];
  int count = 0;
  // The body runs once even for 0, which cell values often are, so "0" is written and not an empty
  // string. Digits come out lowest first: 105 is stored as 5, 0, 1 and then copied out backwards.
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

// The cells as runs, kRunsPerLine to a "Runs" line: each line is built
// in a buffer and appended whole, as a large map has hundreds of thousands
// of runs.
void WriteCells(Writer& w, const std::vector<std::uint8_t>& cells) {
  w.Line(1, "#cells");
  constexpr std::string_view kRunsKey = "        Runs";
  char line[kRunsKey.size() + kRunsPerLine * 26 + 2];  // 20 digits, x, 3 digits, a blank
  char* at = line;
  int runs = 0;
  // A run goes on across the ends of rows and layers. The cells 0 0 0 7 7 give a first run from i
  // = 0 to j = 3 and a second from 3 to 5, written as "Runs 3x0 2x7".
  for (std::size_t i = 0; i < cells.size();) {
    std::size_t j = i;
    while (j < cells.size() && cells[j] == cells[i]) ++j;
    if (runs == 0) at = std::copy(kRunsKey.begin(), kRunsKey.end(), line);
    *at++ = ' ';
    at = PutDecimal(at, j - i);
    *at++ = 'x';
    at = PutDecimal(at, cells[i]);
    // The last run also closes its line, however few runs it holds: 40 runs make one line of 32
    // and one of 8, and nothing stays behind in the buffer.
    if (++runs == kRunsPerLine || j == cells.size()) {
      *at++ = '\n';
      w.Out().append(line, at);
      runs = 0;
    }
    i = j;
  }
  w.Line(1, kEnd);
}

std::string EncodeActor(const SavedActor& a) {
  std::string text =
      EncodePlace(a.place) + " " + Join({a.dx, a.dy, a.frame, a.facing, a.stepCount, a.shown});
  // The order of the values is the contract with ReadActor, which picks them by position; a value
  // added or moved here must be moved there as well.
  for (std::int32_t v : a.vars) text += " " + std::to_string(v);
  return text;
}

void WriteMap(Writer& w, const SavedMap& map) {
  w.Line(0, "#map", EncodeSaveText(map.file));
  w.Line(1, "Size", Join({map.width, map.height, map.layers}));
  const auto& v = map.visible;
  w.Line(1, "Visible", Join({v[0], v[1], v[2], v[3]}));
  if (map.cells) WriteCells(w, *map.cells);
  for (const SavedActor& a : map.actors) w.Line(1, "Actor", EncodeActor(a));
  // Every slot gets its line, even one that shows nothing, because ReadAnims expects the full
  // sequence.
  for (int i = 0; i < kAnimSlotCount; ++i) {
    const SavedAnim& anim = map.anims[i];
    std::string shows = anim.shows ? std::to_string(*anim.shows) : "-";
    w.Line(1, "Anim", Join({kFirstAnimSlot + i, anim.current, anim.countdown}) + " " + shows);
  }
  w.Line(0, kEnd);
}

// ---- reading

// A token of the file as a refusal shows it: its first bytes in quotes,
// written as the save writes a text, so that a control byte (the carriage
// return of a line end from another system) is seen and reaches no
// terminal.
std::string Quoted(std::string_view token) { return EncodeSaveText(token.substr(0, kQuotedBytes)); }

// One line of the file: its key and the tokens of its value.
struct Line {
  // Key and tokens are views into the text given to Reader, not copies. They outlive the Line
  // itself, so callers may use tokens[0] of a temporary, but not the text.
  std::string_view key;
  std::vector<std::string_view> tokens;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  [[noreturn]] void Fail(const std::string& why) const {
    throw Refusal{Word::SaveDamaged, "line " + std::to_string(number_) + ": " + why};
  }
  // The next line, which must have the key and that many tokens (-1: any).
  Line Expect(std::string_view key, int tokens) {
    Line line = Next();
    if (line.key != key)
      Fail("\"" + std::string(key) + "\" expected, " + Quoted(line.key) + " found");
    if (tokens >= 0 && line.tokens.size() != std::size_t(tokens)) {
      Fail("\"" + std::string(key) + "\" takes " + std::to_string(tokens) + " values");
    }
    return line;
  }
  // The key of the next line without taking it; empty at the end.
  std::string_view PeekKey() const {
    std::string_view rest = text_.substr(pos_, std::min(text_.size() - pos_, kMaxLineBytes));
    std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    rest.remove_prefix(start);
    return rest.substr(0, rest.find_first_of(" \n"));
  }
  bool AtEnd() const { return pos_ >= text_.size(); }

  // A whole number from low to high, refused (not wrapped) outside it.
  std::int64_t Int(std::string_view token, std::int64_t low, std::int64_t high) const {
    std::int64_t n = 0;
    bool digitsOnly = !token.empty() && token.size() <= 20 && token[0] != '+';
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
    if (!digitsOnly || ec != std::errc() || end != token.data() + token.size()) {
      Fail(Quoted(token) + " is not a whole number");
    }
    if (n < low || n > high) {
      Fail(std::string(token) + " is out of range " + std::to_string(low) + " to " +
           std::to_string(high));
    }
    return n;
  }
  // The values of the next line, which must have the key, as one text:
  // for the cell runs, read without parting them into tokens first.
  std::string_view ExpectRaw(std::string_view key);
  std::string Text(std::string_view token) const;
  ScriptValue Value(std::string_view token) const;
  // Any place an actor can hold: its pixels wrap at 32 bits as it walks.
  SavedPlace Place(const std::vector<std::string_view>& t, std::size_t at) const {
    return {static_cast<std::int32_t>(Int(t[at], INT32_MIN, INT32_MAX)),
            static_cast<std::int32_t>(Int(t[at + 1], INT32_MIN, INT32_MAX)),
            static_cast<std::uint8_t>(Int(t[at + 2], 0, 255))};
  }

 private:
  // The next line without its indent.
  std::string_view NextRaw();
  Line Next();

  std::string_view text_;
  // Start of the next line. It moves only in NextRaw, so peeking at a key leaves the line to be
  // read.
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
};

std::string_view Reader::NextRaw() {
  if (pos_ >= text_.size()) {
    // Counted up so that the message names the line after the last one, where more was expected.
    ++number_;
    Fail("the file ends early");
  }
  std::size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) Fail("the last line has no end");
  std::string_view raw = text_.substr(pos_, end - pos_);
  // Steps over the line end. After the last line pos_ equals the size of the text, which is what
  // AtEnd tests.
  pos_ = end + 1;
  ++number_;
  if (raw.size() > kMaxLineBytes)
    Fail("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
  while (raw.starts_with(' ')) raw.remove_prefix(1);
  return raw;
}

Line Reader::Next() {
  std::string_view raw = NextRaw();
  Line line;
  std::size_t blank = raw.find(' ');
  line.key = raw.substr(0, blank);
  // Each round drops everything up to the blank and takes the next token. "Camera 10 20" gives the
  // key, then 10, then 20, for which no further blank is found and the loop ends.
  while (blank != std::string_view::npos) {
    raw.remove_prefix(blank + 1);
    blank = raw.find(' ');
    line.tokens.push_back(raw.substr(0, blank));
    // A single blank at the end of a line lands here too, as the token after it is empty.
    if (line.tokens.back().empty()) Fail("two blanks in a row");
  }
  return line;
}

std::string_view Reader::ExpectRaw(std::string_view key) {
  std::string_view raw = NextRaw();
  // The size is tested before the character after the key is looked at, so a line holding just the
  // key is refused without reading past its end.
  if (!raw.starts_with(key) || raw.size() <= key.size() || raw[key.size()] != ' ') {
    Fail("\"" + std::string(key) + "\" and its values expected");
  }
  return raw.substr(key.size() + 1);
}

std::string Reader::Text(std::string_view token) const {
  if (token.size() < 2 || token.front() != '"' || token.back() != '"')
    Fail("a text in quotes expected");
  std::string text;
  for (std::size_t i = 1; i + 1 < token.size(); ++i) {
    char c = token[i];
    if (c != '\\') {
      if (!KeptAsIs(static_cast<unsigned char>(c))) Fail("a byte in a text that must be escaped");
      text += c;
      continue;
    }
    // An escape needs two digits and, after them, the closing quote, hence i + 3 must still lie
    // inside the token. Too short a token gives -1 and is refused below.
    int high = i + 3 < token.size() ? HexValue(token[i + 1]) : -1;
    int low = high >= 0 ? HexValue(token[i + 2]) : -1;
    if (low < 0) Fail("a bad escape in a text");
    text += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop itself steps over the backslash. So \20 adds one blank to the
    // text.
    i += 2;
  }
  return text;
}

ScriptValue Reader::Value(std::string_view token) const {
  if (token.starts_with('t')) {
    std::string text = Text(token.substr(1));
    // Measured after decoding, so an escape counts as one byte.
    if (text.size() > kScriptTextLength) Fail("a text value longer than 128 bytes");
    return MakeText(text);
  }
  // The letter and exactly 16 digits: at four bits a digit they fill the 64 bits with nothing
  // shifted out.
  if (!token.starts_with('n') || token.size() != 17) Fail("a value expected");
  std::uint64_t bits = 0;
  for (char c : token.substr(1)) {
    int v = HexValue(c);
    if (v < 0) Fail("a bad digit in a number");
    bits = bits << 4 | std::uint64_t(v);
  }
  return MakeNumber(std::bit_cast<double>(bits));
}

// A map's file name, which must name a file inside the game folder.
std::string FileName(const Reader& r, std::string_view token) {
  std::string name = r.Text(token);
  if (name.empty() || name.size() > kMaxFileNameBytes) r.Fail("a map file name empty or too long");
  if (!GamePath(name)) r.Fail("the map " + std::string(token) + " lies outside the game folder");
  return name;
}

int ReadVersion(Reader& r) {
  Line line = r.Expect(kVersionKey, 1);
  // The upper limit keeps the number within an int, so a huge version is refused as damaged before
  // the comparison in ReadAll.
  return static_cast<int>(r.Int(line.tokens[0], 0, 1 << 30));
}

// "Music TEXT" or "Music -": the tune, or none. A tune is named as the
// script or the map named it.
std::string ReadMusic(Reader& r) {
  std::string_view token = r.Expect("Music", 1).tokens[0];
  if (token == "-") return {};
  std::string name = r.Text(token);
  if (name.empty() || name.size() > kMaxFileNameBytes)
    r.Fail("a tune's file name empty or too long");
  return name;
}

// "Effects MS ...": the time left of each effect sounding.
std::vector<std::int64_t> ReadEffects(Reader& r) {
  Line line = r.Expect("Effects", -1);
  if (line.tokens.size() > std::size_t{kMaxEffects})
    r.Fail("more effects than " + std::to_string(kMaxEffects) + " sounding at once");
  std::vector<std::int64_t> left;
  for (std::string_view token : line.tokens) left.push_back(r.Int(token, 1, kLongestEffectMs));
  return left;
}

void ReadGame(Reader& r, SaveData& save) {
  r.Expect("#game", 0);
  save.current = FileName(r, r.Expect("Map", 1).tokens[0]);
  save.tickPhase = static_cast<std::uint16_t>(r.Int(r.Expect("TickPhase", 1).tokens[0], 0, 65535));
  Line camera = r.Expect("Camera", 2);
  save.cameraX = static_cast<std::int32_t>(r.Int(camera.tokens[0], INT32_MIN, INT32_MAX));
  save.cameraY = static_cast<std::int32_t>(r.Int(camera.tokens[1], INT32_MIN, INT32_MAX));
  Line put = r.Expect("PutAt", -1);
  if (put.tokens.size() == 3) save.putAt = r.Place(put.tokens, 0);
  else if (put.tokens.size() != 1 || put.tokens[0] != "-") r.Fail("\"PutAt\" takes a place or -");
  Line move = r.Expect("Move", -1);
  if (move.tokens.size() == 4)
    save.move = SavedMove{FileName(r, move.tokens[0]), r.Place(move.tokens, 1)};
  else if (move.tokens.size() != 1 || move.tokens[0] != "-")
    r.Fail("\"Move\" takes a map, a place or -");
  save.lastResult = r.Value(r.Expect("LastResult", 1).tokens[0]);
  // Saves made before sound existed have no such line, and those made
  // before the tune and the effects were kept none of the later two.
  if (r.PeekKey() == "Muted") save.muted = r.Int(r.Expect("Muted", 1).tokens[0], 0, 1) == 1;
  if (r.PeekKey() == "Music") save.music = ReadMusic(r);
  if (r.PeekKey() == "Effects") save.effectsLeftMs = ReadEffects(r);
  r.Expect(kEnd, 0);
}

void ReadVariables(Reader& r, SaveData& save) {
  r.Expect("#variables", 0);
  std::unordered_set<std::string> names;
  while (r.PeekKey() != kEnd) {
    Line line = r.Expect("Var", 2);
    SavedVariable v{r.Text(line.tokens[0]), r.Value(line.tokens[1])};
    if (v.name.size() > kMaxNameBytes) r.Fail("a variable name longer than 64 bytes");
    if (!names.insert(v.name).second) r.Fail("the variable \"" + v.name + "\" twice");
    save.variables.push_back(std::move(v));
  }
  r.Expect(kEnd, 0);
}

void ReadSize(Reader& r, SavedMap& map) {
  Line size = r.Expect("Size", 3);
  map.width = static_cast<std::uint16_t>(r.Int(size.tokens[0], 1, 65535));
  map.height = static_cast<std::uint16_t>(r.Int(size.tokens[1], 1, 65535));
  map.layers = static_cast<std::uint8_t>(r.Int(size.tokens[2], 1, kMaxLayers));
  // Multiplied in 64 bits, as 65535 x 65535 x 4 does not fit in 32. This limit also bounds the
  // memory ReadCells reserves.
  if (std::uint64_t{map.width} * map.height * map.layers > kMaxMapCells)
    r.Fail("more cells than a map holds");
  // There is a value for each possible layer, even when the map has fewer.
  Line visible = r.Expect("Visible", kMaxLayers);
  for (int l = 0; l < kMaxLayers; ++l)
    map.visible[l] = static_cast<std::uint8_t>(r.Int(visible.tokens[l], 0, 1));
}

// The decimal digits at text[at...], taken; refused as `why` past limit.
std::uint64_t Digits(const Reader& r, std::string_view text, std::size_t& at, std::uint64_t limit,
                     const char* why) {
  std::size_t start = at;
  std::uint64_t n = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    n = n * 10 + std::uint64_t(text[at++] - '0');
    // Tested after every digit, so n stays far too small to overflow however many digits follow.
    // With a limit of 255, "300" passes as 3 and 30 and is refused at 300.
    if (n > limit) r.Fail(why);
  }
  if (at == start) r.Fail("a cell run is COUNTxVALUE");
  return n;
}

// Appends the "COUNTxVALUE" runs of one line, parted by single blanks,
// refused when one would pass the map's end. Parsed in one pass: a large
// map has hundreds of thousands of runs.
void AppendRuns(const Reader& r, std::string_view runs, std::vector<std::uint8_t>& cells,
                std::size_t total) {
  // For "3x5 2x0" the first round takes 3, the x and 5 and stops on the blank; the loop's own step
  // passes it, and the second round starts at 2.
  for (std::size_t at = 0;; ++at) {
    // The limit is the room left: with 8 of 10 cells filled, a count of 3 is refused before
    // anything is added.
    std::uint64_t count =
        Digits(r, runs, at, total - cells.size(), "a cell run goes past the map's end");
    if (count == 0) r.Fail("a cell run of no cells");
    if (at == runs.size() || runs[at++] != 'x') r.Fail("a cell run is COUNTxVALUE");
    auto value =
        static_cast<std::uint8_t>(Digits(r, runs, at, 255, "a cell value out of range 0 to 255"));
    cells.insert(cells.end(), static_cast<std::size_t>(count), value);
    if (at == runs.size()) return;
    if (runs[at] != ' ') r.Fail("a cell run is COUNTxVALUE");
  }
}

void ReadCells(Reader& r, SavedMap& map) {
  r.Expect("#cells", 0);
  std::size_t total = std::size_t{map.width} * map.height * map.layers;
  std::vector<std::uint8_t> cells;
  cells.reserve(total);
  while (r.PeekKey() != kEnd) AppendRuns(r, r.ExpectRaw("Runs"), cells, total);
  // Too many cells were already refused run by run, so a difference here means too few.
  if (cells.size() != total) r.Fail("the cell runs end before the map does");
  r.Expect(kEnd, 0);
  map.cells = std::move(cells);
}

SavedActor ReadActor(const Reader& r, const Line& line) {
  if (line.tokens.size() != kActorFields + kActorVars) r.Fail("\"Actor\" takes 25 values");
  const auto& t = line.tokens;
  SavedActor a;
  a.place = r.Place(t, 0);
  a.dx = static_cast<std::int16_t>(r.Int(t[3], -1, 1));
  a.dy = static_cast<std::int16_t>(r.Int(t[4], -1, 1));
  a.frame = static_cast<std::uint8_t>(r.Int(t[5], 0, 255));
  a.facing = static_cast<std::uint8_t>(r.Int(t[6], 0, 255));
  a.stepCount = static_cast<std::int32_t>(r.Int(t[7], INT32_MIN, INT32_MAX));
  a.shown = static_cast<std::uint8_t>(r.Int(t[8], 0, 1));
  for (int i = 0; i < kActorVars; ++i)
    a.vars[i] = static_cast<std::int32_t>(r.Int(t[kActorFields + i], INT32_MIN, INT32_MAX));
  return a;
}

// Refuses the save as one for other maps, naming the map and why.
[[noreturn]] void OtherMaps(const SavedMap& map, const std::string& why) {
  throw Refusal{Word::SaveForOtherMaps, map.file + ": " + why};
}

// Whether the map has the size and layer count of the shape.
bool SameSize(const SaveMapShape& shape, const SavedMap& map) {
  return shape.width == map.width && shape.height == map.height && shape.layers == map.layers;
}

// Whether an animated slot of that many frames (0: none) has the frame.
bool HasFrame(const SavedAnim& anim, std::size_t frames) {
  return anim.current < std::max<std::size_t>(frames, 1);
}

// The game's shape of the block's map, refused when the game has no such
// map or has it in another size.
SaveMapShape ShapeOf(const SaveMapAnswer& answer, const SavedMap& map) {
  if (!answer.shape) throw Refusal{Word::SaveForOtherMaps, answer.reason};
  const SaveMapShape& shape = *answer.shape;
  if (!SameSize(shape, map))
    OtherMaps(map, "the map's size or layer count differs from the save's");
  return shape;
}

constexpr std::string_view kActorsDiffer = "the map's actors differ from the save's";

// The "Actor" lines, refused at the first one more than the game's map
// has actors.
void ReadActors(Reader& r, SavedMap& map, std::size_t count) {
  while (r.PeekKey() == "Actor") {
    if (map.actors.size() == count) OtherMaps(map, std::string(kActorsDiffer));
    map.actors.push_back(ReadActor(r, r.Expect("Actor", -1)));
  }
}

// The "Anim" lines of slots 198..254, each at a frame the game's slot has.
void ReadAnims(Reader& r, SavedMap& map, const SaveMapShape& shape) {
  for (int i = 0; i < kAnimSlotCount; ++i) {
    Line line = r.Expect("Anim", 4);
    if (r.Int(line.tokens[0], 0, 255) != kFirstAnimSlot + i)
      r.Fail("the animated slots out of order");
    SavedAnim& anim = map.anims[i];
    anim.current = static_cast<std::uint32_t>(r.Int(line.tokens[1], 0, UINT32_MAX));
    anim.countdown = static_cast<std::uint16_t>(r.Int(line.tokens[2], 0, 65535));
    if (line.tokens[3] != "-")
      anim.shows = static_cast<std::uint8_t>(r.Int(line.tokens[3], 0, kSheetSlots - 1));
    if (!HasFrame(anim, shape.animFrames[i]))
      OtherMaps(map, "the map's tile animations differ from the save's");
  }
}

// One "#map" block. `paths` holds the one spelling of every map read so
// far: a map under two names is one map twice. Its name is looked up in
// the game (a second block of one map refused first) as soon as its size
// is known, before its cells.
void ReadMap(Reader& r, SaveData& save, std::unordered_set<std::string>& paths,
             const SaveMapLookup& lookup) {
  SavedMap map;
  std::string_view name = r.Expect("#map", 1).tokens[0];
  map.file = FileName(r, name);
  if (!paths.insert(*GamePath(map.file)).second) r.Fail("the map " + std::string(name) + " twice");
  ReadSize(r, map);
  SaveMapShape shape = ShapeOf(lookup(map), map);
  if (r.PeekKey() == "#cells") ReadCells(r, map);
  ReadActors(r, map, shape.actors);
  ReadAnims(r, map, shape);
  r.Expect(kEnd, 0);
  if (map.actors.size() != shape.actors) OtherMaps(map, std::string(kActorsDiffer));
  save.maps.push_back(std::move(map));
}

// The current map by the name of its block.
void FindCurrent(const Reader& r, SaveData& save) {
  std::optional<std::string> path = GamePath(save.current);
  for (const SavedMap& map : save.maps) {
    if (GamePath(map.file) != path) continue;
    save.current = map.file;
    return;
  }
  r.Fail("the current map \"" + save.current + "\" has no block");
}

SaveData ReadAll(Reader& r, const SaveMapLookup& lookup) {
  int version = ReadVersion(r);
  if (version < kSaveVersion)
    throw Refusal{Word::SaveOlder, "version " + std::to_string(version) + ", no longer read"};
  if (version > kSaveVersion) {
    throw Refusal{Word::SaveNewer, "version " + std::to_string(version) +
                                       ", this engine reads version " +
                                       std::to_string(kSaveVersion)};
  }
  SaveData save;
  ReadGame(r, save);
  ReadVariables(r, save);
  std::unordered_set<std::string> paths;
  while (!r.AtEnd()) ReadMap(r, save, paths, lookup);
  FindCurrent(r, save);
  return save;
}

}  // namespace

std::string EncodeSaveText(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // Made unsigned first: where char is signed, bytes from 0x80 up would be negative and compare
    // as smaller than a blank in KeptAsIs.
    auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      out += c;
    } else {
      out += '\\';
      out += HexDigit(byte >> 4);
      out += HexDigit(byte);
    }
  }
  return out + "\"";
}

std::string EncodeSaveNumber(double number) {
  auto bits = std::bit_cast<std::uint64_t>(number);
  std::string out(16, '0');
  // Fills from the right, lowest four bits first, so the text reads with the highest digit in
  // front. Copying the bits brings back exactly the same double, which decimal text might round.
  for (int i = 15; i >= 0; --i, bits >>= 4) out[i] = HexDigit(static_cast<unsigned>(bits));
  return out;
}

bool SaveMapFits(const SavedMap& map, const SaveMapShape& shape) {
  if (!SameSize(shape, map) || map.actors.size() != shape.actors) return false;
  for (int i = 0; i < kAnimSlotCount; ++i) {
    if (!HasFrame(map.anims[i], shape.animFrames[i])) return false;
  }
  return true;
}

SaveMapShape MapShape(const TileMap& map) {
  SaveMapShape shape{map.Width, map.Height, map.Layers, map.Actors.Members.size(), {}};
  for (int i = 0; i < kAnimSlotCount; ++i)
    shape.animFrames[i] = map.Anims[kFirstAnimSlot + i].frames.size();
  return shape;
}

std::string WriteSaveText(const SaveData& save) {
  Writer w;
  w.Line(0, kVersionKey, std::to_string(kSaveVersion));
  WriteGame(w, save);
  for (const SavedMap& map : save.maps) WriteMap(w, map);
  return w.Take();
}

SaveReadResult ReadSaveText(std::string_view text, const SaveMapLookup& lookup) {
  SaveReadResult result;
  if (text.size() > kMaxSaveBytes) {
    result.fault = {Word::SaveDamaged, "larger than " + std::to_string(kMaxSaveBytes) + " bytes"};
    return result;
  }
  try {
    Reader reader(text);
    result.data = ReadAll(reader, lookup);
  } catch (const Refusal& refusal) {
    result.fault = {refusal.message, refusal.reason};
  }
  return result;
}
