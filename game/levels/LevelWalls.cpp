#include "game/levels/LevelWalls.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePlacement.h"
#include "game/character/Character.h"
#include "game/levels/Finish.h"
#include "game/levels/Level.h"
#include "game/levels/Road.h"
#include "game/levels/WallFairness.h"
#include "game/walls/WallBase.h"
#include "game/walls/WallWithHealth.h"

namespace Varnello
{
std::string ToString(WallKind kind)
{
    return kind == WallKind::Killing ? "Killing" : "Destructible";
}

void LevelWalls::Reflect(Engine::TypeBuilder<LevelWalls>& b)
{
    b.Name("Varnello.LevelWalls")
        .Base<Engine::Component>()
        .Field("road", &LevelWalls::road)
        .Field("destructibleWall", &LevelWalls::destructibleWall)
        .Field("killingWall", &LevelWalls::killingWall)
        .Field("walls", &LevelWalls::walls);
}

void LevelWalls::OnCreate()
{
    placed.clear();
    for (size_t i = 0; i < walls.size(); ++i)
        placed.emplace_back(Place(walls[i], i));
}

WallBase* LevelWalls::Place(const WallPlacement& entry, size_t index)
{
    Engine::SplinePath* path = road ? road->Data().RoadSpline() : nullptr;
    WallBase* prefab = entry.kind == WallKind::Killing ? killingWall.Get() : destructibleWall.Get();
    if (!path || !prefab)
    {
        Engine::Debug::LogError(fmt::format("The wall {} of {} cannot be placed: {}.", index, Owner().Name(),
                                            path ? "its kind has no template" : "there is no road"));
        return nullptr;
    }
    const Engine::SceneObject& original = prefab->Owner();
    Engine::SplinePose pose =
        Engine::SplinePlacement::PoseOfCopy(*path, entry.distance, {entry.offset, 0.0f}, original.GetTransform());
    Engine::SceneObject* copy = GetWorld()->Instantiate(original, pose.position, pose.rotation, &GetTransform());
    copy->SetName(fmt::format("{}_{}", original.Name(), index));
    auto* wall = copy->GetComponent<WallBase>();
    if (auto* withHealth = dynamic_cast<WallWithHealth*>(wall); withHealth && entry.health > 0)
        withHealth->SetStartHealth(entry.health);
    if (auto* box = copy->GetComponent<Engine::BoxCollider>(); box && entry.width > 0 && box->Size().x > 0)
    {
        Engine::Vector3 scale = copy->GetTransform().LocalScale();
        scale.x = entry.width / box->Size().x;
        copy->GetTransform().SetLocalScale(scale);
    }
    return wall;
}

void LevelWalls::AfterLoad(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    const Engine::SplinePath* path = road ? road->Data().RoadSpline() : nullptr;
    if (!road)
        context.Fail(place.Of("road"), "the walls need the road they stand on ({\"ref\": \"<id of the Road>\"})");
    if (!path)
        context.Fail(place.Of("road"), "the road of the walls has no spline (its \"roadSpline\")");
    if (walls.size() > MaxWalls)
        context.Fail(place.Of(fmt::format("walls/{}", MaxWalls)),
                     fmt::format("the level has {} walls; at most {} are made (each costs time when the level is "
                                 "made and while it is played)",
                                 walls.size(), MaxWalls));
    float length = path->Length();
    float half = road->Data().Width() * 0.5f;
    for (size_t i = 0; i < walls.size(); ++i)
    {
        const WallPlacement& entry = walls[i];
        auto at = [&](const char* field) { return place.Of(fmt::format("walls/{}/{}", i, field)); };
        std::string name = fmt::format("wall {} ({})", i, ToString(entry.kind));
        bool killing = entry.kind == WallKind::Killing;
        if (!(killing ? killingWall : destructibleWall))
            context.Fail(at("kind"), fmt::format("{}: there is no template for {} walls (the field \"{}\")", name,
                                                 ToString(entry.kind), killing ? "killingWall" : "destructibleWall"));
        if (!std::isfinite(entry.distance) || entry.distance < 0)
            context.Fail(at("distance"),
                         fmt::format("{}: distance {} lies before the road's start; distances count from 0 at "
                                     "the start",
                                     name, entry.distance));
        if (entry.distance > length)
            context.Fail(at("distance"), fmt::format("{}: distance {} lies past the road's end (the road is {:.1f} "
                                                     "units long)",
                                                     name, entry.distance, length));
        if (!std::isfinite(entry.offset) || std::abs(entry.offset) > half)
            context.Fail(at("offset"),
                         fmt::format("{}: offset {} lies outside the road (its middle must stay within -{} to {})",
                                     name, entry.offset, half, half));
        if (killing && entry.health != 0)
            context.Fail(at("health"), fmt::format("{}: a killing wall cannot be shot down, so it has no health; "
                                                   "write \"Destructible\" for a wall with health",
                                                   name));
        if (!killing && entry.width != 0)
            context.Fail(
                at("width"),
                fmt::format("{}: only killing walls take a width; a destructible wall keeps its template's", name));
        if (killing && entry.width > 0 && killingWall && !killingWall->GetComponent<Engine::BoxCollider>())
            context.Fail(at("width"), fmt::format("{}: the killing wall template has no box collider to stretch to "
                                                  "the width",
                                                  name));
    }
    RefuseOverlaps(context, place);
    CheckFairness(context, place);
    if (context.AuthoringChecks())
        CheckEnding(context, place);
}

float LevelWalls::SpanWidth(const WallPlacement& entry) const
{
    const WallBase* prefab = entry.kind == WallKind::Killing ? killingWall.Get() : destructibleWall.Get();
    const auto* box = prefab ? prefab->GetComponent<Engine::BoxCollider>() : nullptr;
    if (!box)
        return 0;
    if (entry.kind == WallKind::Killing && entry.width > 0)
        return entry.width;
    return box->Size().x * std::abs(prefab->Owner().GetTransform().LocalScale().x);
}

void LevelWalls::RefuseOverlaps(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    // A wall whose middle stands inside another wall at the same distance is inside it: no play
    // can make sense of that (six walls side by side on a road that has room for two, say). Walls
    // that only touch or overlap at their sides close the road, which the level report judges.
    for (size_t i = 0; i < walls.size(); ++i)
        for (size_t j = 0; j < i; ++j)
        {
            const WallPlacement& a = walls[j];
            const WallPlacement& b = walls[i];
            float widthA = SpanWidth(a), widthB = SpanWidth(b);
            if (widthA <= 0 || widthB <= 0 || std::abs(a.distance - b.distance) >= SameDistance)
                continue;
            float apart = std::abs(a.offset - b.offset);
            float least = std::max(widthA, widthB) * 0.5f;
            if (apart < least)
                context.Fail(place.Of(fmt::format("walls/{}/offset", i)),
                             fmt::format("wall {} ({}) stands inside wall {} ({}) at distance {}: their middles lie "
                                         "{} apart, less than half the wider one's width ({})",
                                         i, ToString(b.kind), j, ToString(a.kind), b.distance, apart, least));
        }
}

std::vector<WallSpan> LevelWalls::Spans() const
{
    std::vector<WallSpan> spans;
    for (const WallPlacement& entry : walls)
    {
        bool killing = entry.kind == WallKind::Killing;
        const WallBase* prefab = killing ? killingWall.Get() : static_cast<const WallBase*>(destructibleWall.Get());
        auto* box = prefab ? prefab->GetComponent<Engine::BoxCollider>() : nullptr;
        WallSpan span;
        span.distance = entry.distance;
        span.offset = entry.offset;
        span.halfWidth = SpanWidth(entry) * 0.5f;
        if (box)
            span.halfDepth = box->Size().z * std::abs(prefab->Owner().GetTransform().LocalScale().z) * 0.5f;
        span.destructible = !killing;
        if (!killing && destructibleWall)
            span.health = entry.health > 0 ? entry.health : destructibleWall->StartHealth();
        spans.push_back(span);
    }
    return spans;
}

void LevelWalls::CheckEnding(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    const Level* level = OwningLevel();
    Character* character = level ? level->GetLevelData().CharacterPrefab() : nullptr;
    const Finish* finish = level ? level->GetLevelData().finish.Get() : nullptr;
    if (walls.empty() || !character || !character->Config() || !finish)
        return;
    // The finish stands where the placement of its object (or of one above it) puts it.
    const Engine::SplinePlacement* placement = nullptr;
    for (const Engine::SceneObject* object = &finish->Owner(); object && !placement; object = object->Parent())
        placement = object->GetComponent<Engine::SplinePlacement>();
    if (!placement || !placement->Path())
        return;
    size_t lastIndex = 0;
    for (size_t i = 0; i < walls.size(); ++i)
        if (walls[i].distance >= walls[lastIndex].distance)
            lastIndex = i;
    float last = walls[lastIndex].distance;
    float after = placement->DistanceFromStart() - last;
    float speed = character->Config()->MovementSpeed();
    if (speed > 0 && after > MaxRunAfterLastWall * speed)
        context.Fail(place.Of(fmt::format("walls/{}/distance", lastIndex)),
                     fmt::format("the finish stands {:.0f} units after the last wall, {:.1f} s of running: a level "
                                 "ends within {:g} s ({:.0f} units) of its last wall (shorten the road or move the "
                                 "finish nearer)",
                                 after, after / speed, MaxRunAfterLastWall, MaxRunAfterLastWall * speed));
}

const Level* LevelWalls::OwningLevel() const
{
    const Level* level = nullptr;
    for (const Engine::SceneObject* object = &Owner(); object && !level; object = object->Parent())
        level = object->GetComponent<Level>();
    return level;
}

void LevelWalls::CheckFairness(Engine::LoadContext& context, const Engine::ContentPlace& place) const
{
    // The level this list belongs to gives the character, whose body and gun decide the check.
    const Level* level = OwningLevel();
    Character* character = level ? level->GetLevelData().CharacterPrefab() : nullptr;
    std::optional<ShotLine> shot = character ? ShotLineOf(*character) : std::nullopt;
    if (!shot)
        return;
    const Engine::SplinePath& path = *road->Data().RoadSpline();
    if (std::optional<UnfairWall> unfair = FindUnfairWall(path, road->Data().Width(), Spans(), *shot))
    {
        const WallPlacement& entry = walls[unfair->wall];
        context.Fail(
            place.Of(fmt::format("walls/{}", unfair->wall)),
            fmt::format("wall {} (Destructible) at {:g}: a character at offset {:.2f} runs into it, yet only "
                        "{:.1f} of its shots on the way meet the wall on average, where {:.1f} bring it down "
                        "with a quarter to spare (make the wall wider or weaker, keep the road straight before "
                        "it, or move it to where the shots reach it)",
                        unfair->wall, entry.distance, unfair->offset, unfair->hits, unfair->needed));
    }
}
} // namespace Varnello
