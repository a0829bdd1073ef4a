/*
 * Builds the object tree of a template or scene file in two passes. The first makes objects,
 * components and copies of placed templates and records their ids, while component fields and
 * overrides are only queued. The second reads the queue, when each id a reference may name is
 * known, and then the checks of all components run on the finished values. The queues point into
 * the file's JSON document and into the placed templates, so both must stay in place until Build
 * returns.
 */
#include "engine/content/detail/TemplateBuilder.h"

#include <algorithm>

#include <fmt/format.h>

namespace Engine::detail
{
namespace
{
// There is no "template" or "overrides" here: an object with "template" is read as a placement,
// and "overrides" without it fails as an unknown member.
constexpr std::string_view ObjectMembers[] = {"name",     "id",    "active",     "position",
                                              "rotation", "scale", "components", "children"};
constexpr std::string_view PlacementMembers[] = {"template", "id",    "name",      "active",   "position",
                                                 "rotation", "scale", "overrides", "children", "components"};
// These are the five members ReadPlacement applies, so a member added to one must be added to the
// other. An override cannot change ids, components or children.
constexpr std::string_view ObjectOverrideMembers[] = {"name", "active", "position", "rotation", "scale"};
constexpr std::string_view ComponentMembers[] = {"type", "id", "enabled", "fields"};

// Redirects references into a copied tree to the copy.
class CopyContext final : public CloneContext
{
public:
    // The map is held by reference and must outlive the context.
    explicit CopyContext(std::unordered_map<const Object*, Object*>& copies) : copies_(copies) {}
    void* Remap(void* object) override
    {
        auto it = copies_.find(static_cast<const Object*>(object));
        // A pointer that is not in the map is returned as it is, so null stays null and a
        // reference to something outside the copied tree still leads there.
        return it == copies_.end() ? object : it->second;
    }

private:
    std::unordered_map<const Object*, Object*>& copies_;
};

// The ids of a file for a message, sorted ("a, b, c"), or "none".
std::string IdList(const std::unordered_map<std::string, Object*>& ids)
{
    std::vector<std::string> names;
    for (const auto& [id, target] : ids)
        names.push_back(id);
    if (names.empty())
        return "none";
    // The map has no fixed order, so sorting keeps the message the same from run to run.
    std::sort(names.begin(), names.end());
    constexpr size_t MaxNamed = 24;
    std::string list;
    for (size_t i = 0; i < names.size() && i < MaxNamed; ++i)
        list += (i ? ", " : "") + names[i];
    // With 30 ids the list names the first 24 and ends in " and 6 more".
    if (names.size() > MaxNamed)
        list += fmt::format(" and {} more", names.size() - MaxNamed);
    return list;
}
} // namespace

void TemplateBuilder::Build()
{
    const Json& document = file_.Document();
    if (tree_.kind == TreeFile::Kind::Template)
    {
        CheckMembers(document, "", {"type", "root"}, "a template");
        auto root = document.find("root");
        if (root == document.end())
            Fail("", "missing member \"root\" (the template's root object)");
        // A null parent makes Attach put the object among the tree's roots.
        BuildObject(*root, "/root", nullptr);
    }
    else
    {
        CheckMembers(document, "", {"type", "objects"}, "a scene");
        auto objects = document.find("objects");
        if (objects == document.end())
            Fail("", "missing member \"objects\" (the scene's root objects)");
        ExpectArray(*objects, "/objects", "an array of objects");
        for (size_t i = 0; i < objects->size(); ++i)
            BuildObject((*objects)[i], Member("/objects", i), nullptr);
    }

    // Second pass: every object and id exists now.
    for (const PendingFields& pending : fields_)
    {
        // The type is used without a null test: the component came from the create of a type that
        // BuildComponent found in the registry.
        const TypeInfo& type = *TypeOfObject(*pending.component);
        type.ops.fromJson(type, *pending.fields, static_cast<void*>(pending.component), *this, pending.place);
    }
    // Overrides wait as well, because a value in one may refer to an id declared further down in
    // the file than its placement.
    for (const PendingOverrides& pending : overrides_)
        ApplyOverrides(pending);
    // The checks come last so that a required reference left empty by a template may still be
    // filled by an override here.
    RunChecks();
}

// ---- first pass ----------------------------------------------------------------------------

SceneObject* TemplateBuilder::BuildObject(const Json& in, const std::string& place, SceneObject* parent)
{
    ExpectObject(in, place, "an object");
    if (in.contains("template"))
        return BuildPlacement(in, place, parent);

    CheckMembers(in, place, ObjectMembers, "an object");
    auto name = in.find("name");
    if (name == in.end())
        Fail(place, "missing member \"name\" (every object has a name)");
    // The object gets its owner before anything inside it is read. For a template's root this is
    // also what lets a file placed further down refer back to this template, which needs a root to
    // point at.
    SceneObject* object =
        Attach(std::make_unique<SceneObject>(Read<std::string>(*name, Member(place, "name"))), parent);
    DeclareId(in, place, object);
    // This sets the name a second time to the same value; the shared reader does so because on a
    // placement the name is optional.
    ReadPlacement(*object, in, place);
    // Components come before children: a template placed by a child may refer back to a component
    // of this root, and the look-up finds only those already made.
    BuildComponents(*object, in, place);
    BuildChildren(*object, in, place);
    return object;
}

SceneObject* TemplateBuilder::BuildPlacement(const Json& in, const std::string& place, SceneObject* parent)
{
    CheckMembers(in, place, PlacementMembers, "a placement of a template");
    std::string pathPlace = Member(place, "template");
    // The const operator[] needs the member to exist, which BuildObject has tested before coming
    // here.
    std::string path = Read<std::string>(in["template"], pathPlace);
    // The template arrives fully built, and its address is kept in overrides_ for the second pass.
    const TreeFile& placed = RequireTemplate(path, pathPlace);

    CopyMap copies;
    SceneObject* object = Attach(Copy(*placed.roots.front(), copies, pathPlace, place), parent);
    DeclareId(in, place, object);
    // DeclareId has already proved the id to be a text, not empty and without "/". An id "door" on
    // a template with the inner id "hinge" gives "door/hinge". Without an id on the placement, the
    // rest of this file cannot refer to the inner ids, though its overrides still can.
    if (auto id = in.find("id"); id != in.end())
        for (const auto& [innerId, target] : placed.ids)
            tree_.ids[id->get<std::string>() + "/" + innerId] = copies.at(target);
    // Read after the copy, so members written on the placement replace the template's values and
    // those left out keep them.
    ReadPlacement(*object, in, place);
    // Components added to the placed root come after the template's own.
    BuildComponents(*object, in, place);
    BuildChildren(*object, in, place);
    if (auto overrides = in.find("overrides"); overrides != in.end())
    {
        std::string overridesPlace = Member(place, "overrides");
        ExpectObject(*overrides, overridesPlace, "an object of ids and their overrides");
        // The map is moved away here, so nothing after this line may use copies. The ids above had
        // to be joined first.
        overrides_.push_back({&placed, std::move(copies), &*overrides, overridesPlace});
    }
    return object;
}

void TemplateBuilder::BuildComponent(SceneObject& owner, const Json& in, const std::string& place)
{
    ExpectObject(in, place, "a component");
    CheckMembers(in, place, ComponentMembers, "a component");
    auto typeMember = in.find("type");
    if (typeMember == in.end())
        Fail(place, "missing member \"type\" (the component's type)");
    std::string typePlace = Member(place, "type");
    std::string typeName = Read<std::string>(*typeMember, typePlace);
    const TypeInfo* type = TypeRegistry::FindByName(typeName);
    // A registered type of another kind counts as unknown too, which keeps the cast to Component*
    // below valid.
    if (!type || type->kind != TypeKind::Component)
        Fail(typePlace, fmt::format("unknown component type '{}'", typeName));
    if (!type->create)
        Fail(typePlace, fmt::format("the component type '{}' cannot be made (it is abstract)", typeName));

    auto* component = static_cast<Component*>(type->create());
    // The owner takes the component at once, so a failure further down does not leak it; the raw
    // pointer only borrows it.
    owner.AddComponent(std::unique_ptr<Component>(component));
    DeclareId(in, place, component);
    // Registered even when "fields" is absent, because a component left at its defaults may still
    // lack a required reference.
    SetCheckPlace(*component, {Member(place, "fields"), true});
    if (auto enabled = in.find("enabled"); enabled != in.end())
        component->SetEnabled(Read<bool>(*enabled, Member(place, "enabled")));
    // Only a pointer to the JSON is kept: a field may name an object that comes later in the file.
    if (auto fields = in.find("fields"); fields != in.end())
        fields_.push_back({component, &*fields, Member(place, "fields")});
}

// Calls build for each entry of an optional list, in file order, with the entry's own place: the
// third child of "/root" is at "/root/children/2". An absent list is simply skipped, but one
// written as null or as another kind fails.
template <class F>
void TemplateBuilder::ForEachEntry(const Json& in, const char* list, const std::string& place, const char* what,
                                   F&& build)
{
    auto entries = in.find(list);
    if (entries == in.end())
        return;
    std::string listPlace = Member(place, list);
    ExpectArray(*entries, listPlace, what);
    for (size_t i = 0; i < entries->size(); ++i)
        build((*entries)[i], Member(listPlace, i));
}

void TemplateBuilder::BuildComponents(SceneObject& object, const Json& in, const std::string& place)
{
    ForEachEntry(in, "components", place, "an array of components",
                 [&](const Json& entry, const std::string& entryPlace) { BuildComponent(object, entry, entryPlace); });
}

void TemplateBuilder::BuildChildren(SceneObject& object, const Json& in, const std::string& place)
{
    // BuildObject comes back here for the children's children, so the tree is built depth first.
    // Within one file the depth is bounded by the nesting limit ContentFile enforces before
    // parsing.
    ForEachEntry(in, "children", place, "an array of objects",
                 [&](const Json& entry, const std::string& entryPlace) { BuildObject(entry, entryPlace, &object); });
}

SceneObject* TemplateBuilder::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent)
{
    if (parent)
        return parent->AdoptChild(std::move(object));
    // The vector may move its unique_ptrs as it grows, but not the objects they own, so the
    // returned pointer and those in tree_.ids stay valid.
    tree_.roots.push_back(std::move(object));
    return tree_.roots.back().get();
}

