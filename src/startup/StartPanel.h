#pragma once
// Base of the panels the start screen shows one at a time. Show activates the panel and
// keeps what to run when it is done; Done hides it and runs that. While a panel is enabled
// the back or escape event runs its _onBack; an open pop-up takes that press first.
#include <cstdint>
#include <functional>

#include "platform/engine/Component.h"

namespace lv {

class StartPanel : public Component {
public:
    using Action = std::function<void()>;

    Action _onDone;
    Action _onBack;

    virtual void Show(Action onDone);
    virtual void Done();
    void OnBack();
    // "Quit application?" with "Quit" (quits) and "Cancel"; back or escape also closes it.
    void AskForQuit();

    static constexpr const char* QuitText = "Quit application?";
    static constexpr const char* QuitButtonText = "Quit";
    static constexpr const char* CancelButtonText = "Cancel";

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The back press of this frame, from the escape event or the back service, once.
    void Back();
    void WatchPopUps(bool open);

    std::uint64_t _backFrame = 0;
    std::uint64_t _popUpClosedFrame = 0;
    static inline const StartPanel* _backOwner = nullptr;
};

}  // namespace lv
