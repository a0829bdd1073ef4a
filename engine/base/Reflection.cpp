/*
 * Carries out what the reflected type descriptions promise: a registry of types by name and id,
 * and per-type functions that turn values into JSON or text, read them back and copy them. A
 * `TypeInfo` holds plain function pointers; the `Builtin...` and `Init...Ops` functions fill them
 * in, and composite types reach their parts through the pointers of the field or element type.
 * Reading content passes through `ReadField`, which runs the type's `fromJson` and then the range
 * check, with a growing `place` path so that `LoadContext::Fail` can name the exact spot. A null
 * pointer means that the type lacks that operation, so callers test before they call.
 */
#include "engine/base/Reflection.h"

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/base/NumberText.h"

namespace Engine
{
// ---- TypeInfo -----------------------------------------------------------------------------

bool TypeInfo::IsA(const TypeInfo& other) const
{
    // Types are compared by address, which works because `TypeOf` hands out one `TypeInfo` per
    // type. The walk starts at this type, so a type counts as its own kind, and ends at the null
    // `base` of the root.
    for (const TypeInfo* type = this; type; type = type->base)
        if (type == &other)
            return true;
    return false;
}

// A linear search with an exact, case-sensitive match. When two fields share a name the earlier
// one in `fields` wins.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const
{
    for (const FieldInfo& field : fields)
        if (field.name == fieldName)
            return &field;
    return nullptr;
}

const EnumValue* TypeInfo::FindEnum(std::string_view enumName) const
{
    for (const EnumValue& value : enumValues)
        if (enumName == value.name)
            return &value;
    return nullptr;
}

// Several names may stand for one number; the first declared is returned, and so it is the name
// that the text form shows. A number without a name gives nullptr.
const EnumValue* TypeInfo::FindEnum(int64_t number) const
{
    for (const EnumValue& value : enumValues)
        if (value.value == number)
            return &value;
    return nullptr;
}

// ---- registry -----------------------------------------------------------------------------

namespace
{
// Holds addresses of the type descriptions, not copies. `all` keeps the order of registration,
// which the two maps lose.
struct Registry
{
    // The transparent `std::less<>` lets `FindByName` search with a string_view without building a
    // std::string.
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::map<std::type_index, const TypeInfo*> byId;
    std::vector<const TypeInfo*> all;
};

Registry& TheRegistry()
{
    // A function-local static is built on first use, so a type registered while another source
    // file's globals are being initialised still finds a constructed registry.
    static Registry registry;
    return registry;
}
} // namespace

void TypeRegistry::Add(const TypeInfo& type)
{
    // The name clash is tested before anything is inserted, so a throw leaves the maps and the
    // list unchanged. Finding the same address under the name is not a clash, which makes a
    // repeated registration harmless.
    Registry& registry = TheRegistry();
    // Content names a type by its short name alone, so a second type with that name would make
    // what a file means depend on which of them happened to register first.
    if (!type.name.empty())
        if (auto taken = registry.byName.find(type.name); taken != registry.byName.end() && taken->second != &type)
            throw std::logic_error(fmt::format("Two types have the short name \"{}\": {} and {}; content names types "
                                               "by their short name, so one of them must be renamed.",
                                               type.name, taken->second->fullName, type.fullName));
    // `emplace` reports false for an id that is already known, and that keeps repeated
    // registrations out of `all`.
    if (registry.byId.emplace(type.id, &type).second)
        registry.all.push_back(&type);
    if (!type.name.empty())
        registry.byName.emplace(type.name, &type);
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name)
{
    auto& byName = TheRegistry().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindById(std::type_index id)
{
    auto& byId = TheRegistry().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Returns a copy of the list, so a caller can go on iterating even if its loop causes further
// types to be registered.
std::vector<const TypeInfo*> TypeRegistry::All()
{
    return TheRegistry().all;
}

// ---- value operations -----------------------------------------------------------------------

namespace
{
// Reports a JSON value of the wrong kind. Being `[[noreturn]]`, it lets the callers go straight on
// to the read that needs the right kind, with no return after the call.
[[noreturn]] void Expected(LoadContext& context, const std::string& place, const char* what, const Json& in)
{
    context.Fail(place, fmt::format("expected {}, found {}", what, JsonKindName(in)));
    std::abort(); // Fail never returns
}

std::string_view Trim(std::string_view text)
{
    // `std::isspace` is undefined for negative arguments, which a plain `char` above 127 can be;
    // hence the cast.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Accepts blanks around the number and a leading '+', neither of which `from_chars` takes. The
// rest must be used up entirely: " +12 " gives 12, while "12a", an empty text and a number too
// large for `I` give false. `out` changes only on success.
template <class I> bool ParseInteger(std::string_view text, I& out)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    I value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// Strips the blanks and the plus sign that `ParseNumber` turns away, so " +1.5" reads as 1.5. An
// empty remainder is left for `ParseNumber` to refuse.
template <class F> bool ParseFloating(std::string_view text, F& out)
{
    text = Trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    return ParseNumber(text, out);
}

// Range-checks before narrowing, so a number that does not fit is an error instead of a wrapped
// value. A JSON number written with a fraction, even 1.0, is not an integer here and is refused.
template <class I>
void IntegerFromJson(const TypeInfo& type, const Json& in, void* value, LoadContext& context, const std::string& place)
{
    if (in.is_number_integer() || in.is_number_unsigned())
    {
        // The JSON parser keeps non-negative integers as unsigned and negative ones as signed.
        // They are checked apart because an unsigned value above the int64_t maximum would wrap if
        // it were read as signed. For an int32_t, 3000000000 exceeds 2147483647 and fails here.
        if (in.is_number_unsigned())
        {
            auto number = in.get<uint64_t>();
            if (number > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                context.Fail(place, fmt::format("{} is out of range of {}", number, type.fullName));
            *static_cast<I*>(value) = static_cast<I>(number);
            return;
        }
        auto number = in.get<int64_t>();
        if (number < std::numeric_limits<I>::min() || number > std::numeric_limits<I>::max())
            context.Fail(place, fmt::format("{} is out of range of {}", number, type.fullName));
        *static_cast<I*>(value) = static_cast<I>(number);
        return;
    }
    Expected(context, place, "an integer", in);
}

// A JSON number as a float or double; a number beyond the type's range is an error (converting
// it would not be defined).
template <class F> F NumberOf(const TypeInfo& type, const Json& in, LoadContext& context, const std::string& place)
{
    double number = in.get<double>();
    // The comparison is made in double, before the cast. With `F` as float, 1e39 is above the
    // maximum of about 3.4e38 and is refused.
    if (std::abs(number) > static_cast<double>(std::numeric_limits<F>::max()))
        context.Fail(place, fmt::format("{} is out of range of {}", in.dump(), type.fullName));
    return static_cast<F>(number);
}

template <class F>
void FloatingFromJson(const TypeInfo& type, const Json& in, void* value, LoadContext& context, const std::string& place)
{
    if (!in.is_number())
        Expected(context, place, "a number", in);
    *static_cast<F*>(value) = NumberOf<F>(type, in, context, place);
}

// For types that hold no references: assignment is enough, and the clone context goes unused.
template <class T> void CopyPlain(const TypeInfo&, void* target, const void* source, CloneContext&)
{
    *static_cast<T*>(target) = *static_cast<const T*>(source);
}

// Spells the special values itself, since fmt would print "nan" and "inf". Other numbers get fmt's
// shortest form that reads back to the same value, so 0.1f gives "0.1".
template <class T> std::string FloatText(T number)
{
    if (std::isnan(number))
        return "NaN";
    if (std::isinf(number))
        return number > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", number);
}

// Fills in the identity alone. `valueSize` stays 0 and `create` stays empty for built-ins, whose
// operations know the C++ type at compile time; the caller still has to set `ops`.
TypeInfo MakeBuiltin(const char* name, const char* fullName, TypeKind kind, std::type_index id)
{
    TypeInfo type;
    type.name = name;
    type.fullName = fullName;
    type.kind = kind;
    type.id = id;
    return type;
}

// Treats the vector as `N` consecutive floats, so it suits only the glm float vectors it is
// instantiated for. The output is an object such as {"x": 1.5, "y": 0.25}.
template <int N> void VectorToJson(const TypeInfo&, const void* value, Json& out)
{
    static const char* names[] = {"x", "y", "z", "w"};
    const float* components = static_cast<const float*>(value);
    out = Json::object();
    for (int i = 0; i < N; ++i)
        out[names[i]] = components[i];
}

// Reads either form of a vector. An array must have exactly `N` numbers, while an object may leave
// members out, and those keep what the vector already held: {"y": 2} read over (1, 1, 1) gives (1,
// 2, 1).
template <int N>
void VectorFromJson(const TypeInfo& type, const Json& in, void* value, LoadContext& context, const std::string& place)
{
    static const char* names[] = {"x", "y", "z", "w"};
    float* components = static_cast<float*>(value);
    if (in.is_array())
    {
        if (in.size() != N)
            context.Fail(place, fmt::format("expected {} numbers for {}, found {}", N, type.name, in.size()));
        for (int i = 0; i < N; ++i)
        {
            std::string componentPlace = fmt::format("{}/{}", place, i);
            if (!in[i].is_number())
                Expected(context, componentPlace, "a number", in[i]);
            // The component is read as the built-in float, so a range error names that type and
            // not the vector.
            components[i] = NumberOf<float>(detail::BuiltinFloat(), in[i], context, componentPlace);
        }
        return;
    }
    if (in.is_object())
    {
        for (auto& [key, item] : in.items())
        {
            // Just the first `N` names are tried, so "w" is found for a Vector4 but stays at -1
            // for a Vector3 and is refused as unknown.
            int index = -1;
            for (int i = 0; i < N; ++i)
                if (key == names[i])
                    index = i;
            if (index < 0)
                context.Fail(place + "/" + key, fmt::format("unknown member '{}' of {}", key, type.name));
            if (!item.is_number())
                Expected(context, place + "/" + key, "a number", item);
            components[index] = NumberOf<float>(detail::BuiltinFloat(), item, context, place + "/" + key);
        }
        return;
    }
    Expected(context, place, "an array of numbers", in);
}

template <int N> std::string VectorText(const TypeInfo&, const void* value)
{
    const float* components = static_cast<const float*>(value);
    std::string text = "(";
    for (int i = 0; i < N; ++i)
        text += (i ? ", " : "") + FloatText(components[i]);
    return text + ")";
}
} // namespace

namespace detail
{
// The lambda runs once, on the first call, and registers the type then; later calls return the
// same object. The text form is written as "True" or "False" but read without regard to case or
// surrounding blanks, so " TRUE " converts and "1" does not.
const TypeInfo& BuiltinBool()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeBuiltin("bool", "System.Boolean", TypeKind::Bool, typeid(bool));
        t.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = *static_cast<const bool*>(v); };
        t.ops.fromJson = [](const TypeInfo&, const Json& in, void* v, LoadContext& context, const std::string& place)
        {
            if (!in.is_boolean())
                Expected(context, place, "true or false", in);
            *static_cast<bool*>(v) = in.get<bool>();
        };
        t.ops.toText = [](const TypeInfo&, const void* v) -> std::string
        { return *static_cast<const bool*>(v) ? "True" : "False"; };
        t.ops.fromText = [](const TypeInfo&, std::string_view text, void* v)
        {
            std::string lower(Trim(text));
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "true" && lower != "false")
                return false;
            *static_cast<bool*>(v) = lower == "true";
            return true;
        };
        t.ops.copy = CopyPlain<bool>;
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

// Builds the description without registering it; the callers below do that. The lambdas must stay
// free of captures, because `ValueOps` stores plain function pointers.
template <class I> static TypeInfo MakeInteger(const char* name, const char* fullName, TypeKind kind)
{
    TypeInfo t = MakeBuiltin(name, fullName, kind, typeid(I));
    t.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = *static_cast<const I*>(v); };
    t.ops.fromJson = IntegerFromJson<I>;
    t.ops.toText = [](const TypeInfo&, const void* v) { return fmt::format("{}", *static_cast<const I*>(v)); };
    t.ops.fromText = [](const TypeInfo&, std::string_view text, void* v)
    { return ParseInteger(text, *static_cast<I*>(v)); };
    t.ops.copy = CopyPlain<I>;
    return t;
}

// The counterpart of `MakeInteger` for float and double. JSON numbers are held as double, so a
// float is widened on the way out.
template <class F> static TypeInfo MakeFloating(const char* name, const char* fullName, TypeKind kind)
{
    TypeInfo t = MakeBuiltin(name, fullName, kind, typeid(F));
    t.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = *static_cast<const F*>(v); };
    t.ops.fromJson = FloatingFromJson<F>;
    t.ops.toText = [](const TypeInfo&, const void* v) { return FloatText(*static_cast<const F*>(v)); };
    t.ops.fromText = [](const TypeInfo&, std::string_view text, void* v)
    { return ParseFloating(text, *static_cast<F*>(v)); };
    t.ops.copy = CopyPlain<F>;
    return t;
}

const TypeInfo& BuiltinInt32()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeInteger<int32_t>("int", "System.Int32", TypeKind::Int32);
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

const TypeInfo& BuiltinInt64()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeInteger<int64_t>("long", "System.Int64", TypeKind::Int64);
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

const TypeInfo& BuiltinFloat()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeFloating<float>("float", "System.Single", TypeKind::Float);
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

const TypeInfo& BuiltinDouble()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeFloating<double>("double", "System.Double", TypeKind::Double);
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

const TypeInfo& BuiltinString()
{
    static const TypeInfo type = []
    {
        TypeInfo t = MakeBuiltin("string", "System.String", TypeKind::String, typeid(std::string));
        t.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = *static_cast<const std::string*>(v); };
        t.ops.fromJson = [](const TypeInfo&, const Json& in, void* v, LoadContext& context, const std::string& place)
        {
            if (!in.is_string())
                Expected(context, place, "a text", in);
            *static_cast<std::string*>(v) = in.get<std::string>();
        };
        t.ops.toText = [](const TypeInfo&, const void* v) { return *static_cast<const std::string*>(v); };
        // Any text is a valid string value, taken as it stands: blanks are not trimmed, unlike for
        // numbers and bools.
        t.ops.fromText = [](const TypeInfo&, std::string_view text, void* v)
        {
            *static_cast<std::string*>(v) = std::string(text);
            return true;
        };
        t.ops.copy = CopyPlain<std::string>;
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

// The static belongs to one instantiation, so each pair of `N` and `V` has its own description,
// and the arguments matter on the first call alone. `fromText` is left null: a vector can be
// written as text but not parsed from it.
template <int N, class V> static const TypeInfo& BuiltinVector(const char* name, const char* fullName, TypeKind kind)
{
    static const TypeInfo type = [&]
    {
        TypeInfo t = MakeBuiltin(name, fullName, kind, typeid(V));
        t.ops.toJson = VectorToJson<N>;
        t.ops.fromJson = VectorFromJson<N>;
        t.ops.toText = VectorText<N>;
        t.ops.copy = CopyPlain<V>;
        TypeRegistry::Add(t);
        return t;
    }();
    return type;
}

const TypeInfo& BuiltinVector2()
{
    return BuiltinVector<2, Vector2>("Vector2", "Engine.Vector2", TypeKind::Vector2);
}
const TypeInfo& BuiltinVector3()
{
    return BuiltinVector<3, Vector3>("Vector3", "Engine.Vector3", TypeKind::Vector3);
}
const TypeInfo& BuiltinVector4()
{
    return BuiltinVector<4, Vector4>("Vector4", "Engine.Vector4", TypeKind::Vector4);
}

// Enumerations are stored in their underlying integer; `size` is its byte count (4 or less).
static int64_t ReadEnum(const void* value, int size)
{
    // Reading through a signed type of the right width extends the sign, so a stored -1 comes back
    // as -1 at any size and can match the declared value in `FindEnum`. Sizes not listed are taken
    // as 4 bytes.
    switch (size)
    {
    case 1: return *static_cast<const int8_t*>(value);
    case 2: return *static_cast<const int16_t*>(value);
    case 8: return *static_cast<const int64_t*>(value);
    default: return *static_cast<const int32_t*>(value);
    }
}

// Must be given the same size as `ReadEnum`: a wider write would run over the bytes next to the
// enumeration.
static void WriteEnum(void* value, int size, int64_t number)
{
    switch (size)
    {
    case 1: *static_cast<int8_t*>(value) = static_cast<int8_t>(number); break;
    case 2: *static_cast<int16_t*>(value) = static_cast<int16_t>(number); break;
    case 8: *static_cast<int64_t*>(value) = number; break;
    default: *static_cast<int32_t*>(value) = static_cast<int32_t>(number); break;
    }
}

// `size` has to equal `type.valueSize`, because `toJson` and `copy` are chosen by `size` here
// while `fromJson` and `toText` look at `valueSize` when they run.
void InitEnumOps(TypeInfo& type, int size)
{
    // The operations are plain function pointers and cannot capture `size`, so each case supplies
    // functions with the width built in.
    switch (size)
    {
    case 1:
        type.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = ReadEnum(v, 1); };
        type.ops.copy = CopyPlain<int8_t>;
        break;
    case 2:
        type.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = ReadEnum(v, 2); };
        type.ops.copy = CopyPlain<int16_t>;
        break;
    case 8:
        type.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = ReadEnum(v, 8); };
        type.ops.copy = CopyPlain<int64_t>;
        break;
    default:
        type.ops.toJson = [](const TypeInfo&, const void* v, Json& out) { out = ReadEnum(v, 4); };
        type.ops.copy = CopyPlain<int32_t>;
        break;
    }
    type.ops.fromJson =
        [](const TypeInfo& info, const Json& in, void* v, LoadContext& context, const std::string& place)
    {
        int bytes = static_cast<int>(info.valueSize);
        if (in.is_string())
        {
            // Names are matched exactly. On a miss the error lists every declared name, so that
            // the content can be corrected from the message.
            const EnumValue* value = info.FindEnum(in.get<std::string>());
            if (!value)
            {
                std::string names;
                for (const EnumValue& known : info.enumValues)
                    names += (names.empty() ? "" : ", ") + std::string(known.name);
                context.Fail(place, fmt::format("unknown value '{}' of {}; expected one of: {}", in.get<std::string>(),
                                                info.name, names));
            }
            WriteEnum(v, bytes, value->value);
            return;
        }
        if (in.is_number_integer())
        {
            // A number is stored without looking for its name; `toText` shows its digits when no
            // name has that value.
            WriteEnum(v, bytes, in.get<int64_t>());
            return;
        }
        Expected(context, place, "a name or an integer", in);
    };
    // Enumerations of the game have no text converter of the core library.
    type.ops.toText = [](const TypeInfo& info, const void* v)
    {
        int bytes = static_cast<int>(info.valueSize);
        int64_t number = ReadEnum(v, bytes);
        const EnumValue* value = info.FindEnum(number);
        return value ? std::string(value->name) : fmt::format("{}", number);
    };
}

