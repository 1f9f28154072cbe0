#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Ref;

// Creates registered classes by name (widgets register themselves through
// static TInfo records).
class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance ins);
        TInfo(const std::string& type, InstanceFunc ins);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string _class;
        Instance _fun = nullptr;
        InstanceFunc _func;
    };

    static ObjectFactory* getInstance();
    static void destroyInstance();

    // A name that is already registered keeps its first record.
    void registerType(const TInfo& info);
    // A new object (count 1, not autoreleased) or null for an unknown name.
    Ref* createObject(const std::string& name) const;
    bool isRegistered(const std::string& name) const { return types_.count(name) != 0; }

private:
    ObjectFactory() = default;
    ~ObjectFactory() = default;
    std::unordered_map<std::string, TInfo> types_;
};

// The slot the director's purge clears; no user-defaults object is ever made here.
class UserDefault {
public:
    static void destroyInstance();
    static bool hasInstance();

private:
    UserDefault() = default;
};

}  // namespace engine
