// Whole-file reads and safe writes over the system's file calls.
#include "common/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>

#include "common/datafolder.h"
#include "common/fatal.h"
#include "common/gamelang.h"

namespace {

constexpr std::size_t kChunkBytes = 65536;  // read at a time
constexpr int kMaxLinkDepth = 40;   // symbolic links followed before giving up, as the system does
constexpr int kTempAttempts = 100;  // names tried for a temporary file
constexpr int kTempTagLetters = 8;  // random letters in a temporary file's name

[[noreturn]] void ThrowTooLarge(const std::string& name, const ReadLimit& limit) {
  throw FatalError("cannot read " + name + ": more than " + std::to_string(limit.bytes) +
                   " bytes, too large for " + std::string(limit.kind));
}

[[noreturn]] void ThrowNotRegular(const std::string& name) {
  throw FatalError(name + " is not a regular file");
}

// The errno value of a call that failed; EIO when it set none.
int LastError() { return errno != 0 ? errno : EIO; }

// Closes a descriptor, keeping errno for the report that follows.
void CloseKeepingError(int fd) {
  int err = errno;
  close(fd);
  errno = err;
}

// Whether the status is of something that is neither a regular file nor a
// folder: a pipe, a device, a socket.
bool IsSpecial(const struct stat& info) { return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode); }

// ---- reading

// The size of a regular file; 0 for anything else, which is read until it
// ends or passes the limit.
std::size_t RegularFileSize(std::FILE* f) {
  struct stat info {};
  if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) return 0;
  return static_cast<std::size_t>(info.st_size);
}

// Appends what the file holds from here, at most until the bytes are
// `most`; true when the file ended before that.
bool ReadUpTo(std::FILE* f, const std::string& name, std::size_t most,
              std::vector<std::uint8_t>& bytes) {
  std::uint8_t chunk[kChunkBytes];
  errno = 0;
  while (bytes.size() < most) {
    std::size_t want = std::min(sizeof chunk, most - bytes.size());
    std::size_t n = std::fread(chunk, 1, want, f);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < want) break;
  }
  if (std::ferror(f)) ThrowIoError("read", name, LastError());
  return std::feof(f) != 0;
}

File OpenUserFile(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) ThrowIoError("open", name, errno);
  struct stat info {};
  if (fstat(fileno(f.get()), &info) != 0) ThrowIoError("open", name, errno);
  if (S_ISDIR(info.st_mode)) ThrowIoError("open", name, EISDIR);
  return f;
}

// A file of the game: what is not a regular file is refused before it is
// opened (opening a device may do something), and the open itself does not
// wait, should a pipe be put there after the look.
std::function<void(const std::string&)> gameReadNote;

File OpenGameFile(const std::string& name) {
  if (gameReadNote) gameReadNote(name);
  struct stat info {};
  if (stat(name.c_str(), &info) == 0 && IsSpecial(info)) ThrowNotRegular(name);
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("open", name, errno);
  if (fstat(fd, &info) != 0) {
    CloseKeepingError(fd);
    ThrowIoError("open", name, errno);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    if (S_ISDIR(info.st_mode)) ThrowIoError("open", name, EISDIR);
    ThrowNotRegular(name);
  }
  File f(fdopen(fd, "rb"));
  if (!f) {
    CloseKeepingError(fd);
    ThrowIoError("open", name, errno);
  }
  return f;
}

// ---- the target of a write

// The folder part of a path: "." for a bare name, "/" for a file of the root.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name stands for: symbolic links followed, a relative one from
// the folder of the link, to a file that need not exist yet. Errors are
// reported as failures to `action` the name.
std::string FollowLinks(const std::string& name, std::string_view action) {
  std::string path = name;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) ThrowIoError(action, name, errno);
    if (static_cast<std::size_t>(length) == sizeof target) ThrowIoError(action, name, ENAMETOOLONG);
    std::string next(target, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    if (next[0] == '/' || slash == std::string::npos) {
      path = next;
    } else {
      path.resize(slash + 1);
      path += next;
    }
  }
  ThrowIoError(action, name, ELOOP);
}

