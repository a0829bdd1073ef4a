#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/Reflection.h"
#include "engine/base/StepSequence.h"

using namespace Engine;

namespace ReflectionTest
{
enum class Mood
{
    Calm = 0,
    Angry = -2,
};
inline EnumDesc ReflectEnum(Mood)
{
    return {"ReflectionTest.Mood", {{"Calm", 0}, {"Angry", -2}}};
}

struct Inner
{
    Vector3 point{1, 2, 3};
    static void Reflect(TypeBuilder<Inner>& b) { b.Name("ReflectionTest.Inner").Field("point", &Inner::point); }
};

struct Record
{
    int32_t count = 7;
    float speed = 1.5f;
    std::string label = "a";
    bool flag = false;
    Mood mood = Mood::Calm;
    Inner inner;
    std::vector<int32_t> numbers;
    int32_t hidden = 9;
    static void Reflect(TypeBuilder<Record>& b)
    {
        b.Name("ReflectionTest.Record")
            .Field("count", &Record::count)
            .Field("speed", &Record::speed)
            .Field("label", &Record::label)
            .Field("flag", &Record::flag)
            .Field("mood", &Record::mood)
            .Field("inner", &Record::inner)
            .Field("numbers", &Record::numbers)
            .Field("hidden", &Record::hidden, NotSerialized);
    }
};

struct Derived : Record
{
    double extra = 0.25;
    static void Reflect(TypeBuilder<Derived>& b)
    {
        b.Name("ReflectionTest.Derived").Base<Record>().Field("extra", &Derived::extra);
    }
};

// Two records of other subsystems that chose the same short name.
struct Twin
{
    int32_t first = 0;
    static void Reflect(TypeBuilder<Twin>& b) { b.Name("ReflectionTest.Twin").Field("first", &Twin::first); }
};
namespace Elsewhere
{
struct Twin
{
    int32_t second = 0;
    static void Reflect(TypeBuilder<Twin>& b)
    {
        b.Name("ReflectionTest.Elsewhere.Twin").Field("second", &Twin::second);
    }
};
} // namespace Elsewhere

struct ThrowingContext : LoadContext
{
    [[noreturn]] void Fail(const std::string& place, const std::string& message) override
    {
        throw std::runtime_error(place + ": " + message);
    }
    void* ResolveId(const std::string&, const TypeInfo*, const std::string& place) override
    {
        Fail(place, "no ids");
        return nullptr;
    }
    void* ResolveTemplate(const std::string&, const TypeInfo*, const std::string& place) override
    {
        Fail(place, "no templates");
        return nullptr;
    }
    std::shared_ptr<void> ResolveAsset(const std::string&, const TypeInfo&, const std::string& place) override
    {
        Fail(place, "no assets");
        return nullptr;
    }
};
} // namespace ReflectionTest

using namespace ReflectionTest;

TEST(Reflection, FieldsInDeclarationOrderWithMarkerAndNames)
{
    const TypeInfo& type = TypeOf<Derived>();
    std::vector<std::string> names;
    for (const FieldInfo& field : type.fields)
        names.push_back(field.name);
    EXPECT_EQ(names, (std::vector<std::string>{"count", "speed", "label", "flag", "mood", "inner", "numbers", "hidden",
                                               "extra"}));
    EXPECT_FALSE(type.FindField("hidden")->serialized);
    EXPECT_EQ(type.FindField("count")->type->fullName, "System.Int32");
    EXPECT_EQ(type.FindField("speed")->type->fullName, "System.Single");
    EXPECT_EQ(type.FindField("label")->type->fullName, "System.String");
    EXPECT_EQ(type.FindField("extra")->type->fullName, "System.Double");
    EXPECT_EQ(type.FindField("mood")->type->fullName, "ReflectionTest.Mood");
    EXPECT_EQ(type.name, "Derived");
    EXPECT_TRUE(type.IsA(TypeOf<Record>()));
    EXPECT_EQ(TypeRegistry::FindByName("Derived"), &type);
}

