#include <fmt/format.h>

#include "game/core/ClickType.h"
#include "game/core/GameState.h"

namespace Varnello
{
template <class E> static std::string NameOf(E value)
{
    const Engine::TypeInfo& type = Engine::TypeOf<E>();
    const Engine::EnumValue* entry = type.FindEnum(static_cast<int64_t>(value));
    return entry ? std::string(entry->name) : fmt::format("{}", static_cast<int64_t>(value));
}

std::string ToString(GameState state)
{
    return NameOf(state);
}
std::string ToString(ClickType click)
{
    return NameOf(click);
}
} // namespace Varnello
