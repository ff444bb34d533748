#pragma once
namespace lv {
struct InteractiveTemplate;
// The fire ceremony walk: the interactive screen's item ("walk") that starts it, its
// controller (lives across its scenes: the fade sphere, the sources, the tap hint, the
// timer and the message when it cannot go on), and its three scenes "ForestWalk",
// "FirePit" and "Finish", loaded by name (outside the app's four scenes).
InteractiveTemplate FireCeremonyWalkTemplate();
void RegisterWalkScenes();
}  // namespace lv
