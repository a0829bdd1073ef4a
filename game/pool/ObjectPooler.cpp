#include "game/pool/ObjectPooler.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/World.h"
#include "game/pool/IPooledObject.h"

namespace ObjectPool
{
std::string ToString(PolledObjectType type)
{
    const Engine::EnumValue* value = Engine::TypeOf<PolledObjectType>().FindEnum(static_cast<int64_t>(type));
    return value ? value->name : fmt::format("{}", static_cast<int>(type));
}

void ObjectPooler::OnCreate()
{
    emptyObject = GetWorld()->CreateObject("Empty");
    InitPool();
}

void ObjectPooler::InitPool()
{
    pools.clear();
    for (const ObjectInfo& info : objectsInfo)
    {
        tempContainer = GetWorld()->Instantiate(*emptyObject, &GetTransform(), false);
        tempContainer->SetName(ToString(info.Type()) + "Pool");
        // A kind listed twice: the later pool replaces the earlier one, whose objects stay idle.
        pools.insert_or_assign(info.Type(), Pool(tempContainer.Get()));
        Pool& pool = pools.at(info.Type());
        for (int32_t i = 0; i < info.StartCount(); ++i)
        {
            tempStartObject = InstantiateObject(info.Type(), tempContainer.Get());
            pool.Objects().push_back(tempStartObject);
        }
    }
    GetWorld()->Destroy(emptyObject.Get());
}

Engine::SceneObject* ObjectPooler::InstantiateObject(PolledObjectType type, Engine::SceneObject* parent)
{
    for (const ObjectInfo& info : objectsInfo)
    {
        if (info.Type() != type)
            continue;
        Engine::SceneObject* made = GetWorld()->Instantiate(*info.Prefab(), &parent->GetTransform(), false);
        tempInstantiateObject = made;
        made->SetActive(false);
        return made;
    }
    throw std::out_of_range(fmt::format("No pool entry for {}.", ToString(type)));
}

Engine::SceneObject* ObjectPooler::GetObject(PolledObjectType type)
{
    auto found = pools.find(type);
    if (found == pools.end())
        throw std::out_of_range(fmt::format("No pool for {}.", ToString(type)));
    Pool& pool = found->second;
    Engine::SceneObject* object = nullptr;
    // Objects destroyed from elsewhere (they should not be) are dropped from the queue.
    while (!pool.Objects().empty() && !object)
    {
        object = pool.Objects().front().Get();
        pool.Objects().pop_front();
    }
    if (!object)
        object = InstantiateObject(type, pool.Container());
    object->SetActive(true);
    return object;
}

void ObjectPooler::DestroyObject(Engine::SceneObject* obj)
{
    if (!obj)
        throw std::invalid_argument("No object to return to the pool.");
    IPooledObject* pooled = obj->GetComponent<IPooledObject>();
    if (!pooled)
        throw std::invalid_argument(fmt::format("{} has no IPooledObject component.", obj->Name()));
    auto found = pools.find(pooled->Type());
    if (found == pools.end())
        throw std::out_of_range(fmt::format("No pool for {}.", ToString(pooled->Type())));
    found->second.Objects().push_back(obj);
    obj->SetActive(false);
}

int ObjectPooler::LentCount(PolledObjectType type) const
{
    auto found = pools.find(type);
    Engine::SceneObject* container = found == pools.end() ? nullptr : found->second.Container();
    if (!container)
        return 0;
    // The pool's objects stay under its container; the lent ones are the active ones.
    int lent = 0;
    for (const auto& child : container->Children())
        if (child->ActiveSelf() && !child->IsDestroyRequested())
            ++lent;
    return lent;
}
} // namespace ObjectPool
