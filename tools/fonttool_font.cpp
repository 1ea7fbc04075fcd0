// Reading console fonts and font sheets into the engine's glyphs, and
// writing those glyphs as the engine's font file or as a sheet.
#include "tools/fonttool_font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "common/fatal.h"
#include "common/fileio.h"

namespace fonttool {

namespace {

// PSF 1: magic, mode, bytes per glyph (the height: glyphs are 8 wide).
constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Mode512 = 0x01;        // 512 glyphs, not 256
constexpr std::uint8_t kPsf1ModeTable = 0x02;      // a Unicode table follows
constexpr std::uint8_t kPsf1ModeSequences = 0x04;  // one with sequences
constexpr std::uint16_t kPsf1Separator = 0xFFFF;   // ends a glyph's entry
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;

// PSF 2: magic, then 32-bit little-endian version, header size, flags,
// glyph count, bytes per glyph, height and width.
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf2HeaderBytes = 32;
constexpr std::uint32_t kPsf2Version = 0;
constexpr std::uint32_t kPsf2FlagTable = 0x01;
constexpr std::uint8_t kPsf2Separator = 0xFF;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;

constexpr std::uint8_t kGzipMagic[2] = {0x1F, 0x8B};
constexpr std::size_t kMaxUnpackedBytes = kFontFileLimit.bytes;
static_assert(kMaxUnpackedBytes % (1u << 20) == 0, "the report names it in whole MiB");
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

constexpr std::uint8_t kFontFileHeader[4] = {0x36, 0x04, 0x00, kGlyphSide};

// Light and opaque, out of 255: the sheet's rule for a set pixel.
constexpr int kLightLuminance = 128, kOpaqueAlpha = 128;
constexpr std::uint8_t kSheetClear = 0, kSheetSet = 1;

bool StartsWith(const Bytes& file, const std::uint8_t* magic, std::size_t size) {
  return file.size() >= size && std::memcmp(file.data(), magic, size) == 0;
}

[[noreturn]] void Fail(const std::string& name, const std::string& why) {
  throw FatalError("cannot read " + name + ": " + why);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// A font as its file lays it out: the glyphs in file order and, with a
// Unicode table, the single characters each glyph shows.
struct PsfFont {
  std::vector<Glyph> glyphs;
  bool hasTable = false;
  std::vector<std::vector<char32_t>> characters;  // one list per glyph
};

// Reads the file front to back; running past its end is a FatalError.
class Cursor {
 public:
  Cursor(const Bytes& file, std::size_t at, const std::string& name)
      : file_(file), at_(at), name_(name) {}

  bool AtEnd() const { return at_ >= file_.size(); }
  std::uint8_t Byte(const char* what) {
    Need(1, what);
    return file_[at_++];
  }
  // The next byte, left to be read.
  std::uint8_t Peek(const char* what) {
    Need(1, what);
    return file_[at_];
  }
  // The bytes from here to the end.
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(file_.data()) + at_, Left()};
  }
  // Passes over bytes that Peek or Rest has shown to be there.
  void Skip(std::size_t bytes) { at_ += bytes; }
  std::uint16_t Word(const char* what) {
    Need(2, what);
    at_ += 2;
    return static_cast<std::uint16_t>(file_[at_ - 2] | file_[at_ - 1] << 8);
  }
  std::uint32_t Long(const char* what) {
    Need(4, what);
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | file_[at_ + i];
    at_ += 4;
    return v;
  }
  // `count` glyphs of `bytes` bytes each, of which the first 8 are kept.
  std::vector<Glyph> Glyphs(std::size_t count, std::size_t bytes) {
    std::uint64_t need = std::uint64_t(count) * bytes;
    if (need > Left()) {
      Fail(name_, "truncated: its " + std::to_string(count) + " glyphs need " +
                      std::to_string(need) + " bytes, the file has " + std::to_string(Left()) +
                      " after its header");
    }
    std::vector<Glyph> glyphs(count);
    for (Glyph& glyph : glyphs) {
      std::memcpy(glyph.data(), &file_[at_], kGlyphSide);
      at_ += bytes;
    }
    return glyphs;
  }
  const std::string& name() const { return name_; }

