// The UI's pass over the rendered scene, for a backend that shows frames (the window, the page):
// the Dear ImGui context that UIDraw fills, and the two halves it owns, the drawing (UIDraw: the
// fonts, what a frame reuses) and its GPU side (UIRenderer: every GL object of the UI). ImGui only
// builds the UI's triangle lists here: it reads no input (the UI reads the engine's pointer) and
// writes no files. A backend keeps one for as long as its GL context lives and calls Stop before
// that context goes; the pass going by itself touches no GL.
//
//     if (!uiPass.Start(error)) ...                           // with the GL context current
//     renderer.SetOverlay([&](World& world) { uiPass.Draw(world); });
//     ...
//     uiPass.Stop();                                          // before the GL context goes
#pragma once

#include <string>

#include "engine/ui/UIDraw.h"
#include "engine/ui/UIRenderer.h"

namespace Engine
{
class World;

class UIPass
{
public:
    // Makes the ImGui context, loads the fonts and builds the GPU side; false with `error` set
    // when the GPU side cannot be made.
    bool Start(std::string& error);
    // Parts of Start for a backend that hands control back between them (the page): the shader
    // handed to the driver (with the GL context current); the ImGui context and the fonts read, a
    // font a call; the fonts drawn into the atlas, a part a call. The steps say true once done;
    // Start does what is left.
    void StartShader();
    bool PrepareFontsStep();
    bool BuildFontAtlasStep();
    // Draws the UI of `world` over the frame, in the game's pixels whatever the drawable's scale:
    // `drawingScale` drawable pixels a game pixel (below 1 when the page draws with fewer pixels).
    void Draw(World& world, float drawingScale = 1.0f);
    // Frees the GPU side, the fonts and the ImGui context. Safe when not started.
    void Stop();

private:
    UIRenderer renderer;
    UIDraw drawing{renderer};
};
} // namespace Engine
