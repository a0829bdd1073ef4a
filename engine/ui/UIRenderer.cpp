// The UI's GPU side: one shader for glyphs and sprites, one stream of vertices and indices, the
// font atlas as a one-channel texture and a full-colour texture a sprite.
#include "engine/ui/UIRenderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <unordered_map>

#include "engine/render/ShaderProgram.h"
#include "engine/ui/Sprite.h"

namespace Engine
{
namespace
{
const char* const VertexSource = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
uniform float uDepth;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
    gl_Position.z = uDepth;
}
)";

// A glyph's coverage is the atlas's one channel; a sprite gives its full colour.
const char* const FragmentSource = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform bool uGlyphs;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(uTexture, vUV);
    fragColor = vColor * (uGlyphs ? vec4(1.0, 1.0, 1.0, texel.r) : texel);
}
)";

// A sprite's texture, kept while the sprite lives.
struct SpriteTextureEntry
{
    std::weak_ptr<Sprite> sprite; // to tell a sprite gone (and its address reused)
    GLuint id = 0;
};

// A sprite's full-colour texture, mipmapped, clamped at its edges.
GLuint MakeSpriteTexture(const Sprite& sprite)
{
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sprite.Width(), sprite.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 sprite.Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return id;
}

void* TextureName(GLuint id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

// The shader, its buffers and the font atlas's texture, once made.
struct ShaderState
{
    bool ready = false;
    ShaderProgram started; // the program while the driver builds it (StartShader)
    GLuint program = 0;
    GLint projection = -1;
    GLint texture = -1;
    GLint glyphs = -1;
    GLint depth = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint fontTexture = 0;
};

// The atlas's coverage, a byte a texel; the CPU copies go once the GPU has it.
GLuint MakeFontTexture()
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlas.SetTexID(TextureName(texture));
    // The glyphs are measured and placed: the pixels and the font files' copies are not needed.
    atlas.ClearTexData();
    atlas.ClearInputData();
    return texture;
}

// Marks a place in a draw list where the depth changes; never called, Render reads its data.
void DepthMarker(const ImDrawList*, const ImDrawCmd*) {}

// The marker's depth travels as the bits of a float in its data; above 1 it means none.
constexpr float OverTheScene = 2.0f;

void* DepthData(float depth)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &depth, sizeof bits);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
}

float DepthOf(const ImDrawCmd& marker)
{
    auto bits = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(marker.UserCallbackData));
    float depth = 0;
    std::memcpy(&depth, &bits, sizeof depth);
    return depth;
}

// The scene's depth buffer covers what follows at `depth`; over the scene, nothing does.
void UseDepth(const ShaderState& state, float depth)
{
    if (depth > 1.0f)
    {
        glDisable(GL_DEPTH_TEST);
        glUniform1f(state.depth, 0.0f);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUniform1f(state.depth, depth);
}
} // namespace

struct UIRenderer::Impl
{
    ShaderState shader;
    std::unordered_map<const Sprite*, SpriteTextureEntry> spriteTextures;
};

UIRenderer::UIRenderer() : impl_(std::make_unique<Impl>()) {}

UIRenderer::~UIRenderer() = default;

void UIRenderer::StartShader()
{
    ShaderState& state = impl_->shader;
    if (!state.ready && !state.started.program)
        state.started = StartShaderProgram(VertexSource, FragmentSource);
}

