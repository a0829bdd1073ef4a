// The content system at its contract: configuration assets, templates (nested, overridden,
// referring by id and by path), scenes, strict errors naming file and place, loading a folder,
// releasing unused assets and loaders by extension. Every test writes its own small assets
// folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/content/Resources.h"
#include "engine/scene/World.h"

using namespace Engine;

namespace ContentTest
{
struct Stats
{
    int32_t armor = 0;
    float regen = 0.0f;
    static void Reflect(TypeBuilder<Stats>& b)
    {
        b.Name("ContentTest.Stats").Field("armor", &Stats::armor).Field("regen", &Stats::regen);
    }
};

class Health : public Component
{
public:
    int32_t startHealth = 100;
    Stats stats;
    static inline int created = 0;
    void OnCreate() override { ++created; }
    static void Reflect(TypeBuilder<Health>& b)
    {
        b.Name("ContentTest.Health")
            .Base<Component>()
            .Field("startHealth", &Health::startHealth)
            .Field("stats", &Health::stats);
    }
};

class WeaponConfig : public Asset
{
public:
    int32_t damage = 1;
    std::string label;
    std::shared_ptr<WeaponConfig> upgrade;
    Ref<SceneObject> projectile;
    void AfterLoad(LoadContext& context) override
    {
        if (damage < 0)
            context.Fail("/fields/damage", "a damage is not negative");
    }
    static void Reflect(TypeBuilder<WeaponConfig>& b)
    {
        b.Name("ContentTest.WeaponConfig")
            .Base<Asset>()
            .Field("damage", &WeaponConfig::damage)
            .Field("label", &WeaponConfig::label)
            .Field("upgrade", &WeaponConfig::upgrade)
            .Field("projectile", &WeaponConfig::projectile);
    }
};

class HeavyWeaponConfig : public WeaponConfig
{
public:
    float weight = 0.0f;
    static void Reflect(TypeBuilder<HeavyWeaponConfig>& b)
    {
        b.Name("ContentTest.HeavyWeaponConfig").Base<WeaponConfig>().Field("weight", &HeavyWeaponConfig::weight);
    }
};

class LevelConfig : public Asset
{
public:
    int32_t index = -1;
    static void Reflect(TypeBuilder<LevelConfig>& b)
    {
        b.Name("ContentTest.LevelConfig").Base<Asset>().Field("index", &LevelConfig::index);
    }
};

class TextAsset : public Asset
{
public:
    std::string text;
    static void Reflect(TypeBuilder<TextAsset>& b)
    {
        b.Name("ContentTest.TextAsset").Base<Asset>().Field("text", &TextAsset::text);
    }
};

class Mover : public Component
{
public:
    float speed = 0.0f;
    Ref<Health> target;
    Ref<SceneObject> follow;
    Ref<Mover> partner;
    Ref<Transform> anchor;
    std::shared_ptr<WeaponConfig> weapon;
    std::vector<Ref<SceneObject>> waypoints;
    static void Reflect(TypeBuilder<Mover>& b)
    {
        b.Name("ContentTest.Mover")
            .Base<Component>()
            .Field("speed", &Mover::speed)
            .Field("target", &Mover::target)
            .Field("follow", &Mover::follow)
            .Field("partner", &Mover::partner)
            .Field("anchor", &Mover::anchor)
            .Field("weapon", &Mover::weapon)
            .Field("waypoints", &Mover::waypoints);
    }
};

// Checks itself once its file is built: its level may not pass the health of the target.
class Gauge : public Component
{
public:
    int32_t level = 0;
    Ref<Health> target;
    void AfterLoad(LoadContext& context, const ContentPlace& place) const override
    {
        if (target && level > target->startHealth)
            context.Fail(place.Of("level"), "level " + std::to_string(level) + " passes the health " +
                                                std::to_string(target->startHealth));
    }
    static void Reflect(TypeBuilder<Gauge>& b)
    {
        b.Name("ContentTest.Gauge").Base<Component>().Field("level", &Gauge::level).Field("target", &Gauge::target);
    }
};

// A component that cannot work without some of its references.
struct Patrol
{
    Ref<SceneObject> leader;
    float pace = 1.0f;
    static void Reflect(TypeBuilder<Patrol>& b)
    {
        b.Name("ContentTest.Patrol").Field("leader", &Patrol::leader, Required).Field("pace", &Patrol::pace);
    }
};

class Guard : public Component
{
public:
    Ref<Health> health;
    Ref<SceneObject> lookout; // optional
    std::shared_ptr<WeaponConfig> weapon;
    std::vector<Ref<SceneObject>> posts;
    std::vector<Patrol> patrols;
    static void Reflect(TypeBuilder<Guard>& b)
    {
        b.Name("ContentTest.Guard")
            .Base<Component>()
            .Field("health", &Guard::health, Required)
            .Field("lookout", &Guard::lookout)
            .Field("weapon", &Guard::weapon, Required)
            .Field("posts", &Guard::posts, Required)
            .Field("patrols", &Guard::patrols);
    }
};

class ArmoryConfig : public Asset
{
public:
    std::shared_ptr<WeaponConfig> weapon;
    static void Reflect(TypeBuilder<ArmoryConfig>& b)
    {
        b.Name("ContentTest.ArmoryConfig").Base<Asset>().Field("weapon", &ArmoryConfig::weapon, Required);
    }
};

void RegisterTypes()
{
    TypeOf<Gauge>();
    TypeOf<Guard>();
    TypeOf<ArmoryConfig>();
    TypeOf<Health>();
    TypeOf<Mover>();
    TypeOf<WeaponConfig>();
    TypeOf<HeavyWeaponConfig>();
    TypeOf<LevelConfig>();
    TypeOf<TextAsset>();
}

class Content : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTypes();
        static int counter = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("bw-content-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder_ / "assets");
        Resources::SetRoot((folder_ / "assets").string());
        Resources::Clear();
        Health::created = 0;
    }

    void TearDown() override
    {
        Resources::Clear();
        Resources::SetRoot("assets");
        std::filesystem::remove_all(folder_);
    }

