// The spline follower's per-frame motion.
#include "engine/spline/SplineFollower.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Time.h"

namespace Engine
{
namespace
{
double ClampPercent(double percent)
{
    if (!(percent > 0.0)) // also catches NaN
        return 0.0;
    return percent > 1.0 ? 1.0 : percent;
}
} // namespace

void SplineFollower::OnCreate()
{
    startPosition_ = ClampPercent(startPosition_);
    percent_ = startPosition_;
}

void SplineFollower::SetStartPosition(double percent)
{
    if (!(percent >= 0.0 && percent <= 1.0))
        Debug::LogWarning("The start position of the spline follower on " + Owner().Name() +
                          " is outside 0..1 and is clamped.");
    startPosition_ = ClampPercent(percent);
    percent_ = startPosition_;
    if (const SplinePath* path = spline_.Get())
        ApplyMotion(*path);
}

void SplineFollower::OnFrame()
{
    if (!follow_)
        return;
    const SplinePath* path = spline_.Get();
    if (!path)
    {
        if (!warnedNoPath_)
            Debug::LogWarning("The spline follower on " + Owner().Name() + " has no spline path to follow.");
        warnedNoPath_ = true;
        return;
    }
    warnedNoPath_ = false;
    percent_ = path->Travel(percent_, followSpeed_ * Time::DeltaTime());
    ApplyMotion(*path);
}

void SplineFollower::ApplyMotion(const SplinePath& path)
{
    SplineSample sample = path.Evaluate(percent_);
    Vector3 position = sample.position + sample.right * motionOffset_.x + sample.up * motionOffset_.y;
    Quaternion rotation = sample.rotation * Math::Euler(motionRotationOffset_);
    MoveObject(position, rotation);
    afterMotionCallback.Raise();
}

void SplineFollower::MoveObject(Vector3 position, Quaternion rotation)
{
    // The transform takes the pose at once, so this frame renders it and later hooks read it.
    GetTransform().SetPositionAndRotation(position, rotation);
    // A rigid body is also sent there for the next physics step, which sweeps it along and
    // finds its contacts at the new pose. The follower owns the pose of a dynamic body too: its
    // velocity is cleared, so that gravity or a push does not build up between frames and carry
    // it away from the path during the steps.
    if (Rigidbody* body = GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled())
    {
        body->MovePosition(position);
        body->MoveRotation(rotation);
        if (!body->IsKinematic())
        {
            body->SetVelocity(Vector3(0));
            body->SetAngularVelocity(Vector3(0));
        }
    }
}
} // namespace Engine
