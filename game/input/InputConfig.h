// Tuning of the swipe input.
#pragma once

#include "engine/content/Asset.h"

namespace Varnello
{
class InputConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<InputConfig>& b)
    {
        b.Name("Varnello.InputConfig")
            .Base<Engine::Asset>()
            .Field("offsetSensitivity", &InputConfig::offsetSensitivity);
    }

    // Factor from the finger's sideways distance (normalised screen units) to the swipe value.
    float OffsetSensitivity() const { return offsetSensitivity; }

private:
    float offsetSensitivity = 0;
};
} // namespace Varnello
