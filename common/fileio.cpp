// Whole-file reads and safe writes over the C library's file calls.
#include "common/fileio.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/fatal.h"

File OpenForReading(const std::string& name) {
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) ThrowIoError("open", name, errno);
  struct stat info {};
  if (fstat(fileno(f.get()), &info) != 0) ThrowIoError("open", name, errno);
  if (S_ISDIR(info.st_mode)) ThrowIoError("open", name, EISDIR);
  return f;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& name) {
  File f = OpenForReading(name);
  // Reserve the size the file has now; read on to the end in case it grew.
  std::vector<std::uint8_t> bytes;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::rewind(f.get());
  }
  std::uint8_t chunk[65536];
  for (;;) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(f.get())) ThrowIoError("read", name, errno ? errno : EIO);
  return bytes;
}

void WriteFileSafely(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::string temp = name + ".tmp";
  File f(std::fopen(temp.c_str(), "wb"));
  if (!f) ThrowIoError("create", temp, errno);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  ok = std::fflush(f.get()) == 0 && ok;
  int err = errno;
  std::FILE* raw = f.release();
  ok = std::fclose(raw) == 0 && ok;
  if (!ok) {
    std::remove(temp.c_str());
    ThrowIoError("write", temp, err ? err : EIO);
  }
  if (std::rename(temp.c_str(), name.c_str()) != 0) {
    err = errno;
    std::remove(temp.c_str());
    ThrowIoError("replace", name, err);
  }
}
