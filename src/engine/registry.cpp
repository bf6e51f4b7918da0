#include "engine/registry.h"

#include <cassert>

namespace tv {

const FieldInfo* BehaviourClass::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

void Registry::addClass(std::string name, std::function<std::unique_ptr<Behaviour>()> make,
                        FieldList fields) {
    auto c = std::make_unique<BehaviourClass>();
    c->name = name;
    c->make = std::move(make);
    c->fields = std::move(fields);
    const bool fresh = classes_.emplace(std::move(name), std::move(c)).second;
    assert(fresh && "behaviour class registered twice");
    (void)fresh;
}

const BehaviourClass* Registry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

std::vector<const BehaviourClass*> Registry::all() const {
    std::vector<const BehaviourClass*> out;
    for (const auto& [n, c] : classes_) out.push_back(c.get());
    return out;
}

}  // namespace tv

namespace tv {

std::unique_ptr<Behaviour> Registry::create(const BehaviourClass& c) const {
    std::unique_ptr<Behaviour> b = c.make();
    b->class_ = &c;
    return b;
}

}  // namespace tv
