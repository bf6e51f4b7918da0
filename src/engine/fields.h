// Field tables: the public fields of a behaviour class, by name and type, for the scene loader,
// the simulator's dump and `--set`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math.h"

namespace tv {

class Behaviour;
struct GuiSkin;

// A handle to an entity of the current scene (placed or template). The generation count makes a
// handle to a removed entity resolve to nothing instead of to whatever reuses its slot.
struct EntityRef {
    std::uint32_t index = 0xFFFFFFFFu;
    std::uint32_t gen = 0;
    bool empty() const { return index == 0xFFFFFFFFu; }
    explicit operator bool() const { return !empty(); }
    friend bool operator==(EntityRef, EntityRef) = default;
};
// A template object to copy by spawning. Scene files may only name entries of "templates" here.
struct Template : EntityRef {};

enum class FieldType : std::uint8_t {
    Int,
    Float,
    Double,
    Bool,
    String,
    Texture,   // std::string: a sprite or picture id
    Sound,     // std::string: a sound clip id
    Ref,       // EntityRef: "@name" of a placed entity in scene files
    Template,  // Template: "@name" of a template in scene files
    Vec2,
    Vec3,
    Color,
    Skin,  // GuiSkin
};

const char* fieldTypeName(FieldType t);

template <class M>
constexpr FieldType deduceFieldType() {
    if constexpr (std::is_same_v<M, int>) return FieldType::Int;
    else if constexpr (std::is_same_v<M, float>) return FieldType::Float;
    else if constexpr (std::is_same_v<M, double>) return FieldType::Double;
    else if constexpr (std::is_same_v<M, bool>) return FieldType::Bool;
    else if constexpr (std::is_same_v<M, std::string>) return FieldType::String;
    else if constexpr (std::is_same_v<M, EntityRef>) return FieldType::Ref;
    else if constexpr (std::is_same_v<M, Template>) return FieldType::Template;
    else if constexpr (std::is_same_v<M, Vec2>) return FieldType::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>) return FieldType::Vec3;
    else if constexpr (std::is_same_v<M, Color>) return FieldType::Color;
    else {
        static_assert(std::is_same_v<M, GuiSkin>, "unsupported field type");
        return FieldType::Skin;
    }
}

// The values a number field accepts, both ends included.
struct NumberRange {
    double min;
    double max;
    bool holds(double v) const { return v >= min && v <= max; }
};

// "from -10 to 10", as errors and docs quote a range.
std::string rangeText(NumberRange r);

// What an int, float or double field accepts unless the registry narrows it: wide enough for any
// tuned value, narrow enough that sums and products of a few of them stay inside 32 bits and
// that a float of this size still moves by a frame's step.
constexpr NumberRange kDefaultIntRange{-1000000, 1000000};
constexpr NumberRange kDefaultFloatRange{-1e6, 1e6};

// One public field of a behaviour class.
struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(Behaviour&)> access;
    // Int, Float and Double fields only: what a scene file may give (Registry::limit narrows it).
    NumberRange range = type == FieldType::Int ? kDefaultIntRange : kDefaultFloatRange;

    // {"speed", &playerScript::speed} or {"shoot", &gun::shoot, FieldType::Sound}
    template <class C, class M>
    FieldInfo(const char* n, M C::*member, FieldType t = deduceFieldType<M>())
        : name(n),
          type(t),
          access([member](Behaviour& b) -> void* { return &(static_cast<C&>(b).*member); }) {}
};

using FieldList = std::vector<FieldInfo>;

}  // namespace tv
