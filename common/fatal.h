// Fatal errors: a file that cannot be used, or memory that cannot be had,
// ends the program. The failing code throws; the program's entry puts the
// machine back and prints the message.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// One error type for everything that ends a program: what() is the report,
// for example "cannot read MAP1.DEF: No such file or directory".
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& report) : std::runtime_error(report) {}
};

// Throws the report "cannot <action> <file>: <text of the errno value>".
[[noreturn]] void ThrowIoError(std::string_view action, std::string_view file, int err);

// Throws the report "out of memory: <what>".
[[noreturn]] void ThrowOutOfMemory(std::string_view what);

// The most of an offending value from a file that a report quotes.
constexpr std::size_t kExcerptBytes = 40;
// The most of a library's report (an exception's text that is not ours)
// that a tool's report quotes.
constexpr std::size_t kLibraryReportBytes = 160;

// A value as a report quotes it: whole when short, else its first `bytes`
// bytes and "...", so that a huge value does not fill the report.
std::string Excerpt(std::string_view text, std::size_t bytes = kExcerptBytes);

// The excerpt of a value that may hold any bytes, as a report shows it: in
// double quotes, each byte that is not printable ASCII, and the quote and
// the backslash, as a backslash and two hex digits (as a save writes its
// texts), so that no control byte reaches the terminal.
std::string QuotedExcerpt(std::string_view text, std::size_t bytes = kExcerptBytes);
