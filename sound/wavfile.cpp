// RIFF WAVE: "RIFF", a size, "WAVE", then chunks, each a four-letter id, a
// 32-bit little-endian size and that many bytes (one more when odd). A
// playable file has a "fmt " chunk of PCM (8, 16, 24 or 32 bits) or float
// (32 or 64 bits) samples and after it a "data" chunk that is all there.
#include <cassert>
#include <optional>
#include <string_view>

#include "sound/soundfile.h"

namespace {

// Judges whether a WAV file's bytes can be played, and writes 16-bit PCM files. The check walks
// the chunks from byte 12, lets ReadFormat vet each "fmt " body, and ends at the first "data"
// chunk, whose size and the format kept so far give the length. Chunks with other ids are stepped
// over. EncodeWav builds its header and samples in file order through PutId and PutLe.
constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFmtBytes = 16;
constexpr std::size_t kExtensibleBytes = 26;  // up to the sub-format's tag
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
constexpr std::uint16_t kMaxChannels = 8;

struct WavFormat {
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t blockAlign = 0;
};

bool SampleBitsFit(std::uint16_t tag, std::uint16_t bits) {
  if (tag == kPcm) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return tag == kFloat && (bits == 32 || bits == 64);
}

// The "fmt " chunk's body; none when it describes no samples the engine plays.
std::optional<WavFormat> ReadFormat(std::span<const std::uint8_t> body) {
  if (body.size() < kFmtBytes) return std::nullopt;
  std::uint16_t tag = ReadLe16(body, 0);
  // The extensible form keeps its real sample tag in the first two bytes of the sub-format; a body
  // too short for it keeps 0xFFFE, which SampleBitsFit refuses.
  if (tag == kExtensible && body.size() >= kExtensibleBytes) tag = ReadLe16(body, 24);
  WavFormat format{ReadLe16(body, 2), ReadLe32(body, 4), ReadLe16(body, 12)};
  std::uint16_t bits = ReadLe16(body, 14);
  // Stereo at 16 bits must give a block of 2 * 16 / 8 = 4 bytes. Passing here also means
  // blockAlign and rate are not zero, so the later divisions by them hold.
  if (!SampleBitsFit(tag, bits) || format.channels == 0 || format.channels > kMaxChannels ||
      format.rate == 0 || format.blockAlign != format.channels * bits / 8) {
    return std::nullopt;
  }
  return format;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutId(std::vector<std::uint8_t>& out, std::string_view id) {
  for (char letter : id) out.push_back(static_cast<std::uint8_t>(letter));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, std::uint16_t channels,
                                    std::uint32_t rate) {
  constexpr std::uint16_t kBits = 16;
  auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  PutId(out, kWavMagic);
  // The RIFF size leaves out its own field and the id before it: 100 samples make 200 data bytes,
  // so 236 is written in a file of 244.
  PutLe(out, 4 + kChunkHeader + kFmtBytes + kChunkHeader + dataBytes, 4);
  PutId(out, "WAVE");
  PutId(out, "fmt ");
  PutLe(out, kFmtBytes, 4);
  PutLe(out, kPcm, 2);
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * channels * kBits / 8, 4);
  PutLe(out, channels * kBits / 8, 2);
  PutLe(out, kBits, 2);
  PutId(out, "data");
  PutLe(out, dataBytes, 4);
  for (std::int16_t sample : samples) PutLe(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

SoundCheck CheckWavBytes(std::span<const std::uint8_t> bytes) {
  assert(StartsWith(bytes, kWavMagic) && "CheckWavBytes on bytes without the RIFF magic");
  if (bytes.size() < kRiffHeader || !StartsWith(bytes.subspan(8), "WAVE"))
    return Unplayable("is not a WAVE file");
  std::optional<WavFormat> format;
  std::size_t at = kRiffHeader;
  while (bytes.size() - at >= kChunkHeader) {
    std::uint64_t size = ReadLe32(bytes, at + 4);
    std::size_t body = at + kChunkHeader;
    // Compared with the room left instead of adding size to body, so a huge stated size cannot
    // overflow. The loop's condition keeps body within the bytes.
    bool whole = size <= bytes.size() - body;
    if (StartsWith(bytes.subspan(at), "data")) {
      if (!format) return Unplayable("has its samples before their format");
      if (!whole) return Unplayable("is cut short in its samples");
      // With 4-byte blocks at a rate of 44100, 176400 data bytes are 44100 frames, or 1000 ms.
      return PlayableFor(size / format->blockAlign, format->rate);
    }
    if (!whole) break;
    if (StartsWith(bytes.subspan(at), "fmt ")) {
      format = ReadFormat(bytes.subspan(body, size));
      if (!format) return Unplayable("has a sample format that cannot be played");
    }
    // An odd chunk has a padding byte: a body at 20 of size 5 puts the next chunk at 26.
    at = body + size + (size & 1);
    // A last odd chunk may lack its padding, leaving at one past the end, where the loop's
    // unsigned subtraction would wrap.
    if (at > bytes.size()) break;
  }
  return Unplayable("has no samples");
}
