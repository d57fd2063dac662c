#pragma once
// Names of enum members, for the enums the game stores or shows by name.
// An enum takes part by declaring, next to it, a function
//   constexpr std::span<const EnumEntry<E>> EnumEntries(E);
// found by argument-dependent lookup.
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace Tessil::Utils {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <class E>
std::string_view EnumName(E value) {
    for (const auto& entry : EnumEntries(E{}))
        if (entry.value == value) return entry.name;
    return {};
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& entry : EnumEntries(E{}))
        if (entry.name == name) return entry.value;
    return std::nullopt;
}

}  // namespace Tessil::Utils
