// The still meshes under one root object, merged: each stretch of the world (a square cell of
// CellSize across x and z) gets one mesh per material, in world space with the renderers'
// colours baked into its vertices, so that the renderer draws (and culls) a stretch of scenery
// with a draw call per material instead of one per tree or post.
//
// A mesh renderer is merged when it draws a built-in shape, solid, and nothing on its object or
// above it moves it (Component::MovesObject): trees, dressing, road furniture, fixed walls. The
// merge is made once, when the renderer first meets the root; a renderer met later is drawn on
// its own. A merged renderer that changes all the same (moved, recoloured, turned off, gone)
// leaves the merge, and the pieces that held it are made again without it. The pieces may be
// made a few a frame (SetPiecesPerFrame): until its piece is made, a member is drawn on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class SceneObject;

// `mesh` cut into the cells of MergedScenery::CellSize (by the centre of each triangle), each cell
// with the vertices its triangles use: a long road strip culled by stretch.
std::vector<MeshData> SplitIntoStretches(const MeshData& mesh);

// One merged mesh: the members of one material in one cell.
struct SceneryPiece
{
    MeshData mesh;         // in world space, its vertices coloured by their renderers
    MeshData coarse;       // the same of the shapes' coarse meshes (shadows, far views)
    float memberReach = 0; // of its largest member from that member's centre
    Color emission{1, 1, 1, 0};
    bool castShadows = true;
    Vector3 centre{0, 0, 0}; // a sphere around the mesh (culling)
    float radius = 0;
    uint64_t revision = 0; // grows each time the mesh is made again
    std::vector<size_t> members;
    bool stale = false; // lost a member since it was made
    bool made = false;  // its mesh made from its members (it draws them)
};

class MergedScenery
{
public:
    // Side of a cell, in world units.
    static constexpr float CellSize = 64.0f;
    // The unit meshes of the built-in shapes, by MeshKind (Box .. Plane).
    using ShapeMeshes = std::array<const MeshData*, 5>;
    // The built-in shapes as the renderer draws them: the fine meshes of MeshKind and the coarse
    // ones it uses where the difference is smaller than the pixels and the shadow map's texels.
    static const ShapeMeshes& FineShapes();
    static const ShapeMeshes& CoarseShapes();

    // Whether `renderer` can be merged (enabled on an active object, a built-in shape, solid,
    // nothing moves it).
    static bool CanMerge(const MeshRenderer& renderer);

    // How many pieces are made a frame, at most (0, the default: every piece at once, in Build).
    // Fewer spread the making of a large scene over its first frames.
    void SetPiecesPerFrame(size_t pieces) { piecesPerFrame_ = pieces; }

    // Merges every renderer under `root` (itself included) that can be merged.
    void Build(SceneObject& root);

    // ---- each frame
    // Before the renderers are gathered: makes the next pieces not yet made, as many as a frame
    // makes.
    void BeginFrame();
    // While the renderers are gathered: whether the merge draws `renderer`, found at `model` (its
    // ModelMatrix). A member that has changed leaves the merge, and false is returned.
    bool Covers(const MeshRenderer& renderer, const Matrix4& model);
    // After the gathering: members that were not met leave the merge, and every piece that lost a
    // member is made again.
    void EndFrame();

    const std::vector<SceneryPiece>& Pieces() const { return pieces_; }
    // Frees the pieces' meshes once they are on the GPU (they are made again from the members
    // when a piece changes).
    void DropMeshes();
    // Renderers the merge draws now.
    size_t MemberCount() const { return memberCount_; }

private:
    struct Member
    {
        Ref<MeshRenderer> renderer;
        MeshKind mesh = MeshKind::Box;
        Matrix4 model{1.0f};
        Color color{1, 1, 1, 1};
        Color emission{1, 1, 1, 0};
        bool castShadows = true;
        size_t piece = 0;
        bool met = false;  // this frame
        bool gone = false; // left the merge
    };

    void Gather(SceneObject& object);
    void Leave(Member& member);
    void MakePiece(SceneryPiece& piece);

    std::vector<Member> members_;
    std::unordered_map<const MeshRenderer*, size_t> memberOf_;
    std::vector<SceneryPiece> pieces_;
    size_t memberCount_ = 0;
    size_t piecesPerFrame_ = 0;
    size_t unmade_ = 0; // pieces before this one are made
};
} // namespace Engine