// Serves records, components and assets alike, since it works through the field list. `v` is the
// root pointer that `FieldInfo::address` expects.
void InitRecordOps(TypeInfo& type)
{
    type.ops.toJson = [](const TypeInfo& info, const void* v, Json& out)
    {
        out = Json::object();
        for (const FieldInfo& field : info.fields)
        {
            // Leaves out fields marked as not serialised and those whose type cannot be written,
            // such as opaque ones. `fromJson` applies the matching test, so such a field may not
            // be named in content either.
            if (!field.serialized || !field.type->ops.toJson)
                continue;
            Json member;
            // `address` takes a non-const pointer because reading and writing share it; here the
            // member is only read.
            field.type->ops.toJson(*field.type, field.address(const_cast<void*>(v)), member);
            out[field.name] = std::move(member);
        }
    };
    type.ops.fromJson =
        [](const TypeInfo& info, const Json& in, void* v, LoadContext& context, const std::string& place)
    {
        if (!in.is_object())
            Expected(context, place, fmt::format("an object of {}", info.name).c_str(), in);
        // The loop runs over the JSON members, not the fields, so a field absent from the content
        // keeps the value it had, normally its default. A misspelt key is an error and is not
        // skipped.
        for (auto& [key, item] : in.items())
        {
            const FieldInfo* field = info.FindField(key);
            if (!field || !field->serialized || !field->type->ops.fromJson)
            {
                std::string names;
                // Offers just the fields that content may set, by the same test that refused the
                // key.
                for (const FieldInfo& known : info.fields)
                    if (known.serialized && known.type->ops.fromJson)
                        names += (names.empty() ? "" : ", ") + known.name;
                context.Fail(place + "/" + key,
                             fmt::format("unknown field '{}' of {}; expected one of: {}", key, info.name, names));
            }
            // Goes through `ReadField` and not straight to `fromJson`, so that the range check
            // also applies inside nested records.
            ReadField(*field, item, v, context, place + "/" + key);
        }
    };
}

