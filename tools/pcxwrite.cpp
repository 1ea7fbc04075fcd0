// Encoding pictures as 256-colour PCX files.
#include "tools/pcxwrite.h"

#include <algorithm>
#include <string>

#include "common/fatal.h"
#include "common/fileio.h"
#include "video/pcx.h"

namespace {

constexpr std::uint8_t kBitsPerPixel = 8;
constexpr std::uint16_t kDotsPerInch = 72;

void PutWord(std::vector<std::uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Lines are padded to an even number of bytes, as readers of the format expect.
int BytesPerLine(int width) { return width + (width & 1); }

std::vector<std::uint8_t> Header(int width, int height) {
  std::vector<std::uint8_t> header(kPcxHeaderBytes, 0);
  header[0] = kPcxManufacturer;
  header[1] = kPcxVersion;
  header[2] = kPcxEncoding;
  header[3] = kBitsPerPixel;
  PutWord(header, 8, width - 1);    // XMax; XMin and YMin stay 0
  PutWord(header, 10, height - 1);  // YMax
  PutWord(header, 12, kDotsPerInch);
  PutWord(header, 14, kDotsPerInch);
  header[65] = 1;  // one plane
  PutWord(header, 66, BytesPerLine(width));
  PutWord(header, 68, 1);  // colour palette
  return header;
}

// A run of count equal values: a single value below 0xC0 stands for itself,
// anything else needs a run byte before it.
void PutRun(std::vector<std::uint8_t>& out, std::uint8_t value, int count) {
  if (count > 1 || (value & kPcxRunFlag) == kPcxRunFlag) {
    out.push_back(static_cast<std::uint8_t>(kPcxRunFlag | count));
  }
  out.push_back(value);
}

// Runs never cross the end of a line.
void EncodeLine(std::vector<std::uint8_t>& out, const std::uint8_t* line, int length) {
  int i = 0;
  while (i < length) {
    int run = 1;
    while (i + run < length && run < kPcxMaxRun && line[i + run] == line[i]) ++run;
    PutRun(out, line[i], run);
    i += run;
  }
}

void CheckSize(int width, int height, std::size_t pixelCount) {
  if (width < 1 || width > kPcxMaxSide || height < 1 || height > kPcxMaxSide) {
    throw FatalError("cannot encode a PCX picture of " + std::to_string(width) + "x" +
                     std::to_string(height) + " pixels");
  }
  if (pixelCount != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw FatalError("cannot encode a PCX picture: " + std::to_string(pixelCount) +
                     " pixels given for " + std::to_string(width) + "x" + std::to_string(height));
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                    const std::uint8_t palette8[768]) {
  CheckSize(width, height, pixels.size());
  std::vector<std::uint8_t> out = Header(width, height);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(BytesPerLine(width)), 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, line.begin());
    EncodeLine(out, line.data(), static_cast<int>(line.size()));
  }
  out.push_back(kPcxPaletteMarker);
  out.insert(out.end(), palette8, palette8 + kPaletteBytes);
  return out;
}

void WritePcx(const std::string& name, int width, int height,
              const std::vector<std::uint8_t>& pixels, const std::uint8_t palette8[768]) {
  WriteFileSafely(name, EncodePcx(width, height, pixels, palette8));
}
