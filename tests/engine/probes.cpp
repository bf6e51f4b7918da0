#include "probes.h"

namespace tv::test {

std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

const Registry& probeRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.add<Probe>("Probe");
        reg.add<Spawner>("Spawner");
        reg.add<Waiter>("Waiter");
        reg.add<EveryFrame>("EveryFrame");
        reg.add<TimeScaler>("TimeScaler");
        reg.add<Loader>("Loader");
        reg.add<AllTypes>("AllTypes");
        return reg;
    }();
    return r;
}

}  // namespace tv::test