void InitArrayOps(TypeInfo& type)
{
    type.ops.toJson = [](const TypeInfo& info, const void* v, Json& out)
    {
        out = Json::array();
        size_t count = info.arraySize(v);
        for (size_t i = 0; i < count; ++i)
        {
            Json item;
            // An element type that cannot be written still contributes a null, so the positions in
            // the output match those in the list.
            if (info.element->ops.toJson)
                info.element->ops.toJson(*info.element, info.arrayAt(const_cast<void*>(v), i), item);
            out.push_back(std::move(item));
        }
    };
    type.ops.fromJson =
        [](const TypeInfo& info, const Json& in, void* v, LoadContext& context, const std::string& place)
    {
        if (!in.is_array())
            Expected(context, place, "an array", in);
        if (!info.element->ops.fromJson)
            context.Fail(place, fmt::format("{} cannot be read from content", info.name));
        // Resizing comes before any element address is taken, since it may move the elements.
        // Entries that were already there are read over and not reset: a record entry keeps the
        // fields its JSON does not mention. An empty JSON array clears the list.
        info.arrayResize(v, in.size());
        for (size_t i = 0; i < in.size(); ++i)
            info.element->ops.fromJson(*info.element, in[i], info.arrayAt(v, i), context,
                                       fmt::format("{}/{}", place, i));
    };
    // Copies entry by entry through the element's own `copy`, so that references in the list are
    // redirected by the clone context. The target first takes the source's length.
    type.ops.copy = [](const TypeInfo& info, void* target, const void* source, CloneContext& context)
    {
        size_t count = info.arraySize(source);
        info.arrayResize(target, count);
        for (size_t i = 0; i < count; ++i)
            if (info.element->ops.copy)
                info.element->ops.copy(*info.element, info.arrayAt(target, i),
                                       info.arrayAt(const_cast<void*>(source), i), context);
    };
}

