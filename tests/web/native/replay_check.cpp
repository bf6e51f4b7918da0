// Plays a recording back natively and prints the result as one JSON line, for the browser test
// to compare with the page's own replay of the same recording.
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/headless/replay.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tv_web_replay RECORDING\n";
        return 2;
    }
    const tv::ReplayResult r = tv::runReplay(argv[1]);
    const nlohmann::json out{{"status", r.status},
                             {"frames", r.frames},
                             {"checks", r.checks},
                             {"hash", std::to_string(r.lastHash)},
                             {"message", r.message}};
    std::cout << out.dump() << "\n";
    return r.status;
}
