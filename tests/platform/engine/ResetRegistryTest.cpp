#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ResetRegistry.h"

using namespace lv;

namespace {

// A service with state in statics, registered where it is defined, as the app's are.
class Service : public Component {
public:
    static inline int value = 0;
    static inline int resets = 0;
    static inline int valueSeenOnDestroy = -1;

    static void ResetStatics() {
        value = 0;
        ++resets;
    }

protected:
    void OnDestroy() override { valueSeenOnDestroy = value; }

private:
    static inline const ResetRegistry::Entry _reset{&ResetStatics};
};

TEST(ResetRegistry, EngineResetPutsAServicesStateBackWithoutTheCallerNamingIt) {
    Engine::Reset();
    Service::resets = 0;
    Service::value = 7;
    Object::Create("Host")->AddComponent<Service>();
    ResetRegistry::Add(&Service::ResetStatics);  // added again: still run once per reset

    Engine::Reset();
    EXPECT_EQ(Service::value, 0);
    EXPECT_EQ(Service::resets, 1);
    // The objects go first: a service being destroyed still sees its state.
    EXPECT_EQ(Service::valueSeenOnDestroy, 7);
}

}  // namespace
