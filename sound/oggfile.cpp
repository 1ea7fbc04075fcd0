// Ogg Vorbis: a chain of Ogg pages, each "OggS", version 0, flags, a 64-bit
// granule position, the stream's serial number, a sequence number, a CRC of
// the page, and a table of segment sizes before the segments themselves. A
// playable file is pages that are all there with their CRCs right; its
// first page opens the stream with the Vorbis identification header, and
// the stream's next page starts the comment header. The last granule
// position of the stream counts its samples per channel.
#include <array>
#include <cassert>
#include <optional>

#include "sound/soundfile.h"

namespace {

constexpr std::size_t kPageHeader = 27;
constexpr std::size_t kCrcAt = 22;
constexpr std::uint8_t kFirstPage = 0x02;
constexpr std::size_t kIdentificationBytes = 30;
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

struct OggPage {
  std::uint8_t flags;
  std::uint64_t granule;
  std::uint32_t serial;
  std::span<const std::uint8_t> body;
  std::size_t size;  // header, segment table and body
};

// The CRC of Ogg pages: polynomial 0x04C11DB7, most significant bit
// first, starting from 0, over the page with its CRC field as zeros.
std::uint32_t PageCrc(std::span<const std::uint8_t> page) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < page.size(); ++i) {
    std::uint8_t byte = (i >= kCrcAt && i < kCrcAt + 4) ? 0 : page[i];
    crc = (crc << 8) ^ table[(crc >> 24) ^ byte];
  }
  return crc;
}

std::uint64_t ReadLe64(std::span<const std::uint8_t> bytes, std::size_t at) {
  return ReadLe32(bytes, at) | std::uint64_t{ReadLe32(bytes, at + 4)} << 32;
}

// The page at the start of the bytes; none when it is not all there, is
// not a page, or fails its CRC.
std::optional<OggPage> ReadPage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPageHeader || !StartsWith(bytes, kOggMagic) || bytes[4] != 0)
    return std::nullopt;
  std::size_t segments = bytes[26];
  if (bytes.size() < kPageHeader + segments) return std::nullopt;
  std::size_t bodySize = 0;
  for (std::size_t i = 0; i < segments; ++i) bodySize += bytes[kPageHeader + i];
  std::size_t size = kPageHeader + segments + bodySize;
  if (bytes.size() < size || PageCrc(bytes.first(size)) != ReadLe32(bytes, kCrcAt))
    return std::nullopt;
  return OggPage{bytes[5], ReadLe64(bytes, 6), ReadLe32(bytes, 14),
                 bytes.subspan(kPageHeader + segments, bodySize), size};
}

bool VorbisPacket(std::span<const std::uint8_t> body, std::uint8_t type) {
  return body.size() >= 7 && body[0] == type && StartsWith(body.subspan(1), "vorbis");
}

// The identification header: version 0, channels, sample rate, the two
// block sizes (powers of two from 64 to 8192, the short one not larger),
// and the framing bit. Gives the sample rate; none when it is not one.
std::optional<std::uint32_t> IdentificationRate(const OggPage& page) {
  const auto& body = page.body;
  if (!(page.flags & kFirstPage) || body.size() < kIdentificationBytes || !VorbisPacket(body, 1)) {
    return std::nullopt;
  }
  std::uint32_t rate = ReadLe32(body, 12);
  int small = body[28] & 0x0F, large = body[28] >> 4;
  if (ReadLe32(body, 7) != 0 || body[11] == 0 || rate == 0 || small < 6 || small > large ||
      large > 13 || !(body[29] & 1)) {
    return std::nullopt;
  }
  return rate;
}

}  // namespace

SoundCheck CheckOggBytes(std::span<const std::uint8_t> bytes) {
  assert(StartsWith(bytes, kOggMagic) && "CheckOggBytes on bytes without the OggS magic");
  std::optional<OggPage> first = ReadPage(bytes);
  if (!first) return Unplayable("is damaged in its first page");
  std::optional<std::uint32_t> rate = IdentificationRate(*first);
  if (!rate) return Unplayable("is not an Ogg Vorbis stream");
  std::uint64_t granule = 0;
  int pagesOfStream = 1;
  for (std::size_t at = first->size; at < bytes.size();) {
    std::optional<OggPage> page = ReadPage(bytes.subspan(at));
    if (!page) return Unplayable("is damaged at byte " + std::to_string(at));
    at += page->size;
    if (page->serial != first->serial) continue;
    if (++pagesOfStream == 2 && !VorbisPacket(page->body, 3)) {
      return Unplayable("has no Vorbis comment header");
    }
    if (page->granule != kNoGranule) granule = page->granule;
  }
  if (pagesOfStream < 2) return Unplayable("has no Vorbis comment header");
  return PlayableFor(granule, *rate);
}
