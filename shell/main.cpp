// The engine program: no arguments, data from the current directory.
#include "shell/engine.h"

int main() { return RunEngine(); }
