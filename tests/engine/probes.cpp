/*
 * Holds the one log, the shared state and the registry that the probe behaviours work with. The
 * log and registry are built on first use and live until the program ends, so entries carry over
 * between tests.
 */
#include "probes.h"

namespace tv::test {

std::vector<std::string>& probeLog() {
    static std::vector<std::string> log;
    return log;
}

std::span<const StateField> ProbeState::fields() const {
    static const StateField f[] = {{"probe", "score", FieldType::Int},
                                   {"probe", "speed", FieldType::Float}};
    return f;
}

// Indices follow the order of the table in fields(); both must change together.
void* ProbeState::valueAt(std::size_t index) {
    if (index == 0) return &score;
    if (index == 1) return &speed;
    return nullptr;
}

const Registry& probeRegistry() {
    static const Registry r = [] {
        Registry reg;
        reg.setState([] { return std::make_unique<ProbeState>(); });
        reg.add<Probe>("Probe");
        reg.add<Spawner>("Spawner");
        reg.add<Waiter>("Waiter");
        reg.add<EveryFrame>("EveryFrame");
        reg.add<TimeScaler>("TimeScaler");
        reg.add<Loader>("Loader");
        reg.add<AllTypes>("AllTypes");
        reg.add<Heir>("Heir");
        return reg;
    }();
    return r;
}

}  // namespace tv::test
