// The built-in clips of the figure: idle, run, aim, win, the clash fall and lying.
//
// Angles are degrees relative to the rest pose described in AnimationJoint.h. With every limb
// hanging along -Y, a negative turn about X swings a limb forward (towards +Z) and a positive
// one backward; a positive turn about Z swings it towards +X (out for the right side, in for the
// left); a positive turn about Y turns the front towards +X. For the spine and head, which point
// up, a positive turn about X leans forward.
#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationClips.h"

namespace Engine::detail
{
namespace
{
using J = AnimationJoint;
constexpr float Tau = 2.0f * Math::Pi;

float Saturate(float x)
{
    return std::clamp(x, 0.0f, 1.0f);
}

// 0 before `from`, 1 after `to`, a smooth S between.
float SmoothStep(float from, float to, float x)
{
    float t = Saturate((x - from) / (to - from));
    return t * t * (3.0f - 2.0f * t);
}

// 0 at `from`, 1 half-way, 0 again at `to` and outside.
float Bump(float from, float to, float x)
{
    return std::sin(Math::Pi * Saturate((x - from) / (to - from)));
}

// Breathing in place, the pistol held low and pointing forward and down.
void Idle(float phase, ClipPose& pose)
{
    float breath = std::sin(Tau * phase);
    pose.Set(J::Spine, 1.5f + 1.2f * breath, 0, 0);
    pose.Set(J::Head, -1.0f - 0.8f * breath, 0, 0);
    pose.Set(J::UpperArmL, 0.5f * breath, 0, -4.0f - 1.0f * breath);
    pose.Set(J::LowerArmL, -8.0f, 0, 0);
    pose.Set(J::UpperArmR, -18.0f - 1.0f * breath, 0, 5.0f);
    pose.Set(J::LowerArmR, -38.0f, 0, 0);
    pose.Set(J::UpperLegL, 0, 0, -3.0f);
    pose.Set(J::UpperLegR, 0, 0, 3.0f);
    pose.Set(J::LowerLegL, 2.0f, 0, 0);
    pose.Set(J::LowerLegR, 2.0f, 0, 0);
    pose.Set(J::Hips, 0, 0, 0);
    pose.SetHipsOffset(Vector3(0, -0.01f + 0.004f * breath, 0));
}

// One run cycle. At phase 0 the left foot lands in front; at 0.5 the right one does.
void Run(float phase, ClipPose& pose)
{
    float angle = Tau * phase;
    float swing = std::cos(angle); // +1: left leg forward, right leg back
    float lift = std::sin(angle);  // > 0: left leg pushes back under the body; < 0: it swings forward
    // Thighs swing further forward than back; knees fold most while the leg swings through.
    pose.Set(J::UpperLegL, -10.0f - 32.0f * swing, 0, -2.0f);
    pose.Set(J::UpperLegR, -10.0f + 32.0f * swing, 0, 2.0f);
    pose.Set(J::LowerLegL, 15.0f + 75.0f * std::max(0.0f, -lift) + 10.0f * std::max(0.0f, lift), 0, 0);
    pose.Set(J::LowerLegR, 15.0f + 75.0f * std::max(0.0f, lift) + 10.0f * std::max(0.0f, -lift), 0, 0);
    // Arms swing against the legs, elbows bent; the pistol arm swings less.
    pose.Set(J::UpperArmL, -5.0f + 35.0f * swing, 0, -8.0f);
    pose.Set(J::LowerArmL, -80.0f + 10.0f * swing, 0, 0);
    pose.Set(J::UpperArmR, -12.0f - 24.0f * swing, 0, 8.0f);
    pose.Set(J::LowerArmR, -70.0f, 0, 0);
    // The hips turn with the forward leg, the shoulders against them, the head stays on target.
    pose.Set(J::Hips, 4.0f, 6.0f * swing, 3.0f * swing);
    pose.Set(J::Spine, 10.0f, -12.0f * swing, -2.0f * swing);
    pose.Set(J::Head, -7.0f, 6.0f * swing, 0);
    // Two bobs a cycle: lowest just after each landing, highest in flight.
    pose.SetHipsOffset(Vector3(0, -0.03f - 0.03f * std::cos(2.0f * angle - 0.6f), 0));
}

// The right arm straight forward at shoulder height; the spine turns the right shoulder a little
// forward, and the arm turns back by as much, so the pistol points straight ahead.
void Aim(float phase, ClipPose& pose)
{
    float sway = std::sin(Tau * phase);
    pose.Set(J::Spine, 2.0f, -8.0f, 0);
    pose.Set(J::UpperArmR, -88.0f + 0.6f * sway, 8.0f, -2.0f);
    pose.Set(J::LowerArmR, -4.0f, 0, 0);
}

// Cheering: arms up in a V with a wave, a hop on the first half and a crouch at the landing.
void Win(float phase, ClipPose& pose)
{
    float wave = std::sin(Tau * phase);
    float hop = std::max(0.0f, wave);
    float crouch = std::max(0.0f, -wave);
    float flutter = 8.0f * std::sin(2.0f * Tau * phase);
    pose.Set(J::UpperArmL, -160.0f + 8.0f * crouch, 0, -25.0f - flutter);
    pose.Set(J::UpperArmR, -160.0f + 8.0f * crouch, 0, 25.0f + flutter);
    pose.Set(J::LowerArmL, -15.0f, 0, 0);
    pose.Set(J::LowerArmR, -15.0f, 0, 0);
    pose.Set(J::Spine, -6.0f + 4.0f * crouch, 0, 0);
    pose.Set(J::Head, -12.0f, 0, 0);
    pose.Set(J::UpperLegL, -25.0f * crouch - 6.0f * hop, 0, -3.0f);
    pose.Set(J::UpperLegR, -25.0f * crouch - 6.0f * hop, 0, 3.0f);
    pose.Set(J::LowerLegL, 45.0f * crouch + 12.0f * hop, 0, 0);
    pose.Set(J::LowerLegR, 45.0f * crouch + 12.0f * hop, 0, 0);
    pose.Set(J::Hips, 0, 0, 0);
    pose.SetHipsOffset(Vector3(0, 0.14f * hop - 0.08f * crouch, 0));
}

// Where the fall ends: on the back, hips on the ground, limbs loose.
void LyingPose(ClipPose& pose)
{
    pose.Set(J::Hips, -90.0f, 0, 0);
    pose.Set(J::Spine, 0, 0, 2.0f);
    pose.Set(J::Head, -8.0f, 15.0f, 0);
    pose.Set(J::UpperArmL, -10.0f, 0, -35.0f);
    pose.Set(J::UpperArmR, -10.0f, 0, 35.0f);
    pose.Set(J::LowerArmL, -20.0f, 0, 0);
    pose.Set(J::LowerArmR, -20.0f, 0, 0);
    pose.Set(J::UpperLegL, 0, 0, -6.0f);
    pose.Set(J::UpperLegR, 0, 0, 6.0f);
    pose.Set(J::LowerLegL, 5.0f, 0, 0);
    pose.Set(J::LowerLegR, 5.0f, 0, 0);
    // About the half thickness of the body stays between the hips and the ground.
    pose.SetHipsOffset(Vector3(0, -0.88f, -0.45f));
}

// Thrown backwards: a jolt, a fall that speeds up, a small bounce, then the lying pose.
void ClashFall(float phase, ClipPose& pose)
{
    ClipPose lying;
    LyingPose(lying);
    float jolt = Bump(0.0f, 0.25f, phase);
    float drop = Saturate((phase - 0.08f) / 0.62f);
    float fall = drop * drop;                       // accelerates until the impact at 0.7
    float relax = SmoothStep(0.55f, 1.0f, phase);   // limbs settle into the lying pose
    float bounce = 0.05f * Bump(0.7f, 0.9f, phase); // the hips come up a little after impact
    float reach = Bump(0.05f, 0.75f, phase);        // arms fling forward while falling
    float tuck = Bump(0.1f, 0.85f, phase);          // knees fold and straighten again

    // The hips sink as the legs tip over, as they would pivoting about planted feet, so the
    // feet stay near the ground while the body falls.
    Vector3 hips = lying.hipsOffset;
    float sink = 1.0f - std::cos(0.5f * Math::Pi * fall);
    pose.Set(J::Hips, -90.0f * fall, 0, 0);
    pose.SetHipsOffset(Vector3(0, hips.y * sink + bounce, hips.z * fall));
    pose.Set(J::Spine, -15.0f * jolt, 0, lying.rotation[int(J::Spine)].z * relax);
    Vector3 head = lying.rotation[int(J::Head)];
    pose.Set(J::Head, -25.0f * jolt + head.x * relax, head.y * relax, 0);
    for (J upper : {J::UpperArmL, J::UpperArmR})
    {
        Vector3 end = lying.rotation[int(upper)];
        pose.Set(upper, -70.0f * reach * (1.0f - relax) + end.x * relax, 0, end.z * relax);
    }
    for (J lower : {J::LowerArmL, J::LowerArmR})
        pose.Set(lower, -30.0f * reach * (1.0f - relax) + lying.rotation[int(lower)].x * relax, 0, 0);
    for (J upper : {J::UpperLegL, J::UpperLegR})
        pose.Set(upper, -25.0f * tuck, 0, lying.rotation[int(upper)].z * relax);
    for (J lower : {J::LowerLegL, J::LowerLegR})
        pose.Set(lower, 40.0f * tuck + lying.rotation[int(lower)].x * relax, 0, 0);
}

void Lying(float, ClipPose& pose)
{
    LyingPose(pose);
}
} // namespace

std::vector<std::pair<std::string, AnimationClip>> BuiltinClips()
{
    return {
        {"Idle", {3.0f, true, Idle}},
        {"Run", {0.7f, true, Run}},
        {"Aim", {1.0f, true, Aim}},
        {"Win", {0.8f, true, Win}},
        {"ClashFall", {1.0f, false, ClashFall}},
        {"Lying", {1.0f, true, Lying}},
    };
}
} // namespace Engine::detail
