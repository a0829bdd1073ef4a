// A procedural animation clip: a pose of the figure as a function of the phase of one play.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/animation/AnimationJoint.h"
#include "engine/base/Math.h"

namespace Engine
{
// What a clip says about the figure at one moment: for the joints it drives, the local rotation
// as Euler degrees (about Z, then X, then Y) relative to the joint's rest rotation; optionally an
// offset of the hips from their rest position. The offset is measured in hip heights (the hips'
// rest height above the animator's object) along the axes of the hips' parent, so one clip fits
// figures of any size: (0, -1, 0) brings the hips down to the feet of the standing figure.
// Joints a clip does not drive keep the pose the layers below gave them.
struct ClipPose
{
    std::array<Vector3, AnimationJointCount> rotation{};
    uint32_t driven = 0; // one bit per joint
    Vector3 hipsOffset{0, 0, 0};
    bool hasHipsOffset = false;

    void Set(AnimationJoint joint, Vector3 degrees)
    {
        rotation[static_cast<int>(joint)] = degrees;
        driven |= 1u << static_cast<int>(joint);
    }
    void Set(AnimationJoint joint, float x, float y, float z) { Set(joint, Vector3(x, y, z)); }
    void SetHipsOffset(Vector3 hipHeights)
    {
        hipsOffset = hipHeights;
        hasHipsOffset = true;
    }
    bool Drives(AnimationJoint joint) const { return (driven >> static_cast<int>(joint)) & 1u; }
    void Clear()
    {
        driven = 0;
        hasHipsOffset = false;
        hipsOffset = Vector3(0, 0, 0);
    }
};

struct AnimationClip
{
    // Seconds of one play at speed 1.
    float length = 1.0f;
    // Whether the clip is made to repeat seamlessly (a cycle) or to play once and hold its end.
    bool loop = true;
    // Writes the pose at `phase` in [0, 1] of one play into a cleared `pose`. Called every frame
    // by every animator that plays the clip: it must not allocate.
    std::function<void(float phase, ClipPose& pose)> sample;
};
} // namespace Engine
