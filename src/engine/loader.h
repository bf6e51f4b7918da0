// Scene files: JSON (comments allowed) with "templates" and "entities". Errors name the file,
// the entity path and the field.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/result.h"
#include "engine/scene.h"

namespace tv {

class Game;

// Whether a load also runs the classes' own checks (Registry::addCheck): what a playable scene
// needs, such as the fighter template of `config`. Tests that build a partial scene around one
// behaviour skip them; scene files always get them.
enum class ClassChecks : bool { Skip, Run };

// Builds a scene from a file; nothing is created in the game until it is complete (its
// entities' creation steps run when the game switches to it).
Result<std::unique_ptr<Scene>> loadSceneFromFile(Game& game, const std::string& path,
                                                 int buildNumber);
// The same from text; `label` names the source in errors.
Result<std::unique_ptr<Scene>> loadSceneFromText(Game& game, std::string_view text,
                                                 const std::string& label, int buildNumber,
                                                 ClassChecks checks = ClassChecks::Run);

// Largest scene file accepted.
constexpr std::size_t kMaxSceneBytes = 4u << 20;
// Deepest nesting of JSON values accepted (entities nest children at most 32 levels deep).
constexpr int kMaxJsonDepth = 100;
// Most JSON values (objects, arrays, strings, numbers...) one load may parse, a file with its
// includes: a tree takes many times the memory of its text, so this bounds what parsing takes.
constexpr std::size_t kMaxSceneValues = 1000000;
// Most scene data one load may build: a file, its includes and the copies its repeats make.
constexpr std::size_t kMaxSceneExpansion = 64u << 20;
// Most entities (placed and templates) one load may build.
constexpr std::size_t kMaxSceneEntities = 20000;
// Most included files one load may read, counting each time a file is included.
constexpr int kMaxSceneIncludes = 64;
// Longest text a scene may give an entity or a field, in bytes and in lines.
constexpr std::size_t kMaxSceneText = 4096;
constexpr std::size_t kMaxSceneTextLines = 64;

}  // namespace tv
