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

// Standard output gathered in large blocks and written when a block is
// full, before input is read (so that a person typing gets each answer at
// once) and at the end.
class LineWriter {
 public:
  void Write(const Str255& text) {
    if (kBlockSize - size_ < text.size() + 1) Flush();
    std::memcpy(block_ + size_, text.data(), text.size());
    size_ += text.size();
    block_[size_++] = '\n';
  }

  void Flush() {
    for (std::size_t done = 0; done < size_;) {
      ssize_t wrote = write(STDOUT_FILENO, block_ + done, size_ - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) Fail("write standard output", kWriteErrorStatus);
      done += static_cast<std::size_t>(wrote);
    }
    size_ = 0;
  }

 private:
  static constexpr std::size_t kBlockSize = 1 << 16;

  char block_[kBlockSize];
  std::size_t size_ = 0;
};

// Standard input read in large blocks and handed out line by line.
class LineReader {
 public:
  explicit LineReader(LineWriter& output) : output_(output) {}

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
  // at once: the answers so far are written before it.
  bool Fill() {
    if (pos_ < size_) return true;
    output_.Flush();
    pos_ = size_ = 0;
    ssize_t got;
    do {
      got = read(STDIN_FILENO, block_, kBlockSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Fail("read standard input", kReadErrorStatus);
    size_ = static_cast<std::size_t>(got);
    return size_ > 0;
  }

  LineWriter& output_;
  char block_[kBlockSize];
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

// A line that stops the scanner ends the program: the answers before it
// are written out first. The blocks are static, too large for the stack of
// every build.
int main() {
  static LineWriter output;
  static LineReader input(output);
  Str255 line;
  try {
    for (input.Next(line); !line.empty(); input.Next(line)) output.Write(EvaluateText(line));
  } catch (const ScriptStop& stop) {
    output.Flush();
    return EndOnScriptStop(stop);
  }
  output.Flush();
  return 0;
}
