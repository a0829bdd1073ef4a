// Merging still meshes by cell and material, and taking out the ones that change.
#include "engine/render/MergedScenery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/ProceduralMesh.h"
#include "engine/scene/SceneObject.h"

namespace Engine
{
namespace
{
// What a piece is made for: a cell and a material, or a member too large for any cell alone.
struct PieceKey
{
    int64_t cellX, cellZ;
    size_t alone; // 0, or the member's index + 1
    Color emission;
    bool castShadows;

    auto Tied() const
    {
        return std::make_tuple(cellX, cellZ, alone, emission.r, emission.g, emission.b, emission.a, castShadows);
    }
    bool operator<(const PieceKey& other) const { return Tied() < other.Tied(); }
};

std::pair<int64_t, int64_t> CellOf(Vector3 at)
{
    return {static_cast<int64_t>(std::floor(at.x / MergedScenery::CellSize)),
            static_cast<int64_t>(std::floor(at.z / MergedScenery::CellSize))};
}

bool NothingMoves(const SceneObject& object)
{
    for (const SceneObject* walk = &object; walk; walk = walk->Parent())
        for (const auto& component : walk->Components())
            if (component->MovesObject())
                return false;
    return true;
}

// How far the unit mesh reaches from its object's origin once placed, roughly (the largest
// axis of the placement times the mesh's reach).
float Reach(const MeshData& mesh, const Matrix4& model)
{
    float scale =
        std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
    float reach = 0;
    for (const MeshVertex& vertex : mesh.vertices)
        reach = std::max(reach, glm::length(vertex.position));
    return reach * scale;
}

// Adds `shape` placed by `model` and coloured by `color` to `into`, as the renderer draws it
// alone: the normal matrix is not normalised here, the shader does that per pixel.
void AppendPlaced(MeshData& into, const MeshData& shape, const Matrix4& model, const Color& color)
{
    glm::mat3 linear(model);
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    bool mirrored = glm::determinant(linear) < 0;
    auto first = static_cast<uint32_t>(into.vertices.size());
    for (const MeshVertex& vertex : shape.vertices)
        into.vertices.push_back(MeshVertex{Vector3(model * Vector4(vertex.position, 1.0f)),
                                           normalMatrix * vertex.normal, color * vertex.color});
    // A mirroring placement turns the winding round; the merged mesh keeps the usual one.
    for (size_t i = 0; i + 2 < shape.indices.size(); i += 3)
    {
        uint32_t a = shape.indices[i], b = shape.indices[i + 1], c = shape.indices[i + 2];
        if (mirrored)
            std::swap(b, c);
        into.indices.insert(into.indices.end(), {first + a, first + b, first + c});
    }
}
} // namespace

const MergedScenery::ShapeMeshes& MergedScenery::FineShapes()
{
    static const std::array<MeshData, 5> meshes{ProceduralMesh::Box(), ProceduralMesh::Sphere(),
                                                ProceduralMesh::Capsule(), ProceduralMesh::Cylinder(),
                                                ProceduralMesh::Plane()};
    static const ShapeMeshes shapes{&meshes[0], &meshes[1], &meshes[2], &meshes[3], &meshes[4]};
    return shapes;
}

const MergedScenery::ShapeMeshes& MergedScenery::CoarseShapes()
{
    // Half the segments around: a sphere of radius r departs from the fine one by under 2 % of r,
    // a fraction of a pixel or of a shadow texel where the renderer uses them.
    static const std::array<MeshData, 3> meshes{ProceduralMesh::Sphere(16, 8), ProceduralMesh::Capsule(16, 4),
                                                ProceduralMesh::Cylinder(16)};
    const ShapeMeshes& fine = FineShapes();
    static const ShapeMeshes shapes{fine[0], &meshes[0], &meshes[1], &meshes[2], fine[4]};
    return shapes;
}

std::vector<MeshData> SplitIntoStretches(const MeshData& mesh)
{
    std::map<std::pair<int64_t, int64_t>, size_t> pieceOf;
    std::vector<MeshData> pieces;
    // Per vertex of `mesh`: the piece it went to last, and its index there.
    std::vector<size_t> lastPiece(mesh.vertices.size(), SIZE_MAX);
    std::vector<uint32_t> indexThere(mesh.vertices.size(), 0);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        Vector3 centre = (mesh.vertices[mesh.indices[i]].position + mesh.vertices[mesh.indices[i + 1]].position +
                          mesh.vertices[mesh.indices[i + 2]].position) /
                         3.0f;
        auto [at, made] = pieceOf.try_emplace(CellOf(centre), pieces.size());
        if (made)
            pieces.emplace_back();
        MeshData& piece = pieces[at->second];
        for (size_t corner = 0; corner < 3; ++corner)
        {
            uint32_t vertex = mesh.indices[i + corner];
            if (lastPiece[vertex] != at->second)
            {
                lastPiece[vertex] = at->second;
                indexThere[vertex] = static_cast<uint32_t>(piece.vertices.size());
                piece.vertices.push_back(mesh.vertices[vertex]);
            }
            piece.indices.push_back(indexThere[vertex]);
        }
    }
    return pieces;
}

