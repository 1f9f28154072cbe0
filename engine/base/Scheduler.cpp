/*
 * Drives callbacks from a per-frame step. Per-frame entries sit in three linked lists split by the
 * sign of their priority, with a hash from target address to entry; interval timers hang off a
 * second hash, one record per target. A callback may unschedule itself or others while update()
 * walks these structures, so removals that would break the walk wait: per-frame entries are only
 * marked, and the running timer and its record stay alive until their turn ends. Targets are plain
 * pointers that are not retained, so each must be unscheduled before it dies.
 */
#include "engine/base/Scheduler.h"

#include <uthash.h>
#include <utlist.h>

#include "engine/base/Vector.h"

namespace engine {

// Per-frame callback of one target, kept in one of the three priority lists.
struct Scheduler::UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    std::function<void(float)> callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    // Set instead of unlinking while update() walks the lists; the entry is skipped from then on
    // and removed at the end of that step.
    bool markedForDeletion = false;
};

struct Scheduler::UpdateTableEntry {
    UpdateEntry** list = nullptr;  // head of the list the entry lives in
    UpdateEntry* entry = nullptr;
    void* target = nullptr;
    UT_hash_handle hh;
};

struct Scheduler::TimerTableEntry {
    Vector<TimerTargetSelector*>* timers = nullptr;
    void* target = nullptr;
    int timerIndex = 0;
    TimerTargetSelector* currentTimer = nullptr;
    // True once the running timer holds an extra reference, so that it is retained once at most
    // and update() knows to release it.
    bool currentTimerSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

// ---------------------------------------------------------------- Timer

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay) {
    // -1 marks a clock not yet started; the first update() turns it into 0 and counts no time, so
    // the dt of that frame is not charged to the timer.
    elapsed_ = -1.0f;
    interval_ = seconds;
    delay_ = delay;
    useDelay_ = delay_ > 0.0f;
    repeat_ = repeat;
    runForever_ = repeat_ == kRepeatForever;
}

