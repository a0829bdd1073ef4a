// The joints of the animated figure, found by name below the animator's scene object.
//
// The figure is a tree of scene objects named like the joints. The built-in clips read best
// with this hierarchy and rest pose: Hips under the character's root; Spine under Hips; Head,
// UpperArm.L and UpperArm.R under Spine; each LowerArm under its UpperArm; UpperLeg.L and
// UpperLeg.R under Hips; each LowerLeg under its UpperLeg. In the rest pose the figure stands
// upright facing +Z, the arms hang straight down along the body and the legs are straight, so
// every limb hangs from its joint along -Y. ".L" is the figure's left side (-X).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine
{
enum class AnimationJoint : uint8_t
{
    Hips,
    Spine,
    Head,
    UpperArmL,
    LowerArmL,
    UpperArmR,
    LowerArmR,
    UpperLegL,
    LowerLegL,
    UpperLegR,
    LowerLegR,
};

inline constexpr int AnimationJointCount = 11;

// The object names of the joints, in the order of AnimationJoint.
inline constexpr std::string_view AnimationJointNames[AnimationJointCount] = {
    "Hips",       "Spine",      "Head",       "UpperArm.L", "LowerArm.L", "UpperArm.R",
    "LowerArm.R", "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R",
};

constexpr std::string_view JointName(AnimationJoint joint)
{
    return AnimationJointNames[static_cast<int>(joint)];
}

// The joint called `name` ("UpperArm.L"), or none.
constexpr std::optional<AnimationJoint> FindJoint(std::string_view name)
{
    for (int i = 0; i < AnimationJointCount; ++i)
        if (AnimationJointNames[i] == name)
            return static_cast<AnimationJoint>(i);
    return std::nullopt;
}
} // namespace Engine
