#pragma once
// The scene-singleton look-up: finds the one object of a class among the scene's objects (hidden
// ones too) on first use and keeps it; warns when there is none; forgets it when the app quits.
//
//   static VD_Config* instance() { return SceneSingleton<VD_Config>::instance(); }

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <functional>
#include <string>

namespace engine {

namespace detail {
void RegisterSingletonReset(std::function<void()> reset);
}

// Forgets every kept instance (called when the application quits, and between tests).
void ForgetSceneSingletons();

template <class T>
class SceneSingleton {
public:
    static T* instance() {
        if (T* kept = Kept().get()) return kept;
        World* world = World::Current();
        T* found = world ? world->FindObjectOfType<T>(true) : nullptr;
        if (!found) {
            const std::string name(T::StaticTypeName);
            Log::Warning("Could not locate an " + name +
                         " object. \n You have to have exactly one " + name + " in the scene.");
            return nullptr;
        }
        Keep(found);
        return found;
    }
    // The kept instance, without a look-up.
    static T* kept() { return Kept().get(); }
    static void Forget() { Kept() = nullptr; }

private:
    static Ref<T>& Kept() {
        static Ref<T> ref;
        return ref;
    }
    static void Keep(T* found) {
        static const bool registered = [] {
            detail::RegisterSingletonReset([] { Kept() = nullptr; });
            return true;
        }();
        (void)registered;
        Kept() = found;
    }
};

} // namespace engine
