// Registers the elites, bosses and approach controllers of src/enemies/bosses.
#include "enemies/bosses/BOSS4.h"
#include "enemies/bosses/BOSS4PAO.h"
#include "enemies/bosses/BOSS5.h"
#include "enemies/bosses/Sjingyingbing2.h"
#include "enemies/bosses/boss1.h"
#include "enemies/bosses/boss1Script.h"
#include "enemies/bosses/boss2Script.h"
#include "enemies/bosses/boss2cofig.h"
#include "enemies/bosses/boss32.h"
#include "enemies/bosses/boss32center.h"
#include "enemies/bosses/boss3zidan.h"
#include "enemies/bosses/boss51.h"
#include "enemies/bosses/bossfinal.h"
#include "enemies/bosses/finalbossbuce.h"
#include "enemies/bosses/jingyingbing1boss.h"
#include "enemies/bosses/jingyingbing2.h"
#include "enemies/bosses/jingyingbing2boss.h"
#include "enemies/bosses/jingyingbing3.h"
#include "enemies/bosses/jingyingbing32.h"
#include "enemies/bosses/jingyingbing3boss.h"
#include "enemies/bosses/jingyingbing3check.h"
#include "enemies/bosses/jingyingbing4boos.h"
#include "enemies/bosses/jingyingbing4check.h"
#include "enemies/bosses/jingyingbing5.h"
#include "enemies/bosses/jingyingbing5check.h"
#include "game/blackboard.h"
#include "game/register.h"

namespace tv {

// Adds each class under a string spelled like its C++ name, case and odd spellings included. The
// string is a separate literal, so renaming a class leaves it unchanged. The class is a template
// argument, so a new entry needs its header above as well as a line here.
void registerBosses(Registry& r) {
    // Comes ahead of the adds; classes such as jingyingbing4boos and jingyingbing5 work on shared
    // state through bb().
    useBlackboard(r);
    // elites
    r.add<jingyingbing1boss>("jingyingbing1boss");
    r.add<jingyingbing2>("jingyingbing2");
    r.add<jingyingbing2boss>("jingyingbing2boss");
    // A separate class from jingyingbing2, told apart by the leading S.
    r.add<Sjingyingbing2>("Sjingyingbing2");
    r.add<jingyingbing3>("jingyingbing3");
    r.add<jingyingbing32>("jingyingbing32");
    r.add<jingyingbing3boss>("jingyingbing3boss");
    r.add<jingyingbing4boos>("jingyingbing4boos");
    // Sets its own hp to 15 on the first update while reast is true, replacing any value hp held
    // before.
    r.add<jingyingbing5>("jingyingbing5");
    // approach controllers
    r.add<jingyingbing3check>("jingyingbing3check");
    r.add<jingyingbing4check>("jingyingbing4check");
    // Fades like jingyingbing4check but leaves paolp35.outSpeed alone.
    r.add<jingyingbing5check>("jingyingbing5check");
    // stage bosses and their companions
    r.add<boss1>("boss1");
    r.add<boss2Script>("boss2Script");
    r.add<boss2cofig>("boss2cofig");
    r.add<boss32>("boss32");
    r.add<boss32center>("boss32center");
    r.add<boss3zidan>("boss3zidan");
    r.add<BOSS4>("BOSS4");
    r.add<BOSS4PAO>("BOSS4PAO");
    r.add<BOSS5>("BOSS5");
    r.add<bossfinal>("bossfinal");
    r.add<finalbossbuce>("finalbossbuce");
    // gunner bosses that end no stage
    r.add<boss1Script>("boss1Script");
    // Separate from BOSS5: both the class and the string differ.
    r.add<boss51>("boss51");
}

}  // namespace tv
