// The OpenGL ES 3.0 side of the renderer: shaders, mesh buffers, the shadow map and one frame.
//
// A frame: gather the mesh renderers (the still ones of each root object merged by stretch and
// material, MergedScenery), draw the shadow casters inside the light's box into its depth map,
// clear, draw the solid meshes the camera sees, the sky where they left the screen empty, the
// see-through meshes from far to near, then the overlay. Every mesh is drawn instanced: the
// copies of one mesh in a pass (the parts of the walls, bullets, sparks, the character's limbs)
// go in one draw call, each copy with its placement and colours from the frame's instance
// buffer. Every piece of state a pass needs is set by that pass, since the overlay (the UI)
// changes state of its own.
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
#include "engine/render/MergedScenery.h"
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

// Per copy of a mesh (locations 3 to 11, see Instance): its placement, the matrix of its
// normals, its colour and its emission.
const char* const ShadowVertexSource = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main()
{
    gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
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
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec4 aEmission;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPosition;
flat out vec4 vEmission;
void main()
{
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vColor = aTint * aColor;
    vEmission = aEmission;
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
flat in vec4 vEmission;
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
    vec4 albedo = vColor;
    vec3 toLight = -uLightDirection;
    float facing = max(dot(n, toLight), 0.0);
    float lit = facing > 0.0 ? Lit(facing) : 1.0;
    vec3 ambient = uAmbient * mix(0.55, 1.0, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 48.0) * 0.12 * lit * step(0.0001, facing);
    vec3 color = albedo.rgb * (ambient + uLightColor * facing * lit) + uLightColor * highlight;
    color = mix(color, vEmission.rgb, clamp(vEmission.a, 0.0, 1.0));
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

// One copy of a mesh as the shaders read it (locations 3 to 11), in the frame's instance buffer.
struct Instance
{
    Matrix4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Color color{1, 1, 1, 1};
    Color emission{1, 1, 1, 0};
};
static_assert(sizeof(Instance) == 33 * sizeof(float), "the shaders read an instance as 33 packed floats");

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
        // The copies' attributes step once per instance; where they are read from is set per draw.
        for (GLuint location = 3; location <= 11; ++location)
        {
            glEnableVertexAttribArray(location);
            glVertexAttribDivisor(location, 1);
        }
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

    // Draws `count` copies whose instances start at `first` in the bound instance buffer.
    void Draw(size_t first, GLsizei count) const
    {
        glBindVertexArray(vertexArray);
        auto at = [first](size_t offset) { return reinterpret_cast<const void*>(first * sizeof(Instance) + offset); };
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, model) + column * sizeof(Vector4)));
        for (GLuint column = 0; column < 3; ++column)
            glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  at(offsetof(Instance, normalMatrix) + column * sizeof(Vector3)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, emission)));
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, count);
    }
};

// A road strip on the GPU, cut by stretch so that what lies out of view is not drawn, kept while
// its component is drawn.
struct RoadEntry
{
    Ref<RoadMesh> road;
    uint64_t revision = 0;
    int64_t lastFrame = 0;
    std::vector<GpuMesh> pieces;

    void Release()
    {
        for (GpuMesh& piece : pieces)
            piece.Release();
        pieces.clear();
    }
};

// The merged still meshes of one root object, on the GPU, kept while the root is drawn.
struct SceneryEntry
{
    Ref<SceneObject> root;
    int64_t lastFrame = 0;
    MergedScenery merge;
    std::vector<GpuMesh> pieces;       // by the merge's pieces
    std::vector<GpuMesh> coarsePieces; // ... made of the coarse shapes
    std::vector<uint64_t> revisions;   // of the pieces as uploaded

    void Release()
    {
        for (GpuMesh& piece : pieces)
            piece.Release();
        for (GpuMesh& piece : coarsePieces)
            piece.Release();
        pieces.clear();
        coarsePieces.clear();
        revisions.clear();
    }
};

struct DrawItem
{
    const GpuMesh* mesh;
    const GpuMesh* coarse; // the same of fewer triangles, or nullptr
    float detail;          // the reach of its shape (of its largest one when merged), in world units
    Instance instance;
    bool castShadows;
    bool mirrored;      // its placement turns the winding round
    float viewDistance; // of its bounds' centre: see-through meshes go far to near
    Vector3 centre;     // of its bounds in the world
    float radius;
};

