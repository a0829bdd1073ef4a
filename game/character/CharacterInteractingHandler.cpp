#include "game/character/CharacterInteractingHandler.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/levels/Finish.h"
#include "game/walls/WallBase.h"

namespace Varnello
{
void CharacterInteractingHandler::OnTriggerBegin(Engine::Collider& other)
{
    if (other.Owner().GetComponent<Finish>())
        finishReachedCallback.Raise();
}

void CharacterInteractingHandler::OnCollisionBegin(const Engine::Collision& collision)
{
    if (!collision.otherObject)
        return;
    WallBase* wall = collision.otherObject->GetComponent<WallBase>();
    if (wall && wall->isKilling)
    {
        clashedWall = wall;
        clashedWithWallCallback.Raise();
    }
}
} // namespace Varnello
