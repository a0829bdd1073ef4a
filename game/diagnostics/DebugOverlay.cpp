#include "game/diagnostics/DebugOverlay.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/UIText.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/pool/ObjectPooler.h"

namespace Varnello
{
namespace
{
constexpr const char* Labels = "FPS\nwork\nphysics step\nallocations\ndrawing\nobjects\nbullets\nlevel index\nstate";
} // namespace

void DebugOverlay::OnEnable()
{
    // Shown again: the figures start afresh, and the first ones come at once.
    elapsed = 0;
    frames = 0;
    workSeconds = 0;
    Refresh();
}

void DebugOverlay::OnFrame()
{
    const Engine::World* world = GetWorld();
    elapsed += Engine::Time::UnscaledDeltaTime();
    workSeconds += world->LastFrame().frameSeconds;
    ++frames;
    if (elapsed + 1e-9 < refreshSeconds)
        return;
    Refresh();
    elapsed = 0;
    frames = 0;
    workSeconds = 0;
}

void DebugOverlay::Refresh()
{
    const Engine::World& world = *GetWorld();
    const Engine::FrameStatistics& last = world.LastFrame();
    // Averages over the frames since the last refresh; just shown, the last frame alone.
    const double frameSeconds = frames > 0 ? elapsed / frames : Engine::Time::UnscaledDeltaTime();
    const double work = frames > 0 ? workSeconds / frames : last.frameSeconds;

    shown.clear();
    auto out = std::back_inserter(shown);
    fmt::format_to(out, "{:.0f}   {:.1f} ms\n", frameSeconds > 0 ? 1.0 / frameSeconds : 0.0, frameSeconds * 1000.0);
    fmt::format_to(out, "{:.2f} ms\n", work * 1000.0);
    fmt::format_to(out, "{:.2f} ms\n", last.physicsStepSeconds * 1000.0);
    if (last.allocations >= 0)
        fmt::format_to(out, "{} last frame\n", last.allocations);
    else
        fmt::format_to(out, "not counted\n");
    if (last.drawCalls >= 0)
        fmt::format_to(out, "{} calls  {:.0f}k tri\n", last.drawCalls, static_cast<double>(last.triangles) / 1000.0);
    else
        fmt::format_to(out, "nothing drawn\n");
    fmt::format_to(out, "{}\n", world.ObjectCount());

    Mediator* mediator = Mediator::Instance();
    ObjectPool::ObjectPooler* pooler = mediator ? mediator->ObjectPooler() : nullptr;
    if (pooler)
        fmt::format_to(out, "{}\n", pooler->LentCount(ObjectPool::PolledObjectType::CommonBullet));
    else
        fmt::format_to(out, "-\n");
    LevelsController* levels = mediator ? mediator->LevelsController() : nullptr;
    if (levels)
    {
        Level* level = levels->CurrentLevel();
        bool present = level && !level->Owner().IsDestroyRequested();
        fmt::format_to(out, "{}   {}\n", levels->saveLoadData.currentLevelIndex,
                       present ? level->Owner().Name() : std::string("none"));
    }
    else
        fmt::format_to(out, "-\n");
    StateMachine* machine = mediator ? mediator->StateMachine() : nullptr;
    fmt::format_to(out, "{}", machine ? ToString(machine->CurrentGameState()) : std::string("-"));

    if (Engine::UIText* text = labels.Get())
        if (text->Text() != Labels)
            text->SetText(Labels);
    if (Engine::UIText* text = values.Get())
        text->SetText(shown);
}
} // namespace Varnello
