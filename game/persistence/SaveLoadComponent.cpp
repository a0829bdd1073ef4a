#include "game/persistence/SaveLoadComponent.h"

#include "game/persistence/SaveLoadSystem.h"

namespace General
{
std::unique_ptr<SaveLoad::ISaveLoadSystem> SaveLoadComponent::instance;

SaveLoad::ISaveLoadSystem& SaveLoadComponent::Instance()
{
    if (!instance)
        Init();
    return *instance;
}

void SaveLoadComponent::Init()
{
    instance = std::make_unique<SaveLoad::SaveLoadSystem>();
}

void SaveLoadComponent::ResetForTests()
{
    instance.reset();
}
} // namespace General
