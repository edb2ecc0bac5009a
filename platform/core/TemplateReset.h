#pragma once
// Setting a reused copy back to the template it was made from, so that a pool can hand it out
// again as if it were a new copy: every object below the root takes the template's local pose
// and active flag, every object its local scale, every component its enabled switch. What a
// component keeps beyond its fields is the caller's to reset: `each(templateComponent,
// copyComponent)` is called for every pair. Objects or components added or removed since the
// copy was made are left as they are.
#include "platform/core/GameObject.h"

namespace eng {

template <class Each>
void resetToTemplate(const GameObject& source, GameObject& copy, Each&& each, bool root = true) {
  Transform& t = copy.transform();
  const Transform& s = source.transform();
  if (!root) {
    t.setLocalPosition(s.localPosition());
    t.setLocalRotation(s.localRotation());
    copy.setActive(source.activeSelf());
  }
  t.setLocalScale(s.localScale());
  const auto& sc = source.components();
  const auto& cc = copy.components();
  if (sc.size() == cc.size()) {
    for (size_t i = 0; i < sc.size(); ++i) {
      cc[i]->setEnabled(sc[i]->enabled());
      each(*sc[i], *cc[i]);
    }
  }
  if (s.childCount() != t.childCount()) return;
  for (int i = 0; i < s.childCount(); ++i)
    resetToTemplate(*s.child(i)->gameObject(), *t.child(i)->gameObject(), each, false);
}

}  // namespace eng
