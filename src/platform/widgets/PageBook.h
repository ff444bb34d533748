#pragma once
// A book drawn in world space whose cover opens and whose pages turn. The book is made of
// leaves that turn about the spine (the object's local y axis, at its origin): the cover,
// which lies over the right-hand page while the book is closed, and a loose leaf that
// turns from right to left for each new page. A leaf has two faces, the one toward the
// viewer shown: its front while it lies on the right, its back once it has turned past
// the upright. What is written on the pages belongs to whoever uses the book.
//
//   book->Open();      // the cover turns over in OpenSeconds
//   book->NextPage();  // a leaf turns in TurnSeconds; Page() counts up at once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class Object;

class PageBook : public Component {
public:
    enum class State { Closed, Opening, Open };

    // The book's own look, whatever the brand: paper, ink and the cover's leather.
    static constexpr Color Paper{0.96f, 0.92f, 0.82f, 1};
    static constexpr Color Ink{0.18f, 0.13f, 0.1f, 1};
    static constexpr Color Leather{0.36f, 0.16f, 0.1f, 1};

    static constexpr float OpenSeconds = 1.0f;
    static constexpr float TurnSeconds = 0.8f;

    // A leaf: the object turned about the spine, and its two faces.
    struct Leaf {
        Handle<Object> pivot;
        Handle<Object> front;  // toward the viewer while the leaf lies on the right
        Handle<Object> back;   // toward the viewer once it lies on the left
    };
    Leaf _cover;
    Leaf _turningLeaf;

    // Opens a closed book; an open or opening book stays as it is.
    void Open();
    // Turns to the next page of an open book (a book still opening turns once it is open);
    // a closed book has no page to turn and stays closed.
    void NextPage();

    State GetState() const { return _state; }
    bool IsOpen() const { return _state == State::Open; }
    bool IsTurning() const { return _turns > 0; }
    int Page() const { return _page; }  // 0: the first spread

protected:
    void Awake() override;
    // Hidden mid-way: the cover and the pages are where they were going.
    void OnDisable() override;

private:
    Routine Opening();
    Routine Turning();
    static void SetAngle(const Leaf& leaf, float degrees);

    State _state = State::Closed;
    int _page = 0;
    int _turns = 0;  // turns asked for and not yet done
    RoutineId _turning{};
};

}  // namespace lv
