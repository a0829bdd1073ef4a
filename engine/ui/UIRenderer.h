// Draws the UI's triangle lists (made by UIDraw) over the rendered scene with OpenGL ES 3.0 /
// WebGL 2: the glyphs come from a one-channel font atlas (a byte a texel; its pixels and the font
// files' data are freed on the CPU side once it is on the GPU), the sprites from their own
// full-colour textures.
//
// A backend that shows frames calls, once each:
//   Initialize(error)  after UIDraw::Initialize (the fonts are in the atlas), with the GL context
//                      current;
//   Render()           every frame after ImGui::Render;
//   Shutdown()         before the GL context and the ImGui context go.
#pragma once

#include <string>

namespace Engine::UIRenderer
{
// Builds the font atlas into its texture and makes the shader and buffers; false with `error`
// set when they cannot be made.
bool Initialize(std::string& error);
// Draws what the UI put into the last ImGui frame, into the default framebuffer at the screen's
// size. Sets every piece of GL state it needs.
void Render();
// Frees the GPU objects. Safe to call more than once.
void Shutdown();
} // namespace Engine::UIRenderer
