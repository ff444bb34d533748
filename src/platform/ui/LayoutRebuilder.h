#pragma once
// The layout pass over one root canvas. It walks only the marked ways (RectTransform's
// MarkLayoutDirty) and goes below a rectangle only when that rectangle came out different,
// so a change costs what it touches, not what the canvas holds: a card added to a grid of
// 2,000 places that card alone and lays out nothing inside the others. Where a group says
// its children keep their place when its rectangle changes (a grid growing downwards),
// only the children it leaves out are looked at.
//
// On each rectangle it visits: the self-sizing controllers (fitters), then the one that
// places the children (a layout group), widths first and then heights (wrapped texts need
// their width for their height), when the rectangle was marked or its size changed; then
// the pivot position goes into the object's transform.
namespace lv {

class Canvas;

class LayoutRebuilder {
public:
    // `everything`: visit every rectangle and run every controller (a forced layout).
    static void Run(Canvas* root, bool everything);
    // True while a pass runs (changes made by the controllers are part of it).
    static bool Running();
    // True while a forced pass runs (controllers that keep what they placed redo it all).
    static bool Forced();
};

}  // namespace lv
