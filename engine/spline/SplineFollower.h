// Moves its object along a spline path at a speed in world units per second.
#pragma once

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"
#include "engine/spline/SplinePath.h"

namespace Engine
{
// Each frame while following, the follower advances its percent by followSpeed x the scaled
// frame time along the path's arc length and applies its motion:
//     position = sample.position + sample.right * motionOffset.x + sample.up * motionOffset.y
//     rotation = sample.rotation * Euler(motionRotationOffset)
// then raises AfterMotionCallback. A follow speed of 0 still applies the motion, so offsets
// take effect while standing. At either end of the path the percent stays there (a negative
// speed runs backwards); the motion is still applied every frame.
//
// When in the frame: OnFrame, with the scaled frame time, so the motion is smooth at any frame
// rate. The transform takes the pose at once (this frame renders it, the camera and later hooks
// read it). When the object has a rigid body the
// body is also moved there with MovePosition / MoveRotation, so the next physics step sweeps it
// to the pose applied here and its contacts stay right; a dynamic body's velocity is cleared at
// each motion, as the follower, not the simulation, decides where it is.
class SplineFollower : public Component
{
public:
    static void Reflect(TypeBuilder<SplineFollower>& b)
    {
        b.Name("Engine.SplineFollower")
            .Base<Component>()
            .Field("spline", &SplineFollower::spline_)
            .Field("startPosition", &SplineFollower::startPosition_)
            .Field("followSpeed", &SplineFollower::followSpeed_)
            .Field("follow", &SplineFollower::follow_)
            .Field("motionOffset", &SplineFollower::motionOffset_)
            .Field("motionRotationOffset", &SplineFollower::motionRotationOffset_);
    }

    // Raised after each motion the follower has applied to its object.
    EventSink<> AfterMotionCallback() { return afterMotionCallback.Sink(); }
    bool MovesObject() const override { return true; }

    // ---- path
    void SetSpline(SplinePath* spline) { spline_ = spline; }
    SplinePath* Spline() const { return spline_.Get(); }
    // Sets the start percent (clamped to 0..1), puts the follower there now and applies the
    // motion (when it has a path).
    void SetStartPosition(double percent);
    double StartPosition() const { return startPosition_; }
    // Where the follower is now (0..1).
    double Percent() const { return percent_; }

    // ---- motion
    void SetFollowSpeed(float speed) { followSpeed_ = speed; }
    float FollowSpeed() const { return followSpeed_; }
    // Off holds the object where it is: no motion is applied and no event raised.
    void SetFollow(bool follow) { follow_ = follow; }
    bool Follow() const { return follow_; }
    // x along the path's right, y along its up, in world units.
    void SetMotionOffset(Vector2 offset) { motionOffset_ = offset; }
    Vector2 MotionOffset() const { return motionOffset_; }
    // Euler angles in degrees, applied after the path's orientation.
    void SetMotionRotationOffset(Vector3 degrees) { motionRotationOffset_ = degrees; }
    Vector3 MotionRotationOffset() const { return motionRotationOffset_; }

    void OnCreate() override;
    void OnFrame() override;

private:
    Event<> afterMotionCallback;

    // Puts the object at the motion of the current percent and raises the event.
    void ApplyMotion(const SplinePath& path);
    void MoveObject(Vector3 position, Quaternion rotation);

    Ref<SplinePath> spline_;
    double startPosition_ = 0.0;
    float followSpeed_ = 0.0f;
    bool follow_ = true;
    Vector2 motionOffset_{0, 0};
    Vector3 motionRotationOffset_{0, 0, 0};

    double percent_ = 0.0;
    bool warnedNoPath_ = false;
};
} // namespace Engine
