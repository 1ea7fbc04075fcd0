// Sound files that cannot be played, each with the fault the engine's check
// gives: WAV files made here, Ogg Vorbis files damaged from the bundled
// game's own village tune, and files that are no sound at all.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "sound/soundfile.h"
#include "tests/temp_folder.h"

// How a case's file is made.
enum class Made { kFile, kFolder, kNothing };

struct DamagedSound {
  const char* what;  // the case, for the test's name
  const char* file;  // the name it is written under
  std::vector<std::uint8_t> bytes;
  Made made;
  std::string fault;  // what the check's fault starts with
};

// A good WAV file: a tenth of a second of 16-bit mono at 22,050 a second.
inline std::vector<std::uint8_t> TenthWav() {
  std::vector<std::int16_t> samples(2205);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
  return EncodeWav(samples, 1, 22050);
}

inline std::vector<std::uint8_t> VillageTune() {
  std::string tune = FileText(BUILD_ROOT "/game/data/VILLAGE.OGG");
  return {tune.begin(), tune.end()};
}

// The bytes with the one at `at` changed. The cases are made when the
// tests are listed, maybe before the game's tune is built: bytes too short
// stay as they are (and the tune's own test fails).
inline std::vector<std::uint8_t> Flipped(std::vector<std::uint8_t> bytes, std::size_t at) {
  if (at < bytes.size()) bytes[at] ^= 0x5A;
  return bytes;
}

inline std::vector<std::uint8_t> Zeroed(std::vector<std::uint8_t> bytes, std::size_t at,
                                        std::size_t count) {
  std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, 0);
  return bytes;
}

inline std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

inline std::vector<std::uint8_t> Text(const std::string& text) {
  return {text.begin(), text.end()};
}

// Names a case in a test's report.
inline void PrintTo(const DamagedSound& sound, std::ostream* out) { *out << sound.what; }

// Makes the case's file in the folder.
inline void MakeDamaged(const DamagedSound& sound, const std::filesystem::path& folder) {
  if (sound.made == Made::kFolder) std::filesystem::create_directory(folder / sound.file);
  if (sound.made != Made::kFile) return;
  std::ofstream(folder / sound.file, std::ios::binary)
      .write(reinterpret_cast<const char*>(sound.bytes.data()),
             static_cast<std::streamsize>(sound.bytes.size()));
}

inline std::vector<DamagedSound> DamagedSounds() {
  std::vector<std::uint8_t> wav = TenthWav(), ogg = VillageTune();
  std::vector<std::uint8_t> noSamples = Cut(wav, 36);
  std::vector<std::uint8_t> samplesFirst = wav;
  samplesFirst[12] = 'd', samplesFirst[13] = 'a', samplesFirst[14] = 't', samplesFirst[15] = 'a';
  return {
      {"Missing", "GONE.WAV", {}, Made::kNothing, "does not exist"},
      {"Folder",
       "FOLDER.WAV",
       {},
       Made::kFolder,
       "cannot be read (cannot open FOLDER.WAV: Is a directory)"},
      {"Empty", "EMPTY.WAV", {}, Made::kFile, "is neither a WAV nor an Ogg Vorbis file"},
      {"Text", "NOTES.OGG", Text("la la la\n"), Made::kFile,
       "is neither a WAV nor an Ogg Vorbis file"},
      {"RiffButNotWave", "AVI.WAV", Flipped(wav, 8), Made::kFile, "is not a WAVE file"},
      {"OddSampleBits", "ODD.WAV", Flipped(wav, 34), Made::kFile,
       "has a sample format that cannot be played"},
      {"NoChannels", "NONE.WAV", Zeroed(wav, 22, 2), Made::kFile,
       "has a sample format that cannot be played"},
      {"SamplesBeforeFormat", "FIRST.WAV", samplesFirst, Made::kFile,
       "has its samples before their format"},
      {"NoSamples", "HEAD.WAV", noSamples, Made::kFile, "has no samples"},
      {"WavCutShort", "SHORT.WAV", Cut(wav, wav.size() - 100), Made::kFile,
       "is cut short in its samples"},
      {"OggFirstPageDamaged", "FIRST.OGG", Flipped(ogg, 40), Made::kFile,
       "is damaged in its first page"},
      {"OggDamagedInside", "INSIDE.OGG", Flipped(ogg, ogg.size() / 2), Made::kFile,
       "is damaged at byte "},
      {"OggCutShort", "SHORT.OGG", Cut(ogg, ogg.size() - std::min<std::size_t>(ogg.size(), 1000)),
       Made::kFile, "is damaged at byte "},
  };
}
