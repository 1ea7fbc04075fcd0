// The end of every tool's main: what the work throws becomes one line on
// standard error, and standard output is checked before the tool exits.
#pragma once

#include <functional>
#include <string>

// Runs the work and returns its status, once standard output is flushed.
// A FatalError, a failed write to standard output, memory that cannot be
// had or any other exception of the libraries is reported on standard
// error as one line "PROGRAM: REPORT" (out of memory names `input`, what
// the tool was working on), and the status is then `failedStatus`.
int RunTool(const char* program, const std::string& input, int failedStatus,
            const std::function<int()>& work);
