#pragma once
// The scene-wide component search lives with the scenes of the engine:
//   for (auto* b : FindAllComponents<IBranded>()) ...
// every component of the type on the scene's roots and all descendants, inactive ones
// included, roots in order and each root depth-first, evaluated lazily.
#include "platform/engine/Scene.h"
