// On a level's root: of the walls that show their health, only the nearest one still standing
// ahead of the character shows it, so that two numbers never overlap on the screen (a far wall's
// number used to be drawn over the near one's). Walls count as behind once the character's middle
// has passed their back; before the character exists the first wall's number shows.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Varnello
{
class WallWithHealth;

class HealthLabelFocus : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<HealthLabelFocus>& b)
    {
        b.Name("Varnello.HealthLabelFocus").Base<Engine::Component>();
    }

    void OnFrame() override;

private:
    struct Labelled
    {
        Engine::Ref<WallWithHealth> wall;
        float behindAt = 0; // the distance along the road past which the wall is behind
    };
    // The level's walls with a health label, nearest first (once, when the level has its walls).
    void Study();

    std::vector<Labelled> labelled;
    bool studied = false;
};
} // namespace Varnello