 private:
  // Bytes from here to the end; none when a header points past the end.
  std::size_t Left() const { return file_.size() - std::min(at_, file_.size()); }
  void Need(std::size_t bytes, const char* what) {
    if (Left() < bytes) Fail(name_, std::string("truncated ") + what);
  }
  const Bytes& file_;
  std::size_t at_;
  const std::string& name_;
};

void CheckSize(std::uint32_t width, std::uint32_t height, const std::string& name) {
  if (width != kGlyphSide || height != kGlyphSide) {
    Fail(name, "its glyphs are " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels; the engine's font, and so fonttool, takes 8x8 glyphs only");
  }
}

// PSF 1 table: for each glyph, 16-bit characters up to 0xFFFF; those after
// a 0xFFFE are sequences of combined characters, which the engine cannot
// show and which are passed over.
void ReadPsf1Table(Cursor& in, PsfFont& font) {
  for (auto& characters : font.characters) {
    bool inSequences = false;
    for (std::uint16_t c; (c = in.Word("Unicode table")) != kPsf1Separator;) {
      if (c == kPsf1SequenceStart) inSequences = true;
      else if (!inSequences) characters.push_back(c);
    }
  }
}

PsfFont ReadPsf1(const Bytes& file, const std::string& name) {
  Cursor in(file, sizeof kPsf1Magic, name);
  std::uint8_t mode = in.Byte("header");
  std::uint8_t height = in.Byte("header");
  CheckSize(kGlyphSide, height, name);
  PsfFont font;
  font.glyphs = in.Glyphs(mode & kPsf1Mode512 ? 512 : 256, height);
  font.hasTable = (mode & (kPsf1ModeTable | kPsf1ModeSequences)) != 0;
  if (font.hasTable) {
    font.characters.resize(font.glyphs.size());
    ReadPsf1Table(in, font);
  }
  return font;
}

// One UTF-8 character at the cursor; a malformed, overlong or surrogate
// form is a FatalError, and so is one cut short by the end of the file.
char32_t ReadUtf8(Cursor& in) {
  std::string_view rest = in.Rest();
  codepage::Decoded read = codepage::DecodeUtf8(rest);
  if (read.cut) Fail(in.name(), "truncated Unicode table");
  if (!read.valid) {
    Fail(in.name(),
         "bad UTF-8 in its Unicode table (byte 0x" + Hex(std::uint8_t(rest[0]), 2) + ")");
  }
  in.Skip(read.length);
  return read.character;
}

// PSF 2 table: for each glyph, UTF-8 characters up to 0xFF; sequences
// start with 0xFE and are passed over as in PSF 1.
void ReadPsf2Table(Cursor& in, PsfFont& font) {
  for (auto& characters : font.characters) {
    bool inSequences = false;
    for (std::uint8_t b; (b = in.Peek("Unicode table")) != kPsf2Separator;) {
      if (b == kPsf2SequenceStart) {
        in.Skip(1);
        inSequences = true;
        continue;
      }
      char32_t c = ReadUtf8(in);
      if (!inSequences) characters.push_back(c);
    }
    in.Skip(1);  // the separator
  }
}

PsfFont ReadPsf2(const Bytes& file, const std::string& name) {
  Cursor in(file, sizeof kPsf2Magic, name);
  std::uint32_t version = in.Long("header"), headerBytes = in.Long("header");
  std::uint32_t flags = in.Long("header"), count = in.Long("header");
  std::uint32_t glyphBytes = in.Long("header"), height = in.Long("header");
  std::uint32_t width = in.Long("header");
  if (version != kPsf2Version)
    Fail(name, "PSF 2 version " + std::to_string(version) + " is not known");
  if (headerBytes < kPsf2HeaderBytes)
    Fail(name, "its header size " + std::to_string(headerBytes) + " is too small");
  CheckSize(width, height, name);
  if (glyphBytes != kGlyphSide) {
    Fail(name,
         "its glyphs of 8x8 pixels are given " + std::to_string(glyphBytes) + " bytes, not 8");
  }
  if (count == 0) Fail(name, "it has no glyphs");
  Cursor glyphs(file, headerBytes, name);
  PsfFont font;
  font.glyphs = glyphs.Glyphs(count, glyphBytes);
  font.hasTable = (flags & kPsf2FlagTable) != 0;
  if (font.hasTable) {
    font.characters.resize(font.glyphs.size());
    ReadPsf2Table(glyphs, font);
  }
  return font;
}

// A character that fonts often give in place of another, tried when a
// font lacks the other.
struct Alternate {
  char32_t character;  // the one the code page shows
  char32_t standIn;
};
constexpr Alternate kAlternates[] = {
    {0x25BA, 0x25B6},  // black right-pointing triangle for the pointer
    {0x25C4, 0x25C0},  // black left-pointing triangle for the pointer
    {0x00DF, 0x03B2},  // beta for sharp s
    {0x00B5, 0x03BC},  // mu for the micro sign
    {0x03A9, 0x2126},  // the ohm sign for omega
};

// "0x7F U+2302, 0xFF U+00A0": codes and the characters they would show.
std::string ListCodes(const std::vector<int>& codes, int page) {
  std::string list;
  for (int code : codes) {
    if (!list.empty()) list += ", ";
    list += "0x" + Hex(code, 2) + " U+" +
            Hex(codepage::CharacterOf(page, static_cast<std::uint8_t>(code)), 4);
  }
  return list;
}

// The glyph of each character in a font's Unicode table: the first glyph
// that shows it.
using GlyphIndex = std::unordered_map<char32_t, std::size_t>;

// The glyph of a character: its own, else that of its stand-in.
const Glyph* FindGlyph(const PsfFont& font, const GlyphIndex& glyphOf, char32_t character) {
  auto found = glyphOf.find(character);
  for (const Alternate& alternate : kAlternates) {
    if (found == glyphOf.end() && alternate.character == character)
      found = glyphOf.find(alternate.standIn);
  }
  return found == glyphOf.end() ? nullptr : &font.glyphs[found->second];
}

// Each code's glyph found through the Unicode table. Code 0 is blank and
// looked for in no font.
ReadResult ArrangeByTable(const PsfFont& font, const std::string& name, int page) {
  GlyphIndex glyphOf;
  for (std::size_t g = 0; g < font.characters.size(); ++g) {
    for (char32_t c : font.characters[g]) glyphOf.emplace(c, g);
  }
  ReadResult result;
  std::vector<int> missing;
  for (int code = 1; code < kGlyphCount; ++code) {
    char32_t shown = codepage::CharacterOf(page, static_cast<std::uint8_t>(code));
    const Glyph* glyph = FindGlyph(font, glyphOf, shown);
    if (glyph) result.glyphs[code] = *glyph;
    else missing.push_back(code);
  }
  if (!missing.empty()) {
    result.warnings.push_back(name + " lacks " + std::to_string(missing.size()) + " of code page " +
                              std::to_string(page) + "'s characters, whose glyphs stay empty: " +
                              ListCodes(missing, page));
  }
  return result;
}

// The first 256 glyphs in file order.
ReadResult ArrangeInOrder(const PsfFont& font, const std::string& name) {
  ReadResult result;
  std::size_t count = std::min<std::size_t>(font.glyphs.size(), kGlyphCount);
  std::copy_n(font.glyphs.begin(), count, result.glyphs.begin());
  if (count < kGlyphCount) {
    result.warnings.push_back(name + " has only " + std::to_string(count) + " glyphs; glyphs " +
                              std::to_string(count) + " to 255 stay empty");
  }
  return result;
}

// Red, green, blue and alpha of pixel i make a set pixel.
bool IsSetPixel(const PngPicture& sheet, std::size_t i) {
  const std::uint8_t* rgb =
      sheet.indexed ? &sheet.palette8[3 * sheet.pixels[i]] : &sheet.pixels[4 * i];
  int alpha = sheet.indexed ? sheet.alpha[sheet.pixels[i]] : sheet.pixels[4 * i + 3];
  int luminance1000 = 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2];
  return alpha >= kOpaqueAlpha && luminance1000 >= kLightLuminance * 1000;
}

// The index of pixel (column, row) of glyph n's square in a sheet.
std::size_t SheetIndex(int n, int row, int column) {
  int x = (n % kSheetGlyphsPerRow) * kGlyphSide + column;
  int y = (n / kSheetGlyphsPerRow) * kGlyphSide + row;
  return static_cast<std::size_t>(y) * kSheetSide + x;
}

}  // namespace

