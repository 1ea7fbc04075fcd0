// calc: evaluates each line of standard input as one script statement and
// writes its value, until an empty line or the end of input.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "script/script.h"

namespace {

// Exit statuses of the two run-time errors, as the DOS-era runtime numbered
// them: a failed read and a failed write.
constexpr int kReadErrorStatus = 100;
constexpr int kWriteErrorStatus = 101;

[[noreturn]] void Fail(const char* what, int status) {
  std::fprintf(stderr, "calc: cannot %s: %s\n", what, std::strerror(errno));
  std::exit(status);
}

// Standard input read in large blocks and handed out line by line.
class LineReader {
 public:
  // Reads one line without its line end into line, keeping its first 255
  // bytes and skipping the rest. The end of input reads as an empty line.
  void Next(Str255& line) {
    line.clear();
    while (Fill()) {
      const char* start = block_ + pos_;
      const char* end = static_cast<const char*>(std::memchr(start, '\n', size_ - pos_));
      std::size_t length = (end != nullptr ? end : block_ + size_) - start;
      line.append(std::string_view(start, length));
      pos_ += length;
      if (end != nullptr) {
        ++pos_;
        return;
      }
    }
  }

 private:
  static constexpr std::size_t kBlockSize = 1 << 16;

  // True when unread bytes are in the block, refilling it when it is used
  // up. A read returns what is there, so a person typing gets each answer
  // at once.
  bool Fill() {
    if (pos_ < size_) return true;
    pos_ = size_ = 0;
    ssize_t got;
    do {
      got = read(STDIN_FILENO, block_, kBlockSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail("read standard input", kReadErrorStatus);
    size_ = static_cast<std::size_t>(got);
    return size_ > 0;
  }

  char block_[kBlockSize];
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
};

void WriteLine(const Str255& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fputc('\n', stdout) == EOF) {
    Fail("write standard output", kWriteErrorStatus);
  }
}

}  // namespace

int main() {
  static LineReader input;
  Str255 line;
  for (input.Next(line); !line.empty(); input.Next(line)) WriteLine(EvaluateText(line));
  if (std::fflush(stdout) != 0) Fail("write standard output", kWriteErrorStatus);
  return 0;
}
