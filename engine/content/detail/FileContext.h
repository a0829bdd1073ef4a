// What a file being loaded offers to the values read from it: errors naming the file, and
// templates and assets found by path. Internal to engine/content.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/content/detail/ContentFile.h"

namespace Engine::detail
{
struct TreeFile;
class ContentLoader;

class FileContext : public LoadContext
{
public:
    // Reads `file`, loading what it refers to through `content`.
    FileContext(const ContentFile& file, ContentLoader& content) : file_(file), content_(content) {}

    [[noreturn]] void Fail(const std::string& place, const std::string& message) override;
    // Configuration assets have no ids; templates and scenes override this.
    void* ResolveId(const std::string& id, const TypeInfo* expected, const std::string& place) override;
    void* ResolveTemplate(const std::string& path, const TypeInfo* expected, const std::string& place) override;
    std::shared_ptr<void> ResolveAsset(const std::string& path, const TypeInfo& expected,
                                       const std::string& place) override;

    const ContentFile& File() const { return file_; }

    // ---- reading members
    // Fails on a member of `in` not in `allowed`; `what` names the thing ("an object").
    void CheckMembers(const Json& in, const std::string& place, std::initializer_list<std::string_view> allowed,
                      const char* what);
    void CheckMembers(const Json& in, const std::string& place, std::span<const std::string_view> allowed,
                      const char* what);
    // Fails when `in` is not an object / array.
    void ExpectObject(const Json& in, const std::string& place, const char* what);
    void ExpectArray(const Json& in, const std::string& place, const char* what);
    // A value of a reflected type read into `value` (a string, a bool, a Vector3, ...).
    template <class T> T Read(const Json& in, const std::string& place)
    {
        T value{};
        const TypeInfo& type = TypeOf<T>();
        type.ops.fromJson(type, in, &value, *this, place);
        return value;
    }

    // Fails when a required reference of the value at `root` (of `type`) is left empty; `place`
    // is where the value's fields are written in this file.
    void RequireReferences(const TypeInfo& type, const void* root, const ContentPlace& place);
    bool AuthoringChecks() const override;

    // The template at `path` for a placement or reference at `place` of this file; fails when
    // there is none, when it is another kind of file, or when it is one of the files that are
    // being loaded (it would include itself). Errors in it are reported as required by this file.
    const TreeFile& RequireTemplate(const std::string& path, const std::string& place);

protected:
    const ContentFile& file_;
    ContentLoader& content_;
};
} // namespace Engine::detail
