// Telling the two formats apart, reading the file, and what both share.
#include "sound/soundfile.h"

#include <filesystem>
#include <string_view>

#include "common/fatal.h"
#include "common/fileio.h"
#include "common/gamelang.h"

namespace {

// A tune of a few minutes at a high rate stays well under this.
constexpr ReadLimit kSoundFileLimit{64u << 20, "a sound file"};
// Far more samples than any file holds (years at any rate), and few enough
// that their length in milliseconds is a number without overflow.
constexpr std::uint64_t kMostFrames = std::uint64_t{1} << 40;

}  // namespace

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  if (bytes.size() < magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    if (bytes[i] != static_cast<std::uint8_t>(magic[i])) return false;
  }
  return true;
}

SoundCheck PlayableFor(std::uint64_t frames, std::uint32_t rate) {
  if (frames > kMostFrames)
    return Unplayable("is damaged: it counts more samples than any sound has");
  SoundCheck check;
  check.playable = true;
  check.lengthMs = static_cast<std::int64_t>((frames * 1000 + rate - 1) / rate);
  return check;
}

SoundCheck Unplayable(std::string fault) {
  SoundCheck check;
  check.fault = std::move(fault);
  return check;
}

SoundCheck CheckSoundBytes(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, kWavMagic)) return CheckWavBytes(bytes);
  if (StartsWith(bytes, kOggMagic)) return CheckOggBytes(bytes);
  return Unplayable("is neither a WAV nor an Ogg Vorbis file");
}

SoundCheck CheckSoundFile(const std::string& name) {
  std::error_code error;
  if (name.empty() || !std::filesystem::exists(GameFileToRead(name), error))
    return Unplayable("does not exist");
  try {
    std::vector<std::uint8_t> bytes = ReadFileBytes(name, kSoundFileLimit);
    return CheckSoundBytes(bytes);
  } catch (const FatalError& error) {
    return Unplayable(std::string("cannot be read (") + error.what() + ")");
  }
}
