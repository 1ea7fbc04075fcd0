// Forking, limiting and waiting for a child program.
#include "tests/hostile/child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// Opens the file as the descriptor `fd` of the child; false on failure.
bool Redirect(int fd, const std::string& name, int flags) {
  // The mode counts only when the flags hold O_CREAT; dup2's copy stays open across exec, so the
  // first descriptor can go.
  int opened = open(name.c_str(), flags, 0644);
  return opened >= 0 && dup2(opened, fd) >= 0 && close(opened) == 0;
}

std::string StreamsOf(const ChildSetup& setup) {
  return setup.streams.empty() ? setup.folder : setup.streams;
}

// Sets the hard limit with the soft one, so an unprivileged child cannot raise it again.
bool Limit(int resource, rlim_t value) {
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = value;
  return setrlimit(resource, &limit) == 0;
}

// In the child: the folder, the streams, the limits, then the program.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  std::string output = setup.output.empty() ? StreamsOf(setup) + "/stdout.txt" : setup.output;
  // The folder comes first, so relative input and output names are looked up in it; the first step
  // that fails skips the rest.
  bool ready = chdir(setup.folder.c_str()) == 0 && Redirect(0, setup.input, O_RDONLY) &&
               Redirect(1, output, O_WRONLY | O_CREAT | O_TRUNC) &&
               Redirect(2, StreamsOf(setup) + "/stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
  if (ready && setup.memoryLimitMb > 0) {
    ready = Limit(RLIMIT_AS, static_cast<rlim_t>(setup.memoryLimitMb) << 20);
  }
  // Counts for stdout.txt and stderr.txt too, as they are regular files the child writes.
  if (ready && setup.fileSizeLimitBytes > 0) {
    ready = Limit(RLIMIT_FSIZE, static_cast<rlim_t>(setup.fileSizeLimitBytes));
  }
  // Set on this side of the fork, which clears a pending alarm in the child.
  alarm(kChildSeconds);  // kept across exec
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  if (ready) execv(args[0], args.data());
  // Reached when a step above failed or execv returned; _exit leaves the test's copied stdio
  // buffers unflushed and its exit handlers unrun.
  _exit(127);
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  pid_t pid = fork();
  if (pid == 0) ExecChild(argv, setup);
  return pid;
}

ChildRun WaitForChild(pid_t pid, const ChildSetup& setup) {
  ChildRun run;
  int status = 0;
  rusage usage{};
  // A failed fork arrives here as -1 and gives status -1 with signal 0; wait4 reports the usage of
  // this one child, even with others running.
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.peakMemoryMb = usage.ru_maxrss / 1024;  // given in KiB
  // Output sent elsewhere, such as to /dev/full, is not read back.
  if (setup.output.empty()) run.output = FileText(StreamsOf(setup) + "/stdout.txt");
  run.errors = FileText(StreamsOf(setup) + "/stderr.txt");
  return run;
}

ChildRun RunChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  auto start = std::chrono::steady_clock::now();
  ChildRun run = WaitForChild(StartChild(argv, setup), setup);
  // Includes reading the stream files back; a run through WaitForChild alone keeps 0 seconds.
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}
