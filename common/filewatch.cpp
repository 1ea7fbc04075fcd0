// The watch over files of the game folder, through inotify where it exists.
#include "common/filewatch.h"

#include <filesystem>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#endif

namespace {

// The one spelling of a name of the game folder: "./A/../B.DEF" is "B.DEF".
std::string Normal(const std::string& name) {
  return std::filesystem::path(name).lexically_normal().generic_string();
}

// The folder a normalised name lies in, "" for the game folder itself.
std::string FolderOf(const std::string& name) {
  return std::filesystem::path(name).parent_path().generic_string();
}

}  // namespace

#if defined(__linux__)

namespace {

// Every change of a file's contents or of what stands under its name.
constexpr std::uint32_t kChanges = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE |
                                   IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

}  // namespace

FileWatch::FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

void FileWatch::Add(const std::string& name) {
  std::string file = Normal(name);
  if (fd_ < 0 || !files_.insert(file).second) return;
  std::string folder = FolderOf(file);
  for (const auto& [wd, watched] : folders_) {
    if (watched == folder) return;
  }
  int wd = inotify_add_watch(fd_, folder.empty() ? "." : folder.c_str(), kChanges | IN_ONLYDIR);
  if (wd >= 0) folders_[wd] = folder;
}

bool FileWatch::TakeEvents() {
  bool seen = false;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (;;) {
    ssize_t got = read(fd_, buffer.data(), buffer.size());
    if (got <= 0) return seen;  // nothing more waits (EAGAIN), or the watch failed
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      auto folder = folders_.find(event->wd);
      if (folder == folders_.end() || event->len == 0) continue;
      std::filesystem::path file = folder->second;
      std::string name = Normal((file / event->name).generic_string());
      if (!files_.count(name)) continue;
      changed_.insert(name);
      seen = true;
    }
  }
}

#else

FileWatch::FileWatch() = default;
FileWatch::~FileWatch() = default;
void FileWatch::Add(const std::string&) {}
bool FileWatch::TakeEvents() { return false; }

#endif

bool FileWatch::Watches(const std::string& name) const { return files_.count(Normal(name)) > 0; }

std::vector<std::string> FileWatch::Look(std::int64_t nowMs) {
  if (nowMs < lastChangeMs_) lastChangeMs_ = nowMs;
  if (TakeEvents()) lastChangeMs_ = nowMs;
  if (changed_.empty() || nowMs - lastChangeMs_ < kQuietMs) return {};
  std::vector<std::string> files(changed_.begin(), changed_.end());
  changed_.clear();
  return files;
}

void FileWatch::Forget() {
  TakeEvents();
  changed_.clear();
}
