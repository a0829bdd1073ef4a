#include "app/report/LevelFacts.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineRow.h"
#include "game/character/Character.h"
#include "game/levels/Level.h"
#include "game/levels/LevelLook.h"
#include "game/levels/LevelSetting.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"
#include "game/walls/DestructibleWall.h"

namespace Breakwall
{
namespace
{
// A serialised field of a component, read through its type's declaration (the figures the
// report needs are settings the game keeps to itself); nullptr when there is no such field.
template <class T> const T* FieldOf(const Engine::Component& component, const char* name)
{
    const Engine::TypeInfo* type = Engine::TypeRegistry::FindById(typeid(component));
    const Engine::FieldInfo* field = type ? type->FindField(name) : nullptr;
    if (!field || field->type != &Engine::TypeOf<T>())
        return nullptr;
    return static_cast<const T*>(field->address(const_cast<Engine::Component*>(&component)));
}

float Heading(Engine::Vector3 forward)
{
    return glm::degrees(std::atan2(forward.x, forward.z));
}

// The shapes a copy of the dressing draws, as seen from above: a box as its turned footprint, any
// other shape as a circle as wide as the shape across its local x.
void StudyDressing(Engine::SceneObject& copy, std::vector<DressingShape>& dressing)
{
    std::vector<Engine::MeshRenderer*> meshes;
    copy.GetComponentsInChildren(meshes);
    for (const Engine::MeshRenderer* mesh : meshes)
    {
        Engine::Matrix4 model = mesh->ModelMatrix();
        auto at = [&](float x, float y, float z) { return Engine::Vector3(model * Engine::Vector4(x, y, z, 1)); };
        DressingShape shape;
        shape.color = mesh->color;
        shape.centre = at(0, 0, 0);
        // A cylinder and a capsule are 2 high, the other shapes 1.
        bool tall = mesh->mesh == Engine::MeshKind::Cylinder || mesh->mesh == Engine::MeshKind::Capsule;
        float half = tall ? 1.0f : 0.5f;
        shape.top = std::max(at(0, half, 0).y, at(0, -half, 0).y);
        if (mesh->mesh == Engine::MeshKind::Box)
            shape.corners = {at(-0.5f, 0, -0.5f), at(0.5f, 0, -0.5f), at(0.5f, 0, 0.5f), at(-0.5f, 0, 0.5f)};
        else
            shape.radius = 0.5f * glm::length(Engine::Vector3(model[0]));
        dressing.push_back(std::move(shape));
    }
}
} // namespace

void ProjectOnRoad(const std::vector<RoadPoint>& centre, Engine::Vector3 position, float& distance, float& offset)
{
    distance = 0;
    offset = 0;
    float best = 1e30f;
    Engine::Vector2 point(position.x, position.z);
    for (size_t i = 0; i + 1 < centre.size(); ++i)
    {
        Engine::Vector2 a(centre[i].position.x, centre[i].position.z);
        Engine::Vector2 b(centre[i + 1].position.x, centre[i + 1].position.z);
        Engine::Vector2 along = b - a;
        float length2 = glm::dot(along, along);
        float t = length2 > 0 ? std::clamp(glm::dot(point - a, along) / length2, 0.0f, 1.0f) : 0.0f;
        Engine::Vector2 nearest = a + along * t;
        float away = glm::length(point - nearest);
        if (away < best)
        {
            best = away;
            distance = centre[i].distance + t * (centre[i + 1].distance - centre[i].distance);
            Engine::Vector2 right(centre[i].right.x, centre[i].right.z);
            offset = glm::dot(point - nearest, glm::normalize(right));
        }
    }
}

float LevelFacts::TightestBend() const
{
    constexpr size_t Arc = 6; // units (the centre line has a point every unit)
    float tightest = 1e30f;
    for (size_t i = 0; i + Arc < centre.size(); ++i)
    {
        float turn = std::abs(centre[i + Arc].heading - centre[i].heading);
        turn = std::min(turn, 360.0f - turn);
        if (turn > 0.01f)
            tightest = std::min(tightest, static_cast<float>(Arc) / glm::radians(turn));
    }
    return tightest;
}

int LevelFacts::WallsToShoot() const
{
    return static_cast<int>(std::count_if(walls.begin(), walls.end(), [](const WallFacts& w) { return w.spansRoad; }));
}

int LevelFacts::WallsToAvoid() const
{
    return static_cast<int>(walls.size()) - WallsToShoot();
}

LevelFacts StudyLevel(Varnello::Level& level)
{
    LevelFacts facts;
    facts.name = level.Owner().Name();
    Varnello::LevelData data = level.GetLevelData();
    Varnello::RoadData road = data.MainRoad()->Data();
    const Engine::SplinePath& path = *road.RoadSpline();
    facts.roadLength = path.Length();
    facts.roadWidth = road.Width();
    facts.start = road.StartMovementOffset();
    for (float d = 0;; d += 1.0f)
    {
        d = std::min(d, facts.roadLength);
        Engine::SplineSample sample = path.Evaluate(path.PercentAt(d));
        facts.centre.push_back({d, sample.position, sample.right, Heading(sample.forward)});
        if (d >= facts.roadLength)
            break;
    }

    float unused = 0;
    if (Varnello::Finish* finish = data.Finish())
    {
        facts.finishPosition = finish->CacheTransform().Position();
        facts.finishRotation = finish->CacheTransform().Rotation();
        ProjectOnRoad(facts.centre, facts.finishPosition, facts.finish, unused);
    }
    if (Varnello::LevelEndArea* end = data.EndArea())
    {
        facts.endAreaPosition = end->CenterInRelativeSpace();
        ProjectOnRoad(facts.centre, facts.endAreaPosition, facts.endArea, unused);
    }
    if (const Varnello::LevelLook* look = level.Owner().GetComponent<Varnello::LevelLook>(); look && look->Setting())
        facts.ground = look->Setting()->groundColor;
    std::vector<Engine::SplineRow*> rows;
    level.Owner().GetComponentsInChildren(rows);
    for (Engine::SplineRow* row : rows)
        for (const Engine::Ref<Engine::SceneObject>& copy : row->Copies())
            if (copy)
                StudyDressing(*copy, facts.dressing);
    std::stable_sort(facts.dressing.begin(), facts.dressing.end(),
                     [](const DressingShape& a, const DressingShape& b) { return a.top < b.top; });

    float half = facts.roadWidth * 0.5f;
    for (const Engine::Ref<Varnello::WallBase>& wall : level.GetContainedWalls())
    {
        if (!wall)
            continue;
        WallFacts w;
        w.name = wall->Owner().Name();
        w.wall = wall;
        w.position = wall->GetTransform().Position();
        w.rotation = wall->GetTransform().Rotation();
        auto* destructible = dynamic_cast<Varnello::DestructibleWall*>(wall.Get());
        w.destructible = destructible != nullptr;
        w.health = destructible ? destructible->StartHealth() : 0;
        float offset = 0;
        ProjectOnRoad(facts.centre, w.position, w.distance, offset);
        Engine::Vector3 size(1);
        if (auto* box = wall->GetComponent<Engine::BoxCollider>())
            size = box->Size() * wall->GetTransform().LossyScale();
        w.depth = size.z;
        w.left = offset - size.x * 0.5f;
        w.right = offset + size.x * 0.5f;
        facts.walls.push_back(w);
    }
    std::sort(facts.walls.begin(), facts.walls.end(),
              [](const WallFacts& a, const WallFacts& b) { return a.distance < b.distance; });

    if (Varnello::Character* character = data.CharacterPrefab())
    {
        if (const auto* config = FieldOf<std::shared_ptr<Varnello::CharacterConfig>>(*character, "characterConfig");
            config && *config)
            facts.runSpeed = (*config)->MovementSpeed();
        if (auto* capsule = character->GetComponent<Engine::CapsuleCollider>())
            facts.characterRadius = capsule->Radius();
        if (Varnello::CharacterShootingController* shooting = character->ShootingController())
            if (const auto* weapon = FieldOf<std::shared_ptr<Varnello::WeaponConfig>>(*shooting, "weaponConfig");
                weapon && *weapon)
            {
                facts.shotDelay = (*weapon)->ShootingDelay();
                if (const auto& bullet = (*weapon)->BulletConfig())
                {
                    facts.bulletSpeed = bullet->FlySpeed();
                    facts.bulletRange = bullet->FlySpeed() * bullet->LifeTime();
                }
            }
    }
    // The way past each wall: the free stretches of road beside it and the walls level with it.
    // A wall spans the road when the character, however it steers, cannot pass (its middle
    // keeps to the road, so beside the road's edge half its width is enough).
    for (WallFacts& w : facts.walls)
    {
        std::vector<std::pair<float, float>> blocked;
        for (const WallFacts& other : facts.walls)
            if (std::abs(other.distance - w.distance) < (other.depth + w.depth) * 0.5f)
                blocked.emplace_back(other.left, other.right);
        std::sort(blocked.begin(), blocked.end());
        blocked.emplace_back(half, half); // the road's right edge closes the last stretch
        bool passable = false;
        float at = -half;
        for (auto [start, end] : blocked)
        {
            float from = at, to = std::min(start, half);
            if (to > from)
            {
                bool atEdge = from <= -half || to >= half;
                passable = passable || to - from >= (atEdge ? 1.0f : 2.0f) * facts.characterRadius;
                if (to - from > w.room)
                {
                    w.room = to - from;
                    w.roomAt = (from + to) * 0.5f;
                }
            }
            at = std::max(at, end);
        }
        w.spansRoad = !passable;
    }
    return facts;
}
} // namespace Breakwall
