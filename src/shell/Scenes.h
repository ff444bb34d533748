#pragma once
// The app's four scenes; the value is the position in the scene switcher's list.
namespace lv {

enum class Scenes { start = 0, main = 1, video = 2, interactive = 3 };

}  // namespace lv