bool MergedScenery::CanMerge(const MeshRenderer& renderer)
{
    return renderer.IsActiveAndEnabled() && !renderer.IsDestroyRequested() && renderer.mesh != MeshKind::Road &&
           static_cast<size_t>(renderer.mesh) < std::tuple_size_v<ShapeMeshes> && renderer.color.a >= 0.999f &&
           NothingMoves(renderer.Owner());
}

void MergedScenery::Build(SceneObject& root)
{
    members_.clear();
    memberOf_.clear();
    pieces_.clear();
    Gather(root);

    std::map<PieceKey, size_t> pieceOf;
    for (size_t i = 0; i < members_.size(); ++i)
    {
        Member& member = members_[i];
        const MeshData& mesh = *FineShapes()[static_cast<size_t>(member.mesh)];
        auto [cellX, cellZ] = CellOf(Vector3(member.model[3]));
        bool large = Reach(mesh, member.model) > CellSize;
        PieceKey key{cellX, cellZ, large ? i + 1 : 0, member.emission, member.castShadows};
        auto [place, made] = pieceOf.try_emplace(key, pieces_.size());
        if (made)
        {
            SceneryPiece& piece = pieces_.emplace_back();
            piece.emission = member.emission;
            piece.castShadows = member.castShadows;
        }
        member.piece = place->second;
        pieces_[member.piece].members.push_back(i);
    }
    unmade_ = 0;
    if (piecesPerFrame_ == 0)
        for (; unmade_ < pieces_.size(); ++unmade_)
            MakePiece(pieces_[unmade_]);
    memberCount_ = members_.size();
}

void MergedScenery::BeginFrame()
{
    for (size_t made = 0; made < piecesPerFrame_ && unmade_ < pieces_.size(); ++made, ++unmade_)
        MakePiece(pieces_[unmade_]);
}

void MergedScenery::Gather(SceneObject& object)
{
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components())
    {
        auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
        if (!renderer || !CanMerge(*renderer))
            continue;
        Member member;
        member.renderer = renderer;
        member.mesh = renderer->mesh;
        member.model = renderer->ModelMatrix();
        member.color = renderer->color;
        member.emission = renderer->emission;
        member.castShadows = renderer->castShadows;
        // A placement squashed flat draws nothing either way.
        if (std::abs(glm::determinant(glm::mat3(member.model))) < 1e-12f)
            continue;
        memberOf_[renderer] = members_.size();
        members_.push_back(member);
    }
    for (const auto& child : object.Children())
        Gather(*child);
}

bool MergedScenery::Covers(const MeshRenderer& renderer, const Matrix4& model)
{
    auto found = memberOf_.find(&renderer);
    if (found == memberOf_.end())
        return false;
    Member& member = members_[found->second];
    if (member.gone || member.renderer.Get() != &renderer)
        return false; // a new renderer where a merged one was
    if (member.mesh != renderer.mesh || member.model != model || member.color != renderer.color ||
        member.emission != renderer.emission || member.castShadows != renderer.castShadows)
    {
        Leave(member);
        return false;
    }
    member.met = true;
    return pieces_[member.piece].made;
}

void MergedScenery::EndFrame()
{
    for (Member& member : members_)
    {
        if (!member.gone && !member.met)
            Leave(member);
        member.met = false;
    }
    for (SceneryPiece& piece : pieces_)
        if (piece.stale && piece.made)
            MakePiece(piece);
}

void MergedScenery::DropMeshes()
{
    for (SceneryPiece& piece : pieces_)
    {
        piece.mesh = MeshData{};
        piece.coarse = MeshData{};
    }
}

void MergedScenery::Leave(Member& member)
{
    member.gone = true;
    pieces_[member.piece].stale = true;
    --memberCount_;
}

void MergedScenery::MakePiece(SceneryPiece& piece)
{
    piece.mesh.Clear();
    piece.coarse.Clear();
    piece.memberReach = 0;
    piece.stale = false;
    piece.made = true;
    ++piece.revision;
    for (size_t index : piece.members)
    {
        const Member& member = members_[index];
        if (member.gone)
            continue;
        auto kind = static_cast<size_t>(member.mesh);
        AppendPlaced(piece.mesh, *FineShapes()[kind], member.model, member.color);
        AppendPlaced(piece.coarse, *CoarseShapes()[kind], member.model, member.color);
        piece.memberReach = std::max(piece.memberReach, Reach(*FineShapes()[kind], member.model));
    }
    Vector3 low(0.0f), high(0.0f);
    for (size_t i = 0; i < piece.mesh.vertices.size(); ++i)
    {
        const Vector3& at = piece.mesh.vertices[i].position;
        low = i == 0 ? at : glm::min(low, at);
        high = i == 0 ? at : glm::max(high, at);
    }
    piece.centre = (low + high) * 0.5f;
    piece.radius = 0;
    for (const MeshVertex& vertex : piece.mesh.vertices)
        piece.radius = std::max(piece.radius, glm::distance(vertex.position, piece.centre));
}
} // namespace Engine
