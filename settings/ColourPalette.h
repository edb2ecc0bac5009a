#pragma once
// A second palette for the objects that matter in a run (pickups and obstacles): each authored
// swap turns one colour of the meshes and model parts under `roots` into one that colour-blind
// players tell apart (reds and greens into blues and oranges); switched off, every mesh and part
// gets its own colour back.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class MeshRenderer;
class Model;
}  // namespace eng

struct ColourSwap {
  eng::Color from;
  eng::Color to;
};

template <>
struct eng::StructFields<ColourSwap> {
  static void describe(eng::StructBuilder<ColourSwap>& b) {
    b.field<&ColourSwap::from>("from").field<&ColourSwap::to>("to");
  }
};

class ColourPalette : public eng::Component {
 public:
  std::vector<ColourSwap> swaps;
  std::vector<eng::Ref<eng::GameObject>> roots;  // the pools of track objects

  // Turns the swaps on or off (the meshes are found the first time).
  void setAccessible(bool on);
  bool accessible() const { return on_; }
  // How many meshes and model parts carry a swapped colour now.
  int swappedCount() const;

  static void describe(eng::TypeBuilder<ColourPalette>& b);

 private:
  struct Swapped {
    eng::Ref<eng::MeshRenderer> mesh;
    eng::Color own;
    eng::Color replaced;
  };
  struct SwappedModel {
    eng::Ref<eng::Model> model;
    std::vector<std::pair<size_t, eng::Color>> own, replaced;  // by part
  };
  void collect();
  bool collected_ = false;
  bool on_ = false;
  std::vector<Swapped> meshes_;
  std::vector<SwappedModel> models_;
};