// A draw call: copies of one mesh, consecutive in the instance buffer.
struct DrawRun
{
    const GpuMesh* mesh;
    bool mirrored;
    size_t first;
    GLsizei count;
    float nearest; // the view distance of its nearest copy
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

// Frees and forgets the entries of `entries` that were not drawn in `frame` or whose component
// or object is gone (`alive`).
template <class Map, class Alive> void ReleaseUndrawn(Map& entries, int64_t frame, Alive alive)
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        if (it->second.lastFrame != frame || !alive(it->second))
        {
            it->second.Release();
            it = entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// How far a coarse shape departs from the fine one, as a share of its reach: a circle of 16
// segments lies within 2 % of the true one.
constexpr float CoarseDeparture = 0.02f;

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
    bool batching = true;
    size_t sceneryPiecesPerFrame = 0;
    PassClock::time_point passStart;
    std::function<void(World&)> overlay;
    FrameStats stats;
    int width = 0;
    int height = 0;
    int drawingWidth = 0; // 0: the Screen's size
    int drawingHeight = 0;
    int64_t frame = 0;

    GLuint sceneProgram = 0;
    GLuint shadowProgram = 0;
    GLuint skyProgram = 0;
    // The three programs while the driver builds them (StartShaders), in that order.
    std::array<ShaderProgram, 3> startedPrograms;
    GLuint emptyVertexArray = 0;
    GLuint shadowTexture = 0;
    GLuint shadowFramebuffer = 0;
    GLuint instanceBuffer = 0;

    struct
    {
        GLint viewProjection, lightViewProjection, lightDirection, lightColor, ambient, cameraPosition, fogColor,
            fogRange, shadowMap, shadowStrength, shadowFade, shadowTexel;
    } scene{};
    GLint shadowLightViewProjection = -1;
    GLint skyInverse = -1, skySky = -1, skyHorizon = -1;

    std::array<GpuMesh, 5> shapes;       // Box .. Plane, by MeshKind
    std::array<GpuMesh, 5> coarseShapes; // ... with fewer triangles (empty where there are none)
    std::unordered_map<const RoadMesh*, RoadEntry> roads;
    std::unordered_map<const SceneObject*, SceneryEntry> sceneries; // by root object
    std::vector<Ref<MeshRenderer>> warnedRoads;                     // warned once each while they live
    std::vector<DrawItem> items;
    // The items of a pass and the mesh each is drawn with there.
    struct Pick
    {
        const DrawItem* item;
        const GpuMesh* mesh;
    };
    std::vector<Pick> picked;
    std::vector<Instance> instances; // the frame's, uploaded once
    std::vector<DrawRun> shadowRuns, solidRuns, blendedRuns;

    void StartShaders();
    bool Initialize(std::string& error);
    void Shutdown();
    // The road strip of a renderer of kind Road, by stretch (uploaded when it was rebuilt).
    const std::vector<GpuMesh>* RoadFor(MeshRenderer& renderer);
    // The merge of a root object's still meshes, made when the root is first met.
    MergedScenery* SceneryOf(SceneObject& root);
    void Gather(SceneObject& object, Vector3 cameraPosition, MergedScenery* merge);
    // The merged pieces of a root as items, their meshes uploaded when they were made again.
    void GatherPieces(SceneryEntry& entry, Vector3 cameraPosition);
    void Frame(World& world);
    // With pass measuring on: finishes the GPU's work and adds the time since the last mark to
    // `seconds`.
    void EndPass(double& seconds);
    // Appends the instances of `picked`, in its order, to the frame's and cuts them into draw
    // calls: consecutive copies of one mesh (with the same winding) share one when batching.
    void MakeRuns(std::vector<DrawRun>& runs, bool byWinding);
    void PlanShadows(const Matrix4& lightViewProjection);
    // `pixelsPerUnit`: pixels a unit spans one unit in front of the camera.
    void PlanScene(const Matrix4& viewProjection, float pixelsPerUnit);
    void DrawRuns(const std::vector<DrawRun>& runs, int& drawCalls, int64_t& triangles, bool setWinding);
    void DrawShadows(const Matrix4& lightViewProjection);
    void DrawScene(const Camera& camera, const Matrix4& viewProjection, const DirectionalLight* light,
                   const Matrix4& lightViewProjection, bool shadows);
};

void Renderer::Impl::StartShaders()
{
    if (startedPrograms[0].program)
        return;
    startedPrograms = {StartShaderProgram(SceneVertexSource, SceneFragmentSource),
                       StartShaderProgram(ShadowVertexSource, ShadowFragmentSource),
                       StartShaderProgram(SkyVertexSource, SkyFragmentSource)};
}

bool Renderer::Impl::Initialize(std::string& error)
{
    StartShaders();
    sceneProgram = FinishShaderProgram(startedPrograms[0], error);
    shadowProgram = sceneProgram ? FinishShaderProgram(startedPrograms[1], error) : 0;
    skyProgram = shadowProgram ? FinishShaderProgram(startedPrograms[2], error) : 0;
    if (!skyProgram)
    {
        error = "the renderer's " + error;
        Shutdown();
        return false;
    }
    auto at = [this](const char* name) { return glGetUniformLocation(sceneProgram, name); };
    scene = {at("uViewProjection"), at("uLightViewProjection"), at("uLightDirection"), at("uLightColor"),
             at("uAmbient"),        at("uCameraPosition"),      at("uFogColor"),       at("uFogRange"),
             at("uShadowMap"),      at("uShadowStrength"),      at("uShadowFade"),     at("uShadowTexel")};
    shadowLightViewProjection = glGetUniformLocation(shadowProgram, "uLightViewProjection");
    skyInverse = glGetUniformLocation(skyProgram, "uInverseViewProjection");
    skySky = glGetUniformLocation(skyProgram, "uSkyColor");
    skyHorizon = glGetUniformLocation(skyProgram, "uHorizonColor");
    glGenVertexArrays(1, &emptyVertexArray);
    glGenBuffers(1, &instanceBuffer);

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

    for (size_t kind = 0; kind < shapes.size(); ++kind)
    {
        shapes[kind].Upload(*MergedScenery::FineShapes()[kind]);
        if (MergedScenery::CoarseShapes()[kind] != MergedScenery::FineShapes()[kind])
            coarseShapes[kind].Upload(*MergedScenery::CoarseShapes()[kind]);
    }
    ready = true;
    return true;
}

void Renderer::Impl::Shutdown()
{
    for (GpuMesh& shape : shapes)
        shape.Release();
    for (GpuMesh& shape : coarseShapes)
        shape.Release();
    for (auto& [key, entry] : roads)
        entry.Release();
    roads.clear();
    for (auto& [key, entry] : sceneries)
        entry.Release();
    sceneries.clear();
    for (GLuint* program : {&sceneProgram, &shadowProgram, &skyProgram})
    {
        if (*program)
            glDeleteProgram(*program);
        *program = 0;
    }
    for (ShaderProgram& started : startedPrograms)
    {
        std::string ignored;
        if (!started.program)
            continue;
        if (GLuint made = FinishShaderProgram(started, ignored))
            glDeleteProgram(made);
    }
    if (emptyVertexArray)
        glDeleteVertexArrays(1, &emptyVertexArray);
    if (shadowFramebuffer)
        glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture)
        glDeleteTextures(1, &shadowTexture);
    if (instanceBuffer)
        glDeleteBuffers(1, &instanceBuffer);
    emptyVertexArray = shadowFramebuffer = shadowTexture = instanceBuffer = 0;
    ready = false;
}

