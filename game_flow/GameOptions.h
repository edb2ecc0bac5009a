#pragma once
// Start-up choices made outside the scene (command line, development settings).
#include "platform/core/PerEngine.h"

struct GameOptions {
  // Skip the opening scene at the next checkAutoStart (--autostart).
  bool autoStart = false;
  // Behave as inside the authoring editor on later starts (--dev-editor): the
  // development branch of the first-start values.
  bool devEditor = false;

  static GameOptions& get() {
    static GameOptions o;
    static const eng::PerEngine kept{o};
    return o;
  }
};
