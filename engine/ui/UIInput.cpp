#include "engine/ui/UIInput.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIInteractable.h"
#include "engine/ui/UILayout.h"

namespace Engine
{
using detail::CanvasLayout;
using detail::LayoutOf;
using detail::UILayout;
using detail::VisitUITree;

namespace
{
std::vector<Canvas*>& CanvasScratch()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}

bool TakesPointer(const UIInteractable& widget)
{
    return widget.IsActiveAndEnabled() && widget.Interactable() && !widget.IsDestroyRequested();
}

struct HitVisitor
{
    Vector2 pixel;
    UIInteractable* hit = nullptr;
    void operator()(SceneObject& object, const UILayout& layout)
    {
        for (const auto& component : object.Components())
            if (auto* widget = dynamic_cast<UIInteractable*>(component.get()))
                if (TakesPointer(*widget) && layout.Contains(pixel))
                    hit = widget; // later in hierarchy order lies on top
    }
};
} // namespace

UIInteractable* UIInput::HitTest(World& world, Vector2 pixel)
{
    std::vector<Canvas*>& canvases = CanvasScratch();
    Canvas::ActiveCanvases(world, canvases);
    for (size_t i = canvases.size(); i-- > 0;)
    {
        HitVisitor visitor{pixel};
        VisitUITree(canvases[i]->Owner(), CanvasLayout(*canvases[i]), visitor);
        if (visitor.hit)
            return visitor.hit;
    }
    return nullptr;
}

void UIInput::ListWidgets(World& world, std::vector<WidgetPlace>& places)
{
    places.clear();
    if (UIDropdown* open = UIDropdown::OpenIn(world))
    {
        const UILayout layout = LayoutOf(open->Owner());
        const UIDropdown::ListGeometry list = open->ListPlacement(layout);
        for (int slot = 0; slot < list.visible; ++slot)
        {
            const float top = list.top - static_cast<float>(slot) * list.itemHeight;
            const Vector2 a = layout.ToScreen({list.left, top - list.itemHeight});
            const Vector2 b = layout.ToScreen({list.left + list.width, top});
            const Vector2 low = glm::min(a, b), high = glm::max(a, b);
            places.push_back({open, Rect{low.x, low.y, high.x - low.x, high.y - low.y}, list.first + slot});
        }
        return;
    }
    struct ListVisitor
    {
        std::vector<WidgetPlace>& places;
        void operator()(SceneObject& object, const UILayout& layout)
        {
            for (const auto& component : object.Components())
                if (auto* widget = dynamic_cast<UIInteractable*>(component.get()); widget && TakesPointer(*widget))
                    places.push_back({widget, layout.Bounds()});
        }
    };
    std::vector<Canvas*> canvases;
    Canvas::ActiveCanvases(world, canvases);
    for (Canvas* canvas : canvases)
    {
        ListVisitor visitor{places};
        VisitUITree(canvas->Owner(), CanvasLayout(*canvas), visitor);
    }
}

namespace
{
// Set by the UI's step of each frame; read by the game's pointer handling after it.
bool pressKept = false;
} // namespace

bool UIInput::PressKeptByWidget()
{
    return pressKept && Input::PrimaryHeld();
}

void UIInput::Dispatch(World& world)
{
    if (world_ != &world)
    {
        world_ = &world;
        pressed_ = nullptr;
        fingerPresses_.clear();
    }
    DispatchPrimary(world);
    DispatchOtherFingers(world);
}

