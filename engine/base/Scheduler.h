#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Scheduler;

// Member function of a Ref subclass called with the elapsed time.
using SEL_SCHEDULE = void (Ref::*)(float);
#define ENGINE_SCHEDULE_SELECTOR(_SELECTOR) static_cast<engine::SEL_SCHEDULE>(&_SELECTOR)

// A repeat count that keeps a timer running until it is unscheduled.
constexpr unsigned int kRepeatForever = 0xFFFFFFFEu;

// Priority of the action manager: it steps before every other callback.
constexpr int kPriorityActionManager = INT_MIN;

class Timer : public Ref {
public:
    ~Timer() override = default;
    virtual void trigger() = 0;
    virtual void cancel() = 0;

    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    // One frame step: the first step only starts the clock; afterwards the
    // timer fires at most once per step.
    void update(float dt);

    float getInterval() const { return interval_; }
    void setInterval(float interval) { interval_ = interval; }
    float getElapsed() const { return elapsed_; }
    unsigned int getTimesExecuted() const { return timesExecuted_; }

protected:
    Timer() = default;

    Scheduler* scheduler_ = nullptr;
    float elapsed_ = -1.0f;
    bool runForever_ = false;
    bool useDelay_ = false;
    unsigned int timesExecuted_ = 0;
    unsigned int repeat_ = 0;
    float delay_ = 0.0f;
    float interval_ = 0.0f;
};

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                          unsigned int repeat, float delay);

    SEL_SCHEDULE getSelector() const { return selector_; }
    Ref* getTarget() const { return target_; }

    void trigger() override;
    void cancel() override;

private:
    Ref* target_ = nullptr;
    SEL_SCHEDULE selector_ = nullptr;
};

// Runs the per-frame callbacks (by priority, then registration order), the
// selector timers (by target registration order) and the functions posted
// for the main thread, in that order, once per drawn frame.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    void update(float dt);

    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Calls target->update(dt) once per frame.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(std::function<void(float)> callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);
    bool hasPerFrameEntry(void* target) const;

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread safe: queues a copy of the function for the end of the next
    // frame step.
    void performFunctionInEngineThread(std::function<void()> function);
    // The same, with `keepAlive` retained now and released once the function
    // has run or been dropped: a closure that needs only that object then
    // captures its plain pointer and is small enough to need no heap. The
    // retain is not atomic: post this way from the engine thread only.
    void performFunctionInEngineThread(Ref* keepAlive, std::function<void()> function);
    // Drops the posted functions not yet run, freeing what they hold (a
    // director's teardown: they would never run).
    void discardPostedFunctions();

    struct UpdateEntry;
    struct UpdateTableEntry;
    struct TimerTableEntry;

private:
    void setTargetPaused(void* target, bool paused);
    void removeTimerRecord(TimerTableEntry* record);
    void removeUpdateEntry(UpdateEntry* entry);
    UpdateEntry* newUpdateEntry();
    UpdateTableEntry* newUpdateTableEntry();
    void appendIn(UpdateEntry** list, std::function<void(float)> callback, void* target, bool paused);
    void priorityIn(UpdateEntry** list, std::function<void(float)> callback, void* target, int priority,
                    bool paused);

    float timeScale_ = 1.0f;
    UpdateEntry* updatesNegList_ = nullptr;
    UpdateEntry* updates0List_ = nullptr;
    UpdateEntry* updatesPosList_ = nullptr;
    UpdateTableEntry* hashForUpdates_ = nullptr;
    // The entries of targets that left, kept for the next: nodes with a
    // per-frame update (a drop's glow) come and go all through a fight.
    static constexpr size_t kSpareEntries = 128;
    std::vector<UpdateEntry*> spareEntries_;
    std::vector<UpdateTableEntry*> spareTableEntries_;
    TimerTableEntry* hashForTimers_ = nullptr;
    TimerTableEntry* currentTarget_ = nullptr;
    bool currentTargetSalvaged_ = false;
    bool updateHashLocked_ = false;
    struct Posted {
        RefPtr<Ref> keepAlive;  // outlives the function's captures
        std::function<void()> function;
    };
    std::vector<Posted> functionsToPerform_;
    // The posted functions being run (engine thread only).
    std::vector<Posted> performing_;
    bool performingPosted_ = false;
    std::mutex performMutex_;
};

}  // namespace engine
