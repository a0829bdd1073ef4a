// The window backend's test scene: everything is made in code from the engine's own components.
#include "engine/backends/sdl/demo/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RoadMesh.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/spline/SplinePath.h"
#include "engine/spline/SplineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UIText.h"
#include "engine/ui/WorldLabel.h"

namespace Engine
{
namespace
{
// Turns its object about the vertical axis, so that a moving shadow shows the frames advance.
class DemoSpinner : public Component
{
public:
    static void Reflect(TypeBuilder<DemoSpinner>& b)
    {
        b.Name("Engine.DemoSpinner").Base<Component>().Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
    }
    float degreesPerSecond = 45.0f;

    void OnFrame() override
    {
        Transform& transform = GetTransform();
        transform.SetLocalRotation(Math::AngleAxis(degreesPerSecond * Time::DeltaTime(), Math::Up) *
                                   transform.LocalRotation());
    }
};

SceneObject* AddShape(World& world, const std::string& name, MeshKind kind, Vector3 position, Vector3 size, Color color,
                      Vector3 euler = Vector3(0))
{
    SceneObject* object = world.CreateObject(name);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetEulerAngles(euler);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = kind;
    renderer->size = size;
    renderer->color = color;
    return object;
}

// Counts the clicks of the demo button into its caption.
class DemoClickCounter : public Component
{
public:
    static void Reflect(TypeBuilder<DemoClickCounter>& b) { b.Name("Engine.DemoClickCounter").Base<Component>(); }

    Ref<UIText> caption;
    int clicks = 0;

