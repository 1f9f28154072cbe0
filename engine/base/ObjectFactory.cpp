/*
 * Maps class names to creation callbacks and makes objects from them. Constructing a TInfo with a
 * name registers a copy of it with the factory, which is built on first use, so the order in which
 * static records are constructed does not matter; createObject() then looks the name up.
 */
#include "engine/base/ObjectFactory.h"

#include <new>

namespace engine {

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : _class(type), _fun(ins) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const std::string& type, InstanceFunc ins) : _class(type), _func(std::move(ins)) {
    ObjectFactory::getInstance()->registerType(*this);
}

ObjectFactory::TInfo::~TInfo() {
    _class.clear();
    _fun = nullptr;
}

namespace {
ObjectFactory* g_factory = nullptr;
UserDefault* g_userDefault = nullptr;
}  // namespace

ObjectFactory* ObjectFactory::getInstance() {
    if (!g_factory) g_factory = new (std::nothrow) ObjectFactory();
    return g_factory;
}

void ObjectFactory::destroyInstance() {
    delete g_factory;
    g_factory = nullptr;
}

void ObjectFactory::registerType(const TInfo& info) { types_.emplace(info._class, info); }

Ref* ObjectFactory::createObject(const std::string& name) const {
    auto it = types_.find(name);
    if (it == types_.end()) return nullptr;
    // A record made from a std::function leaves _fun null and falls through to _func; one holding
    // neither yields null.
    if (it->second._fun) return it->second._fun();
    if (it->second._func) return it->second._func();
    return nullptr;
}

void UserDefault::destroyInstance() {
    delete g_userDefault;
    g_userDefault = nullptr;
}

bool UserDefault::hasInstance() { return g_userDefault != nullptr; }

}  // namespace engine