// A folder with every link in it resolved.
std::string RealFolder(const std::string& folder, const std::string& name,
                       std::string_view action) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(folder.c_str(), nullptr), &std::free);
  if (!real) ThrowIoError(action, name, errno);
  return real.get();
}

// Whether a resolved path is the folder or lies inside it.
bool LiesIn(const std::string& path, const std::string& folder) {
  if (folder == "/") return true;
  return path.compare(0, folder.size(), folder) == 0 &&
         (path.size() == folder.size() || path[folder.size()] == '/');
}

// The file that a write of the engine's own replaces: the name's links
// followed, as long as they stay in the game folder or the data folder in
// use, to a regular file or to none yet.
std::string GameTarget(const std::string& name, std::string_view action) {
  std::string target = FollowLinks(name, action);
  std::string folder = RealFolder(FolderOf(target), name, action);
  const std::string& data = DataFolder();
  if (!LiesIn(folder, RealFolder(".", name, action)) && (data.empty() || !LiesIn(folder, data))) {
    throw FatalError("cannot " + std::string(action) + " " + name +
                     ": it leads out of the game folder");
  }
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowIoError(action, name, errno);
  } else if (S_ISDIR(info.st_mode)) {
    ThrowIoError(action, name, EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    ThrowNotRegular(name);
  }
  return target;
}

// ---- writing

// Writes all the bytes to the descriptor; the errno value of a failure, or 0.
int WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t* at = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return LastError();
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Letters that make a temporary file's name one of its own.
std::string RandomTag() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}() ^
                                      static_cast<std::uint64_t>(getpid())};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string tag;
  for (int i = 0; i < kTempTagLetters; ++i) tag += kLetters[pick(random)];
  return tag;
}

// A temporary file beside the target, new and made for this write alone:
// created exclusively, so that nothing already there under its name (a
// link, a pipe, another writer's file) is ever opened.
struct TempFile {
  std::string path;
  int fd;
};

TempFile CreateTemp(const std::string& target, const std::string& name) {
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    std::string path = target + "." + RandomTag() + ".tmp";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return {path, fd};
    if (errno != EEXIST) ThrowIoError("write", name, errno);
  }
  ThrowIoError("write", name, EEXIST);
}

// Flushes a folder's entries to the disk, so that a rename in it lasts;
// a file system that cannot flush a folder has nothing to flush.
void SyncFolder(const std::string& folder, const std::string& name) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowIoError("write", name, errno);
  int err = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  if (err) ThrowIoError("write", name, err);
}

// Writes the target through a temporary file beside it, on the disk before
// it replaces the old one; `name` is the file as the caller gave it, for
// reports.
void ReplaceFile(const std::string& target, const std::string& name,
                 const std::vector<std::uint8_t>& bytes) {
  TempFile temp = CreateTemp(target, name);
  int err = WriteAll(temp.fd, bytes);
  if (err == 0 && fsync(temp.fd) != 0) err = errno;
  if (close(temp.fd) != 0 && err == 0) err = errno;
  std::string_view failed = "write";
  if (err == 0 && std::rename(temp.path.c_str(), target.c_str()) != 0) {
    err = errno;
    failed = "replace";
  }
  if (err) {
    unlink(temp.path.c_str());
    ThrowIoError(failed, name, err);
  }
  SyncFolder(FolderOf(target), name);
}

// Writes the bytes and closes the stream; the errno value of the first
// failure, or 0.
int WriteAndClose(std::FILE* f, const std::vector<std::uint8_t>& bytes) {
  errno = 0;
  int err = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() ? 0 : LastError();
  if (std::fflush(f) != 0 && err == 0) err = LastError();
  if (std::fclose(f) != 0 && err == 0) err = LastError();
  return err;
}

void WriteStraight(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) ThrowIoError("open", name, errno);
  if (int err = WriteAndClose(f, bytes)) ThrowIoError("write", name, err);
}

