// Keeps pooled objects: makes copies of templates in advance, lends one on request and takes it
// back when its user is done, so that during play none is destroyed and none is made while idle
// ones are left. The pool creates every pooled object and never destroys one.
#pragma once

#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "game/pool/ObjectInfo.h"
#include "game/pool/Pool.h"

namespace ObjectPool
{
class ObjectPooler : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<ObjectPooler>& b)
    {
        b.Name("ObjectPool.ObjectPooler").Base<Engine::Component>().Field("objectsInfo", &ObjectPooler::objectsInfo);
    }

    // Builds the pools.
    void OnCreate() override;

    // An active object of `type`: the one idle longest, or a new one when none is idle.
    // Throws std::out_of_range for a kind without a pool.
    Engine::SceneObject* GetObject(PolledObjectType type);
    // Takes `obj` back into the pool of its kind and deactivates it. Throws std::invalid_argument
    // for an object without an IPooledObject component, std::out_of_range for a kind without a
    // pool; the pool is then unchanged.
    void DestroyObject(Engine::SceneObject* obj);
    // How many objects of `type` are lent out now (0 for a kind without a pool).
    int LentCount(PolledObjectType type) const;
    // Whether the pool keeps objects of `type` (a scene may leave optional kinds out).
    bool HasKind(PolledObjectType type) const { return pools.contains(type); }

private:
    void InitPool();
    Engine::SceneObject* InstantiateObject(PolledObjectType type, Engine::SceneObject* parent);

    std::vector<ObjectInfo> objectsInfo;
    std::map<PolledObjectType, Pool> pools;
    Engine::Ref<Engine::SceneObject> emptyObject;
    Engine::Ref<Engine::SceneObject> tempContainer;
    Engine::Ref<Engine::SceneObject> tempStartObject;
    Engine::Ref<Engine::SceneObject> tempInstantiateObject;
};
} // namespace ObjectPool
