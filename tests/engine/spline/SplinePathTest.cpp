// Contract of SplinePath: length, arc-length percents, samples through the control points.
#include <gtest/gtest.h>

#include <cmath>

#include "SplineTestSupport.h"

using namespace Engine;
using namespace SplineTest;

namespace
{
class SplinePathTest : public testing::Test
{
protected:
    SplinePath* MakePath(std::vector<Vector3> points, Transform* parent = nullptr)
    {
        SceneObject* object = world.CreateObject("Road", parent);
        auto* path = object->AddComponent<SplinePath>();
        path->SetPoints(std::move(points));
        return path;
    }

    // Length of the polyline through `count` + 1 evenly spaced percents.
    static double PolylineLength(const SplinePath& path, int count)
    {
        double length = 0.0;
        Vector3 previous = path.Evaluate(0.0).position;
        for (int i = 1; i <= count; ++i)
        {
            Vector3 next = path.Evaluate(static_cast<double>(i) / count).position;
            length += glm::length(next - previous);
            previous = next;
        }
        return length;
    }

    World world;
};
} // namespace

TEST_F(SplinePathTest, StraightPathMeasuresItsLengthInWorldSpace)
{
    struct Case
    {
        const char* name;
        std::vector<Vector3> points;
        Vector3 position, euler, parentScale;
        float expected;
    };
    const Case cases[] = {
        {"two points", {{0, 0, 0}, {0, 0, 120}}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 120},
        {"uneven spacing", {{0, 0, 0}, {0, 0, 5}, {0, 0, 80}, {0, 0, 120}}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 120},
        {"moved and turned", {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}}, {5, 2, -7}, {10, 70, 0}, {1, 1, 1}, 120},
        {"under a scaled parent", {{0, 0, 0}, {0, 0, 60}}, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneObject* parent = world.CreateObject("Parent");
        parent->GetTransform().SetLocalScale(c.parentScale);
        SplinePath* path = MakePath(c.points, &parent->GetTransform());
        path->GetTransform().SetLocalPosition(c.position);
        path->GetTransform().SetLocalEulerAngles(c.euler);
        EXPECT_NEAR(path->Length(), c.expected, c.expected * 0.001f);
        EXPECT_NEAR(path->Length(0.25, 0.75), c.expected * 0.5f, c.expected * 0.001f);
        EXPECT_NEAR(path->Length(0.75, 0.25), c.expected * 0.5f, c.expected * 0.001f);
    }
}

TEST_F(SplinePathTest, CurvedPathMatchesADensePolylineAndPercentIsArcLength)
{
    SplinePath* path = MakePath(CurvedRoad());
    double length = path->Length();
    EXPECT_NEAR(length, PolylineLength(*path, 20000), length * 0.001);
    EXPECT_GT(length, 140.0); // longer than the straight line from start to end

    // Equal steps of percent are equal steps of distance along the curve.
    const int steps = 200;
    for (int i = 0; i < steps; ++i)
    {
        Vector3 from = path->Evaluate(static_cast<double>(i) / steps).position;
        Vector3 to = path->Evaluate(static_cast<double>(i + 1) / steps).position;
        ASSERT_NEAR(glm::length(to - from), length / steps, length / steps * 0.01) << "step " << i;
    }
}

TEST_F(SplinePathTest, QuarterCircleThroughPointsOnTheCircleIsNearlyCircular)
{
    const float radius = 50.0f;
    std::vector<Vector3> points;
    for (int i = 0; i <= 6; ++i)
    {
        float angle = Math::Pi * 0.5f * static_cast<float>(i) / 6.0f;
        points.push_back({radius * (1.0f - std::cos(angle)), 0, radius * std::sin(angle)});
    }
    SplinePath* path = MakePath(points);
    EXPECT_NEAR(path->Length(), Math::Pi * 0.5f * radius, Math::Pi * 0.5f * radius * 0.005f);
    // Close to the circle inside; the end segments, continued by mirrored phantoms, lean a little
    // straighter.
    auto radiusAt = [&](double percent)
    { return glm::length(path->Evaluate(percent).position - Vector3(radius, 0, 0)); };
    for (double percent : {0.3, 0.5, 0.7})
        EXPECT_NEAR(radiusAt(percent), radius, radius * 0.002f);
    for (double percent : {0.05, 0.95})
        EXPECT_NEAR(radiusAt(percent), radius, radius * 0.006f);
}

