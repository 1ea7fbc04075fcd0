// Running a built program as a child process with its standard streams in
// files and a memory limit, for the tests of hostile inputs.
#pragma once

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

// How a child is run.
struct ChildSetup {
  std::string folder;               // its working directory
  std::string input = "/dev/null";  // standard input
  std::string output;               // standard output; a file in the folder when empty
  long memoryLimitMb = 0;           // a limit on its address space; none when 0
  long cpuLimitSeconds = 120;       // a limit on its processor time (SIGXCPU past it)
};

// How a child ended.
struct ChildRun {
  int status = -1;        // exit status; -1 when a signal ended it
  int signal = 0;         // the signal that ended it, or 0
  std::string output;     // standard output, when it went to the folder
  std::string errors;     // standard error
  long peakMemoryMb = 0;  // its largest resident size
  double seconds = 0;     // the wall time from its start to its end
};

// Runs the program (argv[0], a path) with the arguments and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildSetup& setup);
