#pragma once
// Pieces shared by the shop tests: a dialog window laid out as the game's, a two-sound bank, and
// a tap on an interface object's centre.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/FrameDrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/TestWorld.h"

namespace shop_test {

// A dialog window laid out as the game's, to go under the canvas "UI": "UI/<name>" holds the
// component; the panel, its box with the scale tween, the message and three buttons lie below.
inline std::string dialogNode(const std::string& dialogName = "Dialog") {
  const std::string root = "/UI/" + dialogName + "/Panel";
  return R"(
    {"name": ")" +
         dialogName + R"(", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "DialogWindow", "dialogPanel": {"ref": ")" +
         root + R"("},
       "okButton": {"ref": ")" +
         root + R"(/Box/OkButton"}, "yesButton": {"ref": ")" + root + R"(/Box/YesButton"},
       "noButton": {"ref": ")" +
         root + R"(/Box/NoButton"},
       "messageText": {"ref": ")" +
         root + R"(/Box/Message"},
       "scaleTween": {"ref": ")" +
         root + R"(/Box"}}],
     "children": [
      {"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.6]}],
       "children": [
        {"name": "Box", "scale": [0.01, 0.01, 1], "components": [
          {"type": "RectTransform", "anchorMin": [0.1, 0.35], "anchorMax": [0.9, 0.65],
           "sizeDelta": [0, 0]},
          {"type": "Image", "shape": "RoundedRect", "cornerRadius": 40},
          {"type": "TweenScale", "enabled": false, "from": [0.01, 0.01, 1], "to": [1, 1, 1],
           "duration": 0.25}],
         "children": [
          {"name": "Message", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.4], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]},
            {"type": "Text", "text": "authored"}]},
          {"name": "YesButton", "components": [
            {"type": "RectTransform", "anchorMin": [0.05, 0.05], "anchorMax": [0.45, 0.35],
             "sizeDelta": [0, 0]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/UI/)" +
         dialogName + R"(", "call": "closeDialog", "arg": "yes"}]}]},
          {"name": "NoButton", "components": [
            {"type": "RectTransform", "anchorMin": [0.55, 0.05], "anchorMax": [0.95, 0.35],
             "sizeDelta": [0, 0]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/UI/)" +
         dialogName + R"(", "call": "closeDialog", "arg": "no"}]}]},
          {"name": "OkButton", "components": [
            {"type": "RectTransform", "anchorMin": [0.3, 0.05], "anchorMax": [0.7, 0.35],
             "sizeDelta": [0, 0]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/UI/)" +
         dialogName + R"(", "call": "closeDialog", "arg": "ok"}]}]}
         ]}]}]})";
}

// A canvas "UI" holding the given nodes (JSON text, comma-separated).
inline std::string canvas(const std::string& nodes) {
  return R"({"name": "UI", "components": [{"type": "Canvas"}], "children": [)" + nodes + "]}";
}

// The two interface sounds the dialog plays, on the real synthesised clips.
inline const char* kSoundBank = R"(
  {"name": "Audio", "components": [
     {"type": "AudioController", "UiEffetcsRoot": {"ref": "/Audio/ui"}}],
   "children": [{"name": "ui", "components": [
     {"type": "AudioSource", "clip": "UIQuestion"}, {"type": "AudioSource", "clip": "UITap"}]}]})";

// Presses and releases on the centre of the object at `path` and steps one frame.
inline void tap(testing_support::TestWorld& w, const std::string& path) {
  eng::GameObject* o = w.find(path);
  eng::RectTransform* rt = o ? o->getComponent<eng::RectTransform>() : nullptr;
  if (!rt) {
    ADD_FAILURE() << "no interface object at " << path;
    return;
  }
  eng::PixelRect r = rt->screenRect(w.ui().screenSize());
  const float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;
  w.pressPointer(x, y);
  w.releasePointer(x, y);
  w.step();
}

}  // namespace shop_test
