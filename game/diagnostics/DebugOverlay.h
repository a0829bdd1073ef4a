// The developer overlay's figures, refreshed a few times a second: frames per second and the
// time of a frame (and how much of it the world's work took), the last physics step's time,
// the heap allocations and the draw calls and triangles of the last frame, the live scene
// objects and the bullets in flight, the level index and the game state.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UIText.h"

namespace Varnello
{
class DebugOverlay : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DebugOverlay>& b)
    {
        b.Name("Varnello.DebugOverlay")
            .Base<Engine::Component>()
            .Field("labels", &DebugOverlay::labels, Engine::Required)
            .Field("values", &DebugOverlay::values, Engine::Required)
            .Field("refreshSeconds", &DebugOverlay::refreshSeconds);
    }

    void OnEnable() override;
    void OnFrame() override;
    bool RunsWhilePaused() const override { return true; }

    // The figures as last shown, one a line, in the order of the labels.
    const std::string& Values() const { return shown; }

private:
    void Refresh();

    // The labels, one a line (written here, in the order of the figures), and beside them the
    // figures, one a line.
    Engine::Ref<Engine::UIText> labels;
    Engine::Ref<Engine::UIText> values;
    // Real seconds between two refreshes (the figures of frames in between are averaged).
    float refreshSeconds = 0.25f;

    double elapsed = 0;     // real seconds since the last refresh
    int frames = 0;         // frames since the last refresh
    double workSeconds = 0; // the world's own time of those frames
    std::string shown;
};
} // namespace Varnello