void TemplateBuilder::DeclareId(const Json& in, const std::string& place, Object* target)
{
    auto member = in.find("id");
    if (member == in.end())
        return;
    std::string idPlace = Member(place, "id");
    std::string id = Read<std::string>(*member, idPlace);
    if (id.empty())
        Fail(idPlace, "an id cannot be empty");
    if (id.find('/') != std::string::npos)
        Fail(idPlace, fmt::format("the id '{}' contains '/', which joins a placement's id to an id inside it", id));
    // Only ids written in this file are in idPlaces_. They cannot contain "/", so they never clash
    // with the joined ids of placements in tree_.ids.
    if (auto first = idPlaces_.find(id); first != idPlaces_.end())
        Fail(idPlace, fmt::format("the id '{}' is already used at {}", id, first->second));
    idPlaces_.emplace(id, idPlace);
    tree_.ids.emplace(id, target);
}

void TemplateBuilder::ReadPlacement(SceneObject& object, const Json& in, const std::string& place)
{
    // Serves objects, placements and overrides alike: each member is applied only when written,
    // and the others keep the value the object already has.
    Transform& transform = object.GetTransform();
    if (auto name = in.find("name"); name != in.end())
        object.SetName(Read<std::string>(*name, Member(place, "name")));
    if (auto active = in.find("active"); active != in.end())
        object.SetActive(Read<bool>(*active, Member(place, "active")));
    if (auto position = in.find("position"); position != in.end())
        transform.SetLocalPosition(Read<Vector3>(*position, Member(place, "position")));
    if (auto rotation = in.find("rotation"); rotation != in.end())
        transform.SetLocalEulerAngles(Read<Vector3>(*rotation, Member(place, "rotation")));
    if (auto scale = in.find("scale"); scale != in.end())
        transform.SetLocalScale(Read<Vector3>(*scale, Member(place, "scale")));
}

