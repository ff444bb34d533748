/*
 * Plays one clip at a time and writes its sampled values onto the objects its tracks name. Each
 * Update passes the frame time to Advance, which tries the transitions, fires the moments passed,
 * stores the new time and has Apply set the pose. Play and TryTransitions both switch clips
 * through Enter. Sample relies on the time order that Add gives the keys.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lv {

AnimationClip& AnimationClip::Add(std::string path, Property property, std::vector<Key> keys) {
    // Stable, so keys with equal times keep the order given. Such a pair after the first key makes
    // a jump: Sample runs towards the first and goes on from the second.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::Show(std::string path, float time, bool shown) {
    const float v = shown ? 1.f : 0.f;
    // Before `time` the other state (a clip that shows something at 2 s hides it until then).
    return Add(std::move(path), Property::Active, {{0, {1 - v, 0, 0}}, {time, {v, 0, 0}}});
}

AnimationClip& AnimationClip::At(float time, std::function<void()> action) {
    events.push_back({time, std::move(action)});
    std::stable_sort(events.begin(), events.end(), [](const Moment& a, const Moment& b) { return a.time < b.time; });
    return *this;
}

Vec3 AnimationClip::Sample(const std::vector<Key>& keys, float time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (time < keys[i].time) {
            // All keys before i are at or before `time`, so the divisor is above 0. Keys of 0 at 0
            // s and 10 at 2 s give 2.5 at 0.5 s.
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            return Vec3::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
        }
    return keys.back().value;
}

void Animator::AddClip(AnimationClip clip) { _clips.push_back(std::move(clip)); }
void Animator::AddTransition(Transition transition) { _transitions.push_back(std::move(transition)); }

void Animator::SetTrigger(const std::string& name) { _triggers[name] = true; }
void Animator::ResetTrigger(const std::string& name) { _triggers.erase(name); }
bool Animator::IsTriggerSet(const std::string& name) const { return _triggers.count(name) > 0; }
void Animator::SetBool(const std::string& name, bool value) { _bools[name] = value; }
bool Animator::GetBool(const std::string& name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

const AnimationClip* Animator::Current() const { return _current < _clips.size() ? &_clips[_current] : nullptr; }

const std::string& Animator::CurrentClip() const {
    static const std::string none;
    const AnimationClip* c = Current();
    return c ? c->name : none;
}

void Animator::Play(const std::string& clip) {
    // The first clip of that name wins and starts over even if it is playing; with no match the
    // current clip goes on.
    for (size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].name == clip) {
            Enter(i);
            return;
        }
    Log::Warning("animator on {}: no clip '{}'", GetObject()->Name(), clip);
}

void Animator::Enter(size_t clip) {
    _current = clip;
    _time = 0;
    // Keeps Start and Advance from entering the first clip over one that Play has already chosen.
    _started = true;
    // Moments at the very start run as the clip begins.
    if (const AnimationClip* c = Current()) {
        // The pose at time 0 is set first, so the actions find the objects in it.
        Apply();
        for (const auto& m : c->events)
            if (m.time <= 0 && m.action) m.action();
    }
}

void Animator::Start() {
    if (!_started && !_clips.empty()) Enter(_current);
}

void Animator::Update() { Advance(Time::DeltaTime()); }

bool Animator::TryTransitions() {
    const AnimationClip* c = Current();
    // Tried in the order added; the first that applies and whose target clip exists ends the
    // search.
    for (const Transition& t : _transitions) {
        if (!t.from.empty() && (!c || c->name != t.from)) continue;
        if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) continue;
        if (!t.flag.empty() && GetBool(t.flag) != t.flagValue) continue;
        // Advance holds a finished clip at its length, so the end is seen on the following call:
        // with length 2, a _time of 2 passes.
        if (t.atEnd && (!c || c->loop || _time < c->length)) continue;
        // A transition to the clip that plays already only uses its trigger.
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        // Without a trigger the conditions can hold frame after frame, and entering the playing
        // clip again would restart it each time.
        if (c && c->name == t.to && t.trigger.empty()) continue;
        for (size_t i = 0; i < _clips.size(); ++i)
            if (_clips[i].name == t.to) {
                Enter(i);
                return true;
            }
    }
    return false;
}

void Animator::Advance(float dt) {
    if (_clips.empty()) return;
    if (!_started) Enter(_current);
    TryTransitions();
    const AnimationClip* c = Current();
    if (!c || dt <= 0) return;
    const float before = _time;
    float after = _time + dt;
    // Keeps fmod from dividing by 0 when a looping clip has no length.
    const float length = std::max(c->length, 1e-4f);
    // Moments passed on the way, also across the wrap of a looping clip.
    auto fire = [&](float from, float to) {
        for (const auto& m : c->events)
            if (m.time > from && m.time <= to && m.action) m.action();
    };
    if (c->loop && after >= length) {
        // With length 2, going from 1.9 s by 0.3 s fires the moments after 1.9 up to 2, wraps to
        // 0.2 s and fires from -1, so that a moment at 0 is included.
        fire(before, length);
        after = std::fmod(after, length);
        fire(-1, after);
    } else {
        // Once a clip is held at its end, before equals after and its last moments do not fire
        // again.
        after = c->loop ? after : std::min(after, length);
        fire(before, after);
    }
    _time = after;
    Apply();
}

void Animator::Apply() {
    const AnimationClip* c = Current();
    if (!c) return;
    Object* root = GetObject();
    for (const auto& track : c->tracks) {
        Object* o = track.path.empty() ? root : root->Find(track.path);
        if (!o) continue;
        // Showing and hiding switch at their keys; the rest moves in straight lines.
        Vec3 v = AnimationClip::Sample(track.keys, _time);
        // The latest key reached decides. With 0 at 0 s and 1 at 2 s, Sample gives 0.5 at 1 s,
        // which the switch below would take as shown; this loop gives 0.
        if (track.property == AnimationClip::Property::Active)
            for (const auto& k : track.keys)
                if (k.time <= _time) v = k.value;
        switch (track.property) {
            case AnimationClip::Property::Position: o->localPosition = v; break;
            case AnimationClip::Property::Rotation: o->localRotation = Quat::Euler(v); break;
            case AnimationClip::Property::Scale: o->localScale = v; break;
            case AnimationClip::Property::Active: o->SetActive(v.x >= 0.5f); break;
        }
    }
}

}  // namespace lv
