#include "game/walls/HealthLabelFocus.h"

#include <algorithm>

#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/WorldLabel.h"
#include "game/character/Character.h"
#include "game/character/CharacterMovementController.h"
#include "game/levels/Level.h"
#include "game/levels/Road.h"
#include "game/levels/WallFairness.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/WallWithHealth.h"

namespace Varnello
{
void HealthLabelFocus::Study()
{
    studied = true;
    Level* level = GetComponent<Level>();
    Road* road = level ? level->GetLevelData().MainRoad() : nullptr;
    Engine::SplinePath* path = road ? road->Data().RoadSpline() : nullptr;
    if (!path)
        return;
    for (const Engine::Ref<WallBase>& wall : level->GetContainedWalls())
        if (auto* withHealth = dynamic_cast<WallWithHealth*>(wall.Get()); withHealth && withHealth->HealthText())
        {
            WallSpan span = SpanOnRoad(*path, *withHealth);
            labelled.push_back({withHealth, span.distance + span.halfDepth});
        }
    std::stable_sort(labelled.begin(), labelled.end(),
                     [](const Labelled& a, const Labelled& b) { return a.behindAt < b.behindAt; });
}

void HealthLabelFocus::OnFrame()
{
    if (!studied)
        Study();
    float reached = -1e30f;
    Level* level = GetComponent<Level>();
    if (Character* character = level ? level->GetLevelData().currentCharacter.Get() : nullptr)
    {
        Engine::SplineFollower* follower = character->MovementController()->RoadFollower();
        if (follower && follower->Spline())
            reached = static_cast<float>(follower->Percent()) * follower->Spline()->Length();
    }
    bool shown = false;
    for (const Labelled& entry : labelled)
    {
        WallWithHealth* wall = entry.wall.Get();
        Engine::WorldLabel* label = wall ? wall->HealthText() : nullptr;
        if (!label)
            continue;
        auto* destructible = dynamic_cast<DestructibleWall*>(wall);
        bool standing = !destructible || !destructible->IsDestructed();
        bool show = !shown && standing && entry.behindAt > reached;
        shown = shown || show;
        if (label->Enabled() != show)
            label->SetEnabled(show);
    }
}
} // namespace Varnello