    void OnEnable() override
    {
        if (auto* button = GetComponent<UIButton>())
            clickSubscription = button->ClickedCallback().Subscribe(this, &DemoClickCounter::HandleClick);
    }
    void OnDisable() override { clickSubscription.End(); }
    Subscription clickSubscription;
    void HandleClick()
    {
        ++clicks;
        if (UIText* text = caption.Get())
            text->SetText("Tapped " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"));
    }
};

UIRect* AddRect(World& world, const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                Vector2 sizeDelta = Vector2(0), Vector2 position = Vector2(0))
{
    SceneObject* object = world.CreateObject(name, parent);
    auto* rect = object->AddComponent<UIRect>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(sizeDelta);
    rect->SetAnchoredPosition(position);
    return rect;
}

UIText* AddText(World& world, Transform* parent, const std::string& text, float size, Color color, bool bold)
{
    UIRect* rect = AddRect(world, "Text", parent, Vector2(0), Vector2(1));
    auto* label = rect->Owner().AddComponent<UIText>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetBold(bold);
    return label;
}

// A round badge drawn into a small picture: a soft-edged disc with a lighter centre.
std::shared_ptr<Sprite> BadgeSprite()
{
    constexpr int Size = 64;
    std::vector<uint8_t> pixels(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
        {
            float dx = (static_cast<float>(x) + 0.5f) / Size * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / Size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            float alpha = std::clamp((1.0f - r) * Size * 0.5f, 0.0f, 1.0f);
            float light = 1.0f - 0.35f * r;
            uint8_t* p = &pixels[static_cast<size_t>((y * Size + x) * 4)];
            p[0] = static_cast<uint8_t>(255 * light);
            p[1] = static_cast<uint8_t>(235 * light);
            p[2] = static_cast<uint8_t>(120 * light);
            p[3] = static_cast<uint8_t>(255 * alpha);
        }
    return std::make_shared<Sprite>(Size, Size, std::move(pixels));
}

void BuildCanvas(World& world, Transform* labelAnchor)
{
    SceneObject* canvasObject = world.CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<UIRect>();
    Transform* canvas = &canvasObject->GetTransform();

    // The banner across the top, with the title on it and a badge at its right end.
    UIRect* banner =
        AddRect(world, "Banner", canvas, Vector2(0, DemoScene::BannerBottom), Vector2(1, DemoScene::BannerTop));
    banner->Owner().AddComponent<UIImage>()->SetColor(DemoScene::BannerColor);
    AddText(world, &banner->GetTransform(), "BREAKWALL", 96, Color(1, 1, 1, 1), true);
    UIRect* badge = AddRect(world, "Badge", &banner->GetTransform(), Vector2(1, 0.5f), Vector2(1, 0.5f),
                            Vector2(110, 110), Vector2(-90, 0));
    badge->Owner().AddComponent<UIImage>()->SetSprite(BadgeSprite());

    // A hint in the middle of the lower half.
    UIRect* hint = AddRect(world, "Hint", canvas, Vector2(0, 0.24f), Vector2(1, 0.30f));
    AddText(world, &hint->GetTransform(), "Window runner test scene", 54, Color(1, 1, 1, 0.95f), false);

    // The button at the bottom, counting its clicks.
    UIRect* button = AddRect(world, "Button", canvas, Vector2(0.5f, 0.08f), Vector2(0.5f, 0.08f), Vector2(520, 150));
    auto* image = button->Owner().AddComponent<UIImage>();
    image->SetColor(Color(0.16f, 0.47f, 0.85f, 1.0f));
    image->SetCornerRadius(36);
    button->Owner().AddComponent<UIButton>();
    UIText* caption = AddText(world, &button->GetTransform(), "Tap me", 64, Color(1, 1, 1, 1), true);
    auto* counter = button->Owner().AddComponent<DemoClickCounter>();
    counter->caption = caption;

    // The world label over the first wall.
    if (labelAnchor)
    {
        SceneObject* label = world.CreateObject("HealthLabel", labelAnchor);
        label->GetTransform().SetLocalPosition(Vector3(0, 1.6f, 0));
        auto* text = label->AddComponent<WorldLabel>();
        text->SetText("25");
        text->SetFontSize(1.1f);
    }
}
} // namespace

void DemoScene::Build(World& world)
{
    RegisterRenderTypes();
    RegisterSplineTypes();
    TypeOf<DemoSpinner>();
    RegisterUITypes();
    TypeOf<DemoClickCounter>();

    // The camera behind and above the start of the road, looking ahead and down.
    SceneObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->GetTransform().SetPosition(Vector3(0, 6.5f, -9));
    cameraObject->GetTransform().SetEulerAngles(Vector3(22, 0, 0));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClip = 400;
    camera->fogStart = 45;
    camera->fogEnd = 170;

    // The sun, from behind the camera's left, high up.
    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles(Vector3(48, 35, 0));
    auto* light = sun->AddComponent<DirectionalLight>();
    light->shadowDistance = 70;

    // Grass to the horizon.
    AddShape(world, "Ground", MeshKind::Plane, Vector3(0, -0.2f, 150), Vector3(60, 1, 60),
             Color(0.42f, 0.62f, 0.36f, 1));

    // The road: an S-curve from behind the camera into the distance.
    SceneObject* roadObject = world.CreateObject("Road");
    auto* path = roadObject->AddComponent<SplinePath>();
    path->SetPoints({{0, 0, -12}, {0, 0, 12}, {5, 0, 34}, {-4, 0, 62}, {3, 0, 92}, {0, 0, 130}, {0, 0, 170}});
    auto* road = roadObject->AddComponent<RoadMesh>();
    road->style.width = 6;
    road->style.surfaceColor = DemoScene::RoadColor;
    auto* roadRenderer = roadObject->AddComponent<MeshRenderer>();
    roadRenderer->mesh = MeshKind::Road;
    roadRenderer->castShadows = false;

    // Walls across the road and blocks beside it.
    SceneObject* firstWall =
        AddShape(world, "Wall", MeshKind::Box, path->Evaluate(path->PercentAt(26)).position + Vector3(0, 0.9f, 0),
                 Vector3(6, 1.8f, 0.5f), Color(0.86f, 0.27f, 0.24f, 1));
    firstWall->GetTransform().SetRotation(path->Evaluate(path->PercentAt(26)).rotation);
    SceneObject* secondWall =
        AddShape(world, "Wall", MeshKind::Box, Vector3(0), Vector3(3.2f, 2.4f, 0.5f), Color(0.95f, 0.75f, 0.22f, 1));
    SplineSample far = path->Evaluate(path->PercentAt(52));
    secondWall->GetTransform().SetPositionAndRotation(far.position + far.right * -1.4f + Vector3(0, 1.2f, 0),
                                                      far.rotation);
    const struct
    {
        Vector3 position;
        Vector3 size;
        Color color;
    } blocks[] = {
        {{-6.5f, 1.0f, 6}, {2, 2, 2}, {0.35f, 0.55f, 0.85f, 1}},
        {{7.0f, 1.5f, 16}, {2.5f, 3, 2.5f}, {0.62f, 0.45f, 0.78f, 1}},
        {{-7.5f, 2.5f, 28}, {2, 5, 2}, {0.85f, 0.85f, 0.88f, 1}},
        {{10.0f, 0.75f, 40}, {3, 1.5f, 3}, {0.35f, 0.72f, 0.66f, 1}},
        {{-9.0f, 1.25f, 50}, {2.5f, 2.5f, 2.5f}, {0.90f, 0.55f, 0.30f, 1}},
    };
    for (const auto& block : blocks)
        AddShape(world, "Block", MeshKind::Box, block.position, block.size, block.color);
    SceneObject* spinner = AddShape(world, "Spinner", MeshKind::Box, Vector3(5.2f, 0.8f, 4), Vector3(1.2f, 1.6f, 1.2f),
                                    Color(0.95f, 0.90f, 0.30f, 1), Vector3(0, 30, 0));
    spinner->AddComponent<DemoSpinner>();

    // The round shapes: a runner on the road ahead, a ball, a post and a see-through marker.
    AddShape(world, "Runner", MeshKind::Capsule, Vector3(1.6f, 1.0f, 9), Vector3(0.9f, 1.0f, 0.9f),
             Color(0.20f, 0.62f, 0.95f, 1));
    AddShape(world, "Ball", MeshKind::Sphere, Vector3(-4.2f, 0.7f, 12), Vector3(1.4f), Color(0.95f, 0.95f, 0.97f, 1));
    AddShape(world, "Post", MeshKind::Cylinder, Vector3(4.6f, 1.5f, 20), Vector3(0.6f, 1.5f, 0.6f),
             Color(0.30f, 0.30f, 0.32f, 1));
    // The lamp: black under the light, so whatever shows is its emission.
    auto* lamp = AddShape(world, "Lamp", MeshKind::Box, Vector3(-3.6f, 1.4f, 7), Vector3(1.2f), Color(0, 0, 0, 1))
                     ->GetComponent<MeshRenderer>();
    lamp->emission = DemoScene::LampColor;
    lamp->castShadows = false;
    AddShape(world, "Gate", MeshKind::Box, path->Evaluate(path->PercentAt(40)).position + Vector3(0, 1.5f, 0),
             Vector3(6, 3, 0.2f), Color(0.45f, 0.85f, 1.0f, 0.35f))
        ->GetComponent<MeshRenderer>()
        ->castShadows = false;

    BuildCanvas(world, &firstWall->GetTransform());
}
} // namespace Engine
