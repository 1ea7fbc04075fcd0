// The report of a fatal error a call throws, for tests of the faults the
// program reports.
#pragma once

#include <string>

#include "common/fatal.h"

// The FatalError report of a call, or "" when it throws none.
template <typename Call>
std::string FaultOf(Call call) {
  try {
    call();
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}
