// The OpenGL ES 3.0 side of the renderer: shaders, mesh buffers, the shadow map and one frame.
//
// A frame: gather the mesh renderers, draw the shadow casters inside the light's box into its
// depth map, clear, draw the solid meshes the camera sees from near to far, the sky where they
// left the screen empty, the see-through meshes from far to near, then the overlay. Every piece
// of state a pass needs is set by that pass, since the overlay (the UI) changes state of its own.
#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/RoadMesh.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
// ---- shaders -------------------------------------------------------------------------------

const char* const ShadowVertexSource = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModelViewProjection;
void main()
{
    gl_Position = uLightModelViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const ShadowFragmentSource = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const SceneVertexSource = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
void main()
{
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Lambert light with a faint highlight, a two-tone ambient (darker from below), shadows by four
// filtered depth comparisons around the point (each blends 2 x 2 texels, together some 3.5 x 3.5)
// that fade out at the edge of the shadowed region, the emission mixed over that by its alpha,
// then linear fog.
const char* const SceneFragmentSource = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPosition;
uniform vec4 uColor;
uniform vec4 uEmission;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowFade;
uniform float uShadowTexel;
out vec4 fragColor;

float Lit(float facing)
{
    if (uShadowStrength <= 0.0)
        return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    float bias = uShadowTexel * mix(1.5, 0.5, facing);
    float depth = p.z - bias;
    float reach = 0.75 * uShadowTexel;
    float lit = 0.25 * (texture(uShadowMap, vec3(p.x - reach, p.y - reach, depth)) +
                        texture(uShadowMap, vec3(p.x + reach, p.y - reach, depth)) +
                        texture(uShadowMap, vec3(p.x - reach, p.y + reach, depth)) +
                        texture(uShadowMap, vec3(p.x + reach, p.y + reach, depth)));
    float fade = smoothstep(uShadowFade.x, uShadowFade.y, distance(vWorldPosition, uCameraPosition));
    return mix(1.0 - uShadowStrength * (1.0 - lit), 1.0, fade);
}

void main()
{
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec4 albedo = uColor * vColor;
    vec3 toLight = -uLightDirection;
    float facing = max(dot(n, toLight), 0.0);
    float lit = facing > 0.0 ? Lit(facing) : 1.0;
    vec3 ambient = uAmbient * mix(0.55, 1.0, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 48.0) * 0.12 * lit * step(0.0001, facing);
    vec3 color = albedo.rgb * (ambient + uLightColor * facing * lit) + uLightColor * highlight;
    color = mix(color, uEmission.rgb, clamp(uEmission.a, 0.0, 1.0));
    float fog = clamp((distance(vWorldPosition, uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), albedo.a);
}
)";

// One triangle that covers the screen on the far plane, drawn after the solid meshes so that only
// the pixels they left are shaded; the colour follows the height of the view ray, from the fog
// colour at the horizon to the sky colour above.
const char* const SkyVertexSource = R"(#version 300 es
out vec2 vClip;
void main()
{
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vClip = corner * 2.0 - 1.0;
    gl_Position = vec4(vClip, 1.0, 1.0); // on the far plane: it shows where nothing else was drawn
}
)";

const char* const SkyFragmentSource = R"(#version 300 es
precision highp float;
in vec2 vClip;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
out vec4 fragColor;
void main()
{
    vec4 nearPoint = uInverseViewProjection * vec4(vClip, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(vClip, 1.0, 1.0);
    vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float height = smoothstep(0.0, 0.55, ray.y);
    vec3 color = mix(uHorizonColor, uSkyColor, pow(height, 0.6));
    fragColor = vec4(color, 1.0);
}
)";

// ---- meshes on the GPU ---------------------------------------------------------------------

struct GpuMesh
{
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    // A sphere around the vertices, in the mesh's own space (culling).
    Vector3 boundCentre{0, 0, 0};
    float boundRadius = 0;

    void Upload(const MeshData& mesh)
    {
        if (!vertexArray)
        {
            glGenVertexArrays(1, &vertexArray);
            glGenBuffers(1, &vertexBuffer);
            glGenBuffers(1, &indexBuffer);
        }
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(mesh.indices.size());
        Vector3 low(0.0f), high(0.0f);
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            const Vector3& at = mesh.vertices[i].position;
            low = i == 0 ? at : glm::min(low, at);
            high = i == 0 ? at : glm::max(high, at);
        }
        boundCentre = (low + high) * 0.5f;
        boundRadius = 0;
        for (const MeshVertex& vertex : mesh.vertices)
            boundRadius = std::max(boundRadius, glm::distance(vertex.position, boundCentre));
    }

    void Release()
    {
        if (vertexArray)
        {
            glDeleteVertexArrays(1, &vertexArray);
            glDeleteBuffers(1, &vertexBuffer);
            glDeleteBuffers(1, &indexBuffer);
        }
        *this = GpuMesh{};
    }

    void Draw() const
    {
        glBindVertexArray(vertexArray);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
};

// A road strip on the GPU, kept while its component is drawn.
struct RoadEntry
{
    Ref<RoadMesh> road;
    uint64_t revision = 0;
    int64_t lastFrame = 0;
    GpuMesh mesh;
};

struct DrawItem
{
    const GpuMesh* mesh;
    Matrix4 model;
    Color color;
    Color emission;
    bool castShadows;
    float viewDistance; // of its bounds' centre: solid meshes go near to far, see-through far to near
    Vector3 centre;     // of its bounds in the world
    float radius;
};

// The six planes of a view's clip space (left, right, bottom, top, near, far), facing inwards.
struct Frustum
{
    std::array<Vector4, 6> planes;

    explicit Frustum(const Matrix4& viewProjection)
    {
        auto row = [&viewProjection](int i)
        { return Vector4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]); };
        Vector4 x = row(0), y = row(1), z = row(2), w = row(3);
        planes = {w + x, w - x, w + y, w - y, w + z, w - z};
        for (Vector4& plane : planes)
            plane /= glm::length(Vector3(plane));
    }
    // Whether a sphere reaches inside.
    bool Sees(Vector3 centre, float radius) const
    {
        for (const Vector4& plane : planes)
            if (glm::dot(Vector3(plane), centre) + plane.w < -radius)
                return false;
        return true;
    }
};