std::unique_ptr<SceneObject> TemplateBuilder::Copy(const SceneObject& original, CopyMap& copies,
                                                   const std::string& place, const std::string& placementPlace)
{
    // Objects and components first, then the fields, so that references anywhere in the tree
    // find their copies.
    std::vector<ComponentCopy> components;
    std::unique_ptr<SceneObject> copy = CopyObjects(original, copies, components, place);
    // Made only now, when the map holds the whole tree: a field copied earlier could keep pointing
    // at the original of an object not yet copied.
    CopyContext context(copies);
    for (auto [from, to] : components)
    {
        const TypeInfo& type = *TypeOfObject(*from);
        // Fields that are not serialized, or whose type has no copy operation, keep the value the
        // new component was created with.
        for (const FieldInfo& field : type.fields)
            if (field.serialized && field.type->ops.copy)
                field.type->ops.copy(*field.type, field.address(to), field.address(const_cast<Component*>(from)),
                                     context);
    }
    // The copied components are checked again in this file, against what it changes around
    // them; their errors point at the placement until an override of them is read.
    for (auto [from, to] : components)
        SetCheckPlace(*to, {placementPlace, false});
    return copy;
}

std::unique_ptr<SceneObject> TemplateBuilder::CopyObjects(const SceneObject& original, CopyMap& copies,
                                                          std::vector<ComponentCopy>& components,
                                                          const std::string& place)
{
    auto copy = std::make_unique<SceneObject>(original.Name());
    copy->SetActive(original.ActiveSelf());
    copy->GetTransform().SetLocalPosition(original.GetTransform().LocalPosition());
    // The copy takes the rotation itself, not the Euler angles a file is written in, so nothing is
    // converted on the way.
    copy->GetTransform().SetLocalRotation(original.GetTransform().LocalRotation());
    copy->GetTransform().SetLocalScale(original.GetTransform().LocalScale());
    // Objects and components share one map from original to copy, which serves Remap, the joined
    // ids and the overrides.
    copies[&original] = copy.get();
    for (const auto& component : original.Components())
    {
        const TypeInfo* type = TypeOfObject(*component);
        // Without a registered type that can be created there is no way to make the copy, so the
        // whole placement fails, naming the object that holds the component.
        if (!type || !type->create)
            Fail(place, fmt::format("a component of '{}' cannot be copied", original.Name()));
        auto* made = static_cast<Component*>(type->create());
        copy->AddComponent(std::unique_ptr<Component>(made));
        made->SetEnabled(component->Enabled());
        copies[component.get()] = made;
        // The pair is kept for Copy, which fills in the fields once the recursion has covered the
        // whole tree.
        components.push_back({component.get(), made});
    }
    for (const auto& child : original.Children())
        copy->AdoptChild(CopyObjects(*child, copies, components, place));
    return copy;
}

