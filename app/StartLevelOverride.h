// A run-time override of the progress index (the --level option).
#pragma once

#include "engine/scene/Component.h"

namespace Breakwall
{
// Replaces the loaded progress index for this run only: its first frame comes right after the
// levels controller has loaded the stored progress and before the first level is created.
class StartLevelOverride : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<StartLevelOverride>& b);
    int StartupOrder() const override { return -99; }
    void OnFirstFrame() override;
    int32_t index = 0;
};

} // namespace Breakwall
