#pragma once
namespace lv {
class FireFlamesOutpost;
class Object;
// A camp fire on the ground at its parent's origin: flames, glow, smoke and embers, the
// orange light it casts, the ring of stones and the lit ground around it. Children a test
// can reach: "Fire/Flames", "Fire/Glow", "Fire/Smoke", "Fire/Embers", "Fire/Light".
FireFlamesOutpost* BuildFire(Object* parent);
}  // namespace lv