// Whether the name is a device, a pipe or a socket, links followed.
bool IsSpecialFile(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && IsSpecial(info);
}

}  // namespace

void NoteGameReads(std::function<void(const std::string& name)> note) {
  gameReadNote = std::move(note);
}

File OpenForReading(const std::string& name, FileOrigin origin) {
  switch (origin) {
    case FileOrigin::kGame: return OpenGameFile(GameFileToRead(name));
    case FileOrigin::kEngine: return OpenGameFile(name);
    default: return OpenUserFile(name);
  }
}

bool CanOpenForReading(const std::string& name, FileOrigin origin) {
  std::string file = origin == FileOrigin::kGame ? GameFileToRead(name) : name;
  struct stat info {};
  if (stat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (!S_ISREG(info.st_mode)) return true;
  int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name, const ReadLimit& limit,
                                        FileOrigin origin) {
  File f = OpenForReading(name, origin);
  std::size_t size = RegularFileSize(f.get());
  if (size > limit.bytes) ThrowTooLarge(name, limit);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.reserve(size);
    ReadUpTo(f.get(), name, limit.bytes + 1, bytes);  // a byte past the limit tells a larger file
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory("reading " + name);
  }
  if (bytes.size() > limit.bytes) ThrowTooLarge(name, limit);
  return bytes;
}

std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t count,
                                        FileOrigin origin) {
  File f = OpenForReading(name, origin);
  std::vector<std::uint8_t> bytes;
  ReadUpTo(f.get(), name, count, bytes);
  return bytes;
}

std::vector<std::uint8_t> ReadFileEnd(const std::string& name, std::size_t count,
                                      const ReadLimit& limit, FileOrigin origin) {
  File f = OpenForReading(name, origin);
  std::size_t size = RegularFileSize(f.get());
  if (size > count && std::fseek(f.get(), static_cast<long>(size - count), SEEK_SET) != 0) {
    ThrowIoError("read", name, errno);
  }
  std::vector<std::uint8_t> bytes;
  std::size_t read = 0;
  for (bool ended = false; !ended;) {  // a window of the end and a chunk, slid along
    std::size_t before = bytes.size();
    ended = ReadUpTo(f.get(), name, count + kChunkBytes, bytes);
    read += bytes.size() - before;
    if (read > limit.bytes) ThrowTooLarge(name, limit);
    std::size_t extra = bytes.size() > count ? bytes.size() - count : 0;
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(extra));
  }
  return bytes;
}

void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  if (IsSpecialFile(name)) WriteStraight(name, bytes);
  else ReplaceFile(FollowLinks(name, "replace"), name, bytes);
}

void WriteGameFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  ReplaceFile(GameTarget(name, "write"), name, bytes);
}

// The target is looked at before it is opened, and opened so that it
// cannot turn into a link or a pipe meanwhile: the open never follows a
// link and never waits, and what it opened is looked at again before it
// is emptied.
File CreateGameFile(const std::string& name) {
  std::string target = GameTarget(name, "create");
  int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                0666);
  if (fd < 0) ThrowIoError("create", name, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    ThrowNotRegular(name);
  }
  if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
    CloseKeepingError(fd);
    ThrowIoError("create", name, errno);
  }
  File f(fdopen(fd, "wb"));
  if (!f) {
    CloseKeepingError(fd);
    ThrowIoError("create", name, errno);
  }
  return f;
}

// The flush tells the cause when output was still waiting. A write that
// failed earlier dropped what it held, and its errno value is long
// overwritten (by a terminal check, say): a write of nothing asks again,
// which a device such as /dev/full answers; a full disk does not.
void FinishStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) ThrowIoError("write", "the standard output", LastError());
  if (!std::ferror(stdout)) return;
  if (write(fileno(stdout), "", 0) < 0) ThrowIoError("write", "the standard output", errno);
  throw FatalError("cannot write the standard output: a write to it failed");
}
