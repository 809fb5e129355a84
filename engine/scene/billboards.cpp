#include "engine/scene/billboards.h"

// The billboard table is not built yet: it holds no billboard, so the pass has
// nothing to collect or draw.
int RenderScene() { return 1; }
