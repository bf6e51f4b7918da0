// The behaviour registry: every behaviour class by its name, with its factory and field table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/fields.h"
#include "engine/gui.h"
#include "engine/shell.h"
#include "engine/state.h"

namespace tv {

struct BehaviourClass {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> make;
    FieldList fields;
    // Optional check of what a scene file gave one instance, run by the loader once references
    // are resolved: "" when the instance is usable, else "field: what is wrong".
    std::function<std::string(Behaviour&)> validate;
    const FieldInfo* field(std::string_view n) const;
};

class Registry {
public:
    // Registers T under `name`; T::fields() lists its public fields (optional).
    template <class T>
    void add(std::string name) {
        FieldList f;
        if constexpr (requires { T::fields(); }) f = T::fields();
        addClass(
            std::move(name), [] { return std::unique_ptr<Behaviour>(std::make_unique<T>()); },
            std::move(f));
    }
    void addClass(std::string name, std::function<std::unique_ptr<Behaviour>()> make,
                  FieldList fields);
    // Adds a scene-data check to a registered class (it runs after any check added before).
    void addCheck(std::string_view className, std::function<std::string(Behaviour&)> check);
    // The common check: a Template or Ref field that the class cannot work without.
    void requireField(std::string_view className, std::string_view fieldName);
    // Narrows what scene files may give a number field: of every class that has a field of this
    // name (a common name keeps one meaning), or of one class. Returns how many fields it set.
    int limit(std::string_view fieldName, NumberRange range);
    int limit(std::string_view className, std::string_view fieldName, NumberRange range);

    const BehaviourClass* find(std::string_view name) const;
    // Every class, sorted by name.
    std::vector<const BehaviourClass*> all() const;
    // Makes a new instance bound to its class record.
    std::unique_ptr<Behaviour> create(const BehaviourClass& c) const;

    // The game's shared state: every Game built on this registry starts with a fresh one (a
    // state without fields when none is set).
    void setState(std::function<std::unique_ptr<GameState>()> make) {
        makeState_ = std::move(make);
    }
    std::unique_ptr<GameState> makeState() const {
        if (makeState_) return makeState_();
        return std::make_unique<NoGameState>();
    }

    // Button texts of the game that are prompts rather than choices (see GuiPrompt).
    void addPrompt(GuiPrompt p) { prompts_.push_back(std::move(p)); }
    // Cards the engine's shell opens by name over any scene (see ShellCard).
    void addCard(std::string name, ShellCardFactory make) {
        cards_.insert_or_assign(std::move(name), std::move(make));
    }
    const ShellCardFactory* card(std::string_view name) const {
        auto it = cards_.find(name);
        return it == cards_.end() ? nullptr : &it->second;
    }
    const std::vector<GuiPrompt>& prompts() const { return prompts_; }

private:
    std::function<std::unique_ptr<GameState>()> makeState_;
    std::map<std::string, std::unique_ptr<BehaviourClass>, std::less<>> classes_;
    std::vector<GuiPrompt> prompts_;
    std::map<std::string, ShellCardFactory, std::less<>> cards_;
};

}  // namespace tv
