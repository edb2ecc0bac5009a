/*
 * Gives tests a component whose hooks leave a readable trace. Each hook appends the component's
 * label and the hook's name to one process-wide list, so a test clears the list, runs frames and
 * compares the lines in order. The reflected fields, operations and query let scene files fill in
 * the same component and call it through events. A second component without hooks serves as the
 * contrast.
 */
#pragma once
// A test component that writes every hook it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

struct Journal {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
  static void add(std::string s) { lines().push_back(std::move(s)); }
};

class Recorder : public eng::Component {
 public:
  std::string label = "r";
  int counter = 0;
  eng::Ref<eng::GameObject> other;
  eng::Ref<Recorder> peer;
  eng::EventList events;

  // The label is read when the hook runs, so a line written before a test sets the label starts
  // with "r".
  void awake() override { Journal::add(label + ".awake"); }
  void onEnable() override { Journal::add(label + ".onEnable"); }
  void start() override { Journal::add(label + ".start"); }
  void update() override { Journal::add(label + ".update"); }
  void fixedUpdate() override { Journal::add(label + ".fixedUpdate"); }
  void lateUpdate() override { Journal::add(label + ".lateUpdate"); }
  void onDisable() override { Journal::add(label + ".onDisable"); }
  void onDestroy() override { Journal::add(label + ".onDestroy"); }
  void ping() {
    Journal::add(label + ".ping");
    // Raising the counter turns isPositive() true after the first ping from 0, which lets one
    // event entry affect the conditions of later ones.
    ++counter;
  }
  void add(int n) { counter += n; }
  bool isPositive() const { return counter > 0; }
  void fire() { events.invoke(); }

  static void describe(eng::TypeBuilder<Recorder>& b) {
    // These strings are the keys and call names that scene files use; renaming one breaks the JSON
    // in the tests.
    b.field<&Recorder::label>("label")
        .field<&Recorder::counter>("counter")
        .field<&Recorder::other>("other")
        .field<&Recorder::peer>("peer")
        .field<&Recorder::events>("events")
        .op<&Recorder::ping>("ping")
        .op<&Recorder::add>("add")
        .op<&Recorder::fire>("fire")
        .query<&Recorder::isPositive>("isPositive");
  }
  static void registerOnce() { eng::Registry::instance().add<Recorder>("Recorder"); }
};

// A component with no per-frame hooks at all (a parked pool copy's kind).
class Quiet : public eng::Component {
 public:
  int value = 0;
  static void describe(eng::TypeBuilder<Quiet>& b) { b.field<&Quiet::value>("value"); }
  static void registerOnce() { eng::Registry::instance().add<Quiet>("Quiet"); }
};