// Only one of the two branches can fire in a step, and trigger() comes before elapsed_ changes
// because the callback is passed that value. A delay keeps its overshoot: delay 1.0 reached at
// 1.25 leaves 0.25 towards the next interval. An interval drops it: with interval 0.5 and steps of
// 0.3 the timer fires at 0.6 and starts again from 0, so it fires every second step.
void Timer::update(float dt) {
    if (elapsed_ == -1.0f) {
        elapsed_ = 0.0f;
        timesExecuted_ = 0;
        return;
    }
    elapsed_ += dt;
    if (useDelay_) {
        if (elapsed_ >= delay_) {
            trigger();
            elapsed_ -= delay_;
            timesExecuted_ += 1;
            useDelay_ = false;
        }
    } else if (elapsed_ >= interval_) {
        trigger();
        elapsed_ = 0.0f;
        if (!runForever_) timesExecuted_ += 1;
    }
    // repeat_ counts the runs after the first: repeat 0 cancels after one run, repeat 2 after the
    // third, when 3 > 2.
    if (!runForever_ && timesExecuted_ > repeat_) cancel();
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target,
                                           float seconds, unsigned int repeat, float delay) {
    scheduler_ = scheduler;
    target_ = target;
    selector_ = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger() {
    if (target_ && selector_) (target_->*selector_)(elapsed_);
}

void TimerTargetSelector::cancel() { scheduler_->unschedule(selector_, target_); }

// ---------------------------------------------------------------- Scheduler

// Both lists have room from the start: they trade places at every step.
Scheduler::Scheduler() {
    functionsToPerform_.reserve(30);
    performing_.reserve(30);
    spareEntries_.reserve(kSpareEntries);
    spareTableEntries_.reserve(kSpareEntries);
}

Scheduler::~Scheduler() {
    // Goes first because removed entries are put back in the spare lists, which the loops below
    // then free.
    unscheduleAll();
    for (UpdateEntry* e : spareEntries_) delete e;
    for (UpdateTableEntry* e : spareTableEntries_) delete e;
}

Scheduler::UpdateEntry* Scheduler::newUpdateEntry() {
    if (spareEntries_.empty()) return new UpdateEntry();
    UpdateEntry* entry = spareEntries_.back();
    spareEntries_.pop_back();
    *entry = UpdateEntry();
    return entry;
}

Scheduler::UpdateTableEntry* Scheduler::newUpdateTableEntry() {
    if (spareTableEntries_.empty()) return new UpdateTableEntry();
    UpdateTableEntry* entry = spareTableEntries_.back();
    spareTableEntries_.pop_back();
    *entry = UpdateTableEntry();
    return entry;
}

// Frees the record at once, so callers leave the one being stepped to update() itself by setting
// currentTargetSalvaged_.
void Scheduler::removeTimerRecord(TimerTableEntry* record) {
    delete record->timers;  // releases the timers it still holds
    record->timers = nullptr;
    HASH_DEL(hashForTimers_, record);
    delete record;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

// Finds or makes the target's record, then adds one timer per distinct selector. Scheduling a
// selector again only changes its interval: the elapsed time, repeat count, delay and pause state
// stay as they were, and the new arguments for them are ignored.
void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    void* key = target;
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &key, record);
    if (!record) {
        record = new TimerTableEntry();
        record->target = key;
        HASH_ADD_PTR(hashForTimers_, target, record);
        record->paused = paused;  // an existing record keeps its own flag
    }
    if (!record->timers) {
        record->timers = new Vector<TimerTargetSelector*>(10);
    } else {
        for (TimerTargetSelector* timer : *record->timers) {
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        record->timers->reserve(record->timers->size() + 1);
    }
    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    record->timers->pushBack(timer);
    timer->release();  // the array is the only owner
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!selector || !target) return;
    void* key = target;
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &key, record);
    if (!record || !record->timers) return;
    for (size_t i = 0; i < record->timers->size(); ++i) {
        TimerTargetSelector* timer = record->timers->at(i);
        if (timer->getSelector() != selector) continue;
        // The running timer must survive until its own step returns.
        if (timer == record->currentTimer && !record->currentTimerSalvaged) {
            timer->retain();
            record->currentTimerSalvaged = true;
        }
        record->timers->erase(i);
        // Keeps the walk in update() in step: if the timer at index 1 of three removes itself, the
        // index drops to 0 and the loop's ++ brings it to 1, where the third timer now sits.
        // Without this that timer would miss its turn.
        if (record->timerIndex >= static_cast<int>(i)) record->timerIndex--;
        if (record->timers->empty()) {
            if (currentTarget_ == record)
                currentTargetSalvaged_ = true;
            else
                removeTimerRecord(record);
        }
        return;
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    if (!selector || !target) return false;
    void* key = target;
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &key, record);
    if (!record || !record->timers) return false;
    for (TimerTargetSelector* timer : *record->timers)
        if (timer->getSelector() == selector) return true;
    return false;
}

void Scheduler::appendIn(UpdateEntry** list, std::function<void(float)> callback, void* target, bool paused) {
    UpdateEntry* entry = newUpdateEntry();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->paused = paused;
    DL_APPEND(*list, entry);

    UpdateTableEntry* tableEntry = newUpdateTableEntry();
    tableEntry->target = target;
    tableEntry->list = list;
    tableEntry->entry = entry;
    HASH_ADD_PTR(hashForUpdates_, target, tableEntry);
}

void Scheduler::priorityIn(UpdateEntry** list, std::function<void(float)> callback, void* target, int priority,
                           bool paused) {
    UpdateEntry* entry = newUpdateEntry();
    entry->callback = std::move(callback);
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    UpdateEntry* before = nullptr;
    // The strict comparison puts an entry after those of equal priority: into 1, 5, 5 a new 3 goes
    // before the first 5, and a new 5 goes to the end. So equal priorities run in registration
    // order.
    for (UpdateEntry* e = *list; e; e = e->next) {
        if (priority < e->priority) {
            before = e;
            break;
        }
    }
    if (before) {
        DL_PREPEND_ELEM(*list, before, entry);
    } else {
        DL_APPEND(*list, entry);
    }

    UpdateTableEntry* tableEntry = newUpdateTableEntry();
    tableEntry->target = target;
    tableEntry->list = list;
    tableEntry->entry = entry;
    HASH_ADD_PTR(hashForUpdates_, target, tableEntry);
}

