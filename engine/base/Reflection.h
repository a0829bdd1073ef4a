// Run-time description of the serialised fields of components, records and assets.
//
// A type declares its fields once, in a static `Reflect(TypeBuilder<T>&)`; the content loader,
// the copier of templates, the persistence library and the tools all read that one declaration.
// Enumerations declare their names through a free function `ReflectEnum(E)` found by argument
// dependent lookup, next to the enumeration itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/Math.h"

namespace Engine
{
using Json = nlohmann::ordered_json;

struct TypeInfo;
class LoadContext;
class CloneContext;

enum class TypeKind
{
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Record,    // a value type with fields
    Component, // a scene component (made by the loader, never a field value)
    Asset,     // a loadable resource type (made by the loader, never a field value)
    Array,     // std::vector of `element`
    Ref,       // a weak handle to a scene object or component (`element` is the target)
    AssetRef,  // a shared handle to a loaded asset (`element` is the asset type)
    Opaque,    // a runtime-only value (events, handles): never serialised
};

// Marks a declared field that the serialisers skip.
inline constexpr struct NotSerializedTag
{
} NotSerialized;

// Marks a reference (to an object, a component or an asset) that the component cannot work
// without: content that leaves it empty is refused by the loader. On a list of references it
// refuses empty entries (an empty list is fine).
inline constexpr struct RequiredTag
{
} Required;

// The values a number field may take, both ends included; on a vector field it bounds every
// component, on a list of numbers every entry. Content outside it is refused by the loader with
// its located error, so that the game and the content check refuse alike.
struct Range
{
    double minimum;
    double maximum;
};

struct FieldInfo
{
    std::string name;
    const TypeInfo* type = nullptr;
    bool serialized = true;
    bool required = false;
    bool hasRange = false;
    Range range{0, 0};
    // Address of the field inside an object whose address is given as the type's root pointer
    // (the `Component*` for components, the `Asset*` for assets, the record itself for records).
    std::function<void*(void*)> address;
};

struct EnumValue
{
    const char* name;
    int64_t value;
};

struct EnumDesc
{
    const char* fullName;
    std::vector<EnumValue> values;
};

// The value operations of a type. `value` points at a value of the type itself.
struct ValueOps
{
    void (*toJson)(const TypeInfo&, const void* value, Json& out) = nullptr;
    // Reads `in` into `value`; reports errors through `context.Fail(place, ...)`.
    void (*fromJson)(const TypeInfo&, const Json& in, void* value, LoadContext& context,
                     const std::string& place) = nullptr;
    // Text form as a preference value: "3", "1.5", "True"; empty when the value has none.
    std::string (*toText)(const TypeInfo&, const void* value) = nullptr;
    // Parses the text form; false when the text does not convert.
    bool (*fromText)(const TypeInfo&, std::string_view text, void* value) = nullptr;
    // Copies `source` to `target`, remapping references through `context`.
    void (*copy)(const TypeInfo&, void* target, const void* source, CloneContext& context) = nullptr;
};

struct TypeInfo
{
    std::string name;     // short name, as written in content files ("CharacterConfig")
    std::string fullName; // namespace-qualified name ("Varnello.CharacterConfig", "System.Int32")
    TypeKind kind = TypeKind::Opaque;
    std::type_index id = typeid(void);
    size_t valueSize = 0; // sizeof the value (enumerations read their underlying integer by it)
    const TypeInfo* base = nullptr;
    const TypeInfo* element = nullptr;
    std::vector<FieldInfo> fields; // inherited fields first, each in declaration order
    std::vector<EnumValue> enumValues;
    ValueOps ops;
    // Makes a default value; returns the root pointer (see FieldInfo::address).
    std::function<void*()> create;
    // Deletes a value made by `create`.
    std::function<void(void*)> destroy;
    // Arrays: element count, resize and element address.
    std::function<size_t(const void*)> arraySize;
    std::function<void(void*, size_t)> arrayResize;
    std::function<void*(void*, size_t)> arrayAt;
    // References: the engine object a handle points at (nullptr when none), and re-pointing it.
    std::function<void*(const void*)> refTarget;
    std::function<void(void*, void*)> refReset;

