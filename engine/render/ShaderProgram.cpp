#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>

#include <array>
#include <utility>

namespace Engine
{
namespace
{
GLuint StartShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Why `shader` did not compile, or empty when it did.
std::string CompileProblem(GLuint shader, GLenum kind)
{
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return {};
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + log.data();
}
} // namespace

ShaderProgram StartShaderProgram(const char* vertexSource, const char* fragmentSource)
{
    ShaderProgram started;
    started.vertex = StartShader(GL_VERTEX_SHADER, vertexSource);
    started.fragment = StartShader(GL_FRAGMENT_SHADER, fragmentSource);
    started.program = glCreateProgram();
    glAttachShader(started.program, started.vertex);
    glAttachShader(started.program, started.fragment);
    glLinkProgram(started.program);
    return started;
}

unsigned int FinishShaderProgram(ShaderProgram& started, std::string& error)
{
    ShaderProgram program = std::exchange(started, ShaderProgram{});
    if (!program.program)
    {
        error = "no shader program was started";
        return 0;
    }
    // One question for the whole program: the shaders are asked only when it did not link.
    GLint ok = GL_FALSE;
    glGetProgramiv(program.program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        error = CompileProblem(program.vertex, GL_VERTEX_SHADER);
        if (error.empty())
            error = CompileProblem(program.fragment, GL_FRAGMENT_SHADER);
        if (error.empty())
        {
            std::array<char, 2048> log{};
            glGetProgramInfoLog(program.program, static_cast<GLsizei>(log.size()), nullptr, log.data());
            error = std::string("shaders do not link: ") + log.data();
        }
        glDeleteProgram(program.program);
        program.program = 0;
    }
    glDeleteShader(program.vertex);
    glDeleteShader(program.fragment);
    return program.program;
}

unsigned int LinkShaderProgram(const char* vertexSource, const char* fragmentSource, std::string& error)
{
    ShaderProgram started = StartShaderProgram(vertexSource, fragmentSource);
    return FinishShaderProgram(started, error);
}
} // namespace Engine
