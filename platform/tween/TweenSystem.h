#pragma once
// Runs the value animations of one engine in the frame's tween phase. Records live in
// a pool with a free list, so steady play allocates nothing; the pool grows (and says
// so once in the log) only when more animations run at once than it was made for.
// Make one per engine after the engine; the Tween functions use the current engine's.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenRecord.h"

namespace eng {

class Engine;
class GameObject;

class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine, size_t capacity = 256);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The system made for this engine, or null.
  static TweenSystem* forEngine(const Engine* engine);
  // The system of Engine::current(), or null.
  static TweenSystem* current();

  // Starts an animation; object tweens take their start value when they start.
  TweenHandle start(TweenKind kind, GameObject* object, const glm::vec3& to, uint8_t axes,
                    float time);
  // Starts a plain value animation (owner may be null).
  TweenHandle startValue(GameObject* owner, float from, float to, float time);
  // The live record behind a handle, or null.
  TweenRecord* find(uint32_t index, uint32_t generation);
  void cancel(uint32_t index, uint32_t generation);
  void cancelObject(const GameObject* object);
  bool isTweening(const GameObject* object) const;
  size_t activeCount() const { return records_.size() - free_.size(); }
  size_t poolSize() const { return records_.size(); }

  void updateTweens() override;

 private:
  uint32_t allocate();
  void release(uint32_t index);
  double clock(const TweenRecord& r) const;
  // Starts a record after its delay; false when it gave way to a running twin.
  bool begin(uint32_t index, GameObject* object);
  void apply(TweenRecord& r, GameObject* object, float eased);
  void advance(uint32_t index);

  Engine& engine_;
  std::vector<TweenRecord> records_;
  std::vector<uint32_t> free_;
  size_t initialCapacity_;
  uint64_t nextSerial_ = 1;
  bool inPass_ = false;
  bool grewLogged_ = false;
};

}  // namespace eng
