#pragma once
// The fire ceremony walk as an item of the interactive screen: it stops the menu's video
// and hands over to the walk's controller, which runs the walk in scenes of its own.
#include "experiences/InteractivePrefab.h"
#include "platform/engine/Template.h"

namespace lv {

class FireCeremonyWalk : public InteractivePrefab {
public:
    // Layout: the controller (a root that lives across the walk's scenes).
    Template _controllerPrefab;

    void InitializeChapters() override;
};

}  // namespace lv
