// GameState: the values a game's behaviours share for a whole program run, which the engine holds
// without knowing them, seen from outside only as named fields ("owner.field") for the
// simulator's dump and --set, replays and state hashes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "engine/fields.h"

namespace tv {

// One shared value: an int, a float or a bool, reachable as "owner.field".
struct StateField {
    std::string_view owner;
    std::string_view name;
    FieldType type;
};

class GameState {
public:
    virtual ~GameState() = default;

    // Every field, grouped by owner in declaration order.
    virtual std::span<const StateField> fields() const = 0;
    // The value of fields()[index], of the type the field names.
    virtual void* valueAt(std::size_t index) = 0;

    void* value(const StateField& f) { return valueAt(indexOf(f)); }
    const void* value(const StateField& f) const {
        return const_cast<GameState*>(this)->valueAt(indexOf(f));
    }
    // The field "owner.name", or null.
    const StateField* find(std::string_view owner, std::string_view name) const {
        for (const StateField& f : fields())
            if (f.owner == owner && f.name == name) return &f;
        return nullptr;
    }

protected:
    GameState() = default;
    GameState(const GameState&) = default;
    GameState& operator=(const GameState&) = default;

private:
    std::size_t indexOf(const StateField& f) const {
        return static_cast<std::size_t>(&f - fields().data());
    }
};

// The state of a game without shared values (engine tests, tools).
class NoGameState final : public GameState {
public:
    std::span<const StateField> fields() const override { return {}; }
    void* valueAt(std::size_t) override { return nullptr; }
};

}  // namespace tv
