#include "engine/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace Engine
{
namespace
{
std::vector<WorldLabel*>& ShownLabels()
{
    static std::vector<WorldLabel*> labels;
    return labels;
}
} // namespace

std::optional<WorldLabel::Placement> WorldLabel::ScreenPlacement() const
{
    if (!IsActiveAndEnabled() || Text().empty() || FontSize() <= 0)
        return std::nullopt;
    const Camera* camera = Camera::Main();
    if (!camera)
        return std::nullopt;
    const Transform& transform = GetTransform();
    Vector3 point = transform.Position();
    Vector3 centre = camera->WorldToScreenPoint(point);
    if (centre.z < 0)
        return std::nullopt;
    // The height on the screen: the pixel distance to a point one label height up the view.
    float height = FontSize() * std::abs(transform.LossyScale().y);
    Vector3 top = camera->WorldToScreenPoint(point + camera->GetTransform().Up() * height);
    float pixelSize = glm::length(Vector2(top) - Vector2(centre));
    if (top.z < 0 || !(pixelSize > 0))
        return std::nullopt;
    const float width = static_cast<float>(Screen::Width());
    const float screenHeight = static_cast<float>(Screen::Height());
    Vector4 clip = camera->ProjectionMatrix(screenHeight > 0 ? width / screenHeight : 1.0f) * camera->ViewMatrix() *
                   Vector4(point - camera->GetTransform().Forward() * height, 1.0f);
    float sceneDepth = clip.w > 1e-6f ? std::clamp(clip.z / clip.w, -1.0f, 1.0f) : -1.0f;
    return Placement{Vector2(centre), pixelSize, centre.z, sceneDepth};
}

void WorldLabel::ActiveLabels(const World& world, std::vector<WorldLabel*>& out)
{
    out.clear();
    for (WorldLabel* label : ShownLabels())
        if (label->GetWorld() == &world && label->IsActiveAndEnabled())
            out.push_back(label);
}

WorldLabel::~WorldLabel()
{
    OnDisable();
}

void WorldLabel::OnEnable()
{
    OnDisable(); // never listed twice
    ShownLabels().push_back(this);
}

void WorldLabel::OnDisable()
{
    auto& labels = ShownLabels();
    labels.erase(std::remove(labels.begin(), labels.end(), this), labels.end());
}
} // namespace Engine
