// Runs a fuzz target over saved inputs without libFuzzer: each file named on
// the command line, and each file in a folder named there, goes once through
// LLVMFuzzerTestOneInput. Builds without libFuzzer link it into every fuzz
// target, so that the seed corpus runs as a test under every compiler.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fileio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The files an argument names: itself, or a folder's regular files in name order.
std::vector<std::string> InputsOf(const std::filesystem::path& argument) {
  std::vector<std::string> inputs;
  if (!std::filesystem::is_directory(argument)) {
    inputs.push_back(argument.string());
    return inputs;
  }
  for (const auto& entry : std::filesystem::directory_iterator(argument)) {
    if (entry.is_regular_file()) inputs.push_back(entry.path().string());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Far above any seed or any input the fuzzer makes.
constexpr ReadLimit kInputLimit{64u << 20, "a fuzz input"};

}  // namespace

int main(int argc, char** argv) {
  try {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
      for (const std::string& input : InputsOf(argv[i])) {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(input, kInputLimit);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
      }
    }
    std::printf("%d inputs ran\n", count);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
