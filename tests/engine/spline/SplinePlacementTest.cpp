// Contract of SplinePlacement and SplineRow: objects put at distances along the path's own curve,
// rows of copies by rule, and the content checks that refuse placements off the path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SplineTestSupport.h"
#include "engine/content/Resources.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePlacement.h"
#include "engine/spline/SplineRow.h"
#include "engine/spline/SplineTypes.h"

using namespace Engine;
using namespace SplineTest;

namespace
{
class SplinePlacementTest : public testing::Test
{
protected:
    SplinePlacementTest()
    {
        // A curved road that is moved and turned, so that local and world space differ.
        SceneObject* road = world.CreateObject("Road");
        road->GetTransform().SetPosition({3, 0, -4});
        road->GetTransform().SetEulerAngles({0, 20, 0});
        path = road->AddComponent<SplinePath>();
        path->SetPoints(CurvedRoad());
    }

    SplinePlacement* Place(float distance, bool fromEnd, Vector2 offset)
    {
        SceneObject* object = world.CreateObject("Placed");
        auto* placement = object->AddComponent<SplinePlacement>();
        placement->SetPath(path);
        placement->SetDistance(distance, fromEnd);
        placement->SetOffset(offset);
        placement->Apply();
        return placement;
    }

    // The nearest point of a dense walk along the curve: its distance from the start, and how far
    // `point` is from it.
    struct Nearest
    {
        double along = 0, away = 1e30;
    };
    Nearest NearestOnCurve(Vector3 point) const
    {
        Nearest nearest;
        const int steps = 200000;
        double travelled = 0;
        Vector3 previous = path->Evaluate(0).position;
        for (int i = 0; i <= steps; ++i)
        {
            Vector3 at = path->Evaluate(static_cast<double>(i) / steps).position;
            travelled += glm::length(at - previous);
            previous = at;
            double away = glm::length(at - point);
            if (away < nearest.away)
                nearest = {travelled, away};
        }
        return nearest;
    }

    World world;
    SplinePath* path = nullptr;
};
} // namespace

TEST_F(SplinePlacementTest, PutsTheObjectOnThePathsCentreLineAtTheDistanceTurnedAlongIt)
{
    float length = path->Length();
    struct Case
    {
        float distance;
        bool fromEnd;
        float along; // expected distance from the start
    };
    const Case cases[] = {{0, false, 0}, {37.5f, false, 37.5f}, {88, false, 88}, {20, true, length - 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.along);
        SplinePlacement* placement = Place(c.distance, c.fromEnd, {0, 0});
        Vector3 position = placement->GetTransform().Position();
        Nearest nearest = NearestOnCurve(position);
        EXPECT_LT(nearest.away, 1e-3) << "within a millimetre of the centre line";
        EXPECT_NEAR(nearest.along, c.along, 0.01);
        EXPECT_NEAR(placement->DistanceFromStart(), c.along, 1e-3);
        SplineSample sample = path->Evaluate(path->PercentAt(c.along));
        ExpectSameRotation(placement->GetTransform().Rotation(), sample.rotation);
    }
}

TEST_F(SplinePlacementTest, OffsetsMoveAlongThePathsRightAndUpWhereAFollowerWouldPass)
{
    SplinePlacement* placement = Place(61, false, {1.5f, 0.75f});
    placement->SetRotationOffset({0, 90, 0});
    placement->Apply();

    // A follower with the same offset, standing at the same distance, takes the same pose.
    SceneObject* runner = world.CreateObject("Runner");
    auto* follower = runner->AddComponent<SplineFollower>();
    follower->SetSpline(path);
    follower->SetMotionOffset({1.5f, 0.75f});
    follower->SetMotionRotationOffset({0, 90, 0});
    follower->SetStartPosition(path->PercentAt(61));
    ExpectNear(placement->GetTransform().Position(), runner->GetTransform().Position(), 1e-4f);
    ExpectSameRotation(placement->GetTransform().Rotation(), runner->GetTransform().Rotation());

    Nearest nearest = NearestOnCurve(placement->GetTransform().Position());
    EXPECT_NEAR(nearest.away, std::hypot(1.5, 0.75), 1e-3);
}

TEST_F(SplinePlacementTest, ACopyOfATemplateStandsAtItsPlacementWhenCreated)
{
    RegisterSplineTypes();
    SceneObject* level = world.CreateObject("Level");
    SceneObject* road = world.CreateObject("Road", &level->GetTransform());
    road->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 100}});
    SceneObject* gate = world.CreateObject("Gate", &level->GetTransform());
    auto* placement = gate->AddComponent<SplinePlacement>();
    placement->SetPath(road->GetComponent<SplinePath>());
    placement->SetDistance(30, true);

    SceneObject* copy = world.Instantiate(*level, Vector3(10, 0, 0), Math::Identity());
    ExpectNear(copy->FindChild("Gate")->GetTransform().Position(), {10, 0, 70}, 1e-3f);

    // Without a path the object stays where it is, with a warning.
    LogCounter warnings(LogType::Warning);
    placement->SetPath(nullptr);
    placement->Apply();
    EXPECT_EQ(warnings.messages.size(), 1u);
}