const std::vector<GpuMesh>* Renderer::Impl::RoadFor(MeshRenderer& renderer)
{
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
    RoadEntry& entry = roads[road];
    uint64_t revision = road->CurrentRevision();
    if (entry.road.Get() != road || entry.revision != revision)
    {
        entry.Release();
        entry.road = road;
        entry.revision = revision;
        for (const MeshData& piece : SplitIntoStretches(road->Mesh()))
            entry.pieces.emplace_back().Upload(piece);
        // The GPU has the strip: its copy goes (a road is made again only when it changes).
        road->ReleaseMesh();
    }
    entry.lastFrame = frame;
    return &entry.pieces;
}

MergedScenery* Renderer::Impl::SceneryOf(SceneObject& root)
{
    if (!batching)
        return nullptr;
    SceneryEntry& entry = sceneries[&root];
    if (entry.root.Get() != &root)
    {
        entry.Release();
        entry.root = &root;
        entry.merge.SetPiecesPerFrame(sceneryPiecesPerFrame);
        entry.merge.Build(root);
    }
    entry.merge.BeginFrame();
    entry.lastFrame = frame;
    return &entry.merge;
}

void Renderer::Impl::Gather(SceneObject& object, Vector3 cameraPosition, MergedScenery* merge)
{
    if (!object.ActiveInHierarchy())
        return;
    for (const auto& component : object.Components())
    {
        auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
        if (!renderer || !renderer->Enabled() || renderer->IsDestroyRequested())
            continue;
        if (renderer->mesh == MeshKind::Road)
        {
            // In world space already; each stretch is culled on its own.
            if (const std::vector<GpuMesh>* pieces = RoadFor(*renderer))
                for (const GpuMesh& piece : *pieces)
                {
                    Instance instance{Matrix4(1.0f), glm::mat3(1.0f), renderer->color, renderer->emission};
                    items.push_back(DrawItem{&piece, nullptr, 0, instance, renderer->castShadows, false,
                                             glm::distance(piece.boundCentre, cameraPosition), piece.boundCentre,
                                             piece.boundRadius});
                }
            continue;
        }
        auto kind = static_cast<size_t>(renderer->mesh);
        if (kind >= shapes.size())
            continue;
        Matrix4 model = renderer->ModelMatrix();
        if (merge && merge->Covers(*renderer, model))
            continue;
        const GpuMesh* mesh = &shapes[kind];
        const GpuMesh* coarse = coarseShapes[kind].indexCount > 0 ? &coarseShapes[kind] : nullptr;
        glm::mat3 linear(model);
        float determinant = glm::determinant(linear);
        if (std::abs(determinant) < 1e-12f)
            continue; // squashed flat: nothing to see
        Vector3 centre = Vector3(model * Vector4(mesh->boundCentre, 1.0f));
        float scale =
            std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])), glm::length(Vector3(model[2]))});
        float distance = glm::distance(centre, cameraPosition);
        Instance instance{model, glm::transpose(glm::inverse(linear)), renderer->color, renderer->emission};
        items.push_back(DrawItem{mesh, coarse, mesh->boundRadius * scale, instance, renderer->castShadows,
                                 determinant < 0, distance, centre, mesh->boundRadius * scale});
    }
    for (const auto& child : object.Children())
        Gather(*child, cameraPosition, merge);
}

