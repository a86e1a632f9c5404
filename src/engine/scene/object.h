#pragma once
// Base of every engine object, and the reference type handed out for them.
//
// Objects live in shared ownership. A reference keeps the memory alive but not the object: once
// destroyed, an object answers null (`IsNull`, `!ref`) and its operations do nothing and return empty values.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Object;

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    explicit Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : p_(o.shared()) {}  // NOLINT

    // True while the object exists (not destroyed).
    explicit operator bool() const { return !IsNull(); }
    bool IsNull() const;
    // The object even when destroyed (its operations are then no-ops); nullptr only for an empty reference.
    T* get() const { return p_.get(); }
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    const std::shared_ptr<T>& shared() const { return p_; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(std::dynamic_pointer_cast<U>(p_));
    }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const { return IsNull(); }

  private:
    std::shared_ptr<T> p_;
};

class Object : public std::enable_shared_from_this<Object> {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    const std::string& name() const;
    virtual void SetName(std::string name);
    // Destroyed objects, and their references, answer null.
    bool IsDestroyed() const { return destroyed_; }
    // The short type name ("GameObject", "AudioManager"): the class name without namespaces.
    virtual const std::string& GetTypeName() const;
    std::string ToString() const;

    // Destroys at the end of the current frame (or after `delay` seconds of game time).
    static void Destroy(const Ref<Object>& obj, float delay = 0);
    static void DestroyImmediate(const Ref<Object>& obj);
    // Marks the object (for a component: its object; for a child: its root) to survive scene loads.
    static void DontDestroyOnLoad(const Ref<Object>& obj);

    // A reference to this object (which must be in shared ownership).
    template <class T = Object>
    Ref<T> SelfRef() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

  protected:
    friend class World;
    friend class GameObject;
    // Called once when the object is destroyed, before it is marked destroyed.
    virtual void DestroyNow() { destroyed_ = true; }
    void MarkDestroyed() { destroyed_ = true; }

  private:
    int instanceId_;
    bool destroyed_ = false;
    std::string name_;
};

template <class T>
bool Ref<T>::IsNull() const {
    return !p_ || static_cast<const Object*>(p_.get())->IsDestroyed();
}

// Null test that accepts raw pointers too.
inline bool IsNull(const Object* o) {
    return !o || o->IsDestroyed();
}
template <class T>
bool IsNull(const Ref<T>& r) {
    return r.IsNull();
}

// Text form for log lines: the object's "name (Type)", or "null".
template <class T>
std::string ToDisplayString(const Ref<T>& r) {
    return r ? r->ToString() : std::string("null");
}

// Short demangled class name of a type id ("engine::Transform" -> "Transform").
std::string ShortTypeName(const std::type_info& t);

}  // namespace engine