// Leaves all operations null, and that is what the serialisers test for.
void InitOpaqueOps(TypeInfo&) {}

void MarkRequired(FieldInfo& field, const TypeInfo& owner)
{
    // Looks through one level of list, so a list of references may be required while a list of
    // lists may not. `FindMissing` relies on this check when it treats the entries of a required
    // list as references.
    const TypeInfo* type = field.type;
    if (type->kind == TypeKind::Array)
        type = type->element;
    if (type->kind != TypeKind::Ref && type->kind != TypeKind::AssetRef)
        throw std::logic_error(fmt::format("{}.{} is marked required but holds no reference", owner.name, field.name));
    field.required = true;
}

namespace
{
// Whether values of `type` are numbers a range can bound (vectors by their components, lists by
// their entries).
bool HoldsNumbers(const TypeInfo& type)
{
    switch (type.kind)
    {
    case TypeKind::Int32:
    case TypeKind::Int64:
    case TypeKind::Float:
    case TypeKind::Double:
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4: return true;
    case TypeKind::Array: return HoldsNumbers(*type.element);
    default: return false;
    }
}
} // namespace

void SetRange(FieldInfo& field, const TypeInfo& owner, Range range)
{
    // Written as a negated `<=` so that NaN bounds are refused along with a minimum above the
    // maximum. Equal bounds are allowed and admit a single value.
    if (!HoldsNumbers(*field.type) || !(range.minimum <= range.maximum))
        throw std::logic_error(fmt::format("{}.{} is given a range but holds no number", owner.name, field.name));
    field.hasRange = true;
    field.range = range;
}
} // namespace detail

