// Internal to engine/physics: the physics library's headers and conversions to the engine's math.
// Only the module's .cpp files include this; public headers never see the library.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "engine/base/Math.h"

namespace Engine::detail
{
inline btVector3 ToBullet(Vector3 v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const Quaternion& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBullet(Vector3 position, const Quaternion& rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 ToEngine(const btVector3& v)
{
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion ToEngine(const btQuaternion& q)
{
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
} // namespace Engine::detail
