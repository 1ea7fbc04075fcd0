// Whole-file reads and safe writes over the C library's file calls.
#include "common/fileio.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>

#include "common/fatal.h"

namespace {

constexpr std::size_t kChunkBytes = 65536;  // read at a time
constexpr int kMaxLinkDepth = 40;  // symbolic links followed before giving up, as the system does

[[noreturn]] void ThrowTooLarge(const std::string& name, const ReadLimit& limit) {
  throw FatalError("cannot read " + name + ": more than " + std::to_string(limit.bytes) +
                   " bytes, too large for " + std::string(limit.kind));
}

// The errno value of a call that failed; EIO when it set none.
int LastError() { return errno != 0 ? errno : EIO; }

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

// The file a name stands for: symbolic links followed, a relative one from
// the folder of the link, to a file that need not exist yet.
std::string FollowLinks(const std::string& name) {
  std::string path = name;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) ThrowIoError("replace", name, errno);
    if (static_cast<std::size_t>(length) == sizeof target)
      ThrowIoError("replace", name, ENAMETOOLONG);
    std::string next(target, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    if (next[0] == '/' || slash == std::string::npos) {
      path = next;
    } else {
      path.resize(slash + 1);
      path += next;
    }
  }
  ThrowIoError("replace", name, ELOOP);
}

// Whether the name is a device, a pipe or a socket: something that exists
// and is neither a regular file nor a folder (which cannot be replaced).
bool IsSpecialFile(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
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

// Writes the target through a temporary file beside it; `name` is the file
// as the caller gave it, for reports.
void ReplaceFile(const std::string& target, const std::string& name,
                 const std::vector<std::uint8_t>& bytes) {
  std::string temp = target + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) ThrowIoError("write", name, errno);  // the file asked for, not the temporary one
  if (int err = WriteAndClose(f, bytes)) {
    std::remove(temp.c_str());
    ThrowIoError("write", name, err);
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    std::remove(temp.c_str());
    ThrowIoError("replace", name, err);
  }
}

}  // namespace

File OpenForReading(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) ThrowIoError("open", name, errno);
  struct stat info {};
  if (fstat(fileno(f.get()), &info) != 0) ThrowIoError("open", name, errno);
  if (S_ISDIR(info.st_mode)) ThrowIoError("open", name, EISDIR);
  return f;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name, const ReadLimit& limit) {
  File f = OpenForReading(name);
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

std::vector<std::uint8_t> ReadFileStart(const std::string& name, std::size_t count) {
  File f = OpenForReading(name);
  std::vector<std::uint8_t> bytes;
  ReadUpTo(f.get(), name, count, bytes);
  return bytes;
}

std::vector<std::uint8_t> ReadFileEnd(const std::string& name, std::size_t count,
                                      const ReadLimit& limit) {
  File f = OpenForReading(name);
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
  else ReplaceFile(FollowLinks(name), name, bytes);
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
