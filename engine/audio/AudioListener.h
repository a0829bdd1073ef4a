// The ears of the scene, put on the camera: sources are panned and made quieter with distance
// as heard from this object's position and facing. The first enabled listener is heard; with
// none, every source sounds from the centre at its own volume.
#pragma once

#include "engine/scene/Component.h"

namespace Engine
{
class AudioListener : public Component
{
public:
    static void Reflect(TypeBuilder<AudioListener>& b) { b.Name("Engine.AudioListener").Base<Component>(); }

    void OnEnable() override;
    void OnDisable() override;
};
} // namespace Engine