    bool IsA(const TypeInfo& other) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const EnumValue* FindEnum(std::string_view enumName) const;
    const EnumValue* FindEnum(int64_t value) const;
};

// What the content loader offers while a value is read from a file.
class LoadContext
{
public:
    virtual ~LoadContext() = default;
    // Throws the loader's error naming the file, `place` in it and `message`.
    [[noreturn]] virtual void Fail(const std::string& place, const std::string& message) = 0;
    // The engine object (a scene object or component) with the id `id` in the file being read,
    // which must be of `expected` type (nullptr: any); fails when there is none.
    virtual void* ResolveId(const std::string& id, const TypeInfo* expected, const std::string& place) = 0;
    // The root object of the template at `path`, or its component of `expected` type.
    virtual void* ResolveTemplate(const std::string& path, const TypeInfo* expected, const std::string& place) = 0;
    // The asset at `path`, which must be of `expected` type.
    virtual std::shared_ptr<void> ResolveAsset(const std::string& path, const TypeInfo& expected,
                                               const std::string& place) = 0;
    // Whether authoring checks run too: checks of content that the game still plays, though not
    // as meant (the content check turns them on; the game does not).
    virtual bool AuthoringChecks() const { return false; }
};

// Where a component's fields stand in the file being loaded, for the errors that its own check
// after loading reports (Component::AfterLoad).
struct ContentPlace
{
    // The JSON pointer of the component's "fields" object or of the override that changed it
    // last; for a component that came in unchanged with a placed template, the placement's.
    std::string place;
    // True when `place` is the fields object (or override) itself.
    bool written = false;

    // The place of one field ("walls/2/distance"): inside the fields when they are written
    // here, else the placement that brought the component in.
    std::string Of(std::string_view field) const { return written ? place + "/" + std::string(field) : place; }
};

// What a copy of a template offers: references into the copied tree are redirected to the copy.
class CloneContext
{
public:
    virtual ~CloneContext() = default;
    // The copy of `object` (an engine Object) when it belongs to the copied tree, else `object`.
    virtual void* Remap(void* object) = 0;
};

// ---- registry -----------------------------------------------------------------------------

class TypeRegistry
{
public:
    // Registers `type` (again: nothing). A different type with the same short name already
    // registered throws std::logic_error naming both; the registry keeps the first.
    static void Add(const TypeInfo& type);
    static const TypeInfo* FindByName(std::string_view name);
    static const TypeInfo* FindById(std::type_index id);
    static std::vector<const TypeInfo*> All();
};

// ---- builders -----------------------------------------------------------------------------

template <class T> const TypeInfo& TypeOf();

namespace detail
{
template <class T> struct RootOf
{
    using Type = T;
};
template <class T>
requires requires
{
    typename T::ReflectRoot;
}
struct RootOf<T>
{
    using Type = typename T::ReflectRoot;
};

void InitRecordOps(TypeInfo& type);
// Marks `field` of `owner` required; a field that holds no reference cannot be (a logic error).
void MarkRequired(FieldInfo& field, const TypeInfo& owner);
// Gives `field` of `owner` its range; a field that holds no number cannot have one (a logic error).
void SetRange(FieldInfo& field, const TypeInfo& owner, Range range);
} // namespace detail

template <class T> class TypeBuilder
{
public:
    explicit TypeBuilder(TypeInfo& type) : type_(type) {}

    // Namespace-qualified name, as reported for the type ("Varnello.LevelConfig").
    TypeBuilder& Name(const char* fullName)
    {
        type_.fullName = fullName;
        std::string_view full = fullName;
        size_t dot = full.rfind('.');
        type_.name = std::string(dot == std::string_view::npos ? full : full.substr(dot + 1));
        return *this;
    }

    // Inherits the fields of a reflected base type.
    template <class B> TypeBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>);
        const TypeInfo& base = TypeOf<B>();
        type_.base = &base;
        for (const FieldInfo& field : base.fields)
        {
            FieldInfo copy = field;
            auto baseAddress = field.address;
            copy.address = [baseAddress](void* root) -> void*
            {
                using Root = typename detail::RootOf<T>::Type;
                using BaseRoot = typename detail::RootOf<B>::Type;
                T* self = static_cast<T*>(static_cast<Root*>(root));
                return baseAddress(static_cast<BaseRoot*>(static_cast<B*>(self)));
            };
            type_.fields.push_back(std::move(copy));
        }
        return *this;
    }

    template <class M> TypeBuilder& Field(const char* name, M T::*member) { return AddField(name, member, true); }

    template <class M> TypeBuilder& Field(const char* name, M T::*member, NotSerializedTag)
    {
        return AddField(name, member, false);
    }

    template <class M> TypeBuilder& Field(const char* name, M T::*member, RequiredTag)
    {
        AddField(name, member, true);
        detail::MarkRequired(type_.fields.back(), type_);
        return *this;
    }

    template <class M> TypeBuilder& Field(const char* name, M T::*member, Range range)
    {
        AddField(name, member, true);
        detail::SetRange(type_.fields.back(), type_, range);
        return *this;
    }

