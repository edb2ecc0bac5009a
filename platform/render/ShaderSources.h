#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace eng::shaders {

// The world bend, shared by everything drawn in the world (see WorldBend in FrameDrawList.h).
#define STAMPEDE_BEND_GLSL                                                 \
  "uniform vec3 uCameraPos;\n"                                             \
  "uniform vec4 uBend;\n" /* horizontal, vertical, forward, forwardBias */ \
  "uniform float uBendOffset;\n"                                           \
  "vec3 bendWorld(vec3 p) {\n"                                             \
  "  float ahead = max(0.0, p.z - (uCameraPos.z + uBendOffset));\n"        \
  "  float a2 = ahead * ahead;\n"                                          \
  "  float f = max(0.0, ahead - uBend.w);\n"                               \
  "  return p + vec3(uBend.x * a2, uBend.y * a2, uBend.z * f * f);\n"      \
  "}\n"

#define STAMPEDE_FOG_GLSL                                                                  \
  "uniform vec3 uFogColor;\n"                                                              \
  "uniform vec2 uFogRange;\n"                                                              \
  "float fogAmount(float d) {\n"                                                           \
  "  return clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);\n" \
  "}\n"

// Meshes: per-instance matrix and tint. Lit and fogged per vertex: faces are flat, so per-vertex
// light is flat shading, and meshes are sliced along the track finely enough that fog varies
// linearly across a face. The fragment stage only writes the colour, which keeps the
// rasteriser's work per pixel as small as it can be.
inline constexpr const char* kWorldVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec3 aPosition;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 aWorld0;\n"
    "layout(location = 4) in vec4 aWorld1;\n"
    "layout(location = 5) in vec4 aWorld2;\n"
    "layout(location = 6) in vec4 aWorld3;\n"
    "layout(location = 7) in vec4 aTint;\n"
    "uniform mat4 uViewProj;\n"
    "uniform vec3 uLightDir;\n"
    "uniform vec3 uLightColor;\n"
    "uniform vec3 uAmbient;\n" STAMPEDE_BEND_GLSL STAMPEDE_FOG_GLSL
    "out vec4 vColor;\n"
    "void main() {\n"
    "  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);\n"
    "  vec3 p = (world * vec4(aPosition, 1.0)).xyz;\n"
    // For a translate-rotate-scale matrix M, inverse(transpose(M)) = M * S^-2, and the squared
    // column lengths are S^2: exact for non-uniform scale and far cheaper than inverse().
    "  mat3 m = mat3(world);\n"
    "  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));\n"
    "  vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-12))));\n"
    // Wrapped: the sun's light fades out a little past the line where faces turn from it, so
    // faces at a glancing angle keep some of it and shapes shade softly from lit to unlit.
    "  float diffuse = clamp((dot(n, -uLightDir) + 0.35) / 1.35, 0.0, 1.0);\n"
    "  float skyward = 0.5 + 0.5 * n.y;\n"
    "  vec3 light = uAmbient * mix(0.65, 1.1, skyward) + uLightColor * diffuse;\n"
    "  vec4 c = aColor * aTint;\n"
    "  vec3 b = bendWorld(p);\n"
    "  float fog = fogAmount(length(b - uCameraPos));\n"
    "  vColor = vec4(mix(c.rgb * light, uFogColor, fog), c.a);\n"
    "  gl_Position = uViewProj * vec4(b, 1.0);\n"
    "}\n";

inline constexpr const char* kWorldFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  fragColor = vColor;\n"
    "}\n";

// Blob shadows: a unit quad per instance (position.xyz, radius), a soft disc on the ground that
// fades into the fog (per vertex: the quad is small).
inline constexpr const char* kShadowVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "layout(location = 1) in vec4 aBlob;\n"
    "uniform mat4 uViewProj;\n"
    "uniform float uShadowStrength;\n" STAMPEDE_BEND_GLSL STAMPEDE_FOG_GLSL
    "out vec2 vLocal;\n"
    "out float vStrength;\n"
    "void main() {\n"
    "  vec3 p = aBlob.xyz + vec3(aCorner.x * aBlob.w, 0.04, aCorner.y * aBlob.w);\n"
    "  vec3 b = bendWorld(p);\n"
    "  vLocal = aCorner;\n"
    "  vStrength = uShadowStrength * (1.0 - fogAmount(length(b - uCameraPos)));\n"
    "  gl_Position = uViewProj * vec4(b, 1.0);\n"
    "}\n";

inline constexpr const char* kShadowFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec2 vLocal;\n"
    "in float vStrength;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  float a = (1.0 - smoothstep(0.55, 1.0, length(vLocal))) * vStrength;\n"
    "  fragColor = vec4(0.08, 0.05, 0.1, a);\n"
    "}\n";

