// The widgets of the developer's debug panel. The view only holds them; DebugScreenController
// gives them their behaviour.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIToggle.h"

namespace Varnello
{
class DebugScreenView : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<DebugScreenView>& b)
    {
        b.Name("Varnello.DebugScreenView")
            .Base<Engine::Component>()
            .Field("activator", &DebugScreenView::activator, Engine::Required)
            .Field("levelsDropdown", &DebugScreenView::levelsDropdown, Engine::Required)
            .Field("chromakeyToggle", &DebugScreenView::chromakeyToggle, Engine::Required)
            .Field("standardToggle", &DebugScreenView::standardToggle, Engine::Required)
            .Field("standardLightToggle", &DebugScreenView::standardLightToggle, Engine::Required);
    }

    // Shows and hides the panel; it lies outside the panel, so it stays usable while it is hidden.
    Engine::UIButton* Activator() const { return activator.Get(); }
    // The level list.
    Engine::UIDropdown* LevelsDropdown() const { return levelsDropdown.Get(); }
    // The three background modes.
    Engine::UIToggle* ChromakeyToggle() const { return chromakeyToggle.Get(); }
    Engine::UIToggle* StandardToggle() const { return standardToggle.Get(); }
    Engine::UIToggle* StandardLightToggle() const { return standardLightToggle.Get(); }

private:
    Engine::Ref<Engine::UIButton> activator;
    Engine::Ref<Engine::UIDropdown> levelsDropdown;
    Engine::Ref<Engine::UIToggle> chromakeyToggle;
    Engine::Ref<Engine::UIToggle> standardToggle;
    Engine::Ref<Engine::UIToggle> standardLightToggle;
};
} // namespace Varnello
