#pragma once
// Base of the plain singletons: created with the parameterless constructor on first access to instance().
#include <memory>

template <class T>
class Singleton {
  public:
    inline static std::shared_ptr<T> m_instance;

    // Creates, stores, then initialises on first access. Main thread only.
    static T* instance() {
        if (!m_instance) {
            m_instance = std::make_shared<T>();
            m_instance->Init();
        }
        return m_instance.get();
    }
    // Forgets the instance without calling Dispose(); the next access makes a new one.
    static void Release() { m_instance.reset(); }

    virtual ~Singleton() = default;
    virtual void Init() {}
    virtual void Dispose() = 0;
};
