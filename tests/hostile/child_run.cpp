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
  int opened = open(name.c_str(), flags, 0644);
  return opened >= 0 && dup2(opened, fd) >= 0 && close(opened) == 0;
}

// In the child: the folder, the streams, the limit, then the program.
[[noreturn]] void StartChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  std::string output = setup.output.empty() ? setup.folder + "/stdout.txt" : setup.output;
  bool ready = chdir(setup.folder.c_str()) == 0 && Redirect(0, setup.input, O_RDONLY) &&
               Redirect(1, output, O_WRONLY | O_CREAT | O_TRUNC) &&
               Redirect(2, setup.folder + "/stderr.txt", O_WRONLY | O_CREAT | O_TRUNC);
  if (ready && setup.memoryLimitMb > 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(setup.memoryLimitMb) << 20;
    ready = setrlimit(RLIMIT_AS, &limit) == 0;
  }
  if (ready && setup.cpuLimitSeconds > 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(setup.cpuLimitSeconds);
    ready = setrlimit(RLIMIT_CPU, &limit) == 0;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  if (ready) execv(args[0], args.data());
  _exit(127);
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
  ChildRun run;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) StartChild(argv, setup);
  if (pid < 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.peakMemoryMb = usage.ru_maxrss / 1024;  // given in KiB
  if (setup.output.empty()) run.output = FileText(setup.folder + "/stdout.txt");
  run.errors = FileText(setup.folder + "/stderr.txt");
  return run;
}
