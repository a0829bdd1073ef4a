#include "engine/ui/UIPass.h"

#include <imgui.h>

#include "engine/platform/Screen.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UIRenderer.h"

namespace Engine::UIPass
{
bool PrepareFontsStep()
{
    if (!ImGui::GetCurrentContext())
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    }
    // The fonts go into ImGui's atlas before the GPU side builds its texture.
    return UIDraw::InitializeStep();
}

void StartShader()
{
    UIRenderer::StartShader();
}

bool BuildFontAtlasStep()
{
    return PrepareFontsStep() && UIDraw::BuildFontsStep();
}

bool Start(std::string& error)
{
    while (!BuildFontAtlasStep())
        continue;
    return UIRenderer::Initialize(error);
}

void Draw(World& world, float drawingScale)
{
    if (!ImGui::GetCurrentContext())
        return;
    // The UI works in the game's pixels (origin top-left in ImGui's terms).
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(drawingScale, drawingScale);
    ImGui::NewFrame();
    UIDraw::Draw(world);
    ImGui::Render();
    UIRenderer::Render();
}

void Stop()
{
    if (!ImGui::GetCurrentContext())
        return;
    UIDraw::Shutdown();
    UIRenderer::Shutdown();
    ImGui::DestroyContext();
}
} // namespace Engine::UIPass
