#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/ui/UIRect.h"

namespace Engine
{
namespace
{
// Every enabled canvas of every world, in enabling order.
std::vector<Canvas*>& EnabledCanvases()
{
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

void Canvas::SetMatchWidthOrHeight(float match)
{
    matchWidthOrHeight = Math::Clamp01(match);
}

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match)
{
    screen = glm::max(screen, Vector2(1.0f));
    reference = glm::max(reference, Vector2(1.0f));
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Math::Lerp(logWidth, logHeight, Math::Clamp01(match)));
}

float Canvas::ScaleFactor() const
{
    Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
}

Vector2 Canvas::Size() const
{
    Vector2 screen(static_cast<float>(std::max(Screen::Width(), 1)), static_cast<float>(std::max(Screen::Height(), 1)));
    return screen / ScaleFactor();
}

UIRect* Canvas::RootRect() const
{
    return GetComponent<UIRect>();
}

void Canvas::ActiveCanvases(const World& world, std::vector<Canvas*>& out)
{
    out.clear();
    for (Canvas* canvas : EnabledCanvases())
        if (canvas->GetWorld() == &world && canvas->IsActiveAndEnabled() && !canvas->Owner().IsDestroyRequested())
            out.push_back(canvas);
    // Insertion sort: stable, and unlike std::stable_sort it never allocates.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j - 1]->sortOrder > out[j]->sortOrder; --j)
            std::swap(out[j - 1], out[j]);
}

Canvas::~Canvas()
{
    OnDisable();
}

void Canvas::OnEnable()
{
    OnDisable(); // never listed twice
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable()
{
    auto& canvases = EnabledCanvases();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
}
} // namespace Engine
