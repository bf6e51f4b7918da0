/*
 * Keeps one record per behaviour class, which later calls refine and instances point back to. A
 * class has to be added before checks, required fields or limits can name it, since those look up
 * its record and change it in place. Misuse trips an assert in debug builds; with asserts off, a
 * bad call changes nothing.
 */
#include "engine/registry.h"

#include <cassert>
#include <cstdio>

namespace tv {

std::string rangeText(NumberRange r) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "from %.9g to %.9g", r.min, r.max);
    return buf;
}

const FieldInfo* BehaviourClass::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

void Registry::addClass(std::string name, std::function<std::unique_ptr<Behaviour>()> make,
                        FieldList fields) {
    auto c = std::make_unique<BehaviourClass>();
    // Copied here because the name itself is moved into the map key below.
    c->name = name;
    c->make = std::move(make);
    c->fields = std::move(fields);
    // emplace keeps an existing entry, so with asserts off the first registration of a name stays.
    const bool fresh = classes_.emplace(std::move(name), std::move(c)).second;
    assert(fresh && "behaviour class registered twice");
    (void)fresh;
}

void Registry::addCheck(std::string_view className, std::function<std::string(Behaviour&)> check) {
    auto it = classes_.find(className);
    assert(it != classes_.end() && "check added to an unregistered class");
    if (it == classes_.end()) return;
    BehaviourClass& c = *it->second;
    if (c.validate) {
        // The earlier check moves into the new one, so any number of checks nest into a single
        // function. The first non-empty message wins and later checks do not run: with A, B and C
        // added in turn, a failure in B hides C.
        c.validate = [first = std::move(c.validate), second = std::move(check)](Behaviour& b) {
            std::string e = first(b);
            return e.empty() ? second(b) : e;
        };
    } else {
        c.validate = std::move(check);
    }
}

void Registry::requireField(std::string_view className, std::string_view fieldName) {
    const BehaviourClass* c = find(className);
    const FieldInfo* f = c ? c->field(fieldName) : nullptr;
    assert(f && (f->type == FieldType::Template || f->type == FieldType::Ref) &&
           "requireField needs a Template or Ref field of a registered class");
    // Other field types must not get past here, because the check below casts the field's address
    // to EntityRef.
    if (!f || (f->type != FieldType::Template && f->type != FieldType::Ref)) return;
    const bool isTemplate = f->type == FieldType::Template;
    addCheck(className,
             [access = f->access, name = f->name, isTemplate](Behaviour& b) -> std::string {
                 if (!static_cast<EntityRef*>(access(b))->empty()) return {};
                 return name + ": is required; name " + (isTemplate ? "a template" : "an entity") +
                        " of this scene as \"@name\"";
             });
}

namespace {
bool isNumber(FieldType t) {
    return t == FieldType::Int || t == FieldType::Float || t == FieldType::Double;
}
}  // namespace

int Registry::limit(std::string_view fieldName, NumberRange range) {
    int n = 0;
    for (auto& [name, c] : classes_)
        for (FieldInfo& f : c->fields)
            if (f.name == fieldName && isNumber(f.type)) f.range = range, ++n;
    // A range replaces the earlier one rather than narrowing it further, so a limit for a single
    // class has to come after a limit for all classes on the same field name.
    assert(n > 0 && "limit names no number field of any class");
    return n;
}

int Registry::limit(std::string_view className, std::string_view fieldName, NumberRange range) {
    auto it = classes_.find(className);
    assert(it != classes_.end() && "limit of an unregistered class");
    if (it == classes_.end()) return 0;
    for (FieldInfo& f : it->second->fields)
        if (f.name == fieldName && isNumber(f.type)) {
            f.range = range;
            return 1;
        }
    assert(false && "limit names no number field of this class");
    return 0;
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
    // The instance keeps this pointer, so the class record must outlive it.
    b->class_ = &c;
    return b;
}

}  // namespace tv