void Renderer::Impl::GatherPieces(SceneryEntry& entry, Vector3 cameraPosition)
{
    const std::vector<SceneryPiece>& pieces = entry.merge.Pieces();
    entry.pieces.resize(pieces.size());
    entry.coarsePieces.resize(pieces.size());
    entry.revisions.resize(pieces.size(), 0);
    bool uploaded = false;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const SceneryPiece& piece = pieces[i];
        GpuMesh& mesh = entry.pieces[i];
        GpuMesh& coarse = entry.coarsePieces[i];
        if (entry.revisions[i] != piece.revision)
        {
            entry.revisions[i] = piece.revision;
            mesh.Release();
            coarse.Release();
            if (!piece.mesh.indices.empty())
            {
                mesh.Upload(piece.mesh);
                coarse.Upload(piece.coarse);
            }
            uploaded = true;
        }
        if (mesh.indexCount == 0)
            continue;
        Instance instance;
        instance.emission = piece.emission;
        // Measured to the centre as for a mesh drawn alone: the ground, which reaches everywhere
        // but has its centre far off, is drawn after what stands on it.
        float distance = glm::distance(piece.centre, cameraPosition);
        items.push_back(DrawItem{&mesh, &coarse, piece.memberReach, instance, piece.castShadows, false, distance,
                                 piece.centre, piece.radius});
    }
    // What is on the GPU need not stay in memory: a piece that changes is made again.
    if (uploaded)
        entry.merge.DropMeshes();
}

