// Where the game's data (the scene files) is: beside the installed program, or in the source tree
// of a development build.
#pragma once

#include <string>

#include "engine/result.h"

namespace tv {

// The folder that holds scenes/buildlist.json, looked for in this order:
//   $TALVON_DATA_DIR, when set (it must hold the scenes: no quiet fallback);
//   the installed data, at `fromProgram` (TALVON_DATA_FROM_BIN) beside the running program;
//   the source tree this program was built from (TALVON_ASSETS_DIR).
// The error names every place looked at.
Result<std::string> findDataDir();

}  // namespace tv
