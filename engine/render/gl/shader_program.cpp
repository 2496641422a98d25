// Shader compilation with the driver's log in the message when it fails.
#include "engine/render/gl/shader_program.h"

#include <stdexcept>
#include <vector>

namespace engine::gl {

namespace {

GLuint compile(const std::string& program, GLenum stage, const char* source) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error("shader " + program + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                                 ": " + log.data());
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const char* vs, const char* fs) : name_(name) {
    GLuint v = compile(name_, GL_VERTEX_SHADER, vs);
    GLuint f = compile(name_, GL_FRAGMENT_SHADER, fs);
    id_ = glCreateProgram();
    glAttachShader(id_, v);
    glAttachShader(id_, f);
    glLinkProgram(id_);
    // Detached, the shaders go at once: attached, the driver would keep each one's
    // compiled form beside the linked program's for as long as the program lives.
    glDetachShader(id_, v);
    glDetachShader(id_, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        glDeleteProgram(id_);
        throw std::runtime_error("shader " + name_ + " does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(id_); }

GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace engine::gl
