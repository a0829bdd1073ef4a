// Draws the UI's triangle lists (made by UIDraw) over the rendered scene with OpenGL ES 3.0 /
// WebGL 2: the glyphs come from a one-channel font atlas (a byte a texel; its pixels and the font
// files' data are freed on the CPU side once it is on the GPU), the sprites from their own
// full-colour textures. World labels are drawn at their depth in the scene, which covers them
// where it stands nearer.
//
// UIPass calls, once each:
//   Initialize(error)  after UIDraw::Initialize (the fonts are in the atlas), with the GL context
//                      current;
//   Render()           every frame after ImGui::Render;
//   Shutdown()         before the GL context and the ImGui context go.
#pragma once

#include <string>

struct ImDrawList;

namespace Engine::UIRenderer
{
// Builds the font atlas into its texture and makes the shader and buffers; false with `error`
// set when they cannot be made.
bool Initialize(std::string& error);
// Hands the shader to the driver ahead of Initialize (needs the GL context only).
void StartShader();
// Draws what the UI put into the last ImGui frame, into the default framebuffer at the screen's
// size. Sets every piece of GL state it needs.
void Render();
// Frees the GPU objects. Safe to call more than once.
void Shutdown();

// ---- world labels among the scene
// What `list` gets after DrawAtSceneDepth is drawn at `depth` in the scene (-1 near to 1 far, as
// the scene's projection gives it) and only where the scene has nothing nearer; after
// DrawOverScene it is drawn over the scene again, as the UI is.
void DrawAtSceneDepth(ImDrawList& list, float depth);
void DrawOverScene(ImDrawList& list);
} // namespace Engine::UIRenderer
