// The usage of every tool, and one-line reports of what ends a tool.
#include "common/toolmain.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "common/fatal.h"
#include "common/fileio.h"

namespace {

int Fail(const char* program, const std::string& report, int status) {
  std::fprintf(stderr, "%s: %s\n", program, report.c_str());
  return status;
}

constexpr std::size_t kTextCheckBytes = 4096;  // of a file's start, where a binary file shows

// Tab, line feed, form feed, carriage return and DOS's end-of-file mark
// are the control characters a text file may hold.
bool IsTextByte(std::uint8_t c) {
  return c >= 0x20 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == 0x1A;
}

bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

}  // namespace

int ToolMain(const ToolUsage& usage, int argc, char** argv, const std::function<int()>& main) {
  // Under a limit on the size of files a write past it fails with its
  // reason, which the writer reports, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (AsksForHelp(argc, argv)) {
    return RunTool(usage.program, "the usage", 1, [&usage] {
      std::fputs(usage.text, stdout);
      std::fputs(usage.more, stdout);
      return 0;
    });
  }
  try {
    return main();
  } catch (const UsageError& e) {
    if (*e.what() != '\0') std::fprintf(stderr, "%s: %s\n", usage.program, e.what());
    std::fputs(usage.text, stderr);
    return kUsageStatus;
  }
}

void ExpectTextFile(const std::string& name, const char* what, FileOrigin origin) {
  std::vector<std::uint8_t> start = ReadFileStart(name, kTextCheckBytes, origin);
  auto bad = std::find_if_not(start.begin(), start.end(), IsTextByte);
  if (bad == start.end()) return;
  char report[64];
  std::snprintf(report, sizeof report, " is not a text file (byte 0x%02X at %zu), so not ", *bad,
                static_cast<std::size_t>(bad - start.begin()));
  throw FatalError(name + report + what);
}

int RunTool(const char* program, const std::string& input, int failedStatus,
            const std::function<int()>& work) {
  try {
    int status = work();
    FinishStandardOutput();
    return status;
  } catch (const UsageError&) {
    throw;
  } catch (const FatalError& e) {
    return Fail(program, e.what(), failedStatus);
  } catch (const std::bad_alloc&) {
    return Fail(program, "out of memory while working on " + input, failedStatus);
  } catch (const std::exception& e) {
    return Fail(program, Excerpt(e.what(), kLibraryReportBytes), failedStatus);
  }
}
