// The engine program: data from the current directory. `--record FILE`
// writes the session played, for engine-replay --play.
#include <cstdio>
#include <string_view>

#include "platform/platform.h"
#include "shell/engine.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--record") {
    platform::RecordSession(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: engine [--record FILE]\n");
    return 2;
  }
  return RunEngine();
}
