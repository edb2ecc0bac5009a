#pragma once
// Statics that each engine keeps its own of. The game's managers register themselves in static
// instances, a few components keep static lists of their kind, and the engine layer keeps its
// current input, interface, saved values and random source in statics: a second engine made
// beside the first (a run replayed headless while the shown game waits) must see none of the
// first one's and leave them as they were. A PerEngine beside such a static keeps it: when an
// engine other than the one whose values the statics hold becomes current, that one's values
// are put away with it and the new one's put back (a new engine starts from the values the
// statics had when they were first kept). A lone engine never pays for this: nothing moves until
// a second engine is made current while the first still lives.
//   static inline eng::Ref<Manager> instance;
//   static inline eng::PerEngine instanceKept{instance};
// A static inside a function is kept the same way, at its first use:
//   static std::vector<Ref<Canvas>> list;
//   static const eng::PerEngine kept{list};
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class PerEngine {
 public:
  // A static that cannot be copied starts anew in each engine as T{}.
  template <class T>
  explicit PerEngine(T& variable) {
    std::shared_ptr<const T> initial;
    if constexpr (std::is_copy_constructible_v<T>) initial = std::make_shared<const T>(variable);
    add(Slot{[&variable, initial] {
               auto box = std::make_shared<T>(std::move(variable));
               if constexpr (std::is_copy_constructible_v<T>)
                 variable = *initial;
               else
                 variable = T{};
               return std::shared_ptr<void>(std::move(box));
             },
             [&variable](const std::shared_ptr<void>& box) {
               variable = std::move(*static_cast<T*>(box.get()));
             }});
  }
  PerEngine(const PerEngine&) = delete;
  PerEngine& operator=(const PerEngine&) = delete;

  // The values of every kept static, moved out (the statics go back to their first values).
  using Values = std::vector<std::shared_ptr<void>>;
  static Values takeAll();
  // Puts back what takeAll gave; statics kept since then keep their first values.
  static void putAll(Values& values);
  // Statics kept so far.
  static size_t count();

 private:
  struct Slot {
    std::function<std::shared_ptr<void>()> take;
    std::function<void(const std::shared_ptr<void>&)> put;
  };
  static void add(Slot slot);
};

}  // namespace eng
