#pragma once
// The world controller, the segments and the water (with the world scene and its tests) call the
// terrain binding, src/world/NatureLib.h. Until that header is in the tree and these sources are
// matched to it, they compile to nothing; then this default becomes 1.
#ifndef FLORIMO_WORLD_BINDING
#define FLORIMO_WORLD_BINDING 1
#endif
