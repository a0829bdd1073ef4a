// The clip registry: a sorted map of shared clips, filled with the built-ins on first use.
#include "engine/animation/AnimationClips.h"

#include <map>
#include <stdexcept>

namespace Engine
{
namespace
{
using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;

ClipMap& Clips()
{
    static ClipMap clips = []
    {
        ClipMap builtins;
        for (auto& [name, clip] : detail::BuiltinClips())
            builtins[name] = std::make_shared<const AnimationClip>(std::move(clip));
        return builtins;
    }();
    return clips;
}
} // namespace

void AnimationClips::Register(const std::string& name, AnimationClip clip)
{
    if (name.empty())
        throw std::invalid_argument("An animation clip needs a name.");
    if (!(clip.length > 0.0f))
        throw std::invalid_argument("The animation clip '" + name + "' needs a length above 0 seconds.");
    if (!clip.sample)
        throw std::invalid_argument("The animation clip '" + name + "' has no pose function.");
    Clips()[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

std::shared_ptr<const AnimationClip> AnimationClips::Find(std::string_view name)
{
    ClipMap& clips = Clips();
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

std::vector<std::string> AnimationClips::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, clip] : Clips())
        names.push_back(name);
    return names;
}
} // namespace Engine