// A second type with a short name already taken stops the registration, naming both; the one
// registered first keeps the name, and registering it again is no error.
TEST(Reflection, ASecondTypeWithATakenShortNameIsARegistrationError)
{
    const TypeInfo& first = TypeOf<Twin>();
    StepSequence steps;
    steps.AddUntilDone(
        []
        {
            TypeOf<Elsewhere::Twin>();
            return true;
        });
    std::string error;
    EXPECT_FALSE(steps.RunAll(error));
    EXPECT_EQ(error, "Two types have the short name \"Twin\": ReflectionTest.Twin and ReflectionTest.Elsewhere.Twin; "
                     "content names types by their short name, so one of them must be renamed.");
    EXPECT_EQ(TypeRegistry::FindByName("Twin"), &first);
    EXPECT_NO_THROW(TypeRegistry::Add(first));
}

TEST(Reflection, CompactJsonSkipsNotSerialised)
{
    Derived value;
    value.numbers = {1, 2};
    Json json = ToJson(TypeOf<Derived>(), &value);
    EXPECT_EQ(
        json.dump(),
        R"({"count":7,"speed":1.5,"label":"a","flag":false,"mood":0,"inner":{"point":{"x":1.0,"y":2.0,"z":3.0}},"numbers":[1,2],"extra":0.25})");
}

TEST(Reflection, ReadsFieldsStrictly)
{
    ThrowingContext context;
    const TypeInfo& type = TypeOf<Derived>();
    Derived value;
    Json in = Json::parse(R"({"count":3,"mood":"Angry","inner":{"point":[4,5,6]},"numbers":[9],"extra":2})");
    type.ops.fromJson(type, in, &value, context, "");
    EXPECT_EQ(value.count, 3);
    EXPECT_EQ(value.mood, Mood::Angry);
    EXPECT_EQ(value.inner.point, Vector3(4, 5, 6));
    EXPECT_EQ(value.numbers, std::vector<int32_t>{9});
    EXPECT_EQ(value.extra, 2.0);

    struct Bad
    {
        const char* json;
        const char* message;
    };
    const Bad bad[] = {
        {R"({"cuont":1})", "/cuont: unknown field 'cuont' of Derived"},
        {R"({"hidden":1})", "/hidden: unknown field 'hidden'"},
        {R"({"count":"x"})", "/count: expected an integer, found a text"},
        {R"({"count":1.5})", "/count: expected an integer, found a number"},
        {R"({"mood":"Sad"})", "/mood: unknown value 'Sad' of Mood; expected one of: Calm, Angry"},
        {R"({"inner":{"point":[1,2]}})", "/inner/point: expected 3 numbers"},
        {R"({"numbers":[1,"a"]})", "/numbers/1: expected an integer"},
        {R"({"count":3000000000})", "/count: 3000000000 is out of range"},
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.json);
        try
        {
            type.ops.fromJson(type, Json::parse(b.json), &value, context, "");
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_NE(std::string(error.what()).find(b.message), std::string::npos) << error.what();
        }
    }
}

TEST(Reflection, TextForms)
{
    int32_t i = 0;
    float f = 0;
    bool flag = false;
    EXPECT_TRUE(TypeOf<int32_t>().ops.fromText(TypeOf<int32_t>(), "3", &i));
    EXPECT_EQ(i, 3);
    EXPECT_EQ(ToText(TypeOf<int32_t>(), &i), "3");
    EXPECT_FALSE(TypeOf<int32_t>().ops.fromText(TypeOf<int32_t>(), "abc", &i));
    EXPECT_FALSE(TypeOf<int32_t>().ops.fromText(TypeOf<int32_t>(), "", &i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(TypeOf<float>().ops.fromText(TypeOf<float>(), "-2.5", &f));
    EXPECT_EQ(f, -2.5f);
    EXPECT_TRUE(TypeOf<bool>().ops.fromText(TypeOf<bool>(), "True", &flag));
    EXPECT_EQ(ToText(TypeOf<bool>(), &flag), "True");
}