    // Writes `text` to `file` under the assets folder ("Templates/Box.json").
    void Write(const std::string& file, const std::string& text)
    {
        std::filesystem::path path = folder_ / "assets" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // The file as errors name it.
    static std::string Named(const std::string& file) { return Resources::Root() + "/" + file; }

    std::filesystem::path folder_;
};

// The message of the ContentError that `load` throws, or a failure.
std::string ErrorOf(const std::function<void()>& load)
{
    try
    {
        load();
    }
    catch (const ContentError& error)
    {
        return error.what();
    }
    ADD_FAILURE() << "no ContentError was thrown";
    return {};
}

bool Near(Vector3 a, Vector3 b)
{
    return glm::length(a - b) < 1e-4f;
}
} // namespace ContentTest

using namespace ContentTest;

// ---- configuration assets --------------------------------------------------------------------

TEST_F(Content, ConfigAssetLoadsFieldsAndIsCachedByPath)
{
    Write("Weapons/Sword.json", R"({"type": "WeaponConfig", "fields": {"damage": 7, "label": "sword"}})");
    Write("Weapons/Hammer.json", R"({"type": "HeavyWeaponConfig", "fields": {"damage": 9, "weight": 2.5}})");
    Write("Weapons/Plain.json", R"({"type": "WeaponConfig"})");

    auto sword = Resources::Load<WeaponConfig>("Weapons/Sword");
    ASSERT_TRUE(sword);
    EXPECT_EQ(7, sword->damage);
    EXPECT_EQ("sword", sword->label);
    EXPECT_EQ("Weapons/Sword", sword->AssetPath());
    EXPECT_EQ(sword, Resources::Load<WeaponConfig>("Weapons/Sword"));
    EXPECT_EQ(sword, Resources::Load<Asset>("Weapons/Sword"));

    // A derived type loads as its base; a file without fields keeps the defaults.
    auto hammer = Resources::Load<WeaponConfig>("Weapons/Hammer");
    ASSERT_TRUE(std::dynamic_pointer_cast<HeavyWeaponConfig>(hammer));
    EXPECT_FLOAT_EQ(2.5f, std::static_pointer_cast<HeavyWeaponConfig>(hammer)->weight);
    EXPECT_EQ(1, Resources::Load<WeaponConfig>("Weapons/Plain")->damage);

    // No file is no error: the caller decides.
    EXPECT_EQ(nullptr, Resources::Load<WeaponConfig>("Weapons/Missing"));
    EXPECT_EQ(nullptr, Resources::LoadTemplate("Templates/Missing"));
}

TEST_F(Content, AssetFieldsReferToAssetsAndTemplatesByPath)
{
    Write("Templates/Bullet.json", R"({"type": "Template", "root": {"name": "Bullet"}})");
    Write("Weapons/Hammer.json", R"({"type": "HeavyWeaponConfig", "fields": {"damage": 9}})");
    Write("Weapons/Sword.json", R"({"type": "WeaponConfig",
        "fields": {"upgrade": "Weapons/Hammer", "projectile": "Templates/Bullet"}})");
    Write("Weapons/Stick.json", R"({"type": "WeaponConfig", "fields": {"upgrade": null, "projectile": null}})");

    auto sword = Resources::Load<WeaponConfig>("Weapons/Sword");
    EXPECT_EQ(Resources::Load<WeaponConfig>("Weapons/Hammer"), sword->upgrade);
    EXPECT_EQ(Resources::LoadTemplate("Templates/Bullet"), sword->projectile.Get());
    auto stick = Resources::Load<WeaponConfig>("Weapons/Stick");
    EXPECT_EQ(nullptr, stick->upgrade);
    EXPECT_TRUE(stick->projectile == nullptr);
}

// ---- templates -------------------------------------------------------------------------------

TEST_F(Content, TemplateInstantiatesIntoWorldWithReferencesRemappedIntoTheCopy)
{
    Write("Weapons/Sword.json", R"({"type": "WeaponConfig", "fields": {"damage": 7}})");
    Write("Templates/Tank.json", R"({"type": "Template", "root": {
        "name": "Tank", "id": "tank", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [{"type": "Mover", "id": "mover", "fields": {
            "speed": 3.5, "target": {"ref": "hp"}, "follow": {"ref": "turret"}, "anchor": {"ref": "turret"},
            "weapon": "Weapons/Sword", "waypoints": [{"ref": "tank"}, {"ref": "turret"}, null]}}],
        "children": [{"name": "Turret", "id": "turret", "active": false, "components": [
            {"type": "Health", "id": "hp", "enabled": false, "fields": {"startHealth": 40, "stats": {"armor": 3}}}]}]}})");

    const SceneObject* prototype = Resources::LoadTemplate("Templates/Tank");
    ASSERT_TRUE(prototype);
    EXPECT_EQ(prototype, Resources::LoadTemplate("Templates/Tank"));
    EXPECT_EQ(nullptr, prototype->GetWorld());
    EXPECT_EQ(0, Health::created); // prototypes run no hooks
    ASSERT_EQ(1u, prototype->ChildCount());
    const Health* prototypeHealth = prototype->Child(0)->GetComponent<Health>();
    EXPECT_EQ(prototypeHealth, prototype->GetComponent<Mover>()->target.Get());

    World world;
    SceneObject* copy = world.Instantiate(*prototype);
    EXPECT_EQ("Tank(copy)", copy->Name());
    EXPECT_TRUE(Near(Vector3(1, 2, 3), copy->GetTransform().Position()));
    EXPECT_TRUE(Near(Vector3(0, 90, 0), copy->GetTransform().EulerAngles()));
    EXPECT_TRUE(Near(Vector3(2, 2, 2), copy->GetTransform().LocalScale()));

    auto* mover = copy->GetComponent<Mover>();
    SceneObject* turret = copy->Child(0);
    auto* health = turret->GetComponent<Health>();
    ASSERT_TRUE(mover && health);
    EXPECT_FLOAT_EQ(3.5f, mover->speed);
    EXPECT_EQ(health, mover->target.Get());
    EXPECT_NE(prototypeHealth, mover->target.Get());
    EXPECT_EQ(turret, mover->follow.Get());
    EXPECT_EQ(&turret->GetTransform(), mover->anchor.Get());
    ASSERT_EQ(3u, mover->waypoints.size());
    EXPECT_EQ(copy, mover->waypoints[0].Get());
    EXPECT_EQ(turret, mover->waypoints[1].Get());
    EXPECT_TRUE(mover->waypoints[2] == nullptr);
    EXPECT_EQ(Resources::Load<WeaponConfig>("Weapons/Sword"), mover->weapon);
    EXPECT_FALSE(turret->ActiveSelf());
    EXPECT_FALSE(health->Enabled());
    EXPECT_EQ(40, health->startHealth);
    EXPECT_EQ(3, health->stats.armor);

    // The inactive child is created only once it is active.
    EXPECT_EQ(0, Health::created);
    turret->SetActive(true);
    EXPECT_EQ(1, Health::created);
}