namespace
{
// Refuses a number of `field` (at `value`, of `type`) that lies outside its range.
void CheckRange(const FieldInfo& field, const TypeInfo& type, const void* value, LoadContext& context,
                const std::string& place)
{
    auto check = [&](double number, const std::string& at)
    {
        // The negated form also refuses NaN, for which both comparisons are false.
        if (!(number >= field.range.minimum && number <= field.range.maximum))
            context.Fail(at, fmt::format("{} is out of range: '{}' takes {} to {}", number, field.name,
                                         field.range.minimum, field.range.maximum));
    };
    switch (type.kind)
    {
    case TypeKind::Int32: check(*static_cast<const int32_t*>(value), place); break;
    case TypeKind::Int64: check(static_cast<double>(*static_cast<const int64_t*>(value)), place); break;
    case TypeKind::Float: check(*static_cast<const float*>(value), place); break;
    case TypeKind::Double: check(*static_cast<const double*>(value), place); break;
    case TypeKind::Vector2:
    case TypeKind::Vector3:
    case TypeKind::Vector4:
    {
        int count = type.kind == TypeKind::Vector2 ? 2 : type.kind == TypeKind::Vector3 ? 3 : 4;
        // Looks at the vector's stored components, including those the content left out. With a
        // range of 0 to 1, (0.5, 2) fails at index 1, whichever JSON form it was written in.
        for (int i = 0; i < count; ++i)
            check(static_cast<const float*>(value)[i], fmt::format("{}/{}", place, i));
        break;
    }
    // `field` is passed on unchanged, because the range and the name in the error belong to the
    // field and not to the entry; `type` and `place` move down to the entry.
    case TypeKind::Array:
        for (size_t i = 0; i < type.arraySize(value); ++i)
            CheckRange(field, *type.element, type.arrayAt(const_cast<void*>(value), i), context,
                       fmt::format("{}/{}", place, i));
        break;
    default: break;
    }
}
} // namespace