void Renderer::Impl::MakeRuns(std::vector<DrawRun>& runs, bool byWinding)
{
    runs.clear();
    for (const Pick& pick : picked)
    {
        const DrawItem& item = *pick.item;
        bool joins = batching && !runs.empty() && runs.back().mesh == pick.mesh &&
                     (!byWinding || runs.back().mirrored == item.mirrored);
        if (joins)
        {
            ++runs.back().count;
            runs.back().nearest = std::min(runs.back().nearest, item.viewDistance);
        }
        else
        {
            runs.push_back(DrawRun{pick.mesh, item.mirrored, instances.size(), 1, item.viewDistance});
        }
        instances.push_back(item.instance);
    }
}

void Renderer::Impl::PlanShadows(const Matrix4& lightViewProjection)
{
    // Only what stands inside the light's box can cast into the map; the order does not matter
    // to a depth map, so the copies of each mesh go together. The coarse meshes cast the same
    // shadow to a fraction of a texel.
    Frustum box(lightViewProjection);
    picked.clear();
    for (const DrawItem& item : items)
        if (item.castShadows && item.instance.color.a >= 0.5f && box.Sees(item.centre, item.radius))
            picked.push_back(Pick{&item, item.coarse && batching ? item.coarse : item.mesh});
    std::sort(picked.begin(), picked.end(),
              [](const Pick& a, const Pick& b) { return a.mesh < b.mesh || (a.mesh == b.mesh && a.item < b.item); });
    MakeRuns(shadowRuns, false);
    stats.shadowCasters = static_cast<int>(picked.size());
}

void Renderer::Impl::PlanScene(const Matrix4& viewProjection, float pixelsPerUnit)
{
    Frustum view(viewProjection);
    // A copy far enough for its coarse mesh to depart from the fine one by less than this many
    // pixels is drawn coarse.
    constexpr float CoarseWithin = 0.5f;
    auto meshOf = [this, pixelsPerUnit](const DrawItem& item)
    {
        if (!batching || !item.coarse)
            return item.mesh;
        float nearest = std::max(item.viewDistance - item.radius, 1e-3f);
        return item.detail * CoarseDeparture * pixelsPerUnit / nearest < CoarseWithin ? item.coarse : item.mesh;
    };
    // Solid meshes: the copies of each mesh together, near to far among them, and the draw
    // calls from the one with the nearest copy on, so that the depth test spares the shading
    // of much of what they hide. Without batching, every mesh near to far.
    picked.clear();
    for (const DrawItem& item : items)
        if (item.instance.color.a >= 0.999f && view.Sees(item.centre, item.radius))
            picked.push_back(Pick{&item, meshOf(item)});
    auto nearToFar = [](const Pick& a, const Pick& b)
    {
        return a.item->viewDistance < b.item->viewDistance ||
               (a.item->viewDistance == b.item->viewDistance && a.item < b.item);
    };
    if (batching)
        std::sort(picked.begin(), picked.end(),
                  [&nearToFar](const Pick& a, const Pick& b)
                  {
                      if (a.mesh != b.mesh)
                          return a.mesh < b.mesh;
                      if (a.item->mirrored != b.item->mirrored)
                          return a.item->mirrored < b.item->mirrored;
                      return nearToFar(a, b);
                  });
    else
        std::sort(picked.begin(), picked.end(), nearToFar);
    MakeRuns(solidRuns, true);
    std::stable_sort(solidRuns.begin(), solidRuns.end(),
                     [](const DrawRun& a, const DrawRun& b) { return a.nearest < b.nearest; });
    stats.meshes = static_cast<int>(picked.size());

    // See-through meshes from far to near, without writing depth: only copies of one mesh that
    // come one after the other in that order share a draw call, so the order stays exact.
    picked.clear();
    for (const DrawItem& item : items)
        if (item.instance.color.a > 0.0f && item.instance.color.a < 0.999f && view.Sees(item.centre, item.radius))
            picked.push_back(Pick{&item, meshOf(item)});
    std::sort(picked.begin(), picked.end(),
              [](const Pick& a, const Pick& b)
              {
                  return a.item->viewDistance > b.item->viewDistance ||
                         (a.item->viewDistance == b.item->viewDistance && a.item < b.item);
              });
    MakeRuns(blendedRuns, true);
    stats.meshes += static_cast<int>(picked.size());
}

