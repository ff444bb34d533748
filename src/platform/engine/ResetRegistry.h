#pragma once
// What Engine::Reset puts back besides the objects: the state services keep in statics
// (published values, single-slot hooks, static events, sessions, caches). A service names its
// reset beside its own definition, so code that resets the engine (tests, shut-down) needs no
// list of services:
//
//   class Auth : public Component {
//       static void ResetForTests();
//       static inline const ResetRegistry::Entry _reset{&ResetForTests};
//   };
//
// The run's configuration (its folders, build settings and the clock's mode) is not a
// service's state: whoever runs the engine sets it and puts it back.

namespace lv {

class ResetRegistry {
public:
    using Reset = void (*)();

    // Adds `reset` to what Engine::Reset runs (once, however often it is added).
    static void Add(Reset reset);
    // Runs every reset, in the order they were added. Engine::Reset calls it once the
    // objects are destroyed.
    static void RunAll();

    // Adds a reset when a static of this type is initialised.
    struct Entry {
        explicit Entry(Reset reset) { Add(reset); }
    };
};

}  // namespace lv
