/*
 * Pins down the conventions of the engine's rotations: which way a positive turn goes, the order
 * in which Euler angles apply and the range they come back in. Most checks rotate an axis and
 * compare the result part by part. A tolerance absorbs the rounding of the trigonometry.
 */
#include <gtest/gtest.h>

#include "engine/base/Math.h"

using namespace Engine;

namespace
{
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(Math, PositiveTurnAboutYTakesForwardToRight)
{
    ExpectNear(Math::Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
}

TEST(Math, EulerRoundTripsIntoZeroTo360)
{
    struct Case
    {
        Vector3 in, out;
    };
    // Angles outside the range come back as the equal turn inside it: -10 as 350, 370 as 10.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{10, 20, 30}, {10, 20, 30}},   {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},  {{0, 370, 0}, {0, 10, 0}},      {{45, 135, 300}, {45, 135, 300}},
        {{0, 0, -180}, {0, 0, 180}}, {{80, 200, 10}, {80, 200, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Math::EulerAngles(Math::Euler(c.in)), c.out, 2e-3f);
    }
}

TEST(Math, EulerAppliesZThenXThenY)
{
    // Z first turns +X to +Y; X then turns +Y to +Z; Y then turns +Z to +X.
    ExpectNear(Math::Euler(90, 90, 90) * Vector3(1, 0, 0), Vector3(1, 0, 0));
    // The same angles applied in another order would not give this.
    ExpectNear(Math::Euler(90, 0, 0) * Vector3(0, 0, 1), Vector3(0, -1, 0));
}

TEST(Math, LookRotationKeepsWorldUp)
{
    Quaternion look = Math::LookRotation(Vector3(1, 0, 1));
    ExpectNear(look * Vector3(0, 0, 1), glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(look * Vector3(0, 1, 0), Vector3(0, 1, 0));
    ExpectNear(Math::EulerAngles(look), Vector3(0, 45, 0), 1e-3f);
    // A zero direction has no heading; the result is no turn at all.
    ExpectNear(Math::LookRotation(Vector3(0, 0, 0)) * Vector3(0, 0, 1), Vector3(0, 0, 1));
}

TEST(Math, DeltaAngleTakesTheShortWay)
{
    // 10 - 350 is -340, and a full turn more gives 20.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Math::DeltaAngle(10, 350), -20);
    // Exactly half a turn comes out positive.
    EXPECT_FLOAT_EQ(Math::DeltaAngle(0, 180), 180);
}
