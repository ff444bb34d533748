#pragma once
// A small animator: named clips that move, turn, scale, show or hide objects below it over
// time (straight lines between keys) and call functions at set times; one clip plays at a
// time, and transitions switch clips on a trigger ("Next", "Change"), on a bool flag
// ("Fly" on or off), or when a clip that does not loop has played to its end.
//
//   auto* anim = ball->AddComponent<Animator>();
//   anim->AddClip(AnimationClip("Idle", 2, true).Scale("", {{0, {1, 1, 1}}, {1, {1.05f, 1.05f, 1.05f}}, {2, {1, 1, 1}}}));
//   anim->AddClip(AnimationClip("Grow", 1.5f).Scale("", {{0, {1, 1, 1}}, {1.5f, {2, 2, 2}}}));
//   anim->AddTransition({.from = "Idle", .to = "Grow", .trigger = "Next"});
//   anim->SetTrigger("Next");   // the next frame starts "Grow"
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lv {

class Object;

class AnimationClip {
public:
    enum class Property : uint8_t { Position, Rotation, Scale, Active };  // rotation: Euler degrees
    struct Key {
        float time;
        Vec3 value;
    };
    struct Track {
        std::string path;  // below the animator's object ("" for the object itself)
        Property property;
        std::vector<Key> keys;  // in time order
    };
    struct Moment {
        float time;
        std::function<void()> action;
    };

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false)
        : name(std::move(name)), length(length), loop(loop) {}

    std::string name;
    float length = 1;  // seconds
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Moment> events;

    AnimationClip& Move(std::string path, std::vector<Key> keys) { return Add(std::move(path), Property::Position, std::move(keys)); }
    AnimationClip& Rotate(std::string path, std::vector<Key> keys) { return Add(std::move(path), Property::Rotation, std::move(keys)); }
    AnimationClip& Scale(std::string path, std::vector<Key> keys) { return Add(std::move(path), Property::Scale, std::move(keys)); }
    // Shown from `time` on when `shown`, hidden when not.
    AnimationClip& Show(std::string path, float time, bool shown);
    // `action` runs when the clip passes `time` (each time round, when it loops).
    AnimationClip& At(float time, std::function<void()> action);

    static Vec3 Sample(const std::vector<Key>& keys, float time);

private:
    AnimationClip& Add(std::string path, Property property, std::vector<Key> keys);
};

class Animator : public Component {
public:
    struct Transition {
        std::string from;     // "" for any clip
        std::string to;
        std::string trigger;  // "" for none; used up by the transition it fires
        std::string flag;     // "" for none; the transition needs the flag at `flagValue`
        bool flagValue = true;
        bool atEnd = false;   // only once `from` (not looping) has played to its end
    };

    // The first clip added is where the animator starts.
    void AddClip(AnimationClip clip);
    void AddTransition(Transition transition);

    // A trigger stays set until a transition uses it (or it is reset).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Starts a clip from its beginning.
    void Play(const std::string& clip);
    const std::string& CurrentClip() const;
    // Seconds into the current clip.
    float ClipTime() const { return _time; }

    // Advances by `dt` seconds (every frame by the frame time): transitions, then the clip.
    void Advance(float dt);

protected:
    void Start() override;
    void Update() override;

private:
    const AnimationClip* Current() const;
    void Apply();
    void Enter(size_t clip);
    bool TryTransitions();

    std::vector<AnimationClip> _clips;
    std::vector<Transition> _transitions;
    std::map<std::string, bool> _triggers, _bools;
    size_t _current = 0;
    float _time = 0;
    bool _started = false;
};

}  // namespace lv
