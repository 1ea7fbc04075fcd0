// calc: evaluates each line of standard input as one script statement and
// writes its value, until an empty line or the end of input.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Reads one line without its line end into line, keeping its first 255
// bytes and skipping the rest. The end of input reads as an empty line.
void ReadLine(Str255& line) {
  line.clear();
  int c;
  while ((c = getc_unlocked(stdin)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (std::ferror(stdin)) Fail("read standard input", kReadErrorStatus);
}

void WriteLine(const Str255& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fputc('\n', stdout) == EOF) {
    Fail("write standard output", kWriteErrorStatus);
  }
}

}  // namespace

int main() {
  Str255 line;
  for (ReadLine(line); !line.empty(); ReadLine(line)) WriteLine(EvaluateText(line));
  if (std::fflush(stdout) != 0) Fail("write standard output", kWriteErrorStatus);
  return 0;
}