TEST_F(SplinePlacementTest, ARowCopiesItsTemplatesInTurnAtEachStepOnEveryOffset)
{
    RegisterSplineTypes();
    SceneObject* templates = world.CreateObject("Templates");
    templates->SetActive(false);
    SceneObject* pine = world.CreateObject("Pine", &templates->GetTransform());
    world.CreateObject("Oak", &templates->GetTransform())->GetTransform().SetLocalPosition({0, 0.5f, 0});

    SceneObject* level = world.CreateObject("Level");
    SceneObject* road = world.CreateObject("Road", &level->GetTransform());
    road->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 50}});
    SceneObject* trees = world.CreateObject("Trees", &level->GetTransform());
    auto* row = trees->AddComponent<SplineRow>();
    const TypeInfo& type = TypeOf<SplineRow>();
    auto set = [&](const char* field, auto value)
    { *static_cast<decltype(value)*>(type.FindField(field)->address(static_cast<Component*>(row))) = value; };
    set("path", Ref<SplinePath>(road->GetComponent<SplinePath>()));
    set("prefabs", std::vector<Ref<SceneObject>>{pine, templates->FindChild("Oak")});
    set("spacing", 12.0f);
    set("start", 5.0f);
    set("stopBeforeEnd", 8.0f);
    set("offsets", std::vector<float>{-4, 4});
    EXPECT_EQ(row->StepDistances(), (std::vector<float>{5, 17, 29, 41}));

    SceneObject* copy = world.Instantiate(*level);
    auto* copied = copy->FindChild("Trees")->GetComponent<SplineRow>();
    ASSERT_EQ(copied->Copies().size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        SceneObject* tree = copied->Copies()[i].Get();
        bool oak = i % 2 == 1;
        EXPECT_EQ(tree->Name(), oak ? "Oak(copy)" : "Pine(copy)");
        EXPECT_EQ(tree->Parent(), copy->FindChild("Trees"));
        float z = 5.0f + 12.0f * static_cast<float>(i / 2);
        ExpectNear(tree->GetTransform().Position(), {i % 2 ? 4.0f : -4.0f, oak ? 0.5f : 0.0f, z}, 1e-3f);
    }
    Ref<SceneObject> firstTree = copied->Copies().front();
    world.Destroy(copy);
    world.FlushDestroyed();
    EXPECT_FALSE(firstTree) << "the copies went with the row";
}

// ---- content checks --------------------------------------------------------------------------

namespace
{
class SplineContentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterSplineTypes();
        folder_ = std::filesystem::temp_directory_path() / ("bw-spline-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_ / "Trees");
        Resources::SetRoot(folder_.string());
        Resources::Clear();
        std::ofstream(folder_ / "Trees" / "Pine.json") << R"({"type": "Template", "root": {"name": "Pine"}})";
    }
    void TearDown() override
    {
        Resources::Clear();
        Resources::SetRoot("assets");
        std::filesystem::remove_all(folder_);
    }

    // The error of a level whose road is 100 units long and whose last child is `child`.
    std::string ErrorOf(const std::string& child)
    {
        std::ofstream(folder_ / "Level.json") << R"({"type": "Template", "root": {"name": "Level", "children": [
                  {"name": "Road", "components": [{"type": "SplinePath", "id": "road",
                   "fields": {"points": [[0, 0, 0], [0, 0, 100]]}}]}, )"
                                              << child << "]}}";
        Resources::Clear();
        try
        {
            Resources::LoadTemplate("Level");
        }
        catch (const ContentError& error)
        {
            return error.what();
        }
        return "";
    }

    std::filesystem::path folder_;
};
} // namespace

TEST_F(SplineContentTest, PlacementsAndRowsOffThePathAreRefusedNamingTheField)
{
    auto placement = [](const std::string& fields)
    { return R"({"name": "Gate", "components": [{"type": "SplinePlacement", "fields": )" + fields + "}]}"; };
    auto row = [](const std::string& fields)
    {
        return R"({"name": "Trees", "components": [{"type": "SplineRow", "fields": {"path": {"ref": "road"},
                   "prefabs": ["Trees/Pine"], "offsets": [-4, 4], )" +
               fields + "}}]}";
    };
    struct Case
    {
        const char* name;
        std::string child;
        const char* place; // "" when the level is fine
        const char* says;
    };
    const Case cases[] = {
        {"on the path", placement(R"({"path": {"ref": "road"}, "distance": 100})"), "", ""},
        {"from the end", placement(R"({"path": {"ref": "road"}, "distance": 99, "fromEnd": true})"), "", ""},
        {"no path", placement(R"({"distance": 10})"), "/root/children/1/components/0/fields/path", "needs the path"},
        {"past the end", placement(R"({"path": {"ref": "road"}, "distance": 100.5})"),
         "/root/children/1/components/0/fields/distance", "past the other end of the path (it is 100.0 units long)"},
        {"negative", placement(R"({"path": {"ref": "road"}, "distance": -2})"),
         "/root/children/1/components/0/fields/distance", "is 0 or more"},
        {"a fine row", row(R"("spacing": 10)"), "", ""},
        {"no spacing", row(R"("spacing": 0)"), "/root/children/1/components/0/fields/spacing", "must be above 0"},
        {"too many copies", row(R"("spacing": 0.01)"), "/root/children/1/components/0/fields/spacing",
         "would make 20002 copies"},
        {"start off the path", row(R"("spacing": 10, "start": 120)"), "/root/children/1/components/0/fields/start",
         "off the path (0 to 100.0)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string error = ErrorOf(c.child);
        if (!*c.place)
        {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(error.find(Resources::Root() + "/Level.json: " + c.place + ": "), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
