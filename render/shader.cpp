/*
 * Builds one GL program from two source strings: Compile turns each stage into a shader object,
 * Build links the pair and hands the result to the Shader, which owns it until a later successful
 * Build or its destruction. A failure puts the driver's log in `error`, deletes what was made so
 * far and leaves the earlier program usable. Building and destroying both need the GL context to
 * be current.
 */
#include "render/shader.h"

#include <vector>

namespace render {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing null and is 0 without a log, so one zeroed char at
  // least keeps data() a valid string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum stage, const char* source, const std::string& name, std::string* error) {
  GLuint shader = glCreateShader(stage);
  // The version line and precisions of this target, then the program's own text.
  const char* parts[] = {kShaderPrelude, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = "shader '" + name + "': the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             " stage does not compile:\n" + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

bool Shader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                   std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    *error = "shader '" + name + "' does not link:\n" + text.data();
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only once its successor has linked; uniform locations fetched from it are
  // stale from then on.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace render
