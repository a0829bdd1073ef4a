// The road strip built along a spline path.
#include "engine/render/RoadMesh.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePath.h"

namespace
{
using Engine::Vector3;

class RoadMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        object = world.CreateObject("Road");
        path = object->AddComponent<Engine::SplinePath>();
        road = object->AddComponent<Engine::RoadMesh>();
        road->style.thickness = 0; // the surface only, unless a test asks for the sides
    }

    // The top faces: the vertices whose normal is the surface's.
    static std::vector<Engine::MeshVertex> Surface(const Engine::MeshData& mesh)
    {
        std::vector<Engine::MeshVertex> top;
        for (const auto& vertex : mesh.vertices)
            if (vertex.normal.y > 0.99f)
                top.push_back(vertex);
        return top;
    }

    Engine::World world;
    Engine::SceneObject* object = nullptr;
    Engine::SplinePath* path = nullptr;
    Engine::RoadMesh* road = nullptr;
};

TEST_F(RoadMeshTest, StraightRoadCoversItsWidthAndLength)
{
    path->SetPoints({{0, 0, 0}, {0, 0, 40}});
    road->style.width = 6;
    const Engine::MeshData& mesh = road->Mesh();
    ASSERT_FALSE(mesh.indices.empty());
    Vector3 low(1e9f), high(-1e9f);
    for (const auto& vertex : Surface(mesh))
    {
        low = glm::min(low, vertex.position);
        high = glm::max(high, vertex.position);
    }
    EXPECT_NEAR(low.x, -3, 1e-4f);
    EXPECT_NEAR(high.x, 3, 1e-4f);
    EXPECT_NEAR(low.z, 0, 1e-3f);
    EXPECT_NEAR(high.z, 40, 1e-3f);
    EXPECT_NEAR(high.y, 0, 1e-5f);

    // Every triangle faces up (the side the camera sees).
    for (size_t i = 0; i < mesh.indices.size(); i += 3)
    {
        Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                c = mesh.vertices[mesh.indices[i + 2]].position;
        ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }

    // Solid edge lines, and lane lines that are dashed: the lane colour shows on some pieces
    // of a lane line and the surface on the others.
    std::set<std::tuple<float, float, float>> colours;
    size_t laneDashes = 0, laneGaps = 0;
    const std::vector<Engine::MeshVertex> top = Surface(mesh);
    for (size_t quad = 0; quad + 3 < top.size(); quad += 4)
    {
        colours.insert({top[quad].color.r, top[quad].color.g, top[quad].color.b});
        float middle =
            (top[quad].position.x + top[quad + 1].position.x + top[quad + 2].position.x + top[quad + 3].position.x) / 4;
        if (std::abs(middle + 1) < 0.05f) // on the left lane line (3 lanes of 2)
            (top[quad].color == road->style.laneColor ? laneDashes : laneGaps)++;
    }
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_GT(laneDashes, 0u);
    EXPECT_GT(laneGaps, 0u);
}

TEST_F(RoadMeshTest, CurvedRoadStaysWithinItsWidthOfThePath)
{
    path->SetPoints({{0, 0, 0}, {0, 0, 20}, {15, 0, 40}, {15, 0, 60}});
    road->style.width = 4;
    road->style.segmentLength = 0.25f;
    const Engine::MeshData& mesh = road->Mesh();
    // Pieces as short as asked for: a smooth curve.
    EXPECT_GE(mesh.vertices.size() / 4, static_cast<size_t>(path->Length() / 0.25f));

    std::vector<Vector3> centre;
    for (int i = 0; i <= 2000; ++i)
        centre.push_back(path->Evaluate(i / 2000.0).position);
    float farthest = 0;
    for (const auto& vertex : Surface(mesh))
    {
        float nearest = 1e9f;
        for (const Vector3& point : centre)
            nearest = std::min(nearest, glm::distance(point, vertex.position));
        farthest = std::max(farthest, nearest);
    }
    EXPECT_NEAR(farthest, 2.0f, 0.02f);
}

TEST_F(RoadMeshTest, RebuildsOnlyWhenThePathOrStyleChanges)
{
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    road->Mesh();
    uint64_t built = road->Revision();
    road->Mesh();
    EXPECT_EQ(road->Revision(), built);

    path->SetPoints({{0, 0, 0}, {0, 0, 20}});
    EXPECT_NEAR(Surface(road->Mesh()).back().position.z, 20, 1e-3f);
    EXPECT_EQ(road->Revision(), built + 1);

    object->GetTransform().SetPosition(Vector3(5, 0, 0));
    road->Mesh();
    EXPECT_EQ(road->Revision(), built + 2);

    road->style.width = 8;
    road->Mesh();
    EXPECT_EQ(road->Revision(), built + 3);

    // A path of no length gives no strip (the path itself warns about it).
    path->SetPoints({{1, 1, 1}});
    Engine::Debug::SetConsoleOutput(false);
    EXPECT_TRUE(road->Mesh().indices.empty());
    Engine::Debug::SetConsoleOutput(true);
}

TEST_F(RoadMeshTest, SidesHangDownFromTheEdges)
{
    path->SetPoints({{0, 0, 0}, {0, 0, 10}});
    road->style.thickness = 0.5f;
    float lowest = 0;
    for (const auto& vertex : road->Mesh().vertices)
        lowest = std::min(lowest, vertex.position.y);
    EXPECT_NEAR(lowest, -0.5f, 1e-4f);
}
} // namespace
