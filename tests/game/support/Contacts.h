// The two contacts that matter to the character, handed to its contact handler as the physics
// step hands them: touching a finish, and running into a killing wall. Tests that need such a
// contact at a chosen moment use these instead of steering the character there; what follows is
// the game's own course (the character's guards, its walk or its clash, their events).
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/World.h"
#include "game/character/Character.h"
#include "game/character/CharacterInteractingHandler.h"
#include "game/levels/Finish.h"
#include "game/walls/NonDestructibleWall.h"

namespace GameTests
{
// A finish's trigger, made out of the way below the road and gone at the end of the frame.
inline void TouchAFinish(Engine::World& world, Varnello::Character& character)
{
    Engine::SceneObject* finish = world.CreateObject("Touched Finish");
    finish->GetTransform().SetPosition({0, -100, 0});
    finish->AddComponent<Varnello::Finish>();
    auto* trigger = finish->AddComponent<Engine::BoxCollider>();
    trigger->SetTrigger(true);
    character.InteractingHandler()->OnTriggerBegin(*trigger);
    world.Destroy(finish);
}

// A killing wall's collision, the wall made out of the way below the road and gone at the end of
// the frame.
inline void RunIntoAKillingWall(Engine::World& world, Varnello::Character& character)
{
    Engine::SceneObject* wallObject = world.CreateObject("Run-Into Wall");
    wallObject->GetTransform().SetPosition({0, -100, 0});
    wallObject->AddComponent<Varnello::NonDestructibleWall>()->isKilling = true;
    Engine::Collision collision;
    collision.otherObject = wallObject;
    character.InteractingHandler()->OnCollisionBegin(collision);
    world.Destroy(wallObject);
}
} // namespace GameTests
