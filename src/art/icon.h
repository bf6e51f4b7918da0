// The application icon: the fighter climbing out of a glow on a rounded night-sky tile.
#pragma once

#include "art/art.h"

namespace tv::art {

// A square icon `size` pixels across (the desktop's usual sizes are 48 to 512); transparent
// outside the rounded tile.
Image makeIcon(int size);

}  // namespace tv::art
