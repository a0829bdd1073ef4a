#include "engine/base/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Math
{
Quaternion AngleAxis(float degrees, Vector3 axis)
{
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion Euler(Vector3 degrees)
{
    // Applied about Z first, then X, then Y: the later rotation multiplies from the left. The
    // axes are unit already, so they are not normalised again (which would leave them as they are).
    return glm::angleAxis(glm::radians(degrees.y), Up) * glm::angleAxis(glm::radians(degrees.x), Right) *
           glm::angleAxis(glm::radians(degrees.z), Forward);
}

float Repeat360(float degrees)
{
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    if (wrapped >= 360.0f)
        wrapped = 0.0f;
    return wrapped;
}

Vector3 EulerAngles(const Quaternion& rotation)
{
    // Decompose R = Ry * Rx * Rz. With m = R as a matrix (column-major in glm, m[col][row]):
    //   m[2][1] = -sin(x), m[2][0] = cos(x) sin(y), m[2][2] = cos(x) cos(y),
    //   m[0][1] = cos(x) sin(z), m[1][1] = cos(x) cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::abs(sinX) < 0.9999f)
    {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Gimbal lock: fold the whole turn about the vertical into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vector3(Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z)));
}

Quaternion LookRotation(Vector3 forward, Vector3 up)
{
    if (glm::dot(forward, forward) < 1e-12f)
        return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f)
    {
        // Forward is parallel to up: pick any right axis perpendicular to forward.
        r = glm::cross(std::abs(f.x) < 0.9f ? Right : Forward, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(basis));
}

float Clamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float from, float to, float t)
{
    return from + (to - from) * Clamp01(t);
}

float DeltaAngle(float from, float to)
{
    float delta = Repeat360(to - from);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

Matrix4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale)
{
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}
} // namespace Engine::Math