// The field's type must have a `fromJson`; the record reader checks that before calling. The value
// is stored first and range-checked afterwards, so when the check fails the object already holds
// the refused number.
void ReadField(const FieldInfo& field, const Json& in, void* root, LoadContext& context, const std::string& place)
{
    void* value = field.address(root);
    field.type->ops.fromJson(*field.type, in, value, context, place);
    if (field.hasRange)
        CheckRange(field, *field.type, value, context, place);
}

namespace
{
// Valid for reference kinds alone, as `refTarget` is called without a test.
bool HoldsNothing(const TypeInfo& type, const void* value)
{
    return type.refTarget(value) == nullptr;
}

// Searches depth first in field order and stops at the first gap. It enters nested records and
// lists of records, which are part of the value, but does not follow references to their targets,
// so objects that refer to each other cannot make it loop.
void FindMissing(const TypeInfo& type, const void* value, const std::string& place, MissingReference& found)
{
    for (const FieldInfo& field : type.fields)
    {
        if (!field.serialized)
            continue;
        const void* member = field.address(const_cast<void*>(value));
        std::string memberPlace = place + "/" + field.name;
        const TypeInfo& fieldType = *field.type;
        if (fieldType.kind == TypeKind::Ref || fieldType.kind == TypeKind::AssetRef)
        {
            if (field.required && HoldsNothing(fieldType, member))
                found = {memberPlace, &field};
        }
        else if (fieldType.kind == TypeKind::Record)
        {
            FindMissing(fieldType, member, memberPlace, found);
        }
        else if (fieldType.kind == TypeKind::Array)
        {
            const TypeInfo& element = *fieldType.element;
            // An empty list never enters the loop and so satisfies a required field. Setting
            // `found` ends the loop, which keeps the first gap from being overwritten by a later
            // one.
            for (size_t i = 0, count = fieldType.arraySize(member); i < count && !found; ++i)
            {
                const void* item = fieldType.arrayAt(const_cast<void*>(member), i);
                std::string itemPlace = fmt::format("{}/{}", memberPlace, i);
                if (element.kind == TypeKind::Record)
                    FindMissing(element, item, itemPlace, found);
                else if (field.required && HoldsNothing(element, item))
                    found = {itemPlace, &field};
            }
        }
        // Leaves at the first gap, whether it was found in this field or further down. An entry's
        // place looks like "/walls/2/road".
        if (found)
            return;
    }
}
} // namespace