TEST_F(Content, ReferencesByIdPointForwardAndBackward)
{
    Write("Templates/Pair.json", R"({"type": "Template", "root": {"name": "Pair", "children": [
        {"name": "A", "components": [{"type": "Mover", "id": "a", "fields": {"partner": {"ref": "b"}}}]},
        {"name": "B", "components": [{"type": "Mover", "id": "b", "fields": {"partner": {"ref": "a"}}}]}]}})");

    const SceneObject* pair = Resources::LoadTemplate("Templates/Pair");
    auto* a = pair->Child(0)->GetComponent<Mover>();
    auto* b = pair->Child(1)->GetComponent<Mover>();
    EXPECT_EQ(b, a->partner.Get());
    EXPECT_EQ(a, b->partner.Get());

    World world;
    SceneObject* copy = world.Instantiate(*pair);
    auto* copyA = copy->Child(0)->GetComponent<Mover>();
    auto* copyB = copy->Child(1)->GetComponent<Mover>();
    EXPECT_EQ(copyB, copyA->partner.Get());
    EXPECT_EQ(copyA, copyB->partner.Get());
}

TEST_F(Content, RequiredReferencesThatAreFilledLoadAndOptionalOnesMayStayEmpty)
{
    Write("Weapons/Sword.json", R"({"type": "WeaponConfig"})");
    Write("Templates/Post.json", R"({"type": "Template", "root": {"name": "Post", "id": "post", "components": [
        {"type": "Health", "id": "hp"},
        {"type": "Guard", "id": "guard", "fields": {"health": {"ref": "hp"}, "weapon": "Weapons/Sword",
          "lookout": null, "patrols": [{"leader": {"ref": "post"}}]}}]}})");
    Write("Templates/Camp.json", R"({"type": "Template", "root": {"name": "Camp", "children": [
        {"template": "Templates/Post"}, {"template": "Templates/Post", "id": "second", "overrides": {"guard": {"posts": [{"ref": "second"}]}}}]}})");
    const SceneObject* camp = Resources::LoadTemplate("Templates/Camp");
    auto* guard = camp->Child(1)->GetComponent<Guard>();
    EXPECT_TRUE(guard->health);
    EXPECT_FALSE(guard->lookout);
    ASSERT_EQ(guard->posts.size(), 1u);
    EXPECT_EQ(guard->posts[0].Get(), camp->Child(1)) << "a list entry points at the placed copy";
}

TEST_F(Content, TemplatePathReferenceGivesTheRootOrItsComponent)
{
    Write("Templates/Bullet.json", R"({"type": "Template", "root": {"name": "Bullet",
        "components": [{"type": "Health", "fields": {"startHealth": 1}}]}})");
    Write("Templates/Gun.json", R"({"type": "Template", "root": {"name": "Gun",
        "components": [{"type": "Mover", "fields": {"follow": "Templates/Bullet", "target": "Templates/Bullet",
                                                   "partner": "Templates/Gun"}}]}})");

    const SceneObject* bullet = Resources::LoadTemplate("Templates/Bullet");
    const SceneObject* gun = Resources::LoadTemplate("Templates/Gun");
    auto* mover = gun->GetComponent<Mover>();
    EXPECT_EQ(bullet, mover->follow.Get());
    EXPECT_EQ(bullet->GetComponent<Health>(), mover->target.Get());
    EXPECT_EQ(mover, mover->partner.Get()); // a template may refer to itself

    // A copy still refers to the other template's prototype, and to itself inside the copy.
    World world;
    SceneObject* copy = world.Instantiate(*gun);
    auto* copyMover = copy->GetComponent<Mover>();
    EXPECT_EQ(bullet, copyMover->follow.Get());
    EXPECT_EQ(nullptr, copyMover->follow->GetWorld());
    EXPECT_EQ(copyMover, copyMover->partner.Get());
}

