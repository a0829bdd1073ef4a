// The still meshes of a root merged by stretch and material, and the ones that change taken out.
#include "engine/render/MergedScenery.h"

#include <gtest/gtest.h>

#include "engine/render/ProceduralMesh.h"
#include "engine/scene/World.h"

namespace
{
using namespace Engine;

// Says that it moves its object, as a rigid body does.
struct Mover final : Component
{
    bool MovesObject() const override { return true; }
};

class MergedSceneryTest : public ::testing::Test
{
protected:
    MeshRenderer* Box(Vector3 at, SceneObject* parent = nullptr)
    {
        SceneObject* object = world.CreateObject("Box");
        object->GetTransform().SetPosition(at);
        if (parent)
            object->GetTransform().SetParent(&parent->GetTransform());
        return object->AddComponent<MeshRenderer>();
    }

    size_t Triangles() const
    {
        size_t triangles = 0;
        for (const SceneryPiece& piece : merge.Pieces())
            triangles += piece.mesh.TriangleCount();
        return triangles;
    }

    // One frame of the renderer's gathering over every renderer under the root.
    void Frame(SceneObject& object)
    {
        for (const auto& component : object.Components())
            if (auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
                renderer && renderer->IsActiveAndEnabled())
                merge.Covers(*renderer, renderer->ModelMatrix());
        for (const auto& child : object.Children())
            Frame(*child);
    }

    World world;
    MergedScenery merge;
    const size_t boxTriangles = ProceduralMesh::Box().TriangleCount();
};

TEST_F(MergedSceneryTest, StillMeshesMergeByStretchAndMaterialAndWhatMovesStaysOut)
{
    SceneObject* root = world.CreateObject("Level");
    Box({0, 0, 1}, root)->color = Color(1, 0, 0, 1);
    Box({2, 0, 3}, root)->color = Color(0, 1, 0, 1);       // another colour, the same material
    Box({4, 0, 5}, root)->emission = Color(1, 1, 1, 0.5f); // another material
    Box({0, 0, 5 + MergedScenery::CellSize}, root);        // the next stretch
    Box({0, 0, 2}, root)->color = Color(1, 1, 1, 0.5f);    // see-through: drawn alone
    SceneObject* body = world.CreateObject("Body");
    body->AddComponent<Mover>();
    body->GetTransform().SetParent(&root->GetTransform());
    Box({1, 0, 1}, body); // moved by what it hangs from
    MeshRenderer* road = Box({0, 0, 0}, root);
    road->mesh = MeshKind::Road;

    merge.Build(*root);
    EXPECT_EQ(merge.MemberCount(), 4u);
    ASSERT_EQ(merge.Pieces().size(), 3u);
    EXPECT_EQ(Triangles(), 4 * boxTriangles);
    // The colours are baked into the vertices, placed in the world.
    const SceneryPiece& first = merge.Pieces()[0];
    ASSERT_EQ(first.mesh.TriangleCount(), 2 * boxTriangles);
    EXPECT_EQ(first.mesh.vertices.front().color, Color(1, 0, 0, 1));
    EXPECT_EQ(first.mesh.vertices.back().color, Color(0, 1, 0, 1));
    EXPECT_NEAR(first.mesh.vertices.back().position.z, 3.0f, 0.51f);
    EXPECT_EQ(first.coarse.TriangleCount(), 2 * boxTriangles); // a box has no coarser form
}

TEST_F(MergedSceneryTest, AMergedMeshThatMovesChangesOrGoesLeavesItsPiece)
{
    SceneObject* root = world.CreateObject("Level");
    MeshRenderer* moved = Box({0, 0, 1}, root);
    MeshRenderer* recoloured = Box({1, 0, 1}, root);
    MeshRenderer* turnedOff = Box({2, 0, 1}, root);
    MeshRenderer* kept = Box({3, 0, 1}, root);
    merge.Build(*root);
    ASSERT_EQ(merge.MemberCount(), 4u);
    uint64_t revision = merge.Pieces()[0].revision;

    Frame(*root);
    merge.EndFrame();
    EXPECT_EQ(merge.Pieces()[0].revision, revision) << "nothing changed, nothing is made again";

    moved->GetTransform().SetPosition({0, 1, 1});
    recoloured->color = Color(0, 0, 1, 1);
    turnedOff->SetEnabled(false);
    EXPECT_FALSE(merge.Covers(*moved, moved->ModelMatrix()));
    EXPECT_FALSE(merge.Covers(*recoloured, recoloured->ModelMatrix()));
    EXPECT_TRUE(merge.Covers(*kept, kept->ModelMatrix()));
    merge.EndFrame(); // the one turned off was not met
    EXPECT_EQ(merge.MemberCount(), 1u);
    EXPECT_GT(merge.Pieces()[0].revision, revision);
    EXPECT_EQ(Triangles(), boxTriangles);
    // Once out, it stays out: drawn alone from then on, even where it was.
    moved->GetTransform().SetPosition({0, 0, 1});
    EXPECT_FALSE(merge.Covers(*moved, moved->ModelMatrix()));
}
} // namespace

TEST_F(MergedSceneryTest, PiecesMadeAFewAFrameLeaveTheirMembersToBeDrawnAloneUntilMade)
{
    SceneObject* root = world.CreateObject("Level");
    MeshRenderer* first = Box({0, 0, 1}, root);
    MeshRenderer* second = Box({0, 0, 1 + MergedScenery::CellSize}, root);
    MeshRenderer* third = Box({0, 0, 1 + 2 * MergedScenery::CellSize}, root);
    merge.SetPiecesPerFrame(2);
    merge.Build(*root);
    ASSERT_EQ(merge.Pieces().size(), 3u);
    EXPECT_EQ(Triangles(), 0u) << "nothing is made before the first frame";

    auto covered = [this](MeshRenderer* renderer) { return merge.Covers(*renderer, renderer->ModelMatrix()); };
    merge.BeginFrame();
    EXPECT_TRUE(covered(first));
    EXPECT_TRUE(covered(second));
    EXPECT_FALSE(covered(third)) << "its piece is not made yet: drawn alone";
    merge.EndFrame();
    EXPECT_EQ(merge.MemberCount(), 3u) << "a member waiting for its piece stays in the merge";

    // A member that changes before its piece is made leaves it, and the piece is made without it.
    third->color = Color(0, 0, 1, 1);
    merge.BeginFrame();
    Frame(*root);
    EXPECT_FALSE(covered(third));
    merge.EndFrame();
    EXPECT_EQ(merge.MemberCount(), 2u);
    EXPECT_EQ(Triangles(), 2 * boxTriangles);
    EXPECT_TRUE(merge.Pieces()[2].made);
    EXPECT_EQ(merge.Pieces()[2].mesh.TriangleCount(), 0u);
}
