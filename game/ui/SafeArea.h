// Fits its own UI rectangle to the device's safe area, once, on its first frame.
#pragma once

#include "engine/scene/Component.h"

namespace Varnello::UI
{
class SafeArea : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<SafeArea>& b) { b.Name("Varnello.UI.SafeArea").Base<Engine::Component>(); }
    void OnFirstFrame() override { InitSafeArea(); }

private:
    void InitSafeArea();
};
} // namespace Varnello::UI