Bytes Gunzip(const Bytes& file, const std::string& name) {
  if (!StartsWith(file, kGzipMagic, sizeof kGzipMagic)) return file;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) ThrowOutOfMemory("unpacking " + name);
  Bytes out;
  std::uint8_t chunk[1 << 14];
  z.next_in = const_cast<Bytef*>(file.data());
  z.avail_in = static_cast<uInt>(file.size());
  int status = Z_OK;
  while (status == Z_OK && out.size() <= kMaxUnpackedBytes) {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    status = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  }
  inflateEnd(&z);
  if (out.size() > kMaxUnpackedBytes)
    Fail(name, "it unpacks to more than " + std::to_string(kMaxUnpackedBytes >> 20) +
                   " MiB, too much for a font");
  if (status != Z_STREAM_END) Fail(name, "its gzip data is damaged or cut short");
  return out;
}

bool IsPsf(const Bytes& file) {
  return StartsWith(file, kPsf1Magic, sizeof kPsf1Magic) ||
         StartsWith(file, kPsf2Magic, sizeof kPsf2Magic);
}

ReadResult ReadPsf(const Bytes& file, const std::string& name, int page) {
  PsfFont font;
  if (StartsWith(file, kPsf1Magic, sizeof kPsf1Magic)) font = ReadPsf1(file, name);
  else if (StartsWith(file, kPsf2Magic, sizeof kPsf2Magic)) font = ReadPsf2(file, name);
  else Fail(name, "not a PSF font (wrong magic)");
  return font.hasTable ? ArrangeByTable(font, name, page) : ArrangeInOrder(font, name);
}

