#pragma once
// The headset's on-screen keyboard: its own world-space canvas "Keyboard" below the login
// menu, tilted towards the viewer. Object paths below it:
//   Suggestions/Slot0..Slot4                       the word suggestions
//   Standard/Numbers/<digit>, Standard/Letters/<letter> (also "@", "." and "_", "-")
//   Standard/{Shift,SwitchAlt,Space}, Alternate/Symbols/<symbol>, Alternate/{SwitchStandard,Space}
//   Backspace, Enter, Hide                          on both layouts
namespace lv {

class Object;
class UIGenericKeyboard;

// The keyboard canvas (inactive until the login menu shows it).
UIGenericKeyboard* BuildKeyboard();

}  // namespace lv
