// The OpenGL ES 3.0 renderer of the window runner: the scene from the main camera with one
// directional light, its shadow map, ambient light, fog and a sky, then an overlay pass (the UI).
// The headless runner uses no renderer at all, so a headless run makes no GPU context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Systems.h"

namespace Engine
{
class Renderer final : public RenderSystem
{
public:
    // Side of the square shadow map in texels.
    static constexpr int ShadowMapSize = 1024;

    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- life
    // Makes the shaders and GPU objects; needs a current OpenGL ES 3.0 context. False with
    // `error` set when they could not be made.
    bool Initialize(std::string& error);
    // Hands the shaders to the driver ahead of Initialize, which then waits only for what the
    // driver has not yet built (the page starts them, then gives the browser a turn).
    void StartShaders();
    // Frees the GPU objects while the context is still current. Safe to call more than once.
    void Shutdown();

    // ---- drawing
    // Draws the world into the default framebuffer at the Screen's size: the sky and the mesh
    // renderers seen from Camera::Main (a plain clear when there is none), then the overlay.
    void Render(World& world) override;
    // The pass drawn over the scene in every frame (the UI); empty for none.
    void SetOverlay(std::function<void(World&)> overlay);
    // Draws into `width` x `height` pixels instead of the Screen's size (a page drawing with
    // fewer pixels than its screen has): the picture is the same, with fewer pixels; 0 x 0 goes
    // back to the Screen's size.
    void SetDrawingSize(int width, int height);

    // Writes the frame drawn last, as it will be shown, to `path` as PNG (call before the
    // buffers are swapped).
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    // What the last frame drew, and with pass measuring on, how long each pass took.
    struct FrameStats
    {
        int drawCalls = 0;       // of the scene pass (the sky's included)
        int64_t triangles = 0;   // ... and the triangles they drew
        int shadowDrawCalls = 0; // of the shadow map
        int64_t shadowTriangles = 0;
        int meshes = 0;           // copies of meshes drawn on their own in the scene pass
        int shadowCasters = 0;    // ... and into the shadow map
        int mergedMeshes = 0;     // mesh renderers drawn by the merged scenery
        double shadowSeconds = 0; // the shadow map
        double sceneSeconds = 0;  // gathering the meshes, the sky and the meshes
        double overlaySeconds = 0;
    };
    FrameStats LastFrame() const;
    int LastDrawCalls() const override;
    int64_t LastTriangles() const override;
    // Benchmarks: each pass waits for the GPU to finish its work, so that the frame's stats can
    // say what each pass costs (this gives up the overlap of CPU and GPU work between passes).
    void SetMeasurePasses(bool measure);
    // On by default. Off, every mesh is drawn on its own, one draw call each, and no still mesh
    // is merged: the picture the merging and the instancing must match (tests).
    void SetBatching(bool batching);
    // How many pieces of a scene's merged scenery are made a frame (0, the default: all in the
    // frame that first draws the scene). A few a frame keep that first frame short on a slow
    // device; meanwhile what a piece will draw is drawn mesh by mesh.
    void SetSceneryPiecesPerFrame(size_t pieces);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