Vector3 Rgb(const Color& color)
{
    return Vector3(color);
}

// The light's view and projection that cover what the camera sees up to `distance`: a square
// around the bounding sphere of that part of the view, moved in whole texels so that shadow
// edges stay still while the camera moves.
Matrix4 FitShadowView(const Camera& camera, float aspect, Vector3 lightDirection, float distance)
{
    float nearPlane = std::max(camera.nearClip, 1e-3f);
    float farPlane = std::clamp(distance, nearPlane + 0.1f, std::max(camera.farClip, nearPlane + 0.1f));
    float tangent = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 170.0f)) * 0.5f);
    Matrix4 cameraToWorld = glm::inverse(camera.ViewMatrix());
    std::array<Vector3, 8> corners;
    int index = 0;
    for (float depth : {nearPlane, farPlane})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[static_cast<size_t>(index++)] =
                    Vector3(cameraToWorld * Vector4(sx * tangent * aspect * depth, sy * tangent * depth, depth, 1.0f));
    Vector3 centre(0.0f);
    for (const Vector3& corner : corners)
        centre += corner / 8.0f;
    float radius = 0.0f;
    for (const Vector3& corner : corners)
        radius = std::max(radius, glm::distance(corner, centre));
    radius = std::ceil(radius); // a steady size: the same view gives the same texel size

    Quaternion rotation =
        Math::LookRotation(lightDirection, std::abs(lightDirection.y) > 0.99f ? Math::Forward : Math::Up);
    Matrix4 lightView = glm::mat4_cast(glm::conjugate(rotation));
    Vector3 centreInLight = Vector3(lightView * Vector4(centre, 1.0f));
    float texel = 2.0f * radius / static_cast<float>(Renderer::ShadowMapSize);
    centreInLight.x = std::floor(centreInLight.x / texel) * texel;
    centreInLight.y = std::floor(centreInLight.y / texel) * texel;
    // Casters up to this far behind the covered region (towards the light) still cast into it.
    constexpr float CasterReach = 60.0f;
    Matrix4 projection =
        glm::orthoLH_NO(centreInLight.x - radius, centreInLight.x + radius, centreInLight.y - radius,
                        centreInLight.y + radius, centreInLight.z - radius - CasterReach, centreInLight.z + radius);
    return projection * lightView;
}
} // namespace

// ---- the renderer --------------------------------------------------------------------------

using PassClock = std::chrono::steady_clock;

struct Renderer::Impl
{
    bool ready = false;
    bool measurePasses = false;
    PassClock::time_point passStart;
    std::function<void(World&)> overlay;
    FrameStats stats;
    int width = 0;
    int height = 0;
    int64_t frame = 0;

    GLuint sceneProgram = 0;
    GLuint shadowProgram = 0;
    GLuint skyProgram = 0;
    GLuint emptyVertexArray = 0;
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;

