#include "game/tutorial/TutorialShootingTrigger.h"

#include <fmt/format.h>

#include "engine/physics/Collider.h"
#include "engine/spline/SplinePlacement.h"
#include "game/character/Character.h"
#include "game/levels/Level.h"
#include "game/levels/Road.h"

namespace Varnello
{
void TutorialShootingTrigger::OnTriggerBegin(Engine::Collider& other)
{
    if (other.Owner().GetComponent<Character>())
        triggerEnterCallback.Raise();
}

void TutorialShootingTrigger::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    const auto* at = Owner().GetComponent<Engine::SplinePlacement>();
    const Level* level = nullptr;
    for (const Engine::SceneObject* object = Owner().Parent(); object && !level; object = object->Parent())
        level = object->GetComponent<Level>();
    const Road* road = level ? level->GetLevelData().MainRoad() : nullptr;
    if (!at || !road)
        return;
    float start = road->Data().StartMovementOffset();
    if (at->DistanceFromStart() <= start)
        context.Fail(place.place,
                     fmt::format("the tutorial zone '{}' lies {} along the road, at or behind the character's start "
                                 "({}): it would stop the run before the player has done anything",
                                 Owner().Name(), at->DistanceFromStart(), start));
}
} // namespace Varnello