private:
    template <class M> TypeBuilder& AddField(const char* name, M T::*member, bool serialized)
    {
        FieldInfo field;
        field.name = name;
        field.type = &TypeOf<M>();
        field.serialized = serialized;
        field.address = [member](void* root) -> void*
        {
            using Root = typename detail::RootOf<T>::Type;
            T* self = static_cast<T*>(static_cast<Root*>(root));
            return &(self->*member);
        };
        type_.fields.push_back(std::move(field));
        return *this;
    }

    TypeInfo& type_;
};

// ---- TypeOf for the built-in kinds ---------------------------------------------------------

namespace detail
{
const TypeInfo& BuiltinBool();
const TypeInfo& BuiltinInt32();
const TypeInfo& BuiltinInt64();
const TypeInfo& BuiltinFloat();
const TypeInfo& BuiltinDouble();
const TypeInfo& BuiltinString();
const TypeInfo& BuiltinVector2();
const TypeInfo& BuiltinVector3();
const TypeInfo& BuiltinVector4();
void InitEnumOps(TypeInfo& type, int size);
void InitArrayOps(TypeInfo& type);
void InitOpaqueOps(TypeInfo& type);

template <class T> struct IsVector : std::false_type
{
};
template <class T> struct IsVector<std::vector<T>> : std::true_type
{
};
} // namespace detail

// Extension point for kinds defined in higher layers (references, asset handles): a
// specialisation provides `static void Build(TypeInfo&)`.
template <class T> struct TypeTraits;