    struct
    {
        GLint model, normalMatrix, viewProjection, lightViewProjection, color, emission, lightDirection, lightColor,
            ambient, cameraPosition, fogColor, fogRange, shadowMap, shadowStrength, shadowFade, shadowTexel;
    } scene{};
    GLint shadowMvp = -1;
    GLint skyInverse = -1, skySky = -1, skyHorizon = -1;

    std::array<GpuMesh, 5> shapes; // Box .. Plane, by MeshKind
    std::unordered_map<const RoadMesh*, RoadEntry> roads;
    std::vector<Ref<MeshRenderer>> warnedRoads; // warned once each while they live
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> solid;   // in view, near to far
    std::vector<const DrawItem*> blended; // in view, far to near

    bool Initialize(std::string& error);
    void Shutdown();
    const GpuMesh* MeshFor(MeshRenderer& renderer);
    void Gather(SceneObject& object, Vector3 cameraPosition);
    void Frame(World& world);
    // With pass measuring on: finishes the GPU's work and adds the time since the last mark to
    // `seconds`.
    void EndPass(double& seconds);
    void DrawShadows(const Matrix4& lightViewProjection);
    void DrawScene(const Camera& camera, const Matrix4& viewProjection, const DirectionalLight* light,
                   const Matrix4& lightViewProjection, bool shadows);
};

bool Renderer::Impl::Initialize(std::string& error)
{
    sceneProgram = LinkShaderProgram(SceneVertexSource, SceneFragmentSource, error);
    shadowProgram = sceneProgram ? LinkShaderProgram(ShadowVertexSource, ShadowFragmentSource, error) : 0;
    skyProgram = shadowProgram ? LinkShaderProgram(SkyVertexSource, SkyFragmentSource, error) : 0;
    if (!skyProgram)
    {
        error = "the renderer's " + error;
        Shutdown();
        return false;
    }
    auto at = [this](const char* name) { return glGetUniformLocation(sceneProgram, name); };
    scene = {at("uModel"),     at("uNormalMatrix"),   at("uViewProjection"), at("uLightViewProjection"),
             at("uColor"),     at("uEmission"),       at("uLightDirection"), at("uLightColor"),
             at("uAmbient"),   at("uCameraPosition"), at("uFogColor"),       at("uFogRange"),
             at("uShadowMap"), at("uShadowStrength"), at("uShadowFade"),     at("uShadowTexel")};
    shadowMvp = glGetUniformLocation(shadowProgram, "uLightModelViewProjection");
    skyInverse = glGetUniformLocation(skyProgram, "uInverseViewProjection");
    skySky = glGetUniformLocation(skyProgram, "uSkyColor");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizonColor");
    glGenVertexArrays(1, &emptyVertexArray);

    // The shadow map: depth only, compared in the sampler. Sixteen bits resolve a few millimetres
    // over the light's box, far finer than a texel, at half the memory of more.
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        error = "the renderer's shadow map framebuffer is incomplete (status " + std::to_string(status) + ")";
        Shutdown();
        return false;
    }

    shapes[static_cast<size_t>(MeshKind::Box)].Upload(ProceduralMesh::Box());
    shapes[static_cast<size_t>(MeshKind::Sphere)].Upload(ProceduralMesh::Sphere());
    shapes[static_cast<size_t>(MeshKind::Capsule)].Upload(ProceduralMesh::Capsule());
    shapes[static_cast<size_t>(MeshKind::Cylinder)].Upload(ProceduralMesh::Cylinder());
    shapes[static_cast<size_t>(MeshKind::Plane)].Upload(ProceduralMesh::Plane());
    ready = true;
    return true;
}

void Renderer::Impl::Shutdown()
{
    for (GpuMesh& shape : shapes)
        shape.Release();
    for (auto& [key, entry] : roads)
        entry.mesh.Release();
    roads.clear();
    for (GLuint* program : {&sceneProgram, &shadowProgram, &skyProgram})
    {
        if (*program)
            glDeleteProgram(*program);
        *program = 0;
    }
    if (emptyVertexArray)
        glDeleteVertexArrays(1, &emptyVertexArray);
    if (shadowFramebuffer)
        glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture)
        glDeleteTextures(1, &shadowTexture);
    emptyVertexArray = shadowFramebuffer = shadowTexture = 0;
    ready = false;
}

