#pragma once
// A fade group: opacity, interactivity and input blocking for an object and everything below.
// Nested groups multiply their alpha and AND their flags, up to a group that ignores its parents.
#include "platform/ui/UiBehaviour.h"

namespace lv {

class Object;

class CanvasGroup : public UiBehaviour {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values that apply to `obj` (1 / true when no group is above it).
    static float EffectiveAlpha(const Object* obj);
    static bool EffectiveInteractable(const Object* obj);
    static bool EffectiveBlocksRaycasts(const Object* obj);

    // Sets alpha, interactable and blocksRaycasts together (the usual "show" / "hide").
    void Set(float a, bool inputOn) {
        alpha = a;
        interactable = inputOn;
        blocksRaycasts = inputOn;
    }
};

}  // namespace lv
