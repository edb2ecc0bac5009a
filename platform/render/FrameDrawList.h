#pragma once
// Everything the renderer draws in one frame, as plain data. The scene code fills one of these
// each frame; the renderer only reads it. World space is left-handed: +x right, +y up,
// +z forward. UI coordinates are window pixels with the origin at the top-left and y down.
#include <glm/glm.hpp>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/Mesh.h"

namespace eng {

// View and projection; build them with makeView / makePerspective (left-handed, GL clip depth).
struct CameraMatrices {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
};

// Left-handed view matrix looking from `eye` at `target`.
glm::mat4 makeView(const glm::vec3& eye, const glm::vec3& target,
                   const glm::vec3& up = glm::vec3(0, 1, 0));
// Left-handed perspective projection; `fovYDegrees` is the vertical field of view.
glm::mat4 makePerspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

struct DirectionalLight {
  glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels (need not be unit)
  glm::vec3 color{1.0f, 0.96f, 0.88f};
};

// Linear distance fog from `start` to `end` (distance from the camera, after bending).
struct Fog {
  glm::vec3 color{0.98f, 0.85f, 0.68f};
  float start = 80.0f;
  float end = 260.0f;
};

// The world bend: every vertex ahead of the camera moves by size * ahead^2, where
// ahead = max(0, z - (cameraZ + cameraOffset)); the forward term uses max(0, ahead - forwardBias).
// Zero sizes leave the world straight.
struct WorldBend {
  float horizontal = 0.0f;    // x offset per unit^2 ahead (curves the track sideways)
  float vertical = 0.0f;      // y offset per unit^2 ahead (negative dips it down)
  float forward = 0.0f;       // z offset per unit^2 beyond the bias (squeezes the distance)
  float forwardBias = 0.0f;   // distance ahead before the forward term starts
  float cameraOffset = 0.0f;  // where the bend starts, relative to the camera's z
};

// One mesh placed in the world; the tint multiplies its vertex colours (alpha < 1 blends).
// The mesh must live until render() returns; the renderer keeps a GPU copy keyed by its address
// and version (call Mesh::touch() after editing it).
struct MeshDraw {
  const Mesh* mesh = nullptr;
  glm::mat4 world{1.0f};
  glm::vec4 tint{1.0f};
};

// A soft dark disc on the ground, centred under `position` (its y is the ground height).
struct BlobShadow {
  glm::vec3 position{0.0f};
  float radius = 1.0f;
};

// Rectangle in window pixels: top-left corner and size.
struct PixelRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

enum class UiShape { Rect, RoundedRect, Circle };
enum class FillMethod { Horizontal, Radial };  // left to right; 360 degrees clockwise from top

// A filled shape. `cornerRadius` applies to RoundedRect; Circle fits the smaller side.
struct UiRect {
  PixelRect rect;
  glm::vec4 color{1.0f};
  UiShape shape = UiShape::Rect;
  float cornerRadius = 0.0f;
  float fillAmount = 1.0f;  // 0..1 of the shape shown, by `fillMethod`
  FillMethod fillMethod = FillMethod::Horizontal;
};

// A run of text in one colour (see platform/ui/RichText for markup).
struct TextSpan {
  std::string text;  // UTF-8
  glm::vec4 color{1.0f};
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Text laid out inside `rect`: lines break at '\n' and, with `wrap`, between words that would
// pass the right edge. Text that does not fit is drawn anyway (it is never cut).
struct UiText {
  std::vector<TextSpan> spans;
  float fontSize = 24.0f;  // pixels per em
  PixelRect rect;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool bold = false;
  bool wrap = false;
  glm::vec4 shadowColor{0.0f};  // drop shadow one pixel per 16 px of size; alpha 0 for none
};

// Drawn in list order, later items on top.
using UiItem = std::variant<UiRect, UiText>;

// Models drawn after the interface through an over-interface camera: on a cleared depth
// buffer, lit by the frame's light, with neither fog nor bend.
// It goes between the interface items before `uiIndex` and the rest (the over-interface camera's
// place among the interface objects), so later panels such as dialogs stay on top.
struct OverlayPass {
  bool active = false;
  CameraMatrices camera;
  std::vector<MeshDraw> meshes;
  size_t uiIndex = static_cast<size_t>(-1);  // past the end: after every interface item
};

struct FrameDrawList {
  CameraMatrices camera;
  DirectionalLight light;
  glm::vec3 ambient{0.45f, 0.47f, 0.55f};
  Fog fog;
  glm::vec3 skyColor{0.45f, 0.72f, 0.95f};  // overhead; it fades to the fog colour at the horizon
  WorldBend bend;
  std::vector<MeshDraw> meshes;
  std::vector<BlobShadow> shadows;
  std::vector<UiItem> ui;
  // Size of the UI coordinate space in window pixels; zero means the framebuffer size.
  glm::vec2 uiSize{0.0f};
  OverlayPass overlay;
  // The span lists of last frame's texts, kept by clearItems so that the next frame's texts
  // can reuse their storage instead of allocating each string again.
  std::vector<std::vector<TextSpan>> spareSpans;

  // Empties the per-frame lists, keeping their capacity and the frame settings.
  void clearItems();
};

}  // namespace eng
