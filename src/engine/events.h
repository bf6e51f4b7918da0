// What happened during a frame, for the simulator's dump and for tests.
#pragma once

#include <cstdint>
#include <string>

namespace tv {

struct GameEvent {
    enum class Type : std::uint8_t { Log, Scene, Message, Url, Spawn, Remove, Error, Quit };
    Type type;
    std::uint64_t frame = 0;
    std::string text;      // log line, message name, URL, entity name, error
    int number = 0;        // scene number
    std::uint32_t id = 0;  // entity id
};

}  // namespace tv