// A target has one entry at most. Asking again with the same priority, or during the walk, revives
// the existing entry with the new pause flag but keeps its old callback and priority.
void Scheduler::schedulePerFrame(std::function<void(float)> callback, void* target, int priority, bool paused) {
    if (!target) return;
    UpdateTableEntry* tableEntry = nullptr;
    HASH_FIND_PTR(hashForUpdates_, &target, tableEntry);
    if (tableEntry) {
        UpdateEntry* entry = tableEntry->entry;
        // While the lists are walked a priority change cannot move the entry.
        if (entry->priority == priority || updateHashLocked_) {
            entry->paused = paused;
            entry->markedForDeletion = false;
            return;
        }
        // The lists are not locked here, so the old entry is really gone before a new one is
        // added; a mere mark would leave two hash nodes for one target.
        unscheduleUpdate(target);
    }
    if (priority == 0)
        appendIn(&updates0List_, std::move(callback), target, paused);
    else if (priority < 0)
        priorityIn(&updatesNegList_, std::move(callback), target, priority, paused);
    else
        priorityIn(&updatesPosList_, std::move(callback), target, priority, paused);
}

void Scheduler::removeUpdateEntry(UpdateEntry* entry) {
    UpdateTableEntry* tableEntry = nullptr;
    void* key = entry->target;
    HASH_FIND_PTR(hashForUpdates_, &key, tableEntry);
    if (!tableEntry) return;
    UpdateEntry* gone = tableEntry->entry;
    DL_DELETE(*tableEntry->list, gone);
    HASH_DEL(hashForUpdates_, tableEntry);
    // The callback's captures go last, with both out of the lists.
    const std::function<void(float)> callback = std::move(gone->callback);
    gone->callback = nullptr;
    if (spareEntries_.size() < kSpareEntries) spareEntries_.push_back(gone);
    else delete gone;
    if (spareTableEntries_.size() < kSpareEntries) spareTableEntries_.push_back(tableEntry);
    else delete tableEntry;
}

void Scheduler::unscheduleUpdate(void* target) {
    if (!target) return;
    UpdateTableEntry* tableEntry = nullptr;
    HASH_FIND_PTR(hashForUpdates_, &target, tableEntry);
    if (!tableEntry) return;
    // During the walk the entry to remove may be the one being run, and its std::function must not
    // be destroyed while it is executing.
    if (updateHashLocked_)
        tableEntry->entry->markedForDeletion = true;
    else
        removeUpdateEntry(tableEntry->entry);
}

// An entry marked during the current step already counts as gone, though it is still in the list
// and hash.
bool Scheduler::hasPerFrameEntry(void* target) const {
    UpdateTableEntry* tableEntry = nullptr;
    HASH_FIND_PTR(hashForUpdates_, &target, tableEntry);
    return tableEntry && !tableEntry->entry->markedForDeletion;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (!target) return;
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &target, record);
    if (record) {
        // clear() may drop the last reference to the timer now running, so it gets an extra one,
        // unless an earlier unschedule() in the same turn already did so.
        if (record->currentTimer && record->timers->contains(record->currentTimer) &&
            !record->currentTimerSalvaged) {
            record->currentTimer->retain();
            record->currentTimerSalvaged = true;
        }
        record->timers->clear();
        if (currentTarget_ == record)
            currentTargetSalvaged_ = true;
        else
            removeTimerRecord(record);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(INT_MIN); }

// Timers have no priority, so all of them go whatever the minimum is, and a target with timers
// loses its per-frame entry with them. The minimum then chooses among the remaining per-frame
// entries.
void Scheduler::unscheduleAllWithMinPriority(int minPriority) {
    for (TimerTableEntry* record = hashForTimers_; record;) {
        auto* next = static_cast<TimerTableEntry*>(record->hh.next);
        unscheduleAllForTarget(record->target);
        record = next;
    }
    UpdateEntry* entry;
    UpdateEntry* tmp;
    if (minPriority < 0) {
        DL_FOREACH_SAFE(updatesNegList_, entry, tmp) {
            if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(updates0List_, entry, tmp) { unscheduleUpdate(entry->target); }
    }
    DL_FOREACH_SAFE(updatesPosList_, entry, tmp) {
        if (entry->priority >= minPriority) unscheduleUpdate(entry->target);
    }
}

void Scheduler::pauseTarget(void* target) { setTargetPaused(target, true); }

void Scheduler::resumeTarget(void* target) { setTargetPaused(target, false); }

// Sets the flag in both tables. A paused target is not stepped, so its timers' elapsed time stands
// still and continues from there on resume; a target in neither table is ignored and the pause is
// not remembered.
void Scheduler::setTargetPaused(void* target, bool paused) {
    if (!target) return;
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &target, record);
    if (record) record->paused = paused;
    UpdateTableEntry* tableEntry = nullptr;
    HASH_FIND_PTR(hashForUpdates_, &target, tableEntry);
    if (tableEntry) tableEntry->entry->paused = paused;
}

