#pragma once
// The OpenGL entry points the renderer calls: desktop OpenGL 3.3 core through libepoxy, and
// OpenGL ES 3.0 (WebGL 2 in a browser) in the web build. The renderer keeps to what both have.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace render {

// The first line of every GLSL program: the language version, and on OpenGL ES the precision
// that desktop GLSL leaves implicit (high, so the shadow lookups and the UI's distance edges
// come out as on desktop).
#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
#else
inline constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

}  // namespace render
