/*
 * Turns calls made by the action system into something a test can compare. Both probes append to a
 * Log owned by the test, so entries of several probes stand in the order of the calls. The log
 * must outlive the probes, which hold a bare pointer to it. Start and stop entries are written
 * before the base class runs.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace actions_test {

using Log = std::vector<std::string>;

// Four significant digits keep progress comparable as text: 1/3 on a probe called a gives
// a:update(0.3333). Text past 95 characters is cut off.
inline std::string fmt(const char* name, const char* what, float t) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "%s:%s(%.4g)", name, what, static_cast<double>(t));
    return buf;
}

// Interval action that logs its start, updates and stop.
class ProbeInterval : public engine::ActionInterval {
public:
    static ProbeInterval* create(float d, Log* log, std::string name) {
        auto* p = new ProbeInterval(log, std::move(name));
        p->initWithDuration(d);
        p->autorelease();
        return p;
    }
    // Suffixes pile up, so the clone of p's reverse logs as p'#, into the same log as p.
    ProbeInterval* clone() const override { return create(duration_, log_, name_ + "#"); }
    ProbeInterval* reverse() const override { return create(duration_, log_, name_ + "'"); }
    void startWithTarget(engine::Node* target) override {
        log_->push_back(name_ + ":start");
        ActionInterval::startWithTarget(target);
    }
    void stop() override {
        log_->push_back(name_ + ":stop");
        ActionInterval::stop();
    }
    void update(float t) override {
        log_->push_back(fmt(name_.c_str(), "update", t));
        lastT = t;
    }
    // Stays -1 until the first update, so a probe that never ran differs from one updated with 0.
    float lastT = -1.0f;

private:
    ProbeInterval(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    Log* log_;
    std::string name_;
};

// Instant action that logs the same way.
class ProbeInstant : public engine::ActionInstant {
public:
    static ProbeInstant* create(Log* log, std::string name) {
        auto* p = new ProbeInstant(log, std::move(name));
        p->autorelease();
        return p;
    }
    ProbeInstant* clone() const override { return create(log_, name_ + "#"); }
    ProbeInstant* reverse() const override { return create(log_, name_ + "'"); }
    void startWithTarget(engine::Node* target) override {
        log_->push_back(name_ + ":start");
        ActionInstant::startWithTarget(target);
    }
    void stop() override {
        log_->push_back(name_ + ":stop");
        ActionInstant::stop();
    }
    void update(float t) override { log_->push_back(fmt(name_.c_str(), "update", t)); }

private:
    ProbeInstant(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    Log* log_;
    std::string name_;
};

// Node whose destruction is observable.
class CountedNode : public engine::Node {
public:
    explicit CountedNode(bool* destroyed) : destroyed_(destroyed) {}
    ~CountedNode() override {
        // A null flag is allowed and leaves the destruction unrecorded.
        if (destroyed_) *destroyed_ = true;
    }

private:
    bool* destroyed_;
};

}  // namespace actions_test