// Starts with an empty place, so the result begins with "/" and can be appended to the place of
// the value itself. The returned `field` points into the field list of a type description.
MissingReference FindMissingReference(const TypeInfo& type, const void* value)
{
    MissingReference found;
    FindMissing(type, value, "", found);
    return found;
}

// Expects a reference type or a list of them. A list is named by its entries, so a list of
// component references reads the same as a single one.
std::string ReferenceKindName(const TypeInfo& type)
{
    const TypeInfo* target = type.kind == TypeKind::Array ? type.element : &type;
    if (target->kind == TypeKind::AssetRef)
        return fmt::format("a {} asset", target->element->name);
    const TypeInfo* element = target->element;
    if (element && element->kind == TypeKind::Component)
        return fmt::format("a {} component", element->name);
    return "an object";
}

// Signed and unsigned integers share one name, as the difference is a detail of how the parser
// stores them. A number with a fraction is "a number", which gives messages such as "expected an
// integer, found a number".
std::string JsonKindName(const Json& in)
{
    switch (in.type())
    {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    default: return "a value";
    }
}

// A type without a `toJson` gives JSON null.
Json ToJson(const TypeInfo& type, const void* value)
{
    Json out;
    if (type.ops.toJson)
        type.ops.toJson(type, value, out);
    return out;
}

// A type without a text form gives an empty text, which is also what an empty string value gives.
std::string ToText(const TypeInfo& type, const void* value)
{
    return type.ops.toText ? type.ops.toText(type, value) : std::string();
}
} // namespace Engine
