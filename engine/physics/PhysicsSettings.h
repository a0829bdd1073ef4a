// Authored physics settings of a game: gravity and the pairs of collider layers that never touch.
#pragma once

#include <vector>

#include "engine/content/Asset.h"

namespace Engine
{
class PhysicsWorld;

struct LayerPair
{
    int32_t a = 0;
    int32_t b = 0;
    static void Reflect(TypeBuilder<LayerPair>& builder)
    {
        builder.Name("Engine.LayerPair").Field("a", &LayerPair::a).Field("b", &LayerPair::b);
    }
};

class PhysicsSettings : public Asset
{
public:
    static void Reflect(TypeBuilder<PhysicsSettings>& b)
    {
        b.Name("Engine.PhysicsSettings")
            .Base<Asset>()
            .Field("gravity", &PhysicsSettings::gravity)
            .Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
    }

    void AfterLoad(LoadContext& context) override
    {
        for (size_t i = 0; i < ignoredLayerPairs.size(); ++i)
            for (int32_t layer : {ignoredLayerPairs[i].a, ignoredLayerPairs[i].b})
                if (layer < 0 || layer > 31)
                    context.Fail("/fields/ignoredLayerPairs/" + std::to_string(i), "layers are 0 to 31");
    }

    // Applies the settings to a physics world.
    void ApplyTo(PhysicsWorld& physics) const;

    Vector3 gravity{0, -9.81f, 0};
    std::vector<LayerPair> ignoredLayerPairs;
};
} // namespace Engine
