/*
 * Lets the values read from one content file fail with a place in it, and turns the paths they
 * name into templates and assets. Both look-ups run in the same order through the ContentLoader:
 * check the path, refuse a file that is being loaded, load it, then tell a missing file from one
 * of the wrong type. A reference to a template still being built is the one way past the refusal.
 * The member checks at the end work on the raw JSON, before a value is read from it.
 */
#include "engine/content/detail/FileContext.h"

#include <fmt/format.h>

#include "engine/content/detail/ContentLoader.h"

namespace Engine::detail
{
namespace
{
// No expected type, SceneObject and Transform all mean the object itself, so a Transform reference
// is answered with the SceneObject and not with a component.
bool WantsObject(const TypeInfo* expected)
{
    return !expected || expected == &TypeOf<SceneObject>() || expected == &TypeOf<Transform>();
}

// Runs a load of another file, reporting its errors as required by `file` at `place`.
template <class F> auto LoadFor(const ContentFile& file, const std::string& place, F&& load)
{
    try
    {
        return load();
    }
    catch (const ContentError& error)
    {
        // Each file on the way to the faulty one passes through its own LoadFor, so an error in C,
        // placed by B, placed by A, gains one requirement for B and one for A.
        throw error.RequiredBy(file.File(), place);
    }
}
} // namespace

void FileContext::Fail(const std::string& place, const std::string& message)
{
    file_.Fail(place, message);
}

void* FileContext::ResolveId(const std::string& id, const TypeInfo*, const std::string& place)
{
    file_.Fail(place, fmt::format("{{\"ref\": \"{}\"}} refers to an object of the same file, and a {} has none; "
                                  "refer to a template by its path instead",
                                  id, file_.TypeName()));
}

const TreeFile& FileContext::RequireTemplate(const std::string& path, const std::string& place)
{
    // The loader's calls below take only a path that passed this check.
    if (std::string problem = content_.CheckPath(path); !problem.empty())
        Fail(place, problem);
    // This has to come before LoadTree, or a template that places itself would be loaded within
    // its own load again and again.
    if (content_.IsLoading(path))
        Fail(place, fmt::format("the template '{}' includes itself: {}", path, content_.LoadingChain(path)));
    TreeLookup found = LoadFor(file_, place, [&] { return content_.LoadTree(path); });
    if (!found.exists)
        Fail(place, fmt::format("no template '{}' (there is no file {})", path, found.file));
    // TreeLookup starts with a null tree, so both this test and the one for a missing file must
    // pass before found.tree is followed.
    if (!found.otherType.empty())
        Fail(place, fmt::format("'{}' is a {}; expected a template", path, found.otherType));
    if (found.tree->kind != TreeFile::Kind::Template)
        Fail(place, fmt::format("'{}' is a Scene; expected a template", path));
    return *found.tree;
}

void* FileContext::ResolveTemplate(const std::string& path, const TypeInfo* expected, const std::string& place)
{
    const TreeFile* tree = nullptr;
    // A template may refer to itself (or to one that is placing it) by path: its root is made
    // before anything that could refer to it, and the reference needs nothing more.
    if (const TreeFile* building = content_.TreeInProgress(path);
        building && building->kind == TreeFile::Kind::Template && !building->roots.empty())
        tree = building;
    else
        tree = &RequireTemplate(path, place);

    SceneObject* root = tree->roots.front().get();
    // The pointer is converted to Object* before it becomes a void*, because CopyContext::Remap
    // casts it back from exactly that type.
    if (WantsObject(expected))
        return static_cast<Object*>(root);
    // The first component that fits wins, in the order of Components(). From here on expected is
    // not null, since WantsObject has already taken that case.
    for (const auto& component : root->Components())
        if (const TypeInfo* type = TypeOfObject(*component); type && Fits(*type, expected))
            return static_cast<Object*>(component.get());
    file_.Fail(place, fmt::format("the root object '{}' of the template '{}' has no {} component", root->Name(), path,
                                  expected->name));
}

std::shared_ptr<void> FileContext::ResolveAsset(const std::string& path, const TypeInfo& expected,
                                                const std::string& place)
{
    if (std::string problem = content_.CheckPath(path); !problem.empty())
        Fail(place, problem);
    // Unlike a template, an asset has no half-built form to refer to, so each cycle of assets ends
    // here as an error.
    if (content_.IsLoading(path))
        Fail(place, fmt::format("the asset '{}' refers to itself: {}", path, content_.LoadingChain(path)));
    AssetLookup found = LoadFor(file_, place, [&] { return content_.LoadAsset(path, &expected); });
    if (!found.exists)
        Fail(place, fmt::format("no asset '{}' (there is no file {})", path, content_.FilesTried(path)));
    if (!found.otherType.empty())
        Fail(place, fmt::format("'{}' is a {}; expected a {}", path, found.otherType, expected.name));
    return found.asset;
}

void FileContext::RequireReferences(const TypeInfo& type, const void* root, const ContentPlace& place)
{
    // The search stops at one missing reference, so a value with several reports them one load at
    // a time.
    MissingReference missing = FindMissingReference(type, root);
    if (!missing)
        return;
    const FieldInfo& field = *missing.field;
    bool entry = field.type->kind == TypeKind::Array;
    // The first character of missing.place is dropped before place.Of extends the rest. The place
    // must not be empty here, since substr(1) of an empty view throws.
    Fail(place.Of(std::string_view(missing.place).substr(1)),
         fmt::format("the {} cannot work without {} '{}': expected {}, found none", type.name,
                     entry ? "every entry of" : "its", field.name, ReferenceKindName(*field.type)));
}

bool FileContext::AuthoringChecks() const
{
    return content_.AuthoringChecks();
}

void FileContext::CheckMembers(const Json& in, const std::string& place,
                               std::initializer_list<std::string_view> allowed, const char* what)
{
    // The span only views the caller's list, which lives until the call returns; it must not be
    // kept.
    CheckMembers(in, place, std::span<const std::string_view>(allowed.begin(), allowed.size()), what);
}

void FileContext::CheckMembers(const Json& in, const std::string& place, std::span<const std::string_view> allowed,
                               const char* what)
{
    for (auto& [key, value] : in.items())
    {
        bool known = false;
        for (std::string_view name : allowed)
            known = known || key == name;
        if (!known)
            Fail(Member(place, key),
                 fmt::format("unknown member '{}' of {}; expected one of: {}", key, what, JoinNames(allowed)));
    }
}

void FileContext::ExpectObject(const Json& in, const std::string& place, const char* what)
{
    // An explicit null is not an object either, so it fails where leaving the member out may be
    // allowed.
    if (!in.is_object())
        Fail(place, fmt::format("expected {}, found {}", what, JsonKindName(in)));
}

void FileContext::ExpectArray(const Json& in, const std::string& place, const char* what)
{
    if (!in.is_array())
        Fail(place, fmt::format("expected {}, found {}", what, JsonKindName(in)));
}
} // namespace Engine::detail
