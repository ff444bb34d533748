#pragma once
namespace lv {
class BreathGuide;
class Object;
// The breathing guide on its canvas "BreathGuideCanvas", hidden (it runs while shown): on
// the headset a panel about 2.4 m ahead, a little below the eyes; on a phone in the middle
// of the screen. Below the canvas a script can reach "Guide/Text" (the instruction),
// "Guide/Circle/Meter/InhaleArc" and ".../ExhaleArc" (the arcs of the breath heard),
// "Guide/Circle/Track/Notch" and "Guide/Level/Fill" (the live level).
BreathGuide* BuildBreathGuide(Object* parent);
}  // namespace lv
