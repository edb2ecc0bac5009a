#pragma once
// A second palette for the objects that matter in a run (pickups and obstacles): each authored
// swap turns one colour of the meshes under `roots` into one that colour-blind players tell
// apart (reds and greens into blues and oranges); switched off, every mesh gets its own colour
// back.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace eng {
class MeshRenderer;
}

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
  // How many meshes carry a swapped colour now.
  int swappedCount() const;

  static void describe(eng::TypeBuilder<ColourPalette>& b);

 private:
  struct Swapped {
    eng::Ref<eng::MeshRenderer> mesh;
    eng::Color own;
    eng::Color replaced;
  };
  void collect();
  bool collected_ = false;
  bool on_ = false;
  std::vector<Swapped> meshes_;
};
