// Draws the UI of a world into Dear ImGui draw lists, over the rendered scene (in the window and
// the page only).
//
// UIPass calls, once each:
//   Initialize()  after ImGui::CreateContext and before UIRenderer builds its font texture;
//   Draw(world)   every frame between ImGui::NewFrame and ImGui::Render, with the GL context current;
//   Shutdown()    before the GL context and the ImGui context go.
// Headless runs never call these: layout, input and events work without them.
#pragma once

namespace Engine
{
class World;

namespace UIDraw
{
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
// Draws into the background draw list: first every shown WorldLabel (far ones first, each at its
// depth in the scene, so that what stands nearer covers it), then every active canvas in sort
// order, each in hierarchy order with open dropdown lists on top.
// Sprite textures are made on first use and freed once their sprite is gone.
void Draw(World& world);
// Frees the sprite textures and forgets the fonts.
void Shutdown();
} // namespace UIDraw
} // namespace Engine
