/*
 * Runs one house advert from appearing to closing. On waking it hides the close button and puts
 * its models on their roots' layers; on starting it launches the routine that brings the button
 * back after the delay. Pages are switched through their active flags, which are also what
 * shownPage reads, so no separate index is stored.
 */
#include "platform/ads/HouseAdvert.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

namespace {
void setLayerBelow(GameObject* o, int layer) {
  o->setLayer(layer);
  for (Transform* c : o->transform().children()) setLayerBelow(c->gameObject(), layer);
}
}  // namespace

void HouseAdvert::awake() {
  if (GameObject* b = closeButton.get()) b->setActive(false);
  for (const Ref<GameObject>& m : models)
    if (GameObject* o = m.get()) setLayerBelow(o, o->layer());
}

void HouseAdvert::start() { startRoutine(offerClose()); }

Routine HouseAdvert::offerClose() {
  co_await WaitForSecondsRealtime{closeDelay};
  if (GameObject* b = closeButton.get()) b->setActive(true);
}

int HouseAdvert::pageCount() const {
  GameObject* p = pages.get();
  return p ? static_cast<int>(p->transform().children().size()) : 0;
}

void HouseAdvert::showPage(int index) {
  GameObject* p = pages.get();
  if (!p) return;
  int i = 0;
  // An index outside the children hides every page, and shownPage then returns -1.
  for (Transform* c : p->transform().children()) c->gameObject()->setActive(i++ == index);
}

int HouseAdvert::shownPage() const {
  GameObject* p = pages.get();
  if (!p) return -1;
  int i = 0;
  for (Transform* c : p->transform().children()) {
    if (c->gameObject()->activeSelf()) return i;
    ++i;
  }
  return -1;
}

bool HouseAdvert::closeOffered() const {
  GameObject* b = closeButton.get();
  return b && b->activeSelf();
}

// Destroys the advert's root object, which takes the pages, button and models below it along.
void HouseAdvert::close() { gameObject()->engine()->destroy(gameObject()); }

void HouseAdvert::describe(TypeBuilder<HouseAdvert>& b) {
  b.field<&HouseAdvert::pages>("pages")
      .field<&HouseAdvert::closeButton>("closeButton")
      .field<&HouseAdvert::closeDelay>("closeDelay")
      .field<&HouseAdvert::models>("models")
      .op<&HouseAdvert::close>("close")
      .op<&HouseAdvert::showPage>("showPage");
}

}  // namespace eng
