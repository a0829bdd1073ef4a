// On a level's root: gives the level the look of its setting when the level is made. The main
// camera takes the setting's sky and fog, the scene's sun its colour, strength and direction, the
// level's ground and road their colours, and rows of dressing go along the road (still scenery,
// made once, under this object, so that they go with the level).
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class MeshRenderer;
class RoadMesh;
class SplinePath;
} // namespace Engine

namespace Varnello
{
class LevelSetting;

class LevelLook : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelLook>& b);

    const LevelSetting* Setting() const { return setting.get(); }
    void OnCreate() override;

private:
    void LightTheScene() const;
    void Dress();

    std::shared_ptr<LevelSetting> setting;
    Engine::Ref<Engine::SplinePath> path;     // the road's centre line, which the dressing follows
    Engine::Ref<Engine::MeshRenderer> ground; // none: the ground keeps its colour
    Engine::Ref<Engine::RoadMesh> road;       // none: the road keeps its colours
};
} // namespace Varnello