bool Scheduler::isTargetPaused(void* target) const {
    TimerTableEntry* record = nullptr;
    HASH_FIND_PTR(hashForTimers_, &target, record);
    if (record) return record->paused;
    UpdateTableEntry* tableEntry = nullptr;
    HASH_FIND_PTR(hashForUpdates_, &target, tableEntry);
    return tableEntry && tableEntry->entry->paused;
}

void Scheduler::performFunctionInEngineThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(performMutex_);
    functionsToPerform_.push_back({nullptr, std::move(function)});
}

void Scheduler::performFunctionInEngineThread(Ref* keepAlive, std::function<void()> function) {
    RefPtr<Ref> held(keepAlive);
    std::lock_guard<std::mutex> lock(performMutex_);
    functionsToPerform_.push_back({std::move(held), std::move(function)});
}

void Scheduler::discardPostedFunctions() {
    std::vector<Posted> dropped;
    {
        std::lock_guard<std::mutex> lock(performMutex_);
        dropped.swap(functionsToPerform_);
    }
    // Destroyed outside the lock: what they hold may post again.
}

void Scheduler::update(float dt) {
    updateHashLocked_ = true;
    if (timeScale_ != 1.0f) dt *= timeScale_;

    // Per-frame callbacks: negative priorities, zero, positive.
    UpdateEntry* entry;
    UpdateEntry* tmp;
    DL_FOREACH_SAFE(updatesNegList_, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
    }
    DL_FOREACH_SAFE(updates0List_, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
    }
    DL_FOREACH_SAFE(updatesPosList_, entry, tmp) {
        if (!entry->paused && !entry->markedForDeletion) entry->callback(dt);
    }

    // Selector timers, in order of first registration of their targets.
    for (TimerTableEntry* record = hashForTimers_; record;) {
        currentTarget_ = record;
        currentTargetSalvaged_ = false;
        // Tested once per record: a callback that pauses its own target still lets that target's
        // remaining timers run in this step.
        if (!record->paused) {
            for (record->timerIndex = 0; record->timers && record->timerIndex < static_cast<int>(record->timers->size());
                 ++record->timerIndex) {
                record->currentTimer = record->timers->at(static_cast<size_t>(record->timerIndex));
                record->currentTimerSalvaged = false;
                record->currentTimer->update(dt);
                if (record->currentTimerSalvaged) record->currentTimer->release();
                record->currentTimer = nullptr;
            }
        }
        // Advances before the record can be freed, and after its callbacks have run, since they
        // may have removed the record that followed.
        record = static_cast<TimerTableEntry*>(record->hh.next);
        // The array is tested again because a callback may unschedule its last timer and then
        // schedule another on the same record, which must then stay.
        if (currentTargetSalvaged_ && currentTarget_->timers->empty()) removeTimerRecord(currentTarget_);
    }

    // Entries unscheduled during the walk go now.
    DL_FOREACH_SAFE(updatesNegList_, entry, tmp) {
        if (entry->markedForDeletion) removeUpdateEntry(entry);
    }
    DL_FOREACH_SAFE(updates0List_, entry, tmp) {
        if (entry->markedForDeletion) removeUpdateEntry(entry);
    }
    DL_FOREACH_SAFE(updatesPosList_, entry, tmp) {
        if (entry->markedForDeletion) removeUpdateEntry(entry);
    }

    updateHashLocked_ = false;
    currentTarget_ = nullptr;

    // Posted functions: taken out under the lock so that they may post again;
    // those run on the next frame.
    // The two lists trade places and keep their room, so that a frame that
    // posts allocates no list; a step run from a posted function uses a
    // list of its own.
    const bool nested = performingPosted_;
    // The outer step is still iterating performing_, so a nested one must not swap it.
    std::vector<Posted> own;
    std::vector<Posted>& functions = nested ? own : performing_;
    {
        std::lock_guard<std::mutex> lock(performMutex_);
        if (functionsToPerform_.empty()) return;
        functions.swap(functionsToPerform_);
    }
    performingPosted_ = true;
    for (Posted& posted : functions) {
        posted.function();
        // Freed right after its run, captures before keepAlive, so nothing is held through the
        // functions that follow.
        posted.function = nullptr;
        posted.keepAlive = nullptr;
    }
    functions.clear();
    // Restored, not cleared: after a nested step the outer loop is still running its list.
    performingPosted_ = nested;
}

}  // namespace engine