const GpuMesh* Renderer::Impl::MeshFor(MeshRenderer& renderer)
{
    if (renderer.mesh != MeshKind::Road)
    {
        auto kind = static_cast<size_t>(renderer.mesh);
        return kind < shapes.size() ? &shapes[kind] : nullptr;
    }
    RoadMesh* road = renderer.GetComponent<RoadMesh>();
    if (!road)
    {
        bool warned = std::any_of(warnedRoads.begin(), warnedRoads.end(),
                                  [&renderer](const Ref<MeshRenderer>& seen) { return seen.Get() == &renderer; });
        if (!warned)
        {
            warnedRoads.emplace_back(&renderer);
            Debug::LogWarning("The mesh renderer of kind Road on '" + renderer.Owner().Name() +
                              "' has no RoadMesh component on its object, so nothing is drawn for it.");
        }
        return nullptr;
    }
    const MeshData& data = road->Mesh();
    RoadEntry& entry = roads[road];
    if (entry.road.Get() != road || entry.revision != road->Revision())
    {
        entry.road = road;
        entry.revision = road->Revision();
        entry.mesh.Upload(data);
    }
    entry.lastFrame = frame;
    return entry.mesh.indexCount > 0 ? &entry.mesh : nullptr;
}

void Renderer::Impl::Gather(SceneObject& object, Vector3 cameraPosition)
{
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components())
    {
        auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
        if (!renderer || !renderer->Enabled() || renderer->IsDestroyRequested())
            continue;
        const GpuMesh* mesh = MeshFor(*renderer);
        if (!mesh)
            continue;
        Matrix4 model = renderer->ModelMatrix();
        Vector3 centre = Vector3(model * Vector4(mesh->boundCentre, 1.0f));
        float scale =
            std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        float distance = glm::distance(centre, cameraPosition);
        items.push_back(DrawItem{mesh, model, renderer->color, renderer->emission, renderer->castShadows, distance,
                                 centre, mesh->boundRadius * scale});
    }
    for (const auto& child : object.Children())
        Gather(*child, cameraPosition);
}

