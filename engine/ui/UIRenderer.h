// Draws the UI's triangle lists (made by UIDraw) over the rendered scene with OpenGL ES 3.0 /
// WebGL 2: the glyphs come from a one-channel font atlas (a byte a texel; its pixels and the font
// files' data are freed on the CPU side once it is on the GPU), the sprites from their own
// full-colour textures, which it makes on a sprite's first use and frees once the sprite is gone.
// World labels are drawn at their depth in the scene, which covers them where it stands nearer.
// Every GL object of the UI is made and freed here.
//
// UIPass owns one and calls, once each:
//   Initialize(error)  after UIDraw has put the fonts into the atlas, with the GL context current;
//   Render()           every frame after ImGui::Render;
//   Shutdown()         before the GL context and the ImGui context go.
// Made and destroyed without a GL context, it touches GL only in these calls and in the texture
// calls that UIDraw makes while it draws.
#pragma once

#include <memory>
#include <string>

struct ImDrawList;

namespace Engine
{
class Sprite;

class UIRenderer
{
public:
    UIRenderer();
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    // ---- the GPU side's lifetime
    // Builds the font atlas into its texture and makes the shader and buffers; false with `error`
    // set when they cannot be made.
    bool Initialize(std::string& error);
    // Hands the shader to the driver ahead of Initialize (needs the GL context only).
    void StartShader();
    // Draws what the UI put into the last ImGui frame, into the default framebuffer at the screen's
    // size. Sets every piece of GL state it needs.
    void Render();
    // Frees the GPU objects, the sprites' textures with them. Safe to call more than once.
    void Shutdown();

    // ---- sprite textures
    // The texture of `sprite` as ImGui names it (ImTextureID), made on first use; a sprite gone and
    // its address reused gets a texture of its own.
    void* SpriteTexture(const std::shared_ptr<Sprite>& sprite);
    // Frees the textures of the sprites that are gone.
    void FreeUnusedTextures();

    // ---- world labels among the scene
    // What `list` gets after DrawAtSceneDepth is drawn at `depth` in the scene (-1 near to 1 far, as
    // the scene's projection gives it) and only where the scene has nothing nearer; after
    // DrawOverScene it is drawn over the scene again, as the UI is.
    static void DrawAtSceneDepth(ImDrawList& list, float depth);
    static void DrawOverScene(ImDrawList& list);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
