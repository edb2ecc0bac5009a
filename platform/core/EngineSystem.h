#pragma once
// An engine-wide service that needs a place in the frame (physics contacts, input,
// tweens, rendering, scene loading). Systems are called in the order they were added.
namespace eng {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After every fixedUpdate of a fixed step, before routines waiting for the step.
  virtual void afterFixedStep() {}
  // Before Start and Update: latch this frame's input.
  virtual void latchInput() {}
  // After routines: advance value tweens.
  virtual void updateTweens() {}
  // After LateUpdate: observe the scene and draw it.
  virtual void render() {}
  // After the destroy queue: scene loading steps, bookkeeping.
  virtual void endFrame() {}
};

}  // namespace eng
