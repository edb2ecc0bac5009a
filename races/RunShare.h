#pragma once
// Where SHARE sends a run's code: the application's to say (the clipboard of a window, a link
// in the browser). Without one the code goes to the standard output, as every run's code does.
#include <functional>
#include <string>

class RunShare {
 public:
  // Given the code, shares it and says what it did, in a few words for the panel.
  using Sink = std::function<std::string(const std::string& code)>;
  static void setSink(Sink sink);
  static std::string share(const std::string& code);
};