bool UIRenderer::Initialize(std::string& error)
{
    ShaderState& state = impl_->shader;
    if (state.ready)
        return true;
    if (!ImGui::GetCurrentContext())
    {
        error = "the UI cannot be drawn without an ImGui context";
        return false;
    }
    StartShader();
    state.program = FinishShaderProgram(state.started, error);
    if (!state.program)
    {
        error = "the UI's " + error;
        return false;
    }
    state.projection = glGetUniformLocation(state.program, "uProjection");
    state.texture = glGetUniformLocation(state.program, "uTexture");
    state.glyphs = glGetUniformLocation(state.program, "uGlyphs");
    state.depth = glGetUniformLocation(state.program, "uDepth");

    glGenVertexArrays(1, &state.vertexArray);
    glGenBuffers(1, &state.vertexBuffer);
    glGenBuffers(1, &state.indexBuffer);
    glBindVertexArray(state.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state.indexBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    state.fontTexture = MakeFontTexture();
    state.ready = true;
    return true;
}

void UIRenderer::Render()
{
    const ShaderState& state = impl_->shader;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!state.ready || !data || data->CmdListsCount == 0)
        return;
    const float width = data->DisplaySize.x * data->FramebufferScale.x;
    const float height = data->DisplaySize.y * data->FramebufferScale.y;
    if (width <= 0 || height <= 0)
        return;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE); // the scene's depth stays as it was drawn
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(state.program);
    UseDepth(state, OverTheScene);
    glUniform1i(state.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    // The UI's space, from DisplayPos at the top left to DisplayPos + DisplaySize, onto clip space.
    const float left = data->DisplayPos.x, right = data->DisplayPos.x + data->DisplaySize.x;
    const float top = data->DisplayPos.y, bottom = data->DisplayPos.y + data->DisplaySize.y;
    const float projection[16] = {2.0f / (right - left),
                                  0,
                                  0,
                                  0,
                                  0,
                                  2.0f / (top - bottom),
                                  0,
                                  0,
                                  0,
                                  0,
                                  -1,
                                  0,
                                  (right + left) / (left - right),
                                  (top + bottom) / (bottom - top),
                                  0,
                                  1};
    glUniformMatrix4fv(state.projection, 1, GL_FALSE, projection);
    glBindVertexArray(state.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state.vertexBuffer);

    constexpr GLenum IndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    GLuint bound = 0;
    bool anyBound = false;
    for (int list = 0; list < data->CmdListsCount; ++list)
    {
        const ImDrawList& commands = *data->CmdLists[list];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(commands.VtxBuffer.Size) * sizeof(ImDrawVert),
                     commands.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(commands.IdxBuffer.Size) * sizeof(ImDrawIdx),
                     commands.IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& command : commands.CmdBuffer)
        {
            if (command.UserCallback == DepthMarker)
                UseDepth(state, DepthOf(command));
            if (command.UserCallback || command.ElemCount == 0)
                continue; // the UI adds no callbacks but the depth markers
            // The clip rectangle in framebuffer pixels, whose origin is at the bottom left.
            float x0 = (command.ClipRect.x - data->DisplayPos.x) * data->FramebufferScale.x;
            float y0 = (command.ClipRect.y - data->DisplayPos.y) * data->FramebufferScale.y;
            float x1 = (command.ClipRect.z - data->DisplayPos.x) * data->FramebufferScale.x;
            float y1 = (command.ClipRect.w - data->DisplayPos.y) * data->FramebufferScale.y;
            if (x1 <= x0 || y1 <= y0)
                continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(height - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(command.TextureId));
            if (texture != bound || !anyBound)
            {
                glBindTexture(GL_TEXTURE_2D, texture);
                glUniform1i(state.glyphs, texture == state.fontTexture ? 1 : 0);
                bound = texture;
                anyBound = true;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), IndexType,
                           reinterpret_cast<const void*>(command.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

void UIRenderer::Shutdown()
{
    for (auto& [sprite, texture] : impl_->spriteTextures)
        glDeleteTextures(1, &texture.id);
    impl_->spriteTextures.clear();
    ShaderState& state = impl_->shader;
    if (state.program)
        glDeleteProgram(state.program);
    if (state.started.program)
    {
        std::string ignored;
        if (GLuint made = FinishShaderProgram(state.started, ignored))
            glDeleteProgram(made);
    }
    if (state.vertexArray)
        glDeleteVertexArrays(1, &state.vertexArray);
    if (state.vertexBuffer)
        glDeleteBuffers(1, &state.vertexBuffer);
    if (state.indexBuffer)
        glDeleteBuffers(1, &state.indexBuffer);
    if (state.fontTexture)
        glDeleteTextures(1, &state.fontTexture);
    if (ImGui::GetCurrentContext())
        ImGui::GetIO().Fonts->SetTexID(nullptr);
    state = ShaderState{};
}

void* UIRenderer::SpriteTexture(const std::shared_ptr<Sprite>& sprite)
{
    auto& textures = impl_->spriteTextures;
    auto found = textures.find(sprite.get());
    if (found != textures.end())
    {
        if (found->second.sprite.lock() == sprite)
            return TextureName(found->second.id);
        glDeleteTextures(1, &found->second.id);
        textures.erase(found);
    }
    GLuint id = MakeSpriteTexture(*sprite);
    textures.emplace(sprite.get(), SpriteTextureEntry{sprite, id});
    return TextureName(id);
}

void UIRenderer::FreeUnusedTextures()
{
    auto& textures = impl_->spriteTextures;
    for (auto it = textures.begin(); it != textures.end();)
        if (it->second.sprite.expired())
        {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        }
        else
            ++it;
}

void UIRenderer::DrawAtSceneDepth(ImDrawList& list, float depth)
{
    list.AddCallback(DepthMarker, DepthData(std::clamp(depth, -1.0f, 1.0f)));
}

void UIRenderer::DrawOverScene(ImDrawList& list)
{
    list.AddCallback(DepthMarker, DepthData(OverTheScene));
}
} // namespace Engine
