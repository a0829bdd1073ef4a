// Path helpers for content paths ("Levels/Configs/Level_0") and files on disk.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Path
{
// Joins two parts with one '/' between them.
std::string Combine(std::string_view left, std::string_view right);
// The part after the last '/' ("Level_0" for "Levels/Configs/Level_0").
std::string FileName(std::string_view path);
// The part before the last '/' (empty when there is none).
std::string Directory(std::string_view path);
// The path without its extension ("a/b" for "a/b.json").
std::string WithoutExtension(std::string_view path);
// The extension with its dot (".json"), or empty.
std::string Extension(std::string_view path);
// Whether a content path stays inside its root: relative, no "..", no empty or "." parts.
bool IsSafeRelative(std::string_view path);
} // namespace Engine::Path
