// Helpers shared by the fuzz targets that read files from a folder and
// make choices of their own from the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// The working directory while an input is read and played, as the data
// folder is for the engine, and only then: the fuzzer's own files stay
// where it put them.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A small deterministic generator seeded from the input, so that a crash
// found with it is found again from the same input.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 1099511628211u;
  }
  std::uint32_t Next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state_ >> 32);
  }
  // A number from lo to hi, both included.
  std::int32_t Between(std::int32_t lo, std::int32_t hi) {
    std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{hi} - lo) + 1;
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(Next() % span));
  }

 private:
  std::uint64_t state_ = 14695981039346656037u;
};
