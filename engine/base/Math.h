// Vector and rotation math of the engine's space.
//
// The space is left-handed with Y up, +Z forward and +X right; units are world units. Euler
// angles are degrees applied about the world axes Z, then X, then Y, and read back each in
// [0, 360). A positive turn about +Y takes +Z towards +X.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine
{
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;

namespace Math
{
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Right{1, 0, 0};

inline Quaternion Identity()
{
    return Quaternion(1, 0, 0, 0);
}

// The rotation with Euler angles `degrees`: about Z, then X, then Y (world axes).
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z)
{
    return Euler(Vector3(x, y, z));
}

// The Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(const Quaternion& rotation);

// The rotation whose forward axis points along `forward` and whose up axis is as close to `up`
// as possible. A zero forward gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = Up);

// Rotation by `degrees` about `axis`.
Quaternion AngleAxis(float degrees, Vector3 axis);

float Clamp(float value, float min, float max);
float Clamp01(float value);
float Lerp(float from, float to, float t);
// Wraps an angle in degrees into [0, 360).
float Repeat360(float degrees);
// The signed smallest difference `to - from` of two angles, in (-180, 180].
float DeltaAngle(float from, float to);

// Translation, rotation and scale as one matrix.
Matrix4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
} // namespace Math
} // namespace Engine
