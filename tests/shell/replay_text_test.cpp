// Text written in UTF-8 end to end: engine-replay shows a talk page of a
// game whose first map says `Encoding "UTF-8"` exactly as the same page
// written in the bytes of its code page (as the C library's iconv writes
// them) without it, for each code page with a font that fonttool builds
// from the system's console font; a character the page lacks shows as `?`.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <string>

#include "tests/run_command.h"
#include "tests/temp_folder.h"
#include "tests/world/world_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kConsoleFont = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

// The text in the bytes of the code page, by the C library's iconv; empty
// when a character is not in the page.
std::string InPage(const std::string& utf8, int page) {
  iconv_t cd = iconv_open(("CP" + std::to_string(page)).c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = utf8, out(utf8.size(), '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size(), outLeft = out.size();
  std::size_t done = iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

// The first map: a meadow with the player, the text settings given, and
// a variable set from a text of the map itself, which WHAT.TLK shows.
std::string MapDefinition(const std::string& settings, const std::string& word) {
  return "#map\n" + settings +
         "    Width 20\n"
         "    Height 12\n"
         "    #actor\n"
         "        Class Player\n"
         "        X 160\n"
         "        Y 96\n"
         "        Sprite 0 0\n"
         "    #end\n"
         "    #on_enter\n"
         "        _expr word = \"" +
         word +
         "\"\n"
         "    #end\n"
         "#end\n";
}

std::string TalkFile(const std::string& line) {
  return "#node main\n\\" + line + "\n_build \"\\\" + word\n#end\n";
}

class ReplayText : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    ASSERT_TRUE(fs::exists(kConsoleFont)) << kConsoleFont << ": scripts/setup test installs it";
    WriteSheet("TILES1.PCX");
    WriteText("space.keys", "500 down 57\n");
  }

  // The picture of WHAT.TLK's page in a game folder of its own holding the
  // files, with the console font in the page's order.
  static std::string Page(const std::string& name, int page, const std::string& definition,
                          const std::string& talk) {
    fs::create_directory(name);
    fs::copy_file("TILES1.PCX", name + "/TILES1.PCX");
    WriteText(name + "/MAP1.DEF", definition);
    WriteText(name + "/WHAT.TLK", talk);
    EXPECT_EQ(
        RunCommand("'" BUILD_ROOT "/tools/fonttool' build --codepage " + std::to_string(page) +
                   " " + kConsoleFont + " " + name + "/FONT.BIN 2>/dev/null")
            .status,
        0);
    EXPECT_EQ(RunReplay("--keys space.keys --until 900 --snap 800=" + name + ".png " + name,
                        name + ".err"),
              0)
        << FileText(name + ".err");
    return FileText(name + ".png");
  }
};

TEST_F(ReplayText, AUtf8PageShowsAsThePageWrittenInItsCodePage) {
  struct Row {
    int page;
    std::string line, word;
  } rows[] = {
      {437, "Grüße aus Brookfield! Ça va? ½ £", "Straße"},
      {850, "Øre, São Paulo, Ñandú, © ®", "Ålesund"},
      {852, "Łódź: Příliš žluťoučký kůň", "Kraków"},
      {866, "Привет, мир! Съешь ещё", "Ёжик"},
  };
  for (const Row& row : rows) {
    std::string page = std::to_string(row.page);
    std::string codePage = row.page == 437 ? "" : "    CodePage " + page + "\n";
    std::string line = InPage(row.line, row.page), word = InPage(row.word, row.page);
    ASSERT_FALSE(line.empty() || word.empty()) << row.line;
    std::string utf8 =
        Page("utf8_" + page, row.page,
             MapDefinition("    Encoding \"UTF-8\"\n" + codePage, row.word), TalkFile(row.line));
    std::string bytes =
        Page("bytes_" + page, row.page, MapDefinition(codePage, word), TalkFile(line));
    ASSERT_FALSE(utf8.empty());
    EXPECT_EQ(utf8, bytes) << "code page " << page;
    // The letters beyond ASCII show as themselves, not as '?'.
    std::string asked = line;
    for (char& c : asked) c = static_cast<unsigned char>(c) >= 0x80 ? '?' : c;
    EXPECT_NE(utf8, Page("asked_" + page, row.page, MapDefinition(codePage, word), TalkFile(asked)))
        << "code page " << page;
  }
}

TEST_F(ReplayText, ACharacterThePageLacksAndMalformedUtf8ShowAsQuestionMarks) {
  std::string utf8 = Page("utf8", 437, MapDefinition("    Encoding UTF-8\n", "Łódź"),
                          TalkFile("Zürich \xC3( € ok"));
  std::string bytes =
      Page("bytes", 437, MapDefinition("", "?\xA2\x64?"), TalkFile("Z\x81rich ?( ? ok"));
  EXPECT_EQ(utf8, bytes);
}

TEST_F(ReplayText, AGameWithoutTheSettingShowsItsBytesAsTheyStand) {
  // UTF-8 read as code page 437 bytes: each byte its own glyph, as before.
  std::string raw = Page("raw", 437, MapDefinition("", "Grüße"), TalkFile("Grüße"));
  std::string bytes = Page("bytes", 437, MapDefinition("", "Gr\xC3\xBC\xC3\x9F\x65"),
                           TalkFile("Gr\xC3\xBC\xC3\x9F\x65"));
  EXPECT_EQ(raw, bytes);
  std::string converted =
      Page("converted", 437, MapDefinition("    Encoding \"UTF-8\"\n", "Grüße"), TalkFile("Grüße"));
  EXPECT_NE(raw, converted);
}

}  // namespace
