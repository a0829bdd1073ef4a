// Shared fixtures of the scene tests: a journal that components write their hooks into.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/World.h"

namespace SceneTest
{
inline std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

inline void Note(const std::string& what)
{
    Journal().push_back(fmt::format("{}:{}", Engine::Time::FrameCount(), what));
}

// Logs every hook as "<frame>:<name>.<hook>".
class Recorder : public Engine::Component
{
public:
    std::string label = "r";
    static void Reflect(Engine::TypeBuilder<Recorder>& b)
    {
        b.Name("SceneTest.Recorder").Base<Engine::Component>().Field("label", &Recorder::label);
    }
    void OnCreate() override { Note(label + ".create"); }
    void OnEnable() override { Note(label + ".enable"); }
    void OnFirstFrame() override { Note(label + ".first"); }
    void OnPhysicsStep() override { Note(label + ".physics"); }
    void OnFrame() override { Note(label + ".frame"); }
    void OnDisable() override { Note(label + ".disable"); }
    void OnDestroy() override { Note(label + ".destroy"); }
};

class Target : public Engine::Component
{
public:
    Engine::Ref<Engine::Component> other;
    Engine::Ref<Engine::SceneObject> object;
    int value = 0;
    static void Reflect(Engine::TypeBuilder<Target>& b)
    {
        b.Name("SceneTest.Target")
            .Base<Engine::Component>()
            .Field("other", &Target::other)
            .Field("object", &Target::object)
            .Field("value", &Target::value);
    }
};

// Adds a recorder whose label is set before its creation hooks run.
inline Recorder* AddRecorder(Engine::SceneObject& object, const std::string& label)
{
    auto recorder = std::make_unique<Recorder>();
    recorder->label = label;
    return static_cast<Recorder*>(object.AddComponent(std::move(recorder)));
}

inline void RunFrames(Engine::World& world, int count, float dt = 1.0f / 60.0f)
{
    for (int i = 0; i < count; ++i)
        world.RunFrame(dt);
}
} // namespace SceneTest
