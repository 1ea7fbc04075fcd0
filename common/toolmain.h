// The whole of every tool's main: the usage on request or for a wrong
// command line, one-line reports of what the work throws, and standard
// output checked before the tool exits.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "common/fileio.h"

// What a tool says of itself.
struct ToolUsage {
  const char* program;    // the tool's name, first in every one of its messages
  const char* text;       // the "usage: ..." lines, each ending in a newline
  const char* more = "";  // what --help tells after them
};

// The status of a command line the tool does not take.
constexpr int kUsageStatus = 2;

// A command line the tool does not take; what() says what is wrong with it,
// or is empty when the usage says enough.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A tool's main (the engine's too). With "--help" or "-h" as the only
// argument, the usage and the more of it on standard output, and status 0.
// Otherwise runs `main` (which reads the command line and then works, often
// through RunTool); a UsageError it throws becomes "PROGRAM: WHAT" and the
// usage on standard error, with status kUsageStatus. Under a limit on the
// size of files (ulimit -f) a write past it fails with its reason, which
// the writer reports, instead of ending the program.
int ToolMain(const ToolUsage& usage, int argc, char** argv, const std::function<int()>& main);

// Throws FatalError "NAME is not a text file (...), so not WHAT" when the
// start of the file holds a control character that no text file has, such
// as the zero bytes of a picture. Opened as OpenForReading does.
void ExpectTextFile(const std::string& name, const char* what,
                    FileOrigin origin = FileOrigin::kGame);

// Runs the work and returns its status, once standard output is flushed.
// A FatalError, a failed write to standard output, memory that cannot be
// had or any other exception of the libraries is reported on standard
// error as one line "PROGRAM: REPORT" (out of memory names `input`, what
// the tool was working on), and the status is then `failedStatus`. A
// UsageError passes through to ToolMain.
int RunTool(const char* program, const std::string& input, int failedStatus,
            const std::function<int()>& work);