TEST_F(Content, NestedPlacementsTakeTransformAndFieldOverridesAndExposeInnerIds)
{
    Write("Templates/Turret.json", R"({"type": "Template", "root": {"name": "Turret", "id": "turret",
        "components": [{"type": "Health", "id": "hp", "fields": {"startHealth": 10}}],
        "children": [{"name": "Barrel", "id": "barrel", "position": [0, 0, 1]}]}})");
    Write("Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank",
        "components": [{"type": "Mover", "fields": {"target": {"ref": "left/hp"}, "follow": {"ref": "left/barrel"},
                                                   "waypoints": [{"ref": "left"}, {"ref": "light"}]}}],
        "children": [
            {"template": "Templates/Turret", "id": "left", "name": "LeftTurret", "position": [-1, 0, 0],
             "rotation": [0, 90, 0], "scale": [3, 3, 3],
             "overrides": {"hp": {"startHealth": 25, "stats": {"armor": 2}},
                           "barrel": {"active": false, "position": [0, 0, 2]}},
             "components": [{"type": "Mover", "id": "aim", "fields": {"speed": 4, "target": {"ref": "left/hp"}}}],
             "children": [{"name": "Light", "id": "light"}]},
            {"template": "Templates/Turret", "id": "right", "active": false}]}})");
    Write("Templates/Army.json", R"({"type": "Template", "root": {"name": "Army",
        "components": [{"type": "Mover", "fields": {"target": {"ref": "tank/left/hp"}, "follow": {"ref": "tank/light"}}}],
        "children": [{"template": "Templates/Tank", "id": "tank", "overrides": {"left/hp": {"startHealth": 99}}}]}})");
    Write("Templates/BigTurret.json", R"({"type": "Template", "root": {"template": "Templates/Turret",
        "name": "BigTurret", "overrides": {"hp": {"startHealth": 50}}}})");

    const SceneObject* tank = Resources::LoadTemplate("Templates/Tank");
    ASSERT_EQ(2u, tank->ChildCount());
    SceneObject* left = tank->Child(0);
    SceneObject* right = tank->Child(1);
    EXPECT_EQ("LeftTurret", left->Name());
    EXPECT_EQ("Turret", right->Name()); // a placement is named after the placed root by default
    EXPECT_FALSE(right->ActiveSelf());
    EXPECT_TRUE(Near(Vector3(-1, 0, 0), left->GetTransform().LocalPosition()));
    EXPECT_TRUE(Near(Vector3(0, 90, 0), left->GetTransform().LocalEulerAngles()));
    EXPECT_TRUE(Near(Vector3(3, 3, 3), left->GetTransform().LocalScale()));
    EXPECT_EQ(25, left->GetComponent<Health>()->startHealth);
    EXPECT_EQ(2, left->GetComponent<Health>()->stats.armor);
    EXPECT_EQ(10, right->GetComponent<Health>()->startHealth);
    ASSERT_EQ(2u, left->ChildCount());
    EXPECT_EQ("Barrel", left->Child(0)->Name());
    EXPECT_FALSE(left->Child(0)->ActiveSelf());
    EXPECT_TRUE(Near(Vector3(0, 0, 2), left->Child(0)->GetTransform().LocalPosition()));
    EXPECT_EQ("Light", left->Child(1)->Name()); // extra children go below the placed root
    // Components of the placement come after the placed root's own, and refer like any other.
    ASSERT_EQ(2u, left->Components().size());
    auto* aim = dynamic_cast<Mover*>(left->Components()[1].get());
    ASSERT_NE(nullptr, aim);
    EXPECT_EQ(4.0f, aim->speed);
    EXPECT_EQ(left->GetComponent<Health>(), aim->target.Get());
    EXPECT_TRUE(right->Child(0)->ActiveSelf());

    auto* mover = tank->GetComponent<Mover>();
    EXPECT_EQ(left->GetComponent<Health>(), mover->target.Get());
    EXPECT_EQ(left->Child(0), mover->follow.Get());
    EXPECT_EQ(left, mover->waypoints[0].Get());
    EXPECT_EQ(left->Child(1), mover->waypoints[1].Get());

    // The placed template itself is untouched.
    const SceneObject* turret = Resources::LoadTemplate("Templates/Turret");
    EXPECT_EQ(10, turret->GetComponent<Health>()->startHealth);
    EXPECT_TRUE(turret->Child(0)->ActiveSelf());
    EXPECT_EQ(1u, turret->ChildCount());

    // Two levels deep: "tank/left/hp" from outside, "left/hp" as an override of the tank.
    const SceneObject* army = Resources::LoadTemplate("Templates/Army");
    SceneObject* armyLeft = army->Child(0)->Child(0);
    EXPECT_EQ(99, armyLeft->GetComponent<Health>()->startHealth);
    EXPECT_EQ(25, left->GetComponent<Health>()->startHealth);
    auto* armyMover = army->GetComponent<Mover>();
    EXPECT_EQ(armyLeft->GetComponent<Health>(), armyMover->target.Get());
    EXPECT_EQ(armyLeft->Child(1), armyMover->follow.Get());
    // The army's own copy of the tank refers into itself, not into the tank template.
    EXPECT_EQ(armyLeft->GetComponent<Health>(), army->Child(0)->GetComponent<Mover>()->target.Get());

    // A template whose root is a placement (a variant).
    const SceneObject* big = Resources::LoadTemplate("Templates/BigTurret");
    EXPECT_EQ("BigTurret", big->Name());
    EXPECT_EQ(50, big->GetComponent<Health>()->startHealth);

    World world;
    SceneObject* copy = world.Instantiate(*army);
    SceneObject* copyLeft = copy->Child(0)->Child(0);
    EXPECT_EQ(copyLeft->GetComponent<Health>(), copy->GetComponent<Mover>()->target.Get());
    EXPECT_EQ(99, copyLeft->GetComponent<Health>()->startHealth);
}

TEST_F(Content, SceneRootsGoIntoTheWorldKeepingTheirNames)
{
    Write("Templates/Turret.json", R"({"type": "Template", "root": {"name": "Turret",
        "components": [{"type": "Health", "id": "hp"}]}})");
    Write("Scenes/Game.json", R"({"type": "Scene", "objects": [
        {"name": "Manager", "components": [{"type": "Mover", "fields": {"follow": {"ref": "player"},
                                                                      "target": {"ref": "player/hp"}}}]},
        {"template": "Templates/Turret", "id": "player", "name": "Player", "position": [0, 0, 5]}]})");

    std::vector<const SceneObject*> roots = Resources::LoadSceneRoots("Scenes/Game");
    ASSERT_EQ(2u, roots.size());
    EXPECT_EQ(0, Health::created);

    World world;
    std::vector<SceneObject*> live = world.InstantiateRoots(roots);
    ASSERT_EQ(2u, live.size());
    EXPECT_EQ("Manager", live[0]->Name());
    EXPECT_EQ("Player", live[1]->Name());
    EXPECT_EQ(live[1], live[0]->GetComponent<Mover>()->follow.Get());
    EXPECT_EQ(live[1]->GetComponent<Health>(), live[0]->GetComponent<Mover>()->target.Get());
    EXPECT_TRUE(Near(Vector3(0, 0, 5), live[1]->GetTransform().Position()));
    EXPECT_EQ(1, Health::created);

    EXPECT_NE(std::string::npos, ErrorOf([] { Resources::LoadTemplate("Scenes/Game"); }).find("expected a Template"));
    EXPECT_NE(std::string::npos,
              ErrorOf([] { Resources::LoadSceneRoots("Templates/Turret"); }).find("expected a Scene"));
    EXPECT_NE(std::string::npos, ErrorOf([] { Resources::LoadSceneRoots("Scenes/Missing"); }).find("no such scene"));
}

// ---- strict errors -------------------------------------------------------------------------

namespace
{
struct ErrorCase
{
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void()> load;
    std::string file;  // under the assets folder, as the error names it
    std::string place; // the JSON pointer (or line and column)
    std::string text;  // what was expected
};

void LoadTank()
{
    Resources::LoadTemplate("Templates/Tank");
}

std::string TankWith(const std::string& components, const std::string& children = "[]")
{
    return R"({"type": "Template", "root": {"name": "Tank", "components": )" + components + R"(, "children": )" +
           children + "}}";
}
} // namespace

