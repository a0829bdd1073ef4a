// Makes the UI types known to content and to copies of templates, and sprites loadable.
#pragma once

namespace Engine
{
// Registers the reflected UI components and assets: Canvas, UIRect, UIImage, UIText, UIButton,
// UIToggle, UIDropdown, WorldLabel and Sprite. Safe to call more than once.
void RegisterUITypes();
// Registers the loader of ".png" files as sprites with Resources. Safe to call more than once.
void RegisterUILoaders();
} // namespace Engine
