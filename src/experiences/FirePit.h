#pragma once
// The fire pit: a guided walk on 360° video with timed voice tracks, the release ritual at a
// book (the user says what to release, the words appear on the page, and the page flies
// into the fire, three times), and a closing video.
#include <functional>

#include "experiences/InteractivePrefab.h"
#include "platform/engine/Handle.h"

namespace lv {

class BookObject;
class Object;
class SoundSourceComponent;

class FirePit : public InteractivePrefab {
public:
    enum Channels { voiceOver = 0, song = 1, sfx = 2 };
    struct ChapterTwo {
        Handle<Object> Main;  // the book ritual's scene, shown only in chapter 2
        Handle<BookObject> Book;
        Handle<SoundSourceComponent> Crackle;  // the fire's sound while the scene shows
    };
    ChapterTwo _chapterTwo;

    static constexpr float FlySeconds = 4;  // from a page's flight to the next step
    static constexpr const char* ReleaseText = "I'm now ready to release...";
    static constexpr const char* ReadyText = "I'm now ready to...";
    static constexpr const char* InviteText = "I'm now ready to invite...";

    void InitializeChapters() override;
    // Voice track `audio` on `channel` at `at` seconds of the video.
    void AddSoundAt(int audio, float at, int channel, std::function<void()> callback = {});
    void SetChapterTwoScene();
    void Fire1();
    void Fire2();
    void Fire3();
    void Fire4();
    void Fire5();
    void Fire6();

private:
    // A click starts recording; the recognised phrase goes on the page, then `then`.
    void RecordPhrase(std::function<void()> then);
    // At the next click the page flies; `then` FlySeconds later.
    void FlyOnClick(std::function<void()> then);
    // `step` bound to the ritual as it is now: it does nothing once chapter 2 was left.
    std::function<void()> Step(std::function<void()> step);
    Routine After(float seconds, std::function<void()> step);
    void LeaveRitual();

    int _ritual = 0;  // counts the starts and ends of chapter 2
};

}  // namespace lv
