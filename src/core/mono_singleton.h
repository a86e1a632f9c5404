#pragma once
// Base of the component singletons: a component on its own scene object under "Boot", created on first
// access to Instance() and kept across scene loads.
#include <typeinfo>

#include "core/boot_object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

template <class T>
class MonoSingleton : public engine::Behaviour {
  public:
    // The one instance, or null.
    inline static engine::Ref<T> mInstance;

    // Returns the instance, creating it (and "Boot") when needed. Main thread only.
    static engine::Ref<T> Instance() {
        if (mInstance) return mInstance;
        if (auto found = engine::FindObjectOfType<T>()) {
            mInstance = found;  // an active one already in the scene stays where it is
            return mInstance;
        }
        auto go = engine::GameObject::Create(engine::ShortTypeName(typeid(T)));
        auto created = go->template AddComponent<T>();  // its creation handler runs now
        if (!mInstance) mInstance = created;
        auto boot = mrv::FindOrCreateBoot();
        go->transform()->SetParent(boot->transform());
        return mInstance;
    }

    // Forces creation at a chosen moment: T::Instance()->Startup().
    void Startup() {}

    // Dispose, forget the instance and destroy this object (at the end of the frame).
    void DestroySelf() {
        if (selfDestroyed_) return;  // explicit call followed by the OnDestroy it causes
        selfDestroyed_ = true;
        Dispose();
        // Only this component's own entry: a duplicate going away must not orphan the live instance.
        if (mInstance.get() == this || mInstance.IsNull()) mInstance = nullptr;
        engine::Object::Destroy(gameObject());
    }

    virtual void Dispose() {}

  protected:
    virtual void Init() {}

    // Creation handler. Derived classes set up in Init(), not here.
    void Awake() override {
        if (!mInstance) mInstance = SelfRef<T>();
        engine::Object::DontDestroyOnLoad(gameObject());
        Init();
    }
    void OnDestroy() override { DestroySelf(); }

  private:
    bool selfDestroyed_ = false;
};