// Sky: a grid over the screen at the far plane, drawn after the opaque meshes so that the depth
// test leaves only the pixels they did not cover. The colour follows each corner's view ray: from
// the fog's haze at the horizon to the sky colour overhead, with a soft glow towards the sun
// (powers by multiplication: the same curve for fewer instructions). It changes slowly across
// the screen, so the grid's corners carry it and the fragment stage only writes it.
inline constexpr const char* kSkyVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aCorner;\n"
    "uniform mat4 uInvViewProj;\n"
    "uniform vec3 uCameraPos;\n"
    "uniform vec3 uSkyColor;\n"
    "uniform vec3 uHazeColor;\n"
    "uniform vec3 uLightDir;\n"
    "uniform vec3 uLightColor;\n"
    "out vec3 vColor;\n"
    "void main() {\n"
    "  vec4 far = uInvViewProj * vec4(aCorner, 1.0, 1.0);\n"
    "  vec3 dir = normalize(far.xyz / far.w - uCameraPos);\n"
    "  float up = smoothstep(-0.02, 0.32, dir.y);\n"
    "  vec3 c = mix(uHazeColor, uSkyColor, up * (2.0 - up));\n"
    "  float sun = max(dot(dir, -uLightDir), 0.0);\n"
    "  float s2 = sun * sun;\n"
    "  float s6 = s2 * s2 * s2;\n"
    "  float s24 = s6 * s6 * s6 * s6;\n"
    "  vColor = c + uLightColor * (s24 * s24 * 0.35 + s6 * 0.08);\n"
    "  gl_Position = vec4(aCorner, 1.0, 1.0);\n"
    "}\n";

inline constexpr const char* kSkyFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec3 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  fragColor = vec4(vColor, 1.0);\n"
    "}\n";

// Interface: one vertex stage for the three programs below.
inline constexpr const char* kUiVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aPosition;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 aLocal;\n"
    "layout(location = 4) in vec4 aParams;\n"
    "uniform vec2 uUiSize;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "out vec4 vLocal;\n"
    "out vec4 vParams;\n"
    "void main() {\n"
    "  vUv = aUv;\n"
    "  vColor = aColor;\n"
    "  vLocal = aLocal;\n"
    "  vParams = aParams;\n"
    "  vec2 ndc = aPosition / uUiSize * 2.0 - 1.0;\n"
    "  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);\n"
    "}\n";

// Glyphs: coverage from the one-channel atlas.
inline constexpr const char* kUiGlyphFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "uniform sampler2D uAtlas;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);\n"
    "}\n";

// The inside of a large shape, wholly covered: its colour and nothing else.
inline constexpr const char* kUiSolidFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  fragColor = vColor;\n"
    "}\n";

// The edge of a shape from its signed distance (anti-aliased), then, for a partly filled one,
// the edge of the fill: left to right, or clockwise from the top.
#define STAMPEDE_UI_SHAPE_GLSL                                       \
  "#version 300 es\n"                                                \
  "precision highp float;\n"                                         \
  "in vec4 vColor;\n"                                                \
  "in vec4 vLocal;\n"                                                \
  "in vec4 vParams;\n"                                               \
  "out vec4 fragColor;\n"                                            \
  "const float kTwoPi = 6.28318530718;\n"                            \
  "float shapeAlpha(vec2 p, vec2 h) {\n"                             \
  "  float kind = vParams.y;\n"                                      \
  "  float r = 0.0;\n"                                               \
  "  if (kind > 1.5) { h = vec2(min(h.x, h.y)); r = h.x; }\n"        \
  "  else if (kind > 0.5) { r = min(vParams.x, min(h.x, h.y)); }\n"  \
  "  vec2 q = abs(p) - h + r;\n"                                     \
  "  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;\n" \
  "  float aa = max(fwidth(d), 0.0001);\n"                           \
  "  return clamp(0.5 - d / aa, 0.0, 1.0);\n"                        \
  "}\n"

inline constexpr const char* kUiShapeFragment = STAMPEDE_UI_SHAPE_GLSL
    "void main() {\n"
    "  fragColor = vec4(vColor.rgb, vColor.a * shapeAlpha(vLocal.xy, vLocal.zw));\n"
    "}\n";

inline constexpr const char* kUiFilledShapeFragment = STAMPEDE_UI_SHAPE_GLSL
    "void main() {\n"
    "  vec2 p = vLocal.xy;\n"
    "  vec2 h = vLocal.zw;\n"
    "  float alpha = shapeAlpha(p, h);\n"
    "  float fill = vParams.z;\n"
    "  if (vParams.w < 0.5) {\n"
    "    float edge = (fill * 2.0 - 1.0) * h.x - p.x;\n"
    "    alpha *= clamp(edge / max(fwidth(p.x), 0.0001) + 0.5, 0.0, 1.0);\n"
    "  } else {\n"
    "    float a = atan(p.x, -p.y);\n"
    "    if (a < 0.0) a += kTwoPi;\n"
    "    float edge = (fill * kTwoPi - a) * length(p);\n"
    "    alpha *= clamp(edge / max(fwidth(p.x) + fwidth(p.y), 0.0001) + 0.5, 0.0, 1.0);\n"
    "  }\n"
    "  fragColor = vec4(vColor.rgb, vColor.a * alpha);\n"
    "}\n";

#undef STAMPEDE_UI_SHAPE_GLSL
#undef STAMPEDE_BEND_GLSL
#undef STAMPEDE_FOG_GLSL

}  // namespace eng::shaders
