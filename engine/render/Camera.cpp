// Camera matrices and the register of enabled cameras behind Camera::Main.
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
// Enabled cameras of every world, in the order they were enabled. Main thread only.
std::vector<Camera*>& EnabledCameras()
{
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera::~Camera()
{
    std::erase(EnabledCameras(), this);
}

void Camera::OnEnable()
{
    std::erase(EnabledCameras(), this);
    EnabledCameras().push_back(this);
}

void Camera::OnDisable()
{
    std::erase(EnabledCameras(), this);
}

Camera* Camera::Main()
{
    World* world = World::Current();
    for (Camera* camera : EnabledCameras())
        if (camera->GetWorld() == world && camera->IsActiveAndEnabled())
            return camera;
    return nullptr;
}

Matrix4 Camera::ViewMatrix() const
{
    const Transform& transform = GetTransform();
    return glm::mat4_cast(glm::conjugate(transform.Rotation())) * glm::translate(Matrix4(1.0f), -transform.Position());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const
{
    float nearPlane = std::max(nearClip, 1e-4f);
    float farPlane = std::max(farClip, nearPlane * 1.001f);
    float fov = std::clamp(fieldOfView, 1e-2f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearPlane, farPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const
{
    auto width = static_cast<float>(Screen::Width());
    auto height = static_cast<float>(Screen::Height());
    Vector4 view = ViewMatrix() * Vector4(world, 1.0f);
    Vector4 clip = ProjectionMatrix(height > 0 ? width / height : 1.0f) * view;
    float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    return Vector3((clip.x / w * 0.5f + 0.5f) * width, (clip.y / w * 0.5f + 0.5f) * height, view.z);
}
} // namespace Engine
