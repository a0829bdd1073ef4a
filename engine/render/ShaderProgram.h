// A GPU program of a vertex and a fragment shader, built from their GLSL sources: the scene's,
// the shadows' and the sky's in the renderer, the UI's in its pass. Needs a current GL context.
#pragma once

#include <string>

namespace Engine
{
// The program's GL name, or 0 with `error` saying which shader did not compile or that the two
// do not link, and the driver's log. Nothing is left behind on failure; the shaders themselves
// go once the program has them.
unsigned int LinkShaderProgram(const char* vertexSource, const char* fragmentSource, std::string& error);
} // namespace Engine
