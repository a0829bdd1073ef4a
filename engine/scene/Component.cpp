#include "engine/scene/Component.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace Engine
{
Component::~Component() = default;

Transform& Component::GetTransform() const
{
    return owner_->GetTransform();
}

World* Component::GetWorld() const
{
    return owner_ ? owner_->GetWorld() : nullptr;
}

bool Component::IsActiveAndEnabled() const
{
    return enabled_ && owner_ && owner_->GetWorld() && owner_->ActiveInHierarchy();
}

bool Component::IsLeaving() const
{
    if (IsDestroyRequested())
        return true;
    for (const SceneObject* object = owner_; object; object = object->Parent())
        if (object->IsDestroyRequested())
            return true;
    return false;
}

void Component::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    World* world = GetWorld();
    if (!world || !owner_->ActiveInHierarchy() || !created_)
        return;
    if (enabled && !enabledInWorld_)
        world->EnableComponent(*this);
    else if (!enabled && enabledInWorld_)
        world->DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    World* world = GetWorld();
    if (!world || !owner_->ActiveInHierarchy() || !IsAlive())
    {
        // An inactive object runs no routines: the routine is dropped, as its first step would
        // otherwise run with nothing to resume it.
        Debug::LogWarning("A routine cannot start on the inactive object " + owner_->Name() + ".");
        return {};
    }
    return world->Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle)
{
    if (World* world = GetWorld())
        world->Routines().Stop(handle);
}

void Component::StopAllRoutines()
{
    if (World* world = GetWorld())
        world->Routines().StopAll(*this);
}
} // namespace Engine