void Renderer::Impl::DrawShadows(const Matrix4& lightViewProjection)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Flat shapes (the road, planes) cast from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram);
    // Only what stands inside the light's box can cast into the map.
    Frustum box(lightViewProjection);
    for (const DrawItem& item : items)
    {
        if (!item.castShadows || item.color.a < 0.5f || !box.Sees(item.centre, item.radius))
            continue;
        Matrix4 mvp = lightViewProjection * item.model;
        glUniformMatrix4fv(shadowMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        item.mesh->Draw();
        ++stats.shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::Impl::DrawScene(const Camera& camera, const Matrix4& viewProjection, const DirectionalLight* light,
                               const Matrix4& lightViewProjection, bool shadows)
{
    Vector3 cameraPosition = camera.GetTransform().Position();

    // The meshes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // see MeshData: front faces appear clockwise in this space
    glUseProgram(sceneProgram);
    glUniformMatrix4fv(scene.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(scene.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    Vector3 direction = light ? light->Direction() : glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
    Vector3 lightColor = light ? Rgb(light->color) * light->intensity : Vector3(0.0f);
    Vector3 ambient = light ? Rgb(light->ambientColor) : Vector3(0.9f);
    glUniform3fv(scene.lightDirection, 1, glm::value_ptr(direction));
    glUniform3fv(scene.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(scene.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(scene.cameraPosition, 1, glm::value_ptr(cameraPosition));
    glUniform3fv(scene.fogColor, 1, glm::value_ptr(Rgb(camera.fogColor)));
    glUniform2f(scene.fogRange, camera.fogStart, camera.fogEnd);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(scene.shadowMap, 0);
    float shadowDistance = light ? light->shadowDistance : 0.0f;
    glUniform1f(scene.shadowStrength, shadows ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform2f(scene.shadowFade, shadowDistance * 0.8f, shadowDistance);
    glUniform1f(scene.shadowTexel, 1.0f / static_cast<float>(ShadowMapSize));

    auto draw = [this](const DrawItem& item)
    {
        glm::mat3 linear(item.model);
        float determinant = glm::determinant(linear);
        if (std::abs(determinant) < 1e-12f)
            return; // squashed flat: nothing to see
        // A mirroring placement (a negative scale) turns the winding round.
        glFrontFace(determinant < 0 ? GL_CCW : GL_CW);
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix4fv(scene.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(scene.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(scene.color, 1, glm::value_ptr(item.color));
        glUniform4fv(scene.emission, 1, glm::value_ptr(item.emission));
        item.mesh->Draw();
        ++stats.drawCalls;
    };
    // What the camera sees: solid meshes from near to far, so that the depth test spares the
    // shading of what they hide.
    Frustum view(viewProjection);
    solid.clear();
    blended.clear();
    for (const DrawItem& item : items)
    {
        if (item.color.a <= 0.0f || !view.Sees(item.centre, item.radius))
            continue;
        (item.color.a >= 0.999f ? solid : blended).push_back(&item);
    }
    // Equal distances keep the order they were gathered in (the items' places in their list).
    std::sort(solid.begin(), solid.end(),
              [](const DrawItem* a, const DrawItem* b)
              { return a->viewDistance < b->viewDistance || (a->viewDistance == b->viewDistance && a < b); });
    for (const DrawItem* item : solid)
        draw(*item);

    // The sky, where no solid mesh was drawn.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    Matrix4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skySky, 1, glm::value_ptr(Rgb(camera.skyColor)));
    glUniform3fv(skyHorizon, 1, glm::value_ptr(Rgb(camera.fogColor)));
    glBindVertexArray(emptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    // See-through meshes last, from far to near, without writing depth.
    if (!blended.empty())
    {
        glEnable(GL_CULL_FACE);
        glUseProgram(sceneProgram);
        std::sort(blended.begin(), blended.end(),
                  [](const DrawItem* a, const DrawItem* b)
                  { return a->viewDistance > b->viewDistance || (a->viewDistance == b->viewDistance && a < b); });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const DrawItem* item : blended)
            draw(*item);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW); // back to the default for the UI pass
    glBindVertexArray(0);
    glUseProgram(0);
}

void Renderer::Impl::EndPass(double& seconds)
{
    if (!measurePasses)
        return;
    glFinish();
    PassClock::time_point now = PassClock::now();
    seconds += std::chrono::duration<double>(now - passStart).count();
    passStart = now;
}

void Renderer::Impl::Frame(World& world)
{
    ++frame;
    stats = FrameStats{};
    if (measurePasses)
    {
        glFinish(); // what came before the frame is not counted in its first pass
        passStart = PassClock::now();
    }
    width = std::max(Screen::Width(), 1);
    height = std::max(Screen::Height(), 1);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera* camera = Camera::Main();
    if (camera)
    {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        Vector3 cameraPosition = camera->GetTransform().Position();
        items.clear();
        for (const auto& root : world.Roots())
            Gather(*root, cameraPosition);
        EndPass(stats.sceneSeconds); // gathering counts with the scene it is for

        DirectionalLight* light = DirectionalLight::Main();
        bool shadows = light && light->shadows && light->shadowDistance > 0 && light->shadowStrength > 0;
        Matrix4 lightViewProjection(1.0f);
        if (shadows)
        {
            lightViewProjection = FitShadowView(*camera, aspect, light->Direction(), light->shadowDistance);
            DrawShadows(lightViewProjection);
        }
        EndPass(stats.shadowSeconds);

        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(camera->fogColor.r, camera->fogColor.g, camera->fogColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Matrix4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        DrawScene(*camera, viewProjection, light, lightViewProjection, shadows);
    }
    else
    {
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Road strips whose renderers were not drawn this frame are let go.
    for (auto it = roads.begin(); it != roads.end();)
    {
        if (it->second.lastFrame != frame || !it->second.road)
        {
            it->second.mesh.Release();
            it = roads.erase(it);
        }
        else
        {
            ++it;
        }
    }
    std::erase_if(warnedRoads, [](const Ref<MeshRenderer>& seen) { return !seen; });
    EndPass(stats.sceneSeconds);

    if (overlay)
    {
        glViewport(0, 0, width, height);
        overlay(world);
    }
    EndPass(stats.overlaySeconds);
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer()
{
    // Without a current context the GPU objects go with it; Shutdown is the orderly way.
}

bool Renderer::Initialize(std::string& error)
{
    if (impl_->ready)
        return true;
    return impl_->Initialize(error);
}

void Renderer::Shutdown()
{
    impl_->Shutdown();
}

void Renderer::Render(World& world)
{
    if (impl_->ready)
        impl_->Frame(world);
}

void Renderer::SetOverlay(std::function<void(World&)> overlay)
{
    impl_->overlay = std::move(overlay);
}

Renderer::FrameStats Renderer::LastFrame() const
{
    return impl_->stats;
}

void Renderer::SetMeasurePasses(bool measure)
{
    impl_->measurePasses = measure;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const
{
    if (!impl_->ready || impl_->width <= 0 || impl_->height <= 0)
    {
        error = "cannot take the screenshot " + path + ": nothing has been drawn yet";
        return false;
    }
    const int width = impl_->width, height = impl_->height;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The picture as it is shown: opaque, whatever alpha the passes left in the framebuffer.
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3)
    {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    return WritePng(path, width, height, 3, rgb.data(), true, error);
}
} // namespace Engine
