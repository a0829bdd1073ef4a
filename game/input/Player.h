// The bridge from presses to shooting: holding the finger makes the current level's character
// shoot; lifting it stops the shooting.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Varnello
{
class InputController;
class LevelsController;
class Character;

class Player : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Player>& b) { b.Name("Varnello.Player").Base<Engine::Component>(); }

    void OnFirstFrame() override;
    void OnDestroy() override;

    void StartShooting();
    void StopShooting();

private:
    Varnello::InputController* InputController() const;
    Varnello::LevelsController* LevelsController() const;
    // The character of the level that the levels controller holds now (none without a level).
    Character* CurrentCharacter() const;

    Engine::Subscriptions subscriptions;
};
} // namespace Varnello
