// One content file read from disk and parsed strictly, and the helpers that check its members.
// Internal to engine/content.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/Reflection.h"

namespace Engine::detail
{
class ContentFile
{
public:
    // Reads `file` (the file on disk) for the content path `path`. Throws ContentError when the
    // file cannot be read, is not valid JSON (naming line and column), repeats a member, or is not
    // an object with a text member "type".
    ContentFile(std::string path, std::string file);

    const std::string& Path() const { return path_; }
    const std::string& File() const { return file_; }
    const Json& Document() const { return document_; }
    // The value of the top-level member "type".
    const std::string& TypeName() const { return typeName_; }

    // Throws ContentError "<file>: <place>: <message>".
    [[noreturn]] void Fail(const std::string& place, const std::string& message) const;

private:
    std::string path_;
    std::string file_;
    Json document_;
    std::string typeName_;
};

// `place` extended by one member name or index, as a JSON pointer ("~" and "/" escaped).
std::string Member(const std::string& place, std::string_view key);
std::string Member(const std::string& place, size_t index);

// The names of `names` joined with ", ".
std::string JoinNames(std::span<const std::string_view> names);
} // namespace Engine::detail
