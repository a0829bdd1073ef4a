// The registry of animation clips by name, with the engine's built-in clips of the figure.
//
// Built-in clips (the figure holds a pistol in its right hand):
//   "Idle"      3 s loop: breathing, the pistol held low in front.
//   "Run"       0.7 s loop: a run cycle of legs, counter-swinging arms and a bob of the hips.
//   "Aim"       1 s loop: the right arm raised straight forward, for an upper-body layer masked
//               to the right arm and the spine.
//   "Win"       0.8 s loop: arms up cheering, hopping.
//   "ClashFall" 1 s, once: thrown backwards, ending on the back with the hips on the ground
//               (hips rotated -90 degrees about X) and the limbs relaxed.
//   "Lying"     1 s loop: the end pose of "ClashFall", held.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Engine
{
class AnimationClips
{
public:
    // Adds `clip` under `name`, replacing a clip of that name (animators already playing the old
    // one keep it until their controller is bound again). Throws std::invalid_argument for an
    // empty name, a length that is not above 0 or a clip without a pose function.
    static void Register(const std::string& name, AnimationClip clip);
    // The clip called `name`, or nullptr.
    static std::shared_ptr<const AnimationClip> Find(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();
};

namespace detail
{
// The built-in clips by name (the registry takes them in when it is first used).
std::vector<std::pair<std::string, AnimationClip>> BuiltinClips();
} // namespace detail
} // namespace Engine
