#pragma once
// The loading scene's component: shows the black panel, runs its event list after
// a delay, and loads "Main" in the background while its progress bar fills.
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"

class Loader : public eng::Component {
 public:
  eng::Ref<eng::GameObject> blackPanel;
  eng::Ref<eng::Image> progressBar;
  eng::EventList loaderState;
  float loaderDelay = 0.f;

  void start() override;
  // Runs the loaderState list.
  void executeLoaderStateEcents();
  // Starts loading "Main"; the progress bar follows the load.
  void loadGame();

  static void describe(eng::TypeBuilder<Loader>& b);

 private:
  eng::Routine follow();
};
