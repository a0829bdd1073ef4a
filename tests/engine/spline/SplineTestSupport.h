// Shared fixtures of the spline tests: a world with a road path and vector comparisons.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePath.h"

namespace SplineTest
{
inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation, whatever the sign of the quaternion.
inline void ExpectSameRotation(Engine::Quaternion actual, Engine::Quaternion expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance);
}

// An S-shaped road with uneven spacing, in the ground plane.
inline std::vector<Engine::Vector3> CurvedRoad()
{
    return {{0, 0, 0}, {0, 0, 20}, {10, 0, 45}, {25, 0, 55}, {30, 0, 90}, {20, 0, 130}};
}

// Counts the messages of one log type while it lives.
class LogCounter
{
public:
    explicit LogCounter(Engine::LogType type)
    {
        key_ = Engine::Debug::AddListener(
            [this, type](const std::string& message, const std::string&, Engine::LogType logged)
            {
                if (logged == type)
                    messages.push_back(message);
            });
    }
    ~LogCounter() { Engine::Debug::RemoveListener(key_); }
    LogCounter(const LogCounter&) = delete;
    LogCounter& operator=(const LogCounter&) = delete;

    std::vector<std::string> messages;

private:
    int key_ = 0;
};
} // namespace SplineTest
