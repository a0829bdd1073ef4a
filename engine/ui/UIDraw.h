// Draws the UI of a world into Dear ImGui draw lists, over the rendered scene (in the window and
// the page only). It holds the fonts it picks from and what a frame's drawing reuses; the sprites'
// textures it asks of the renderer that draws its lists.
//
// UIPass owns one and calls, once each:
//   Initialize()  after ImGui::CreateContext and before UIRenderer builds its font texture;
//   Draw(world)   every frame between ImGui::NewFrame and ImGui::Render, with the GL context current;
//   Shutdown()    before the GL context and the ImGui context go.
// Headless runs never make one: layout, input and events work without it.
#pragma once

#include <memory>

namespace Engine
{
class UIRenderer;
class World;

class UIDraw
{
public:
    // `renderer` makes the sprites' textures and outlives this.
    explicit UIDraw(UIRenderer& renderer);
    ~UIDraw();
    UIDraw(const UIDraw&) = delete;
    UIDraw& operator=(const UIDraw&) = delete;

    // ---- fonts
    // Loads DejaVu Sans and DejaVu Sans Bold from the system's font folders into ImGui's font
    // atlas at a few sizes (texts pick the nearest). A missing font is logged as an error and
    // ImGui's built-in font stands in, so the UI still shows.
    void Initialize();
    // The same a font and size at a time, for a backend that hands control back between them; true
    // once every font is loaded (and at once after that, until Shutdown).
    bool InitializeStep();
    // Builds the atlas of those fonts a part at a time (see FontAtlasBuilder); true once it is
    // complete. ImGui's own Build of the atlas does it all at once.
    bool BuildFontsStep();
    // Forgets the fonts.
    void Shutdown();

    // ---- drawing
    // Draws into the background draw list: first every shown WorldLabel (far ones first, each at its
    // depth in the scene, so that what stands nearer covers it), then every active canvas in sort
    // order, each in hierarchy order with open dropdown lists on top. The renderer frees the
    // textures of the sprites gone since the last frame.
    void Draw(World& world);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