template <class T> const TypeInfo& TypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return detail::BuiltinBool();
    else if constexpr (std::is_same_v<T, int32_t>)
        return detail::BuiltinInt32();
    else if constexpr (std::is_same_v<T, int64_t>)
        return detail::BuiltinInt64();
    else if constexpr (std::is_same_v<T, float>)
        return detail::BuiltinFloat();
    else if constexpr (std::is_same_v<T, double>)
        return detail::BuiltinDouble();
    else if constexpr (std::is_same_v<T, std::string>)
        return detail::BuiltinString();
    else if constexpr (std::is_same_v<T, Vector2>)
        return detail::BuiltinVector2();
    else if constexpr (std::is_same_v<T, Vector3>)
        return detail::BuiltinVector3();
    else if constexpr (std::is_same_v<T, Vector4>)
        return detail::BuiltinVector4();
    else
    {
        // The record exists before it is built, so that a type whose fields refer to its own
        // type (a Ref<T> or an asset handle of T inside T) finds it while it is being built.
        static TypeInfo* const type = new TypeInfo();
        static bool started = false;
        if (!started)
        {
            started = true;
            type->id = typeid(T);
            type->valueSize = sizeof(T);
            if constexpr (std::is_enum_v<T>)
            {
                EnumDesc desc = ReflectEnum(T{});
                type->kind = TypeKind::Enum;
                type->fullName = desc.fullName;
                std::string_view full = desc.fullName;
                size_t dot = full.rfind('.');
                type->name = std::string(dot == std::string_view::npos ? full : full.substr(dot + 1));
                type->enumValues = std::move(desc.values);
                detail::InitEnumOps(*type, sizeof(T));
            }
            else if constexpr (detail::IsVector<T>::value)
            {
                type->kind = TypeKind::Array;
                type->element = &TypeOf<typename T::value_type>();
                type->name = "Array<" + type->element->name + ">";
                type->fullName = type->element->fullName + "[]";
                type->arraySize = [](const void* p) { return static_cast<const T*>(p)->size(); };
                type->arrayResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
                type->arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
                detail::InitArrayOps(*type);
                type->create = [] { return static_cast<void*>(new T()); };
                type->destroy = [](void* p) { delete static_cast<T*>(p); };
            }
            else if constexpr (requires { TypeTraits<T>::Build(*type); })
            {
                TypeTraits<T>::Build(*type);
            }
            else if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); })
            {
                using Root = typename detail::RootOf<T>::Type;
                type->kind = TypeKind::Record;
                if constexpr (requires { T::kReflectKind; })
                    type->kind = T::kReflectKind;
                TypeBuilder<T> builder(*type);
                T::Reflect(builder);
                if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                {
                    type->create = [] { return static_cast<void*>(static_cast<Root*>(new T())); };
                    type->destroy = [](void* p) { delete static_cast<T*>(static_cast<Root*>(p)); };
                }
                // Components and assets read and write their fields as records do (the
                // content loader uses these); only records are copied as whole values.
                if (type->kind == TypeKind::Component || type->kind == TypeKind::Asset)
                    detail::InitRecordOps(*type);
                if (type->kind == TypeKind::Record)
                {
                    detail::InitRecordOps(*type);
                    if constexpr (std::is_copy_assignable_v<T>)
                        type->ops.copy =
                            [](const TypeInfo& info, void* target, const void* source, CloneContext& context)
                        {
                            // Plain assignment first, then the serialised fields again so that
                            // references inside the record follow the copy.
                            *static_cast<T*>(target) = *static_cast<const T*>(source);
                            for (const FieldInfo& field : info.fields)
                                if (field.serialized && field.type->ops.copy)
                                    field.type->ops.copy(*field.type, field.address(target),
                                                         field.address(const_cast<void*>(source)), context);
                        };
                }
            }
            else
            {
                static_assert(sizeof(T) == 0, "type is not reflected: add Reflect, ReflectEnum or TypeTraits");
            }
            if (type->kind == TypeKind::Opaque)
                detail::InitOpaqueOps(*type);
            TypeRegistry::Add(*type);
        }
        return *type;
    }
}

// Whether a type is reflected with fields (a record, component or asset).
template <class T>
concept Reflected = requires(TypeBuilder<T>& b)
{
    T::Reflect(b);
};

// ---- conveniences -------------------------------------------------------------------------

// How error messages name the kind of a JSON value ("an object", "a text", "an integer", ...).
std::string JsonKindName(const Json& value);

// The first required reference left empty in a value of `type` (a component, asset or record,
// whose root pointer is `value`), looked for through its fields, nested records and lists.
struct MissingReference
{
    std::string place;                // below the value, as a JSON pointer ("/levelData/mainRoad")
    const FieldInfo* field = nullptr; // the required field; nullptr when nothing is missing
    explicit operator bool() const { return field != nullptr; }
};
MissingReference FindMissingReference(const TypeInfo& type, const void* value);
// How an error names what a reference field of `type` (or a list of them) holds: "a Road
// component", "an object", "a CameraConfig asset".
std::string ReferenceKindName(const TypeInfo& type);

// Reads `in` into the field `field` of the value at `root` (a record, component or asset) and
// refuses a number outside the field's range; errors go through `context.Fail` at `place`.
void ReadField(const FieldInfo& field, const Json& in, void* root, LoadContext& context, const std::string& place);

// Writes the serialised fields of a record as a JSON object, in declaration order.
Json ToJson(const TypeInfo& type, const void* value);
// The text form of a value of `type`.
std::string ToText(const TypeInfo& type, const void* value);

} // namespace Engine
