// One entry of the pool's configuration: a kind, its template and how many copies to make at start.
#pragma once

#include "engine/scene/SceneObject.h"
#include "game/pool/PolledObjectType.h"

namespace ObjectPool
{
struct ObjectInfo
{
    PolledObjectType type = PolledObjectType::CommonBullet;
    // The template to copy; its root must carry an IPooledObject component.
    Engine::Ref<Engine::SceneObject> prefab;
    int32_t startCount = 0;

    PolledObjectType Type() const { return type; }
    Engine::SceneObject* Prefab() const { return prefab.Get(); }
    int32_t StartCount() const { return startCount; }

    static void Reflect(Engine::TypeBuilder<ObjectInfo>& b)
    {
        b.Name("ObjectPool.ObjectInfo")
            .Field("type", &ObjectInfo::type)
            .Field("prefab", &ObjectInfo::prefab, Engine::Required)
            .Field("startCount", &ObjectInfo::startCount);
    }
};
} // namespace ObjectPool
