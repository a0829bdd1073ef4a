// Turns each level outcome into progress and an analytics event: a win advances the stored
// level index and stores it at once; every outcome is reported.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/levels/LevelResult.h"

namespace Varnello
{
class LevelsController;
class Analytics;

class LevelResultHandler : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelResultHandler>& b)
    {
        b.Name("Varnello.LevelResultHandler").Base<Engine::Component>();
    }

    void OnFirstFrame() override;

private:
    Varnello::LevelsController* LevelsController() const;
    Varnello::Analytics* Analytics() const;
    void Handle(LevelResult result);
    void Log(LevelResult result);

    Engine::Subscription levelEndedSubscription;
};
} // namespace Varnello