TEST_F(SplinePathTest, EvaluatePassesThroughTheControlPointsWithAUnitTangentAndWorldUp)
{
    SceneObject* parent = world.CreateObject("Level");
    parent->GetTransform().SetPosition({3, 1, 4});
    parent->GetTransform().SetEulerAngles({0, 30, 0});
    SplinePath* path = MakePath(CurvedRoad(), &parent->GetTransform());
    const std::vector<Vector3>& points = path->Points();

    double previous = -1.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        SCOPED_TRACE(i);
        double percent = path->PercentOfPoint(i);
        EXPECT_GT(percent, previous);
        previous = percent;
        SplineSample sample = path->Evaluate(percent);
        ExpectNear(sample.position, path->GetTransform().TransformPoint(points[i]), 1e-3f);
        EXPECT_DOUBLE_EQ(sample.percent, percent);
    }
    EXPECT_DOUBLE_EQ(path->PercentOfPoint(0), 0.0);
    EXPECT_DOUBLE_EQ(path->PercentOfPoint(points.size() - 1), 1.0);

    for (double percent : {0.0, 0.2, 0.5, 0.8, 1.0})
    {
        SCOPED_TRACE(percent);
        SplineSample sample = path->Evaluate(percent);
        EXPECT_NEAR(glm::length(sample.forward), 1.0f, 1e-5f);
        // The tangent points where the curve goes next.
        double ahead = std::min(percent + 0.001, 1.0), behind = ahead - 0.002;
        Vector3 chord = path->Evaluate(ahead).position - path->Evaluate(behind).position;
        EXPECT_GT(glm::dot(glm::normalize(chord), sample.forward), 0.999f);
        // A flat road keeps world up; right completes the left-handed frame.
        ExpectNear(sample.up, Math::Up, 1e-4f);
        ExpectNear(sample.right, glm::cross(sample.up, sample.forward), 1e-4f);
        ExpectNear(sample.rotation * Math::Forward, sample.forward, 1e-4f);
    }
}

TEST_F(SplinePathTest, TravelAndDistanceAtRoundTripAndClampAtTheEnds)
{
    SplinePath* path = MakePath(CurvedRoad());
    float length = path->Length();
    struct Case
    {
        double from;
        float distance;
        double expected; // percent
    };
    const Case cases[] = {
        {0.0, 0.0f, 0.0},
        {0.0, length * 0.25f, 0.25},
        {0.25, length * 0.5f, 0.75},
        {0.75, -length * 0.5f, 0.25},
        {0.9, length, 1.0},         // past the end
        {0.1, -length, 0.0},        // before the start
        {-0.5, length * 0.1f, 0.1}, // a start outside 0..1 is clamped first
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.distance);
        double reached = path->Travel(c.from, c.distance);
        EXPECT_NEAR(reached, c.expected, 1e-6);
        EXPECT_NEAR(path->PercentAt(path->DistanceAt(reached)), reached, 1e-6);
    }
    EXPECT_NEAR(path->DistanceAt(0.4), length * 0.4f, 1e-3f);
    EXPECT_DOUBLE_EQ(path->DistanceAt(std::nan("")), 0.0);
}

TEST_F(SplinePathTest, RebuildsWhenItsPointsOrItsTransformChange)
{
    SceneObject* parent = world.CreateObject("Level");
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 50}}, &parent->GetTransform());
    EXPECT_NEAR(path->Length(), 50.0f, 0.05f);

    path->SetPoints({{0, 0, 0}, {0, 0, 50}, {0, 0, 80}});
    EXPECT_NEAR(path->Length(), 80.0f, 0.08f);

    parent->GetTransform().SetPosition({10, 0, 0});
    ExpectNear(path->Evaluate(1.0).position, {10, 0, 80}, 1e-3f);
    parent->GetTransform().SetLocalScale({1, 1, 0.5f});
    EXPECT_NEAR(path->Length(), 40.0f, 0.04f);
}

TEST_F(SplinePathTest, APathWithoutTwoDistinctPointsHasNoLengthAndSaysSo)
{
    LogCounter warnings(LogType::Warning);
    SplinePath* lone = MakePath({{1, 2, 3}, {1, 2, 3}});
    lone->GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(lone->Length(), 0.0f);
    ExpectNear(lone->Evaluate(0.7).position, {11, 2, 3}, 1e-5f);
    EXPECT_EQ(lone->Travel(0.3, 5.0f), 0.3);
    ASSERT_EQ(warnings.messages.size(), 1u); // once, not at every query
    EXPECT_NE(warnings.messages[0].find("Road"), std::string::npos);

    // A repeated point inside a path is skipped; the rest is unaffected.
    SplinePath* repeated = MakePath({{0, 0, 0}, {0, 0, 60}, {0, 0, 60}, {0, 0, 120}});
    EXPECT_NEAR(repeated->Length(), 120.0f, 0.12f);
    EXPECT_NEAR(repeated->PercentOfPoint(2), 0.5, 1e-4);
}
