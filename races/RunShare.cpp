#include "races/RunShare.h"

#include <cstdio>
#include <utility>

namespace {
// Of the process: the application sets it once.
RunShare::Sink& sink() {
  static RunShare::Sink s;
  return s;
}
}  // namespace

void RunShare::setSink(Sink s) { sink() = std::move(s); }

std::string RunShare::share(const std::string& code) {
  if (sink()) return sink()(code);
  std::printf("share: %s\n", code.c_str());
  std::fflush(stdout);
  return "THE CODE IS IN THE GAME'S OUTPUT";
}
