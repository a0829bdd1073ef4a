// Builds a template or scene file into prototypes (objects of no world). Internal to
// engine/content.
//
// Two passes, so that references may point forward: first every object and component is made
// (placed templates copied in) and every id declared; then the fields are read and the overrides
// of placed templates applied, in file order. Last, every component of the file's trees is
// checked, in the order it was made: its required references must be filled, then it checks
// what it was given (Component::AfterLoad).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/detail/ContentLoader.h"
#include "engine/content/detail/FileContext.h"

namespace Engine::detail
{
class TemplateBuilder final : public FileContext
{
public:
    // Builds `file` into `tree`, loading the templates and assets it refers to through `content`.
    TemplateBuilder(const ContentFile& file, TreeFile& tree, ContentLoader& content)
        : FileContext(file, content), tree_(tree)
    {
    }

    void Build();

    void* ResolveId(const std::string& id, const TypeInfo* expected, const std::string& place) override;

private:
    using CopyMap = std::unordered_map<const Object*, Object*>;

    // ---- first pass: objects, components, ids
    SceneObject* BuildObject(const Json& in, const std::string& place, SceneObject* parent);
    SceneObject* BuildPlacement(const Json& in, const std::string& place, SceneObject* parent);
    void BuildComponent(SceneObject& owner, const Json& in, const std::string& place);
    // Builds each entry of the list `list` of `in`, when it has one, with its place.
    template <class F>
    void ForEachEntry(const Json& in, const char* list, const std::string& place, const char* what, F&& build);
    // The object's "components" and "children", in their order, when it has them.
    void BuildComponents(SceneObject& object, const Json& in, const std::string& place);
    void BuildChildren(SceneObject& object, const Json& in, const std::string& place);
    SceneObject* Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    void DeclareId(const Json& in, const std::string& place, Object* target);
    // Name, activity and local placement given by `in` (any of them may be absent).
    void ReadPlacement(SceneObject& object, const Json& in, const std::string& place);
    // A prototype's tree copied, references inside it pointing into the copy.
    std::unique_ptr<SceneObject> Copy(const SceneObject& original, CopyMap& copies, const std::string& place,
                                      const std::string& placementPlace);
    struct ComponentCopy
    {
        const Component* from;
        Component* to;
    };
    std::unique_ptr<SceneObject> CopyObjects(const SceneObject& original, CopyMap& copies,
                                             std::vector<ComponentCopy>& components, const std::string& place);

    // ---- second pass: fields and overrides
    struct PendingFields
    {
        Component* component;
        const Json* fields;
        std::string place;
    };
    struct PendingOverrides
    {
        const TreeFile* placed;
        CopyMap copies;
        const Json* overrides;
        std::string place;
    };
    void ApplyOverrides(const PendingOverrides& pending);

    // ---- last: the components' own checks
    // Where a component's errors point: set when it is made or copied in, moved by an override.
    void SetCheckPlace(Component& component, ContentPlace place);
    void RunChecks();

    TreeFile& tree_;
    std::unordered_map<std::string, std::string> idPlaces_; // own ids and where they are declared
    std::vector<PendingFields> fields_;
    std::vector<PendingOverrides> overrides_;
    std::vector<std::pair<Component*, ContentPlace>> checks_; // in the order the components were made
    std::unordered_map<const Component*, size_t> checkIndex_;
};
} // namespace Engine::detail
