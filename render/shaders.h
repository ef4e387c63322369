/*
 * Holds the source text of five programs: lit meshes, shadow depth, particles, line bands and the
 * UI. Each vertex string pairs with the fragment string after it through equal in/out names and
 * flat qualifiers. The depth program renders what the mesh program later samples as uShadowMap, so
 * both need the same uLightViewProjection. The attribute locations are a contract with the vertex
 * layouts set up by the caller.
 */
#pragma once
// The renderer's GLSL programs, in the language OpenGL 3.3 core and OpenGL ES 3.0 share; the
// version line and precisions come first from kShaderPrelude (render/gl_api.h).

namespace render::shaders {

// Meshes: instanced, lit by one sun with a shadow map and a sky/ground ambient.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
flat out vec4 vColor;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Sunlit projects the point into the light's view and maps -1..1 to 0..1; a point off the map or
// past its far end counts as lit. The normal offset and the small depth bias keep a surface from
// shadowing itself. Each tap is a depth comparison, so the texture needs compare mode; two lit
// taps and two dark ones give 0.5. uToLight must be a unit vector for `facing` to be a cosine. The
// ambient is all uSky at n.y = 1, all uGround at -1 and an even mix at 0.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
flat in vec4 vColor;
uniform vec3 uEye;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uShadowTexel;
uniform float uNormalOffset;
out vec4 outColor;
float Sunlit(vec3 n) {
  vec4 l = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
  vec3 c = l.xyz / l.w * 0.5 + 0.5;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  // Four filtered taps: a soft edge that still reads at phone size.
  float z = c.z - 0.0008;
  float s = texture(uShadowMap, vec3(c.xy + vec2(-0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(0.75, -0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(-0.75, 0.75) * uShadowTexel, z));
  s += texture(uShadowMap, vec3(c.xy + vec2(0.75, 0.75) * uShadowTexel, z));
  return s * 0.25;
}
void main() {
  // The triangle's own normal, turned toward the eye: flat shading with no normals to store.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, uEye - vWorld) < 0.0) n = -n;
  float facing = max(dot(n, uToLight), 0.0);
  float sun = facing > 0.0 ? facing * Sunlit(n) : 0.0;
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  outColor = vec4(vColor.rgb * (ambient + uLightColor * sun), vColor.a);
}
)";

// Uses the mesh program's attribute locations and leaves out the colour at 6, so one vertex layout
// can serve both passes.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                vec4(aPosition, 1.0);
}
)";

// Nothing to compute: the depth is written without any help from the fragment stage.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Particles: camera-facing round quads, four corners from the vertex index.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vec2 c = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : -1.0);
  vec3 world = aPositionSize.xyz + (uRight * c.x + uUp * c.y) * (aPositionSize.w * 0.5);
  vCorner = c;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vCorner runs from -1 to 1 on both axes, so r is 1 on the circle touching the quad's sides and
// about 1.41 at its corners, which are discarded.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 outColor;
void main() {
  float r = length(vCorner);
  if (r > 1.0) discard;
  outColor = vec4(vColor.rgb, vColor.a * smoothstep(1.0, 0.75, r));
}
)";

// Line vertices arrive as world-space triangles already turned to the eye, so no model matrix is
// applied.
inline constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// The UI: every quad of the canvas in one draw, told apart by the mode per vertex.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
flat out vec4 vParams;
flat out vec4 vClip;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vParams = aParams;
  vClip = aClip;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vParams;
flat in vec4 vClip;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;
uniform vec2 uFragmentToScreen;
out vec4 outColor;
float Edge(float distance) {
  return clamp(0.5 - distance / max(fwidth(distance), 1e-4), 0.0, 1.0);
}
void main() {
  vec2 screen = gl_FragCoord.xy * uFragmentToScreen;
  if (screen.x < vClip.x || screen.y < vClip.y || screen.x > vClip.z || screen.y > vClip.w)
    discard;
  int mode = int(vParams.x + 0.5);
  int fill = int(vParams.y + 0.5);
  float amount = vParams.z;
  vec2 h = max(vHalf, vec2(1e-4));
  vec2 q = vLocal;
  if (fill == 1 && (q.x + h.x) / (2.0 * h.x) > amount) discard;
  if (fill == 2 && (q.y + h.y) / (2.0 * h.y) > amount) discard;
  if (fill == 3) {
    float a = atan(q.x, q.y);
    if (a < 0.0) a += 6.2831853;
    if (a > amount * 6.2831853) discard;
  }
  vec4 color = vColor;
  float alpha = 1.0;
  float small = min(h.x, h.y);
  if (mode == 1) {
    float r = small * 0.35;
    vec2 d = abs(q) - (h - r);
    alpha = Edge(length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r);
  } else if (mode == 2) {
    alpha = Edge((length(q / h) - 1.0) * small);
  } else if (mode == 3) {
    float l = length(q / h);
    alpha = Edge(max(l - 1.0, 0.72 - l) * small);
  } else if (mode == 4) {
    float v = texture(uAtlas, vUv).r;
    float w = max(fwidth(v), 1e-4) * 0.7;
    alpha = smoothstep(0.5 - w, 0.5 + w, v);
  } else if (mode == 5) {
    color *= texture(uPicture, vUv);
  }
  color.a *= alpha;
  if (color.a <= 0.002) discard;
  outColor = color;
}
)";

}  // namespace render::shaders