void Renderer::Impl::DrawRuns(const std::vector<DrawRun>& runs, int& drawCalls, int64_t& triangles, bool setWinding)
{
    for (const DrawRun& run : runs)
    {
        // A mirroring placement (a negative scale) turns the winding round.
        if (setWinding)
            glFrontFace(run.mirrored ? GL_CCW : GL_CW);
        run.mesh->Draw(run.first, run.count);
        ++drawCalls;
        triangles += static_cast<int64_t>(run.mesh->indexCount / 3) * run.count;
    }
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
    glUniformMatrix4fv(shadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    DrawRuns(shadowRuns, stats.shadowDrawCalls, stats.shadowTriangles, false);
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
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    DrawRuns(solidRuns, stats.drawCalls, stats.triangles, true);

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
    ++stats.triangles;

    // See-through meshes last, without writing depth.
    if (!blendedRuns.empty())
    {
        glEnable(GL_CULL_FACE);
        glUseProgram(sceneProgram);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        DrawRuns(blendedRuns, stats.drawCalls, stats.triangles, true);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW); // back to the default for the UI pass
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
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
    width = std::max(drawingWidth > 0 ? drawingWidth : Screen::Width(), 1);
    height = std::max(drawingHeight > 0 ? drawingHeight : Screen::Height(), 1);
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
        {
            if (!root->ActiveInHierarchy())
                continue;
            MergedScenery* merge = SceneryOf(*root);
            Gather(*root, cameraPosition, merge);
            if (merge)
            {
                SceneryEntry& entry = sceneries[root.get()];
                entry.merge.EndFrame();
                GatherPieces(entry, cameraPosition);
            }
        }
        stats.mergedMeshes = 0;
        for (const auto& [root, entry] : sceneries)
            if (entry.lastFrame == frame)
                stats.mergedMeshes += static_cast<int>(entry.merge.MemberCount());

        DirectionalLight* light = DirectionalLight::Main();
        bool shadows = light && light->shadows && light->shadowDistance > 0 && light->shadowStrength > 0;
        Matrix4 lightViewProjection(1.0f);
        Matrix4 viewProjection = camera->ProjectionMatrix(aspect) * camera->ViewMatrix();
        // Every copy the frame draws goes to the GPU in one upload.
        instances.clear();
        shadowRuns.clear();
        if (shadows)
        {
            lightViewProjection = FitShadowView(*camera, aspect, light->Direction(), light->shadowDistance);
            PlanShadows(lightViewProjection);
        }
        float pixelsPerUnit = static_cast<float>(height) * 0.5f /
                              std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 170.0f)) * 0.5f);
        PlanScene(viewProjection, pixelsPerUnit);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EndPass(stats.sceneSeconds); // gathering counts with the scene it is for

        if (shadows)
            DrawShadows(lightViewProjection);
        EndPass(stats.shadowSeconds);

        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(camera->fogColor.r, camera->fogColor.g, camera->fogColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawScene(*camera, viewProjection, light, lightViewProjection, shadows);
    }
    else
    {
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0.08f, 0.09f, 0.11f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Road strips and merges whose renderers or roots were not drawn this frame are let go.
    ReleaseUndrawn(roads, frame, [](const RoadEntry& entry) { return static_cast<bool>(entry.road); });
    ReleaseUndrawn(sceneries, frame, [](const SceneryEntry& entry) { return static_cast<bool>(entry.root); });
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

void Renderer::StartShaders()
{
    if (!impl_->ready)
        impl_->StartShaders();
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

void Renderer::SetDrawingSize(int width, int height)
{
    impl_->drawingWidth = width > 0 && height > 0 ? width : 0;
    impl_->drawingHeight = width > 0 && height > 0 ? height : 0;
}

Renderer::FrameStats Renderer::LastFrame() const
{
    return impl_->stats;
}

void Renderer::SetMeasurePasses(bool measure)
{
    impl_->measurePasses = measure;
}

void Renderer::SetBatching(bool batching)
{
    impl_->batching = batching;
}

void Renderer::SetSceneryPiecesPerFrame(size_t pieces)
{
    impl_->sceneryPiecesPerFrame = pieces;
}

int Renderer::LastDrawCalls() const
{
    return impl_->stats.drawCalls + impl_->stats.shadowDrawCalls;
}

int64_t Renderer::LastTriangles() const
{
    return impl_->stats.triangles + impl_->stats.shadowTriangles;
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
