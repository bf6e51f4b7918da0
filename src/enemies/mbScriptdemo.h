// The aimed enemy shots: each fixes a heading toward its target on its first step and flies
// straight along it. Speeds and last origins are class-level (the blackboard's BbShot entries).
#pragma once

#include "game/behaviour.h"

namespace tv {

// Aimed at the fighter (at its second form while a wingman form flies).
class mbScriptdemo final : public GameBehaviourOf<mbScriptdemo> {
public:
    int check = 0;  // 1 once the heading is fixed
    float deltax = 0;
    float deltay = 0;
    float angle = 0;  // radians in [0, 2pi), from its own +x toward its own +y
    static FieldList fields() {
        return {{"check", &mbScriptdemo::check},
                {"deltax", &mbScriptdemo::deltax},
                {"deltay", &mbScriptdemo::deltay},
                {"angle", &mbScriptdemo::angle}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

// As mbScriptdemo, twice as fast.
class mbScriptdemofast final : public GameBehaviourOf<mbScriptdemofast> {
public:
    int check = 0;
    float deltax = 0;
    float deltay = 0;
    float angle = 0;
    static FieldList fields() {
        return {{"check", &mbScriptdemofast::check},
                {"deltax", &mbScriptdemofast::deltax},
                {"deltay", &mbScriptdemofast::deltay},
                {"angle", &mbScriptdemofast::angle}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

// Measured from a point 3 right of and 3 above itself to the standard fighter, so it flies at
// the point 3 left of and 3 below the fighter. Its heading is worked out anew each frame and
// never stored: `angle` stays 0.
class mbScriptdemo3 final : public GameBehaviourOf<mbScriptdemo3> {
public:
    float deltax = 0;
    float deltay = 0;
    float angle = 0;
    int check = 0;
    static FieldList fields() {
        return {{"deltax", &mbScriptdemo3::deltax},
                {"deltay", &mbScriptdemo3::deltay},
                {"angle", &mbScriptdemo3::angle},
                {"check", &mbScriptdemo3::check}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

// Aimed at moster14Script's sweeping aim point.
class mbScriptdemo14 final : public GameBehaviourOf<mbScriptdemo14> {
public:
    float deltax = 0;
    float deltay = 0;
    float angle = 0;
    int check = 0;
    static FieldList fields() {
        return {{"deltax", &mbScriptdemo14::deltax},
                {"deltay", &mbScriptdemo14::deltay},
                {"angle", &mbScriptdemo14::angle},
                {"check", &mbScriptdemo14::check}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

// Aimed at mosterTest1's sweeping aim point.
class mbScriptdemo2 final : public GameBehaviourOf<mbScriptdemo2> {
public:
    float deltax = 0;
    float deltay = 0;
    float angle = 0;
    int check = 0;
    static FieldList fields() {
        return {{"deltax", &mbScriptdemo2::deltax},
                {"deltay", &mbScriptdemo2::deltay},
                {"angle", &mbScriptdemo2::angle},
                {"check", &mbScriptdemo2::check}};
    }
    void update() override;
    void onContact(Entity& other) override;
};

}  // namespace tv
