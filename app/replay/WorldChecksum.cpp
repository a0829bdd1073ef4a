/*
 * Feeds the clock, the pause flag and then each root's tree, parents before children, into one
 * running hash. Adding, dropping or reordering a field changes the result, and recordings made
 * before would then no longer match.
 */
#include "app/replay/WorldChecksum.h"

#include "engine/base/Hash.h"
#include "engine/scene/World.h"

namespace Breakwall
{
namespace
{
// The bits of every placement in the world, a tree at a time.
struct Mixer : Engine::ByteHash
{
    void AddTree(const Engine::SceneObject& object)
    {
        const Engine::Transform& transform = object.GetTransform();
        const Engine::Vector3 position = transform.LocalPosition();
        const Engine::Quaternion rotation = transform.LocalRotation();
        const Engine::Vector3 scale = transform.LocalScale();
        // A plain float array has no padding, so no stray bytes enter the hash.
        const float values[10] = {position.x, position.y, position.z, rotation.w, rotation.x,
                                  rotation.y, rotation.z, scale.x,    scale.y,    scale.z};
        Add(values);
        Add(object.ActiveSelf());
        // The child count keeps shapes apart: a chain of three objects adds 1, 1, 0, a parent with
        // two children 2, 0, 0.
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
    return mixer.value;
}
} // namespace Breakwall
