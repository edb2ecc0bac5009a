/*
 * Start shows the panel and schedules the event list, while loadGame is a separate entry that
 * starts a routine polling the scene load once per frame.
 */
#include "game_flow/Loader.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/scene_file/SceneManager.h"

void Loader::start() {
  if (auto* p = blackPanel.get()) p->setActive(true);
  invoke("executeLoaderStateEcents", loaderDelay);
}

void Loader::executeLoaderStateEcents() { loaderState.invoke(); }

void Loader::loadGame() {
  // The routine uses the scene manager without testing it, so the test has to come before
  // startRoutine.
  if (!eng::SceneManager::instance()) {
    eng::Log::error("Loader: no scene manager to load \"Main\"");
    return;
  }
  startRoutine(follow());
}

eng::Routine Loader::follow() {
  auto op = eng::SceneManager::instance()->loadSceneAsync("Main");
  while (!op->isDone && !op->failed) {
    // Progress is scaled so that 0.9 fills the bar: 0.45 gives 0.5, and 0.9 gives 1.
    if (auto* bar = progressBar.get()) bar->setFillAmount(op->progress / 0.9f);
    co_await eng::NextFrame{};
  }
}

void Loader::describe(eng::TypeBuilder<Loader>& b) {
  b.field<&Loader::blackPanel>("blackPanel")
      .field<&Loader::progressBar>("progressBar")
      .field<&Loader::loaderState>("loaderState")
      .field<&Loader::loaderDelay>("loaderDelay")
      .op<&Loader::loadGame>("loadGame")
      .op<&Loader::executeLoaderStateEcents>("executeLoaderStateEcents");
}
