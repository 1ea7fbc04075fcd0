// One-line reports of what ends a tool.
#include "tools/toolmain.h"

#include <cstdio>
#include <exception>
#include <new>

#include "common/fatal.h"
#include "common/fileio.h"

namespace {

// Wraps a tool's work so that the exceptions caught here end as one line on standard error and the
// caller's failure status.
constexpr std::size_t kLibraryReportBytes = 160;  // of an exception's text that is not ours

int Fail(const char* program, const std::string& report, int status) {
  std::fprintf(stderr, "%s: %s\n", program, report.c_str());
  return status;
}

}  // namespace

int RunTool(const char* program, const std::string& input, int failedStatus,
            const std::function<int()>& work) {
  try {
    int status = work();
    // Called inside the try, so output that cannot be written replaces the status of work that
    // itself succeeded.
    FinishStandardOutput();
    return status;
  } catch (const FatalError& e) {
    return Fail(program, e.what(), failedStatus);
  } catch (const std::bad_alloc&) {
    return Fail(program, "out of memory while working on " + input, failedStatus);
  } catch (const std::exception& e) {
    return Fail(program, Excerpt(e.what(), kLibraryReportBytes), failedStatus);
  }
}
