// Every elite, boss and controller loads from a scene file with each of its public fields, in
// declaration order, and each value lands in its own field.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "boss_world.h"

namespace tv::test {
namespace {

// Reads the whole scene as text. A file that can't be opened gives an empty string and no error,
// so the caller has to check for that.
std::string fixture() {
    std::ifstream in(std::string(TALVON_TEST_FIXTURES) +
                     "/../enemies/bosses/fixtures/every_boss.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads the same text twice, into the game and as plain JSON, then compares the two through the
// registered field descriptions.
TEST(BossFields, EveryClassLoadsWithItsFieldsInDeclarationOrder) {
    const std::string text = fixture();
    ASSERT_FALSE(text.empty());
    BossWorld w;
    w.g.load(text);
    // The ordered variant keeps the keys as written, while the default JSON type would sort them
    // and make the order check meaningless. The last argument lets the parser skip comments in the
    // file.
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, true, true);
    int classes = 0;
    for (const auto& e : doc["entities"]) {
        for (const auto& [cls, values] : e["behaviours"].items()) {
            // A helper that other entities refer to; registerBosses isn't expected to add it, so
            // it stays out of the count.
            if (cls == "bankScript") continue;
            ++classes;
            const BehaviourClass* c = w.reg.find(cls);
            ASSERT_NE(c, nullptr) << cls;
            std::vector<std::string> names, given;
            for (const FieldInfo& f : c->fields) names.push_back(f.name);
            for (const auto& [k, v] : values.items()) given.push_back(k);
            EXPECT_EQ(names, given) << cls;

            Entity* ent = w.g.find(e["name"].get<std::string>());
            ASSERT_NE(ent, nullptr);
            Behaviour* b = ent->find(cls);
            ASSERT_NE(b, nullptr) << cls;
            for (const FieldInfo& f : c->fields) {
                // Gives the address of the field inside this very object, untyped. Each case below
                // must cast to the C++ type that belongs to the field type.
                void* p = f.access(*b);
                const auto& v = values[f.name];
                switch (f.type) {
                    case FieldType::Int:
                        EXPECT_EQ(*static_cast<int*>(p), v.get<int>()) << cls << "." << f.name;
                        break;
                    case FieldType::Float:
                        EXPECT_EQ(*static_cast<float*>(p), v.get<float>()) << cls << "." << f.name;
                        break;
                    case FieldType::Bool:
                        EXPECT_EQ(*static_cast<bool*>(p), v.get<bool>()) << cls << "." << f.name;
                        break;
                    case FieldType::Sound:
                        EXPECT_EQ(*static_cast<std::string*>(p), v.get<std::string>())
                            << cls << "." << f.name;
                        break;
                    case FieldType::Ref:
                    case FieldType::Template:
                        // A reference is only checked for being set, not for which entity it
                        // names.
                        EXPECT_FALSE(static_cast<EntityRef*>(p)->empty()) << cls << "." << f.name;
                        break;
                    // A field type without a case here fails the test instead of passing
                    // unchecked.
                    default:
                        ADD_FAILURE() << cls << "." << f.name << " has an unexpected type";
                        break;
                }
            }
        }
    }
    // A fresh registry holds just what registerBosses adds, so its size can be compared with the
    // classes counted. Each class must therefore appear once in the scene.
    Registry own;
    registerBosses(own);
    EXPECT_EQ(static_cast<std::size_t>(classes), own.all().size())
        << "every registered class is in the fixture";
    w.g.run(60);  // and they run together without complaint
    for (const GameEvent& ev : w.g->events()) EXPECT_NE(ev.type, GameEvent::Type::Error) << ev.text;
}

}  // namespace
}  // namespace tv::test
