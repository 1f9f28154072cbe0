#pragma once

#include <string>
#include <vector>

namespace engine {

class Ref;

// Holds one reference per entry and gives them all up on clear(). Pools push
// themselves on construction and must be destroyed in reverse order.
class AutoreleasePool {
public:
    AutoreleasePool();
    explicit AutoreleasePool(std::string name);
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return managedObjects_.size(); }
    const std::string& getName() const { return name_; }

private:
    std::vector<Ref*> managedObjects_;
    // The list of the last pass, emptied: the next pass takes its room
    // instead of the heap's (a clear ends every frame).
    std::vector<Ref*> spare_;
    std::string name_;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();

    AutoreleasePool* getCurrentPool() const { return poolStack_.back(); }
    bool isObjectInPools(Ref* object) const;

private:
    friend class AutoreleasePool;
    PoolManager();
    ~PoolManager();
    void push(AutoreleasePool* pool) { poolStack_.push_back(pool); }
    void pop() { poolStack_.pop_back(); }

    std::vector<AutoreleasePool*> poolStack_;
};

}  // namespace engine
