#include "engine/scene/Object.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Engine
{
Object::Object() : token_(std::make_shared<LifeToken>()) {}

Object::~Object()
{
    token_->alive = false;
}

void Object::Destroy(Object* object, float delay)
{
    if (!object || !object->IsAlive())
        return;
    World* world = nullptr;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object))
        world = sceneObject->GetWorld();
    else if (auto* component = dynamic_cast<Component*>(object))
        world = component->GetWorld();
    if (world)
        world->Destroy(object, delay);
}
} // namespace Engine
