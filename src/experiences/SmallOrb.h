#pragma once
// The glowing orb of the inner-strength ritual: presented in front of the viewer, carrying
// the user's words, thrown along its curve into the big ball, where it bursts.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace lv {

class Object;
class ParticleSystem;
class Text;

class SmallOrb : public Component {
public:
    static constexpr float ShowSeconds = 6;
    static constexpr float FirstLegSeconds = 6, SecondLegSeconds = 10;  // the throw's two curves
    static constexpr float ExplosionSeconds = 3;

    std::function<void()> OnExploted;
    Handle<Object> _orb;  // turned toward the viewer
    Handle<Object> _particles;  // the trail while thrown
    Handle<Object> _explosion;
    std::vector<Handle<ParticleSystem>> _particleSystems;  // take the orb's colour
    std::vector<Handle<Object>> _throwPositions;  // start, control, middle, control, end
    std::vector<Handle<Object>> _showPositions;   // hidden, presented
    Handle<Text> _speechText;

    void Show();
    void Throw();
    void Explote();
    void SetColor(Color color);
    void SetSpeechText(const std::string& text);
    bool IsThrowing() const { return _throwing; }

protected:
    void Awake() override;

private:
    Routine Showing();
    Routine Throwing();
    Routine Exploding();
    Vec3 Point(const std::vector<Handle<Object>>& points, size_t i) const;
    void StopMoving();

    RoutineId _move{};
    RoutineId _burst{};
    bool _throwing = false;
};

}  // namespace lv
