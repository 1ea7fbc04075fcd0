// Running a built program as a child process with its standard streams in
// files and limits on its memory, its time and the files it writes, for
// the tests of hostile inputs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/temp_folder.h"

// Whether this build runs under AddressSanitizer, which reserves far more
// address space than any limit on it would allow.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The time a child may take before SIGALRM ends it: far more than any case
// needs, also under the sanitizers, so that a child that hangs ends the
// test instead of the test waiting for ever.
constexpr unsigned kChildSeconds = 120;

// How a child is run.
struct ChildSetup {
  std::string folder;               // its working directory
  std::string input = "/dev/null";  // standard input
  std::string output;               // standard output; a file in `streams` when empty
  std::string streams;              // where stdout.txt and stderr.txt go; `folder` when empty
  long memoryLimitMb = 0;           // a limit on its address space; none when 0
  long fileSizeLimitBytes = 0;      // a limit on the size of the files it writes; none when 0
};

// How a child ended.
struct ChildRun {
  int status = -1;        // exit status; -1 when a signal ended it
  int signal = 0;         // the signal that ended it, or 0 (SIGALRM: it took too long)
  std::string output;     // standard output, when it went to a file of the streams folder
  std::string errors;     // standard error
  long peakMemoryMb = 0;  // its largest resident size
  double seconds = 0;     // the wall time from its start to its end
};

// Starts the program (argv[0], a path) with the arguments, at most
// kChildSeconds long; its process id, or -1.
pid_t StartChild(const std::vector<std::string>& argv, const ChildSetup& setup);

// Waits for a child that StartChild started with the same setup.
ChildRun WaitForChild(pid_t pid, const ChildSetup& setup);

// Runs the program and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildSetup& setup);
