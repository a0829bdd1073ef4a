#include "engine/ui/UIPass.h"

#include <imgui.h>

#include "engine/platform/Screen.h"

namespace Engine
{
bool UIPass::PrepareFontsStep()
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
    return drawing.InitializeStep();
}

void UIPass::StartShader()
{
    renderer.StartShader();
}

bool UIPass::BuildFontAtlasStep()
{
    return PrepareFontsStep() && drawing.BuildFontsStep();
}

bool UIPass::Start(std::string& error)
{
    while (!BuildFontAtlasStep())
        continue;
    return renderer.Initialize(error);
}

void UIPass::Draw(World& world, float drawingScale)
{
    if (!ImGui::GetCurrentContext())
        return;
    // The UI works in the game's pixels (origin top-left in ImGui's terms).
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(drawingScale, drawingScale);
    ImGui::NewFrame();
    drawing.Draw(world);
    ImGui::Render();
    renderer.Render();
}

void UIPass::Stop()
{
    if (!ImGui::GetCurrentContext())
        return;
    drawing.Shutdown();
    renderer.Shutdown();
    ImGui::DestroyContext();
}
} // namespace Engine
