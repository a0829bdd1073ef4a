// Tuning of the character: movement, sideways offset, lean, and the clash timings.
#pragma once

#include "engine/content/Asset.h"

namespace Varnello
{
class CharacterConfig : public Engine::Asset
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterConfig>& b)
    {
        b.Name("Varnello.CharacterConfig")
            .Base<Engine::Asset>()
            // Movement
            .Field("movementSpeed", &CharacterConfig::movementSpeed)
            .Field("accelerationStep", &CharacterConfig::accelerationStep)
            .Field("movementToEndAreaDuration", &CharacterConfig::movementToEndAreaDuration)
            // Offset
            .Field("offsetSpeed", &CharacterConfig::offsetSpeed)
            // Rotation
            .Field("rotationSensitivity", &CharacterConfig::rotationSensitivity)
            .Field("minRotation", &CharacterConfig::minRotation)
            .Field("maxRotation", &CharacterConfig::maxRotation)
            // Clash settings
            .Field("delayBetweenClashAndLose", &CharacterConfig::delayBetweenClashAndLose)
            .Field("delayBeforeDropWeapon", &CharacterConfig::delayBeforeDropWeapon);
    }

    // ---- Movement
    // Full follow speed along the road, world units per second.
    float MovementSpeed() const { return movementSpeed; }
    // Added to the speed scale at each physics step while the run accelerates.
    float AccelerationStep() const { return accelerationStep; }
    float MovementToEndAreaDuration() const { return movementToEndAreaDuration; }
    // ---- Offset
    float OffsetSpeed() const { return offsetSpeed; }
    // ---- Rotation
    float RotationSensitivity() const { return rotationSensitivity; }
    float MinRotation() const { return minRotation; }
    float MaxRotation() const { return maxRotation; }
    // ---- Clash settings
    float DelayBetweenClashAndLose() const { return delayBetweenClashAndLose; }
    float DelayBeforeDropWeapon() const { return delayBeforeDropWeapon; }

private:
    float movementSpeed = 0;
    float accelerationStep = 0;
    float movementToEndAreaDuration = 0;
    float offsetSpeed = 0;
    float rotationSensitivity = 0;
    float minRotation = 0;
    float maxRotation = 0;
    float delayBetweenClashAndLose = 0;
    float delayBeforeDropWeapon = 0;
};
} // namespace Varnello
