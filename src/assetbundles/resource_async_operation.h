#pragma once
// Base of every waitable load object, and the first-in first-out pool each concrete loader class keeps.
#include <cstddef>
#include <deque>
#include <memory>

class ResourceAsyncOperation : public std::enable_shared_from_this<ResourceAsyncOperation> {
  public:
    virtual ~ResourceAsyncOperation() = default;

    // Enumerator shape: a frame task waiting on the object resumes once it is done.
    bool MoveNext() { return !IsDone(); }
    std::nullptr_t Current() const { return nullptr; }
    void Reset() {}

    virtual void Update() = 0;
    virtual bool IsDone() = 0;
    virtual float Progress() = 0;
    virtual void Dispose() {}

    bool isDone() { return IsDone(); }
    float progress() { return Progress(); }
};

namespace mrv {

// Pool of spent objects and a creation counter, one per concrete class T (which has a `Sequence` field
// and a bool `pooled_`). A second recycle of an object already in the pool is ignored, so one object is
// never handed out twice.
template <class T>
class OperationPool {
  public:
    static std::shared_ptr<T> Get() {
        if (!pool.empty()) {
            std::shared_ptr<T> obj = std::move(pool.front());
            pool.pop_front();
            obj->pooled_ = false;
            return obj;
        }
        ++sequence;
        std::shared_ptr<T> obj(new T());
        obj->Sequence = sequence;
        return obj;
    }
    static void Recycle(const std::shared_ptr<T>& obj) {
        if (!obj || obj->pooled_) return;
        obj->pooled_ = true;
        pool.push_back(obj);
    }
    static std::size_t PoolCount() { return pool.size(); }
    static int SequenceCount() { return sequence; }

  private:
    static inline std::deque<std::shared_ptr<T>> pool;
    static inline int sequence = 0;
};

}  // namespace mrv
