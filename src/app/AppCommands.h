#pragma once
namespace lv {

// The app's own script commands: scene switching and the loading overlay.
void RegisterAppCommands();

}  // namespace lv