void UIInput::DispatchOtherFingers(World& world)
{
    const PointerState& pointer = Input::State();
    auto release = [](UIInteractable* widget) { widget->pressed_ = widget->pointerOver_ = false; };
    if (UIDropdown::OpenIn(world))
    {
        for (FingerPress& press : fingerPresses_)
            if (UIInteractable* widget = press.widget.Get())
                release(widget);
        fingerPresses_.clear();
        return;
    }

    // Fingers still down keep their presses; the others are released, to be clicked below.
    fingerPressesKept_.clear();
    std::vector<FingerPress>& released = fingerPresses_;
    std::vector<FingerPress>& kept = fingerPressesKept_;
    for (FingerPress& press : released)
        for (int i = 0; i < pointer.otherFingerCount; ++i)
            if (pointer.otherFingers[static_cast<size_t>(i)].id == press.finger)
            {
                press.lastPixel = pointer.otherFingers[static_cast<size_t>(i)].position;
                kept.push_back(press);
                press.finger = 0; // not released
                break;
            }
    // New fingers press the widget under them, unless another pointer holds it already.
    for (int i = 0; i < pointer.otherFingerCount; ++i)
    {
        const PointerState::Finger& finger = pointer.otherFingers[static_cast<size_t>(i)];
        if (std::any_of(kept.begin(), kept.end(), [&](const FingerPress& press) { return press.finger == finger.id; }))
            continue;
        FingerPress press{finger.id, nullptr, finger.position};
        UIInteractable* target = HitTest(world, finger.position);
        if (target && !target->pressed_)
        {
            target->pressed_ = target->pointerOver_ = true;
            press.widget = target;
        }
        kept.push_back(press);
    }
    for (FingerPress& press : kept)
        if (UIInteractable* widget = press.widget.Get())
        {
            if (!TakesPointer(*widget) || !widget->pressed_)
            {
                release(widget);
                press.widget = nullptr;
                continue;
            }
            widget->pointerOver_ = LayoutOf(widget->Owner()).Contains(press.lastPixel);
        }
    // The lifted ones click where they were last, once the UI has been walked.
    std::swap(fingerPresses_, fingerPressesKept_);
    for (FingerPress& press : fingerPressesKept_)
    {
        UIInteractable* widget = press.finger != 0 ? press.widget.Get() : nullptr;
        if (!widget || !widget->pressed_)
            continue;
        release(widget);
        if (!TakesPointer(*widget) || !LayoutOf(widget->Owner()).Contains(press.lastPixel))
            continue;
        Click(*widget, press.lastPixel);
    }
    fingerPressesKept_.clear();
}

void UIInput::DispatchPrimary(World& world)
{
    // The same edges the game sees; a release is any frame without the pointer held, so a
    // widget is never left pressed. A release counts where the pointer last was while held: a
    // finger that has been lifted has no place of its own (the pointer then reads the mouse's),
    // so a finger and the mouse click alike.
    bool held = Input::PrimaryHeld();
    bool pressedNow = Input::PrimaryPressedThisFrame();
    if (held)
        lastHeldPixel_ = Input::PrimaryPosition();
    Vector2 pixel = lastHeldPixel_;
    if (!held)
        pressKept = false;

    if (UIDropdown* open = UIDropdown::OpenIn(world))
    {
        if (UIInteractable* pressed = pressed_.Get())
            pressed->pressed_ = pressed->pointerOver_ = false;
        pressed_ = nullptr;
        // Choosing an entry, or closing the list by a press elsewhere, is a press on the dropdown.
        if (pressedNow)
            pressKept = open->keepsPress;
        open->HandleListPointer(pressedNow, held, pixel);
        return;
    }

    if (pressedNow)
    {
        if (UIInteractable* previous = pressed_.Get())
            previous->pressed_ = previous->pointerOver_ = false;
        UIInteractable* target = HitTest(world, pixel);
        pressed_ = target;
        pressKept = target && target->keepsPress;
        if (target)
            target->pressed_ = target->pointerOver_ = true;
        return;
    }

    UIInteractable* pressed = pressed_.Get();
    if (!pressed)
        return;
    if (!TakesPointer(*pressed) || !pressed->pressed_)
    {
        pressed->pressed_ = pressed->pointerOver_ = false;
        pressed_ = nullptr;
        return;
    }
    bool over = LayoutOf(pressed->Owner()).Contains(pixel);
    if (held)
    {
        pressed->pointerOver_ = over;
        return;
    }
    pressed->pressed_ = pressed->pointerOver_ = false;
    pressed_ = nullptr;
    if (!over)
        return;
    Click(*pressed, pixel);
}

void UIInput::Click(UIInteractable& widget, Vector2 pixel)
{
    if (AudioSource* sound = widget.clickSound.Get())
        sound->PlayOneShot();
    Ref<UIInteractable> clicked = &widget;
    widget.OnClick(pixel);
    if (UIInteractable* still = clicked.Get(); still && widgetClickedCallback.HasListeners())
        widgetClickedCallback.Raise(*still);
}
} // namespace Engine
