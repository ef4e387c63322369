#pragma once
// A linked GLSL program. Compile and link problems come back as text naming the program and
// the stage, with the driver's log, so a broken shader is a clear error and not a black frame.
#include "render/gl_api.h"

#include <string>

namespace render {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // False with `error` set when a stage does not compile or the program does not link.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
             std::string* error);
  void Use() const { glUseProgram(program_); }
  GLuint Id() const { return program_; }
  // -1 when the program has no such uniform (the driver may drop unused ones).
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace render