TEST_F(Content, StrictErrorsNameFileAndPlaceAndWhatWasExpected)
{
    const std::string plain = R"({"type": "Template", "root": {"name": "Plain", "id": "plain"}})";
    const std::string turret = R"({"type": "Template", "root": {"name": "Turret",
        "components": [{"type": "Health", "id": "hp"}]}})";
    const std::vector<ErrorCase> cases = {
        {"a typo in a field name",
         {{"Templates/Tank.json", TankWith("[]", R"([{"name": "Hull", "components": [
             {"type": "Health", "fields": {"startHealht": 5}}]}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/components/0/fields/startHealht",
         "unknown field 'startHealht' of Health; expected one of: enabled, startHealth, stats"},
        {"an unknown component type",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Helth"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/type",
         "unknown component type 'Helth'"},
        {"an unknown asset type",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfg"})"}},
         [] { Resources::Load<WeaponConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/type",
         "unknown type 'WeaponConfg'"},
        {"an unknown member of an object",
         {{"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "postion": [0, 0, 0]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/postion",
         "unknown member 'postion' of an object"},
        {"an unknown member of a component",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Health", "feilds": {}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/feilds",
         "unknown member 'feilds' of a component"},
        {"an unknown member of a configuration asset",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig", "damage": 3})"}},
         [] { Resources::Load<WeaponConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/damage",
         "unknown member 'damage' of a configuration asset"},
        {"an unknown id",
         {{"Templates/Tank.json",
           TankWith(R"([{"type": "Mover", "id": "m", "fields": {"target": {"ref": "nobody"}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/target",
         "unknown id 'nobody'; the ids of this file are: m"},
        {"a missing template path",
         {{"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Missing"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/template",
         "no template 'Templates/Missing' (there is no file " + Named("Templates/Missing.json") + ")"},
        {"a missing template path in a reference",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"follow": "Templates/Missing"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/follow",
         "no template 'Templates/Missing'"},
        {"a missing asset path",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"weapon": "Weapons/Missing"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/weapon",
         "no asset 'Weapons/Missing'"},
        {"a wrong kind of value",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Health", "fields": {"startHealth": "ten"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/startHealth",
         "expected an integer, found a text"},
        {"a wrong kind of value for a position",
         {{"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "position": [0, "up", 0]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/position/1",
         "expected a number, found a text"},
        {"a wrong kind of reference value",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"target": 3}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/target",
         "expected a template path, {\"ref\": \"<id>\"} or null"},
        {"a reference to an object where a component is expected",
         {{"Templates/Tank.json",
           R"({"type": "Template", "root": {"name": "Tank", "id": "tank",
               "components": [{"type": "Mover", "fields": {"target": {"ref": "tank"}}}]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/target",
         "the id 'tank' names the object 'Tank'; expected a Health component"},
        {"a reference to a component of another type",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "id": "m", "fields": {"target": {"ref": "m"}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/target",
         "the id 'm' names a Mover component; expected a Health"},
        {"a reference to a component where an object is expected",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "id": "m", "fields": {"follow": {"ref": "m"}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/follow",
         "the id 'm' names a Mover component; expected an object"},
        {"a template path whose root lacks the component",
         {{"Templates/Plain.json", plain},
          {"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"target": "Templates/Plain"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/target",
         "the root object 'Plain' of the template 'Templates/Plain' has no Health component"},
        {"an asset path to an asset of another type",
         {{"Levels/Level_1.json", R"({"type": "LevelConfig"})"},
          {"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"weapon": "Levels/Level_1"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/weapon",
         "'Levels/Level_1' is a LevelConfig; expected a WeaponConfig"},
        {"a template path to an asset",
         {{"Levels/Level_1.json", R"({"type": "LevelConfig"})"},
          {"Templates/Tank.json", TankWith("[]", R"([{"template": "Levels/Level_1"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/template",
         "'Levels/Level_1' is a LevelConfig; expected a template"},
        {"duplicate ids in a file",
         {{"Templates/Tank.json", TankWith("[]", R"([{"name": "A", "id": "a"}, {"name": "B", "id": "a"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/1/id",
         "the id 'a' is already used at /root/children/0/id"},
        {"a template that includes itself",
         {{"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Tank"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/template",
         "the template 'Templates/Tank' includes itself: Templates/Tank -> Templates/Tank"},
        {"a cycle of templates",
         {{"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Hull"}])")},
          {"Templates/Hull.json", R"({"type": "Template", "root": {"template": "Templates/Tank"}})"}},
         LoadTank,
         "Templates/Hull.json",
         "/root/template",
         "the template 'Templates/Tank' includes itself: Templates/Tank -> Templates/Hull -> Templates/Tank; "
         "required by " +
             Named("Templates/Tank.json") + " at /root/children/0/template"},
        {"a template path with ..",
         {{"Templates/Tank.json", TankWith("[]", R"([{"template": "../Outside"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/template",
         "'../Outside' is not a content path"},
        {"an asset path with a leading /",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"weapon": "/etc/passwd"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/weapon",
         "'/etc/passwd' is not a content path"},
        {"a path with a backslash",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Mover", "fields": {"follow": "Templates\\Plain"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/follow",
         "is not a content path"},
        {"a path with an extension",
         {{"Templates/Plain.json", plain},
          {"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Plain.json"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/template",
         "content paths have no extension: write 'Templates/Plain'"},
        {"malformed JSON",
         {{"Templates/Tank.json", "{\n  \"type\": \"Template\",\n  \"root\": {\"name\": \"Tank\",}\n}\n"}},
         LoadTank,
         "Templates/Tank.json",
         "line 3, column",
         "malformed JSON"},
        {"a member given twice",
         {{"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "children": [{"name": "A"},
             {"name": "B", "name": "C"}]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/1/name",
         "the member 'name' appears twice"},
        {"an object without a name",
         {{"Templates/Tank.json", TankWith("[]", R"([{"id": "a"}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0",
         "missing member \"name\""},
        {"an asset of another type",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig"})"}},
         [] { Resources::Load<LevelConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/type",
         "expected a LevelConfig, found a WeaponConfig"},
        {"a template loaded as an asset",
         {{"Templates/Plain.json", plain}},
         [] { Resources::Load<WeaponConfig>("Templates/Plain"); },
         "Templates/Plain.json",
         "/type",
         "expected a WeaponConfig, found a Template"},
        {"an asset that rejects its content",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig", "fields": {"damage": -1}})"}},
         [] { Resources::Load<WeaponConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/fields/damage",
         "a damage is not negative"},
        {"an asset that refers to itself",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig", "fields": {"upgrade": "Weapons/Sword"}})"}},
         [] { Resources::Load<WeaponConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/fields/upgrade",
         "the asset 'Weapons/Sword' refers to itself: Weapons/Sword -> Weapons/Sword"},
        {"an id in a configuration asset",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig", "fields": {"projectile": {"ref": "x"}}})"}},
         [] { Resources::Load<WeaponConfig>("Weapons/Sword"); },
         "Weapons/Sword.json",
         "/fields/projectile",
         "refers to an object of the same file"},
        {"an override of an unknown id",
         {{"Templates/Turret.json", turret},
          {"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Turret", "overrides": {"hpp": {}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/overrides/hpp",
         "unknown id 'hpp' in the template 'Templates/Turret'; its ids are: hp"},
        {"an override of an unknown field",
         {{"Templates/Turret.json", turret},
          {"Templates/Tank.json",
           TankWith("[]", R"([{"template": "Templates/Turret", "overrides": {"hp": {"startHelth": 1}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/overrides/hp/startHelth",
         "unknown field 'startHelth'"},
        {"a member a placement does not have",
         {{"Templates/Turret.json", turret},
          {"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Turret", "fields": {}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/fields",
         "unknown member 'fields' of a placement of a template"},
        {"an error inside a placed template names that file",
         {{"Templates/Turret.json", R"({"type": "Template", "root": {"name": "Turret",
              "components": [{"type": "Health", "fields": {"startHealht": 1}}]}})"},
          {"Templates/Tank.json", TankWith("[]", R"([{"template": "Templates/Turret"}])")}},
         LoadTank,
         "Templates/Turret.json",
         "/root/components/0/fields/startHealht",
         "unknown field 'startHealht' of Health; expected one of: enabled, startHealth, stats; required by " +
             Named("Templates/Tank.json") + " at /root/children/0/template"},
        {"a required reference left out",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig"})"},
          {"Templates/Tank.json", TankWith(R"([{"type": "Health", "id": "hp"},
              {"type": "Guard", "fields": {"weapon": "Weapons/Sword"}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/1/fields/health",
         "the Guard cannot work without its 'health': expected a Health component, found none"},
        {"a required asset given as null",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Health", "id": "hp"},
              {"type": "Guard", "fields": {"health": {"ref": "hp"}, "weapon": null}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/1/fields/weapon",
         "the Guard cannot work without its 'weapon': expected a WeaponConfig asset, found none"},
        {"an empty entry of a required list",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig"})"},
          {"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "id": "tank",
              "components": [{"type": "Health", "id": "hp"}, {"type": "Guard", "fields": {"health": {"ref": "hp"},
                "weapon": "Weapons/Sword", "posts": [{"ref": "tank"}, null]}}]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/1/fields/posts/1",
         "the Guard cannot work without every entry of 'posts': expected an object, found none"},
        {"a required reference inside a record of a list",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig"})"},
          {"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "id": "tank",
              "components": [{"type": "Health", "id": "hp"}, {"type": "Guard", "fields": {"health": {"ref": "hp"},
                "weapon": "Weapons/Sword", "patrols": [{"leader": {"ref": "tank"}}, {"pace": 2}]}}]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/1/fields/patrols/1/leader",
         "the Guard cannot work without its 'leader': expected an object, found none"},
        {"a required reference emptied by an override",
         {{"Weapons/Sword.json", R"({"type": "WeaponConfig"})"},
          {"Templates/Post.json", R"({"type": "Template", "root": {"name": "Post", "components": [
              {"type": "Health", "id": "hp"},
              {"type": "Guard", "id": "guard", "fields": {"health": {"ref": "hp"}, "weapon": "Weapons/Sword"}}]}})"},
          {"Templates/Tank.json",
           TankWith("[]", R"([{"template": "Templates/Post", "overrides": {"guard": {"health": null}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/children/0/overrides/guard/health",
         "the Guard cannot work without its 'health'"},
        {"a required asset of a configuration asset",
         {{"Weapons/Armory.json", R"({"type": "ArmoryConfig", "fields": {}})"}},
         [] { Resources::Load<ArmoryConfig>("Weapons/Armory"); },
         "Weapons/Armory.json",
         "/fields/weapon",
         "the ArmoryConfig cannot work without its 'weapon': expected a WeaponConfig asset, found none"},
        {"a number too large for a double",
         {{"Templates/Tank.json", TankWith(R"([{"type": "Health", "fields": {"stats": {"regen": 1e400}}}])")}},
         LoadTank,
         "Templates/Tank.json",
         "/root/components/0/fields/stats/regen",
         "the number 1e400 is out of range"},
        {"a number too large for a float",
         {{"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "position": [0, -1e300, 0]}})"}},
         LoadTank,
         "Templates/Tank.json",
         "/root/position/1",
         "-1e+300 is out of range of System.Single"},
        {"nesting deeper than any content needs",
         {{"Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank", "children": [)" +
                                      std::string(100000, '[') + std::string(100000, ']') + "]}}"}},
         LoadTank,
         "Templates/Tank.json",
         "line 1, column",
         "nested deeper than 256 levels"},
    };

    for (const ErrorCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        Resources::Clear();
        std::filesystem::remove_all(folder_ / "assets");
        for (const auto& [file, text] : test.files)
            Write(file, text);
        std::string message = ErrorOf(test.load);
        std::string prefix = Named(test.file) + ": " + test.place;
        EXPECT_EQ(0u, message.find(prefix)) << message;
        EXPECT_NE(std::string::npos, message.find(test.text, prefix.size())) << message;
    }
}

TEST_F(Content, ComponentsCheckThemselvesOnceTheFileIsBuiltAtThePlaceTheirValueCameFrom)
{
    // The gauge refers forward to the health, which is read after it.
    Write("Templates/Dial.json", R"({"type": "Template", "root": {"name": "Dial", "components": [
        {"type": "Gauge", "id": "gauge", "fields": {"level": 5, "target": {"ref": "hp"}}},
        {"type": "Health", "id": "hp", "fields": {"startHealth": 10}}]}})");
    struct Case
    {
        const char* name;
        const char* outer; // the root of Templates/Outer
        const char* place; // "" when the file is fine
    };
    const Case cases[] = {
        {"written in the file",
         R"({"name": "Outer", "components": [{"type": "Health", "id": "hp", "fields": {"startHealth": 1}},
             {"type": "Gauge", "fields": {"level": 3, "target": {"ref": "hp"}}}]})",
         "/root/components/1/fields/level"},
        {"changed by an override", R"({"template": "Templates/Dial", "overrides": {"gauge": {"level": 12}}})",
         "/root/overrides/gauge/level"},
        {"placed unchanged, what it refers to changed", R"({"name": "Outer", "children": [
             {"template": "Templates/Dial", "overrides": {"hp": {"startHealth": 2}}}]})",
         "/root/children/0"},
        {"an override that makes it fit", R"({"template": "Templates/Dial",
             "overrides": {"gauge": {"level": 30}, "hp": {"startHealth": 40}}})",
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Resources::Clear();
        Write("Templates/Outer.json", std::string(R"({"type": "Template", "root": )") + c.outer + "}");
        if (!*c.place)
        {
            EXPECT_NE(nullptr, Resources::LoadTemplate("Templates/Outer"));
            continue;
        }
        std::string message = ErrorOf([] { Resources::LoadTemplate("Templates/Outer"); });
        EXPECT_EQ(0u, message.find(Named("Templates/Outer.json") + ": " + c.place + ": level ")) << message;
    }
}

TEST_F(Content, PathsOutsideTheAssetsFolderAreErrors)
{
    std::filesystem::create_directories(folder_ / "Secret");
    std::ofstream(folder_ / "Secret" / "Key.json") << R"({"type": "WeaponConfig"})";
    EXPECT_NE(std::string::npos,
              ErrorOf([] { Resources::Load<WeaponConfig>("../Secret/Key"); }).find("is not a content path"));
    EXPECT_NE(std::string::npos, ErrorOf([] { Resources::LoadTemplate("/tmp/Key"); }).find("is not a content path"));
    EXPECT_NE(std::string::npos,
              ErrorOf([] { Resources::LoadAll<WeaponConfig>("../Secret"); }).find("is not a content path"));
}

// ---- folders and the cache -------------------------------------------------------------------

TEST_F(Content, LoadAllTakesOnlyItsTypeInNaturalOrder)
{
    Write("Levels/Level_10.json", R"({"type": "LevelConfig", "fields": {"index": 10}})");
    Write("Levels/Level_2.json", R"({"type": "LevelConfig", "fields": {"index": 2}})");
    Write("Levels/Level_1.json", R"({"type": "LevelConfig", "fields": {"index": 1}})");
    Write("Levels/Sword.json", R"({"type": "WeaponConfig"})");
    Write("Levels/Intro.json", R"({"type": "Template", "root": {"name": "Intro"}})");
    Write("Levels/Notes.txt", "not content");
    Write("Levels/Old/Level_3.json", R"({"type": "LevelConfig", "fields": {"index": 3}})");

    std::vector<int> indices;
    for (const auto& level : Resources::LoadAll<LevelConfig>("Levels"))
        indices.push_back(level->index);
    EXPECT_EQ((std::vector<int>{1, 2, 10}), indices);
    EXPECT_EQ(Resources::Load<LevelConfig>("Levels/Level_2"), Resources::LoadAll<LevelConfig>("Levels")[1]);
    EXPECT_EQ(3u, Resources::LoadAll<LevelConfig>("Levels/").size());
    EXPECT_EQ(1u, Resources::LoadAll<WeaponConfig>("Levels").size());
    EXPECT_EQ(4u, Resources::LoadAll<Asset>("Levels").size());
    EXPECT_TRUE(Resources::LoadAll<LevelConfig>("Missing").empty());

    Write("Levels/Level_5.json", R"({"type": "LevelConfig", "fields": {"index": "five"}})");
    std::string message = ErrorOf([] { Resources::LoadAll<LevelConfig>("Levels"); });
    EXPECT_EQ(0u, message.find(Named("Levels/Level_5.json") + ": /fields/index: ")) << message;
}

TEST_F(Content, CountAllJudgesEachFileByItsTypeAlone)
{
    Write("Levels/Level_0.json", R"({"type": "LevelConfig", "fields": {"index": 0}})");
    Write("Levels/Level_1.json", R"({"type": "LevelConfig", "fields": {"index": "one"}})"); // fails to build
    Write("Levels/Level_2.json", "{ not json");
    Write("Levels/Level_3.json", R"({"type": "NoSuchConfig"})");
    Write("Levels/Level_4.json", R"({"type": "Mover"})"); // a component, not an asset
    Write("Levels/Heavy.json", R"({"type": "HeavyWeaponConfig",
        "fields": {"upgrade": "Weapons/Missing", "projectile": "Templates/Bullet"}})");
    Write("Levels/Intro.json", R"({"type": "Template", "root": {"name": "Intro"}})");
    Write("Levels/Old/Level_5.json", R"({"type": "LevelConfig"})");
    Write("Templates/Bullet.json", R"({"type": "Template", "root": {"name": "Bullet"}})");

    // Damaged files count as what they should have been; nothing is built, so nothing throws.
    EXPECT_EQ(5u, Resources::CountAll<LevelConfig>("Levels"));
    EXPECT_EQ(4u, Resources::CountAll<WeaponConfig>("Levels")); // the derived type, and the damaged three
    EXPECT_EQ(0u, Resources::CountAll<LevelConfig>("Missing"));
    const std::vector<std::string>& read = Resources::FilesRead();
    EXPECT_NE(read.end(), std::find(read.begin(), read.end(), "Levels/Heavy.json"));
    EXPECT_EQ(read.end(), std::find(read.begin(), read.end(), "Templates/Bullet.json"));
    // A loaded asset is judged as it was loaded.
    Resources::Load<LevelConfig>("Levels/Level_0");
    EXPECT_EQ(5u, Resources::CountAll<LevelConfig>("Levels"));
    EXPECT_NE(std::string::npos, ErrorOf([] { Resources::Load<LevelConfig>("Levels/Level_1"); }).find("/fields/index"));
}

TEST_F(Content, UnloadUnusedAssetsReleasesWhatNothingHolds)
{
    Write("Weapons/Kept.json", R"({"type": "WeaponConfig", "fields": {"damage": 1}})");
    Write("Weapons/Dropped.json", R"({"type": "WeaponConfig", "fields": {"damage": 2}})");
    Write("Weapons/Held.json", R"({"type": "WeaponConfig", "fields": {"damage": 3}})");
    Write("Weapons/Base.json", R"({"type": "WeaponConfig", "fields": {"damage": 4}})");
    Write("Weapons/Upgraded.json", R"({"type": "WeaponConfig", "fields": {"upgrade": "Weapons/Base"}})");
    Write("Templates/Holder.json", R"({"type": "Template", "root": {"name": "Holder",
        "components": [{"type": "Mover", "fields": {"weapon": "Weapons/Held"}}]}})");

    auto kept = Resources::Load<WeaponConfig>("Weapons/Kept");
    std::weak_ptr<WeaponConfig> dropped = Resources::Load<WeaponConfig>("Weapons/Dropped");
    std::weak_ptr<WeaponConfig> held = Resources::Load<WeaponConfig>("Weapons/Held");
    std::weak_ptr<WeaponConfig> base = Resources::Load<WeaponConfig>("Weapons/Base");
    std::weak_ptr<WeaponConfig> upgraded = Resources::Load<WeaponConfig>("Weapons/Upgraded");
    Resources::LoadTemplate("Templates/Holder");
    EXPECT_FALSE(dropped.expired());

    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(upgraded.expired());
    EXPECT_TRUE(base.expired());  // held only by an asset that went
    EXPECT_FALSE(held.expired()); // templates stay, and hold their assets
    EXPECT_EQ(kept, Resources::Load<WeaponConfig>("Weapons/Kept"));
    EXPECT_EQ(held.lock(), Resources::LoadTemplate("Templates/Holder")->GetComponent<Mover>()->weapon);
    EXPECT_EQ(2, Resources::Load<WeaponConfig>("Weapons/Dropped")->damage); // loads again

    // Clear forgets templates too: references to their prototypes become none.
    World world;
    Ref<SceneObject> prototype = const_cast<SceneObject*>(Resources::LoadTemplate("Templates/Holder"));
    Resources::Clear();
    EXPECT_TRUE(prototype == nullptr);
}

TEST_F(Content, ForgettingAChangedFileReloadsItAndWhatNeededItWhileOldObjectsStay)
{
    Write("Weapons/Rifle.json", R"({"type": "WeaponConfig", "fields": {"damage": 2}})");
    Write("Weapons/Spare.json", R"({"type": "WeaponConfig", "fields": {"damage": 9}})");
    Write("Templates/Turret.json", R"({"type": "Template", "root": {"name": "Turret",
        "components": [{"type": "Mover", "fields": {"weapon": "Weapons/Rifle"}}]}})");
    Write("Templates/Tank.json", R"({"type": "Template", "root": {"name": "Tank",
        "children": [{"template": "Templates/Turret"}]}})");
    Write("Templates/Crate.json", R"({"type": "Template", "root": {"name": "Crate",
        "components": [{"type": "Mover", "fields": {"weapon": "Weapons/Spare"}}]}})");

    const SceneObject* tank = Resources::LoadTemplate("Templates/Tank");
    const SceneObject* crate = Resources::LoadTemplate("Templates/Crate");
    EXPECT_EQ(Resources::Requirements("Templates/Tank"),
              (std::vector<std::string>{"Templates/Tank", "Templates/Turret", "Weapons/Rifle"}));
    EXPECT_EQ(Resources::FileOf("Templates/Tank"), Named("Templates/Tank.json"));
    Ref<SceneObject> oldTank = const_cast<SceneObject*>(tank);

    Write("Weapons/Rifle.json", R"({"type": "WeaponConfig", "fields": {"damage": 5}})");
    Resources::Forget({"Weapons/Rifle"});
    const SceneObject* newTank = Resources::LoadTemplate("Templates/Tank");
    EXPECT_NE(newTank, tank);
    EXPECT_EQ(5, newTank->Child(0)->GetComponent<Mover>()->weapon->damage);
    // What did not need the file is kept as it was; what referred to the old objects still can.
    EXPECT_EQ(crate, Resources::LoadTemplate("Templates/Crate"));
    ASSERT_TRUE(oldTank);
    EXPECT_EQ(2, oldTank->Child(0)->GetComponent<Mover>()->weapon->damage);
}

TEST_F(Content, RegisteredLoadersTakeOtherExtensionsAfterJson)
{
    Resources::RegisterLoader(".txt",
                              [](const std::string& file, const std::string&) -> std::shared_ptr<Asset>
                              {
                                  std::ifstream stream(file);
                                  std::stringstream text;
                                  text << stream.rdbuf();
                                  if (text.str() == "broken")
                                      throw std::runtime_error("the text is broken");
                                  auto asset = std::make_shared<TextAsset>();
                                  asset->text = text.str();
                                  return asset;
                              });
    Write("Notes/Hello.txt", "hi");
    Write("Notes/Both.txt", "from text");
    Write("Notes/Both.json", R"({"type": "TextAsset", "fields": {"text": "from json"}})");
    Write("Notes/Broken.txt", "broken");

    auto hello = Resources::Load<TextAsset>("Notes/Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ("hi", hello->text);
    EXPECT_EQ("Notes/Hello", hello->AssetPath());
    EXPECT_EQ("from json", Resources::Load<TextAsset>("Notes/Both")->text);

    std::string wrongType = ErrorOf([] { Resources::Load<WeaponConfig>("Notes/Hello"); });
    EXPECT_EQ(0u, wrongType.find(Named("Notes/Hello.txt"))) << wrongType;
    EXPECT_NE(std::string::npos, wrongType.find("expected a WeaponConfig, found a TextAsset")) << wrongType;
    std::string broken = ErrorOf([] { Resources::Load<TextAsset>("Notes/Broken"); });
    EXPECT_EQ(Named("Notes/Broken.txt") + ": the text is broken", broken);
    EXPECT_NE(std::string::npos, ErrorOf([] { Resources::Load<TextAsset>("Notes/Hello.txt"); }).find("no extension"));
}
