// The service registry: one component in the scene holding the game's long-lived controllers.
// Everyone reaches a service through Mediator::Instance() on every use; nobody keeps its own
// reference to one.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/PlayEvents.h"

namespace ObjectPool
{
class ObjectPooler;
}

namespace Varnello
{
class StateMachine;
class Player;
class LevelsController;
class InputController;
class CamerasController;
class Analytics;
namespace UI
{
class ScreensController;
}

class Mediator : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Mediator>& b);

    // The registry of the loaded scene: the one found last, or, while there is none (or it has
    // been destroyed), the first active one found by a new search of the scene; none when the
    // scene holds no active registry, and then every call searches again.
    static Mediator* Instance();

    // ---- services
    Varnello::StateMachine* StateMachine() const { return stateMachine.Get(); }
    Varnello::Player* Player() const { return player.Get(); }
    Varnello::LevelsController* LevelsController() const { return levelsController.Get(); }
    Varnello::InputController* InputController() const { return inputController.Get(); }
    Varnello::CamerasController* CamerasController() const { return camerasController.Get(); }
    Varnello::UI::ScreensController* ScreensController() const { return screensController.Get(); }
    ObjectPool::ObjectPooler* ObjectPooler() const { return objectPooler.Get(); }
    Varnello::Analytics* Analytics() const { return analytics.Get(); }
    // What the program around the game observes of the play.
    Varnello::PlayEvents& PlayEvents() { return playEvents; }

private:
    Engine::Ref<Varnello::StateMachine> stateMachine;
    Engine::Ref<Varnello::Player> player;
    Engine::Ref<Varnello::LevelsController> levelsController;
    Engine::Ref<Varnello::InputController> inputController;
    Engine::Ref<Varnello::CamerasController> camerasController;
    Engine::Ref<Varnello::UI::ScreensController> screensController;
    Engine::Ref<ObjectPool::ObjectPooler> objectPooler;
    Engine::Ref<Varnello::Analytics> analytics;
    Varnello::PlayEvents playEvents;

    static Engine::Ref<Mediator> instance;
};
} // namespace Varnello
