// The sound files a game plays: RIFF WAVE (PCM or float samples) and Ogg
// Vorbis. A file is checked from its own bytes, so that whether it can be
// played depends only on the file, never on a sound device; its length is
// how long an effect of it holds one of the engine's voices.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The first four bytes of each format's files.
inline constexpr std::string_view kWavMagic = "RIFF";
inline constexpr std::string_view kOggMagic = "OggS";

// What a check found: playable with a length, or the fault that stops it.
struct SoundCheck {
  bool playable = false;
  std::int64_t lengthMs = 0;  // whole milliseconds, rounded up
  std::string fault;          // why it cannot be played; empty when playable
};

// Checks a sound file's bytes: WAV when they start with "RIFF", Ogg Vorbis
// when they start with "OggS", refused otherwise.
SoundCheck CheckSoundBytes(std::span<const std::uint8_t> bytes);

// Checks the named file; a file that is missing or cannot be read is a
// fault like a damaged one, never an error.
SoundCheck CheckSoundFile(const std::string& name);

// A WAV file of 16-bit PCM samples, channels interleaved, at `rate` a
// second: what the game's synthesizer writes and tests play.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, std::uint16_t channels,
                                    std::uint32_t rate);

// Internals of CheckSoundBytes, one per format; each assumes its magic
// (checked in debug builds).
SoundCheck CheckWavBytes(std::span<const std::uint8_t> bytes);
SoundCheck CheckOggBytes(std::span<const std::uint8_t> bytes);

// A playable result of `frames` samples per channel at `rate` a second;
// an absurd number of samples is a damaged file.
SoundCheck PlayableFor(std::uint64_t frames, std::uint32_t rate);
// An unplayable result with its fault.
SoundCheck Unplayable(std::string fault);

// Little-endian fields of a file's bytes; the caller has checked the room.
std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint16_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at);
// Whether the bytes begin with the magic's letters; false when too short.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic);
