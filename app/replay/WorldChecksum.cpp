#include "app/replay/WorldChecksum.h"

#include <cstring>

#include "engine/scene/World.h"

namespace Breakwall
{
namespace
{
// 64-bit FNV-1a over the bytes of plain values.
struct Mixer
{
    uint64_t hash = 14695981039346656037ull;

    template <class T> void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
    }

    void AddTree(const Engine::SceneObject& object)
    {
        const Engine::Transform& transform = object.GetTransform();
        const Engine::Vector3 position = transform.LocalPosition();
        const Engine::Quaternion rotation = transform.LocalRotation();
        const Engine::Vector3 scale = transform.LocalScale();
        const float values[10] = {position.x, position.y, position.z, rotation.w, rotation.x,
                                  rotation.y, rotation.z, scale.x,    scale.y,    scale.z};
        Add(values);
        Add(object.ActiveSelf());
        Add(object.Children().size());
        for (const auto& child : object.Children())
            AddTree(*child);
    }
};
} // namespace

uint64_t WorldChecksum(const Engine::World& world)
{
    Mixer mixer;
    const Engine::Clock& clock = world.GetClock();
    mixer.Add(clock.gameTime);
    mixer.Add(clock.timeScale);
    mixer.Add(world.GamePaused());
    mixer.Add(world.Roots().size());
    for (const auto& root : world.Roots())
        mixer.AddTree(*root);
    return mixer.hash;
}
} // namespace Breakwall
