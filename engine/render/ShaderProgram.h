// A GPU program of a vertex and a fragment shader, built from their GLSL sources: the scene's,
// the shadows' and the sky's in the renderer, the UI's in its pass. Needs a current GL context.
//
// The driver compiles and links while the caller goes on; only asking for the result waits for
// it. StartShaderProgram hands the work to the driver, FinishShaderProgram takes the result, so
// that a caller may do other work (or give the browser a turn) in between.
#pragma once

#include <string>

namespace Engine
{
struct ShaderProgram
{
    unsigned int program = 0;
    unsigned int vertex = 0;
    unsigned int fragment = 0;
};

// Hands both shaders and the program's link to the driver.
ShaderProgram StartShaderProgram(const char* vertexSource, const char* fragmentSource);
// The program's GL name, or 0 with `error` saying which shader did not compile or that the two
// do not link, and the driver's log. Nothing is left behind on failure; the shaders themselves
// go once the program has them. `started` is empty afterwards.
unsigned int FinishShaderProgram(ShaderProgram& started, std::string& error);
// Both at once.
unsigned int LinkShaderProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
} // namespace Engine
