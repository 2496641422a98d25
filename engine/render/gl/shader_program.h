// A linked GLSL program with its uniforms looked up by name once. Internal to the GL
// backend.
#pragma once

#include <map>
#include <string>

#include "engine/render/gl/gl_api.h"
#include "engine/render/mat4.h"

namespace engine::gl {

class ShaderProgram {
public:
    // Throws std::runtime_error with the compiler's log when a stage does not compile.
    ShaderProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(id_); }
    [[nodiscard]] GLint uniform(const char* name);

    void set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, m.data()); }
    void set(const char* name, Vec3 v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, Color c) { glUniform4f(uniform(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, float f) { glUniform1f(uniform(name), f); }
    void set(const char* name, int i) { glUniform1i(uniform(name), i); }
    void set(const char* name, float x, float y) { glUniform2f(uniform(name), x, y); }

private:
    GLuint id_ = 0;
    std::string name_;
    std::map<std::string, GLint, std::less<>> uniforms_;
};

}  // namespace engine::gl
