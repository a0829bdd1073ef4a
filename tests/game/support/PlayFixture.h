// Shared fixture of the play tests: a headless world with the engine's systems, the services a
// character needs (registry, swipe input, bullet pool), a straight road built in code and the
// character from its template, with tuning written through the types' reflected fields.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "app/TypeRegistration.h"
#include "engine/base/Reflection.h"
#include "engine/content/Asset.h"
#include "engine/content/Resources.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlatformState.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/systems/WorldSystems.h"
#include "game/character/Character.h"
#include "game/character/CharacterConfig.h"
#include "game/character/CharacterInteractingHandler.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/input/InputConfig.h"
#include "game/input/InputController.h"
#include "game/levels/LevelData.h"
#include "game/levels/LevelEndArea.h"
#include "game/levels/Road.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/shooting/CommonBullet.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"
#include "tests/game/support/Contacts.h"

namespace PlayTest
{
// Writes the reflected field `name` of a component or asset; the test fails when the type has
// no such field or the field holds another type.
template <class T, class O> void SetField(O& object, std::string_view name, const T& value)
{
    const Engine::TypeInfo* type = Engine::TypeRegistry::FindById(typeid(object));
    ASSERT_NE(type, nullptr) << "unregistered type " << typeid(object).name();
    const Engine::FieldInfo* field = type->FindField(name);
    ASSERT_NE(field, nullptr) << type->name << " has no field " << name;
    ASSERT_EQ(field->type, &Engine::TypeOf<T>()) << type->name << "." << name << " holds another type";
    void* root = nullptr;
    if constexpr (std::is_base_of_v<Engine::Component, O>)
        root = static_cast<Engine::Component*>(&object);
    else
        root = static_cast<Engine::Asset*>(&object);
    *static_cast<T*>(field->address(root)) = value;
}

// Reads the reflected field `name` of a component, as SetField writes it.
template <class T, class O> T GetField(O& object, std::string_view name)
{
    const Engine::TypeInfo* type = Engine::TypeRegistry::FindById(typeid(object));
    EXPECT_NE(type, nullptr) << "unregistered type " << typeid(object).name();
    const Engine::FieldInfo* field = type ? type->FindField(name) : nullptr;
    EXPECT_NE(field, nullptr) << "no field " << name;
    if (!field || field->type != &Engine::TypeOf<T>())
    {
        ADD_FAILURE() << name << " is missing or holds another type";
        return T{};
    }
    return *static_cast<const T*>(field->address(static_cast<Engine::Component*>(&object)));
}

// Compares two vectors component by component; a failure names the caller's line (both
// compilers fill these defaults in where the call is made).
inline void ExpectNear(Engine::Vector3 actual, Engine::Vector3 expected, float tolerance = 1e-4f,
                       const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    SCOPED_TRACE(testing::Message() << file << ":" << line);
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// The character's tuning, as the configuration asset holds it.
struct CharacterTuning
{
    float movementSpeed = 10;
    float accelerationStep = 0.25f;
    float movementToEndAreaDuration = 1;
    float offsetSpeed = 0.5f;
    float rotationSensitivity = 20;
    float minRotation = -30;
    float maxRotation = 30;
    float delayBetweenClashAndLose = 0.6f;
    float delayBeforeDropWeapon = 0.3f;
};

inline std::shared_ptr<Varnello::CharacterConfig> MakeCharacterConfig(const CharacterTuning& tuning)
{
    auto config = std::make_shared<Varnello::CharacterConfig>();
    SetField(*config, "movementSpeed", tuning.movementSpeed);
    SetField(*config, "accelerationStep", tuning.accelerationStep);
    SetField(*config, "movementToEndAreaDuration", tuning.movementToEndAreaDuration);
    SetField(*config, "offsetSpeed", tuning.offsetSpeed);
    SetField(*config, "rotationSensitivity", tuning.rotationSensitivity);
    SetField(*config, "minRotation", tuning.minRotation);
    SetField(*config, "maxRotation", tuning.maxRotation);
    SetField(*config, "delayBetweenClashAndLose", tuning.delayBetweenClashAndLose);
    SetField(*config, "delayBeforeDropWeapon", tuning.delayBeforeDropWeapon);
    return config;
}

// The templates of the real content that the fixtures build on.
inline Engine::SceneObject* Template(const char* path)
{
    // Templates live in the resource cache, outside any world; copies are made from them.
    return const_cast<Engine::SceneObject*>(Engine::Resources::LoadTemplate(path));
}

inline std::shared_ptr<Varnello::BulletConfig> MakeBulletConfig(float flySpeed, float damage, float lifeTime)
{
    auto config = std::make_shared<Varnello::BulletConfig>();
    SetField(*config, "prefab",
             Engine::Ref<Varnello::BulletBase>(Template("Weapons/CommonBullet")->GetComponent<Varnello::BulletBase>()));
    SetField(*config, "flySpeed", flySpeed);
    SetField(*config, "damage", damage);
    SetField(*config, "lifeTime", lifeTime);
    return config;
}

inline std::shared_ptr<Varnello::WeaponConfig> MakeWeaponConfig(float shootingDelay, float scatter,
                                                                std::shared_ptr<Varnello::BulletConfig> bullets)
{
    auto config = std::make_shared<Varnello::WeaponConfig>();
    SetField(*config, "weaponPrefab",
             Engine::Ref<Varnello::WeaponBase>(Template("Weapons/Pistol")->GetComponent<Varnello::WeaponBase>()));
    SetField(*config, "bulletConfig", std::move(bullets));
    SetField(*config, "shootingDelay", shootingDelay);
    SetField(*config, "scatter", scatter);
    return config;
}

// A headless world on the real content, with the service registry, the swipe input and the
// bullet pool in place. Tests run from the repository root.
class PlayWorld
{
public:
    static constexpr float FrameTime = 1.0f / 60.0f;
    static constexpr int ScreenWidth = 1080;

    // `sparksStartCount` > 0 adds a pool of impact sparks from the real template (a scene may
    // leave it out, and then hits spark nothing).
    explicit PlayWorld(int bulletStartCount = 4, float offsetSensitivity = 1.0f, int sparksStartCount = 0)
    {
        Breakwall::RegisterAllTypes();
        Engine::Resources::SetRoot("assets");
        Engine::PlatformState::SetScreenSize(ScreenWidth, 1920);
        ReleasePointer();
        Engine::Random::InitState(7);
        systems_.ApplyContentSettings();

        // Made inactive, so that every field is in place before the creation hooks run.
        Engine::SceneObject* services = world_.CreateObject("Services");
        services->SetActive(false);
        mediator_ = services->AddComponent<Varnello::Mediator>();
        input_ = services->AddComponent<Varnello::InputController>();
        auto inputConfig = std::make_shared<Varnello::InputConfig>();
        SetField(*inputConfig, "offsetSensitivity", offsetSensitivity);
        SetField(*input_, "inputConfig", inputConfig);
        pooler_ = AddPooler(*services, bulletStartCount, sparksStartCount);
        SetField(*mediator_, "inputController", Engine::Ref<Varnello::InputController>(input_));
        SetField(*mediator_, "objectPooler", Engine::Ref<ObjectPool::ObjectPooler>(pooler_));
        services->SetActive(true);
    }

    ~PlayWorld() { ReleasePointer(); }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;

    // A pool of common bullets with `startCount` copies made at start (and of impact sparks with
    // `sparksStartCount`, when above 0), on an inactive `owner`.
    static ObjectPool::ObjectPooler* AddPooler(Engine::SceneObject& owner, int startCount, int sparksStartCount = 0)
    {
        auto* pooler = owner.AddComponent<ObjectPool::ObjectPooler>();
        ObjectPool::ObjectInfo info;
        info.type = ObjectPool::PolledObjectType::CommonBullet;
        info.prefab = Template("Weapons/CommonBullet");
        info.startCount = startCount;
        std::vector<ObjectPool::ObjectInfo> kinds{info};
        if (sparksStartCount > 0)
        {
            info.type = ObjectPool::PolledObjectType::ImpactSparks;
            info.prefab = Template("Weapons/ImpactSparks");
            info.startCount = sparksStartCount;
            kinds.push_back(info);
        }
        SetField(*pooler, "objectsInfo", kinds);
        return pooler;
    }

    Engine::World& World() { return world_; }
    Engine::PhysicsWorld& Physics() { return systems_.physics; }
    Varnello::InputController& Input() { return *input_; }
    ObjectPool::ObjectPooler& Pooler() { return *pooler_; }
    Engine::SceneObject& LevelRoot()
    {
        if (!levelRoot_)
            levelRoot_ = world_.CreateObject("Level");
        return *levelRoot_;
    }

    // A straight road of `length` along +Z from the origin, with its end area beyond the road's
    // end at `endAreaPosition`.
    Varnello::LevelData MakeLevel(float width = 6, float startMovementOffset = 10, float length = 400,
                                  Engine::Vector3 endAreaPosition = {3, 0, 420})
    {
        Engine::SceneObject* roadObject = world_.CreateObject("Road", &LevelRoot().GetTransform());
        auto* spline = roadObject->AddComponent<Engine::SplinePath>();
        spline->SetPoints({{0, 0, 0}, {0, 0, length}});
        auto* road = roadObject->AddComponent<Varnello::Road>();
        Varnello::RoadData data;
        data.roadSpline = spline;
        data.width = width;
        data.startMovementOffset = startMovementOffset;
        SetField(*road, "data", data);

        Engine::SceneObject* endAreaObject = world_.CreateObject("EndArea", &LevelRoot().GetTransform());
        endAreaObject->GetTransform().SetPosition(endAreaPosition);
        Varnello::LevelData level;
        level.mainRoad = road;
        level.endArea = endAreaObject->AddComponent<Varnello::LevelEndArea>();
        level.characterRotationInLevelEnd = {0, 200, 0};
        level.rotationDuration = 0.5f;
        return level;
    }

    // The character from its template, set up as a level does it: made, initialised with the
    // record and put under the level's object. `weapon` replaces the authored weapon.
    Varnello::Character& MakeCharacter(Varnello::LevelData& level, const CharacterTuning& tuning = {},
                                       std::shared_ptr<Varnello::WeaponConfig> weapon = nullptr)
    {
        auto* prefab = Template("Characters/Character")->GetComponent<Varnello::Character>();
        Varnello::Character* character =
            world_.Instantiate(*prefab, Engine::Vector3(0, 100, 0), Engine::Math::Identity());
        SetField(*character, "characterConfig", MakeCharacterConfig(tuning));
        if (weapon)
            SetField(*character->ShootingController(), "weaponConfig", std::move(weapon));
        level.currentCharacter = character;
        character->Init(level);
        character->CacheTransform().SetParent(&LevelRoot().GetTransform(), true);
        return *character;
    }

    static Engine::SplineFollower& Follower(Varnello::Character& character)
    {
        return *character.MovementController()->RoadFollower();
    }
    // The character touches a finish, or runs into a killing wall, now (tests/game/support/Contacts.h).
    void TouchAFinish(Varnello::Character& character) { GameTests::TouchAFinish(world_, character); }
    void RunIntoAKillingWall(Varnello::Character& character) { GameTests::RunIntoAKillingWall(world_, character); }

    void RunFrames(int count, float frameTime = FrameTime)
    {
        for (int i = 0; i < count; ++i)
            world_.RunFrame(frameTime);
    }
    void RunSeconds(float seconds, float frameTime = FrameTime)
    {
        RunFrames(static_cast<int>(seconds / frameTime + 0.5f), frameTime);
    }

    // The pointer for the frames that follow, at a normalised x (-1 left edge, +1 right edge).
    static void HoldPointer(float normalisedX)
    {
        Engine::PointerState state;
        state.primaryHeld = true;
        state.touchCount = 1;
        state.primaryPosition = {(normalisedX + 1.0f) * 0.5f * ScreenWidth, 960.0f};
        Engine::PlatformState::SetPointer(state);
    }
    static void ReleasePointer() { Engine::PlatformState::ClearPointer(); }

private:
    Engine::World world_;
    Engine::WorldSystems systems_{world_};
    Varnello::Mediator* mediator_ = nullptr;
    Varnello::InputController* input_ = nullptr;
    ObjectPool::ObjectPooler* pooler_ = nullptr;
    Engine::SceneObject* levelRoot_ = nullptr;
};

} // namespace PlayTest
