// A folder of a test's own under the system's temporary folder, for every
// test that writes files: made fresh and unique (tests run in parallel),
// and removed with everything in it when the object goes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// The file's whole contents; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& file) {
  std::ostringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

// Writes the bytes as the file's whole contents.
inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Copies every file of the folder into another, the current one by default,
// and its folders with all they hold (a game's translations in lang/).
inline void CopyFixtures(const std::filesystem::path& folder,
                         const std::filesystem::path& into = ".") {
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::filesystem::copy(file.path(), into / file.path().filename(),
                          std::filesystem::copy_options::recursive);
  }
}

class TempFolder {
 public:
  // The folder's name starts with the prefix; the rest makes it unique.
  explicit TempFolder(const std::string& prefix = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // The path of a file in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  // Writes the bytes as the file's whole contents.
  void Write(const std::string& name, std::string_view bytes) const {
    WriteFile(path_ / name, bytes);
  }
  // The file's whole contents; empty when it cannot be read.
  std::string Read(const std::string& name) const { return FileText(path_ / name); }

 private:
  std::filesystem::path path_;
};

// Makes a folder the current one while it lives, then goes back.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};