Glyphs ReadSheet(const PngPicture& sheet, const std::string& name) {
  if (sheet.width != kSheetSide || sheet.height != kSheetSide) {
    Fail(name, "the sheet is " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
                   " pixels; a font sheet is 128x128, 16 by 16 glyphs of 8x8");
  }
  Glyphs glyphs{};
  for (int n = 0; n < kGlyphCount; ++n) {
    for (int row = 0; row < kGlyphSide; ++row) {
      for (int column = 0; column < kGlyphSide; ++column) {
        if (IsSetPixel(sheet, SheetIndex(n, row, column))) glyphs[n][row] |= 0x80 >> column;
      }
    }
  }
  return glyphs;
}

ReadResult ReadFont(const std::string& name, int page) {
  Bytes file = ReadFileBytes(name, kFontFileLimit, FileOrigin::kUser);
  if (StartsWith(file, kPngSignature, sizeof kPngSignature)) {
    return {ReadSheet(ReadPng(name), name), {}};
  }
  file = Gunzip(file, name);
  if (IsPsf(file)) return ReadPsf(file, name, page);
  if (file.size() != kFontFileBytes) {
    Fail(name,
         "not a font: neither a PSF 1 or PSF 2 font (wrong magic), a PNG sheet, nor a "
         "2,052-byte engine font file");
  }
  ReadResult result;
  for (int n = 0; n < kGlyphCount; ++n) {
    std::memcpy(result.glyphs[n].data(), &file[sizeof kFontFileHeader + n * kGlyphSide],
                kGlyphSide);
  }
  return result;
}

Bytes FontFileBytes(const Glyphs& glyphs) {
  Bytes bytes(std::begin(kFontFileHeader), std::end(kFontFileHeader));
  for (const Glyph& glyph : glyphs) bytes.insert(bytes.end(), glyph.begin(), glyph.end());
  return bytes;
}

Bytes SheetPixels(const Glyphs& glyphs) {
  Bytes pixels(std::size_t(kSheetSide) * kSheetSide, kSheetClear);
  for (int n = 0; n < kGlyphCount; ++n) {
    for (int row = 0; row < kGlyphSide; ++row) {
      for (int column = 0; column < kGlyphSide; ++column) {
        if (glyphs[n][row] & (0x80 >> column)) pixels[SheetIndex(n, row, column)] = kSheetSet;
      }
    }
  }
  return pixels;
}

Bytes SheetPalette() {
  Bytes palette(768, 0);
  palette[3 * kSheetSet] = palette[3 * kSheetSet + 1] = palette[3 * kSheetSet + 2] = 255;
  return palette;
}

}  // namespace fonttool