// ---- second pass ---------------------------------------------------------------------------

void* TemplateBuilder::ResolveId(const std::string& id, const TypeInfo* expected, const std::string& place)
{
    // Joined ids such as "door/hinge" are found here in the same way as the file's own.
    auto found = tree_.ids.find(id);
    if (found == tree_.ids.end())
        Fail(place, fmt::format("unknown id '{}'; the ids of this file are: {}", id, IdList(tree_.ids)));
    Object* target = found->second;
    // Unlike WantsObject in FileContext, a null expected does not count as wanting an object: here
    // it accepts whatever the id names, object or component.
    bool wantsObject = expected == &TypeOf<SceneObject>() || expected == &TypeOf<Transform>();
    if (auto* object = dynamic_cast<SceneObject*>(target))
    {
        if (expected && !wantsObject)
            Fail(place, fmt::format("the id '{}' names the object '{}'; expected a {} component", id, object->Name(),
                                    expected->name));
        return target;
    }
    const TypeInfo* type = TypeOfObject(*target);
    if (wantsObject)
        Fail(place, fmt::format("the id '{}' names a {} component; expected an object", id,
                                type ? type->name : "unregistered"));
    // The type may be null for a component that is not registered; that passes only when nothing
    // particular is expected.
    if (expected && (!type || !Fits(*type, expected)))
        Fail(place, fmt::format("the id '{}' names a {} component; expected a {}", id,
                                type ? type->name : "unregistered", expected->name));
    return target;
}

