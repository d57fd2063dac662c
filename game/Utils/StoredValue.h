#pragma once
// A named, typed value kept in the stored preferences. Ints, floats and
// strings share the bare name as key; a bool is stored as an int under
// name + "_b", an enum as its member's name under name + "_e". Nothing is
// cached: every read and write goes to the preferences.
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Storage/Prefs.h"
#include "Utils/EnumNames.h"

namespace Tessil::Utils {

class StoredValue {
public:
    explicit StoredValue(std::string name) : name_(std::move(name)) {}
    StoredValue(std::string name, std::string defaultString) : name_(std::move(name)), defaultString_(std::move(defaultString)) {}
    StoredValue(std::string name, const char* defaultString) : name_(std::move(name)), defaultString_(std::string(defaultString)) {}
    StoredValue(std::string name, int defaultInt) : name_(std::move(name)), defaultInt_(defaultInt) {}
    StoredValue(std::string name, float defaultFloat) : name_(std::move(name)), defaultFloat_(defaultFloat) {}
    StoredValue(std::string name, bool defaultBool) : name_(std::move(name)), defaultBool_(defaultBool) {}
    template <class E>
        requires std::is_enum_v<E>
    StoredValue(std::string name, E defaultEnum) : name_(std::move(name)), defaultEnum_(std::string(EnumName(defaultEnum))) {}

    const std::string& Name() const { return name_; }

    void Set(engine::Prefs& prefs, int value) const { prefs.SetInt(name_, value); }
    void Set(engine::Prefs& prefs, float value) const { prefs.SetFloat(name_, value); }
    void Set(engine::Prefs& prefs, const std::string& value) const { prefs.SetString(name_, value); }
    void Set(engine::Prefs& prefs, const char* value) const { prefs.SetString(name_, value); }
    void Set(engine::Prefs& prefs, bool value) const { prefs.SetInt(BoolKey(), value ? 1 : 0); }
    template <class E>
        requires std::is_enum_v<E>
    void Set(engine::Prefs& prefs, E value) const { prefs.SetString(EnumKey(), std::string(EnumName(value))); }

    int AsInt(const engine::Prefs& prefs) const { return prefs.GetInt(name_, defaultInt_.value_or(0)); }
    // Adds one to the int and answers the new value. A counter at the largest int stays there:
    // wrapping to a negative count would read as "never" to whoever asks.
    int Increment(engine::Prefs& prefs) const {
        const int now = AsInt(prefs);
        const int next = now == std::numeric_limits<int>::max() ? now : now + 1;
        Set(prefs, next);
        return next;
    }
    float AsFloat(const engine::Prefs& prefs) const { return prefs.GetFloat(name_, defaultFloat_.value_or(0.0f)); }
    // No default string and no stored one reads as none.
    std::optional<std::string> AsString(const engine::Prefs& prefs) const {
        if (prefs.HasKey(name_)) return prefs.GetString(name_, defaultString_.value_or(""));
        return defaultString_;
    }
    // A stored value reads true when it is greater than 0.
    bool AsBool(const engine::Prefs& prefs) const {
        if (!prefs.HasKey(BoolKey())) return defaultBool_.value_or(false);
        return prefs.GetInt(BoolKey(), 0) > 0;
    }
    // The member whose name equals the stored text exactly; none when no member has that name.
    template <class E>
    std::optional<E> AsEnum(const engine::Prefs& prefs) const {
        const std::string stored = prefs.GetString(EnumKey(), defaultEnum_.value_or(""));
        return EnumFromName<E>(stored);
    }

    std::string BoolKey() const { return name_ + "_b"; }
    std::string EnumKey() const { return name_ + "_e"; }

private:
    std::string name_;
    std::optional<std::string> defaultString_;
    std::optional<int> defaultInt_;
    std::optional<float> defaultFloat_;
    std::optional<bool> defaultBool_;
    std::optional<std::string> defaultEnum_;
};

}  // namespace Tessil::Utils
