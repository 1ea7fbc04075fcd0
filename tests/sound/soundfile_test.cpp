// The checks of sound files: what plays and for how long, and the table of
// files that cannot be played, each with its fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "sound/soundfile.h"
#include "tests/sound/damaged_sounds.h"
#include "tests/temp_folder.h"

namespace {

TEST(SoundFile, WavFilesPlayForTheirSamplesAtTheirRate) {
  EXPECT_EQ(CheckSoundBytes(TenthWav()).lengthMs, 100);
  // Stereo at 44,100 a second: a frame is two samples.
  std::vector<std::int16_t> second(2 * 44100);
  SoundCheck stereo = CheckSoundBytes(EncodeWav(second, 2, 44100));
  EXPECT_TRUE(stereo.playable);
  EXPECT_EQ(stereo.lengthMs, 1000);
  // One sample more is a millisecond more: lengths round up.
  second.resize(second.size() + 2);
  EXPECT_EQ(CheckSoundBytes(EncodeWav(second, 2, 44100)).lengthMs, 1001);
  // A chunk the engine does not know before the samples is passed over;
  // an odd-sized one is followed by its pad byte.
  std::vector<std::uint8_t> wav = TenthWav();
  const std::uint8_t extra[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  wav.insert(wav.begin() + 36, std::begin(extra), std::end(extra));
  EXPECT_EQ(CheckSoundBytes(wav).lengthMs, 100) << CheckSoundBytes(wav).fault;
}

// The village tune is 64 beats at 112 a minute, 756,000 samples at 22,050
// a second; its last page's granule position counts them.
TEST(SoundFile, AnOggVorbisTunePlaysForTheSamplesItsLastPageCounts) {
  SoundCheck tune = CheckSoundBytes(VillageTune());
  EXPECT_TRUE(tune.playable) << tune.fault;
  EXPECT_EQ(tune.lengthMs, 34286);
  EXPECT_EQ(tune.fault, "");
}

class DamagedSoundFile : public testing::TestWithParam<DamagedSound> {};

TEST_P(DamagedSoundFile, CannotBePlayedAndSaysWhy) {
  const DamagedSound& sound = GetParam();
  TempFolder folder("damaged_sound");
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  MakeDamaged(sound, folder.path());
  SoundCheck check = CheckSoundFile(sound.file);
  std::filesystem::current_path(before);
  EXPECT_FALSE(check.playable);
  EXPECT_EQ(check.fault.rfind(sound.fault, 0), 0u) << check.fault;
  EXPECT_EQ(check.lengthMs, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSoundFile, testing::ValuesIn(DamagedSounds()),
                         [](const testing::TestParamInfo<DamagedSound>& info) {
                           return info.param.what;
                         });

// Each format's check assumes its magic, which the test builds check.
TEST(SoundFileDeathTest, EachFormatsCheckOnTheOtherFormatsBytesIsCaught) {
  const std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 0, 0, 0, 0};
  const std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_DEATH(CheckWavBytes(ogg), "without the RIFF magic");
  EXPECT_DEATH(CheckOggBytes(wav), "without the OggS magic");
}

}  // namespace