void TemplateBuilder::ApplyOverrides(const PendingOverrides& pending)
{
    for (auto& [id, value] : pending.overrides->items())
    {
        // Member escapes the "/" of a joined id, so an override of "door/hinge" is reported at
        // ".../overrides/door~1hinge".
        std::string place = Member(pending.place, id);
        // The id is looked up among the template's ids and not this file's, so an override cannot
        // reach components or children the placement itself adds.
        auto inner = pending.placed->ids.find(id);
        if (inner == pending.placed->ids.end())
            Fail(place, fmt::format("unknown id '{}' in the template '{}'; its ids are: {}", id, pending.placed->path,
                                    IdList(pending.placed->ids)));
        // The template's id leads to its prototype, which is shared by all placements; the map
        // turns it into this placement's copy, the only one that may change.
        Object* target = pending.copies.at(inner->second);
        if (auto* object = dynamic_cast<SceneObject*>(target))
        {
            ExpectObject(value, place, "an object of the object's members to change");
            CheckMembers(value, place, ObjectOverrideMembers, "an override of an object");
            // This runs after the placement's own members were read, so if both set the position
            // of the root object, the override wins.
            ReadPlacement(*object, value, place);
            continue;
        }
        // DeclareId is given only objects and components, so what is not a SceneObject is a
        // component.
        auto* component = static_cast<Component*>(target);
        const TypeInfo& type = *TypeOfObject(*component);
        // The value holds the fields directly, without the "fields" member a component has in a
        // list.
        type.ops.fromJson(type, value, static_cast<void*>(component), *this, place);
        SetCheckPlace(*component, {place, true});
    }
}

// ---- the components' own checks --------------------------------------------------------------

void TemplateBuilder::SetCheckPlace(Component& component, ContentPlace place)
{
    // Each component has one entry. A later place replaces the earlier one but keeps its position,
    // so the component is checked once and in the order it was made.
    if (auto found = checkIndex_.find(&component); found != checkIndex_.end())
    {
        checks_[found->second].second = std::move(place);
        return;
    }
    // The size is taken before the entry is appended, which makes it the index of that entry: 0
    // for the first component.
    checkIndex_.emplace(&component, checks_.size());
    checks_.emplace_back(&component, std::move(place));
}

void TemplateBuilder::RunChecks()
{
    for (const auto& [component, place] : checks_)
    {
        // A component whose type is not registered skips the search for empty references, but its
        // AfterLoad still runs.
        if (const TypeInfo* type = TypeOfObject(*component))
            RequireReferences(*type, static_cast<const void*>(component), place);
        // Called after the required references were found to be set, so AfterLoad can count on
        // them for this component. The first failure ends the run.
        component->AfterLoad(*this, place);
    }
}
} // namespace Engine::detail
