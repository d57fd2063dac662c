/*
 * Runs coroutines in steps, resuming each when the condition it awaits is met. Awaiting stores a
 * WaitState in the coroutine's promise; ResumePhase later tests it with IsReady and Run resumes
 * the coroutine until its next wait or its end. Finish then destroys the frame, stops the children
 * and continues a waiting parent. Ended entries stay in entries_ until Compact removes them, which
 * it does only while depth_ is zero, so references held further up the call stack remain valid.
 */
#include "engine/Core/Routine.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs rounding in summed frame times: ten steps of 0.1 in double arithmetic fall just short of
// 1, yet must satisfy a wait until 1.
constexpr double kTimeEpsilon = 1e-9;
}

// ---- awaiters ---------------------------------------------------------------

void Routine::WaitAwaiter::await_suspend(Handle) noexcept {
    // The frame and phase are stamped at suspension so that IsReady can tell a wait begun in this
    // phase from an older one.
    const RoutineScheduler& s = *promise->scheduler;
    state.frame = s.time().frameCount;
    state.beganInEndPhase = s.InEndPhase();
    promise->wait = std::move(state);
}

Routine::WaitAwaiter Routine::promise_type::await_transform(wait::Seconds w) {
    WaitState st;
    st.kind = WaitState::Kind::GameTime;
    // The deadline is fixed when the wait begins: at time 2, a wait of 1.5 seconds ends at 3.5.
    st.until = scheduler->time().time + w.seconds;
    return {this, std::move(st)};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(wait::RealSeconds w) {
    WaitState st;
    st.kind = WaitState::Kind::RealTime;
    st.until = scheduler->time().unscaledTime + w.seconds;
    return {this, std::move(st)};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(wait::NextFrame) {
    WaitState st;
    st.kind = WaitState::Kind::NextFrame;
    return {this, std::move(st)};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(wait::EndOfFrame) {
    WaitState st;
    st.kind = WaitState::Kind::EndOfFrame;
    return {this, std::move(st)};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(wait::Until w) {
    WaitState st;
    st.kind = WaitState::Kind::Until;
    st.predicate = std::move(w.predicate);
    return {this, std::move(st)};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return {this, child.Release()};
}

// Starts the child at once on the parent's host. If it ends before its first wait, the parent
// continues without suspending; an empty child counts as finished.
bool Routine::ChildAwaiter::await_ready() noexcept {
    if (!child) return true;
    RoutineScheduler& s = *promise->scheduler;
    childId = s.StartEntry(s.CurrentHost(), child, promise->id);
    return !s.IsRunning(RoutineHandle{childId});
}

void Routine::ChildAwaiter::await_suspend(Handle) noexcept {
    WaitState st;
    st.kind = WaitState::Kind::Child;
    st.child = childId;
    st.frame = promise->scheduler->time().frameCount;
    promise->wait = std::move(st);
}

// ---- scheduler --------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    // Frames still suspended are destroyed directly, without resuming parents or going through
    // Finish.
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    return RoutineHandle{StartEntry(host, h, 0)};
}

uint64_t RoutineScheduler::StartEntry(Component* host, Routine::Handle handle, uint64_t parent) {
    auto entry = std::make_unique<Entry>();
    entry->id = ++lastId_;
    entry->host = host;
    entry->handle = handle;
    entry->parent = parent;
    handle.promise().scheduler = this;
    handle.promise().id = entry->id;
    const uint64_t id = entry->id;
    Entry& e = *entry;
    // Registration is complete before Run below, because the routine's first stretch may already
    // start children or stop itself.
    if (Entry* p = Find(parent)) p->children.push_back(id);
    byId_.emplace(id, &e);
    byHost_[host].push_back(id);
    entries_.push_back(std::move(entry));
    Run(e);  // up to the first wait; e may be gone afterwards
    return id;
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    if (id == 0) return nullptr;
    auto it = byId_.find(id);
    return it != byId_.end() ? it->second : nullptr;
}

Component* RoutineScheduler::CurrentHost() const {
    Entry* e = Find(current_);
    return e ? e->host : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    Entry* e = Find(handle.id);
    return e && e->handle && !e->stopped;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](auto& e) { return e->handle && !e->stopped; }));
}

void RoutineScheduler::Run(Entry& entry) {
    // Resuming a coroutine that is already running or has ended is undefined behaviour, so such
    // calls are ignored.
    if (!entry.handle || entry.stopped || entry.running) return;
    // Runs nest when a routine starts or continues another, so the outer id is restored
    // afterwards.
    const uint64_t previous = current_;
    current_ = entry.id;
    entry.running = true;
    ++depth_;
    entry.handle.resume();
    // Must be cleared before Finish, which only marks a running entry and leaves its frame in
    // place.
    entry.running = false;
    current_ = previous;
    if (entry.handle.done() || entry.stopped) Finish(entry);
    --depth_;
    Compact();
}

void RoutineScheduler::Finish(Entry& entry) {
    if (!entry.handle) return;
    if (entry.running) {  // stopped from inside itself: finish once it suspends
        entry.stopped = true;
        return;
    }
    ++depth_;  // entries_ must not shrink while this walks it
    entry.handle.destroy();
    entry.handle = {};
    entry.stopped = true;
    ++ended_;
    // Children die with their parent.
    const std::vector<uint64_t> children = std::move(entry.children);
    for (uint64_t childId : children)
        if (Entry* child = Find(childId); child && child->parent == entry.id && child->handle) Stop(RoutineHandle{childId});
    // A parent waiting for this routine goes on at once, as if the call returned.
    if (Entry* parent = Find(entry.parent)) {
        // Only a parent waiting for exactly this child continues; one that started it but now
        // waits for something else is left alone.
        if (parent->handle && !parent->stopped && parent->handle.promise().wait.kind == Routine::WaitState::Kind::Child &&
            parent->handle.promise().wait.child == entry.id) {
            parent->handle.promise().wait = {};
            Run(*parent);
        }
    }
    --depth_;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Find(handle.id);
    if (!e || !e->handle) return;
    ++depth_;
    // A routine that stops itself keeps its parent link, so Run finishes it at its next suspension
    // and the parent then continues at once.
    e->stopped = true;
    if (!e->running) {
        e->parent = 0;  // a stopped child does not resume its parent at once; it notices next frame
        Finish(*e);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::StopAll(const Component* host) {
    auto listed = byHost_.find(host);
    if (listed == byHost_.end()) return;
    // The list is taken out of the map first, so a routine started for this host while these end
    // goes on a fresh list.
    const std::vector<uint64_t> ids = std::move(listed->second);
    byHost_.erase(listed);
    ++depth_;
    for (uint64_t id : ids) {
        Entry* e = Find(id);
        if (e && e->host == host && e->handle) {
            e->stopped = true;
            e->parent = 0;
            Finish(*e);
        }
    }
    --depth_;
    Compact();
}

bool RoutineScheduler::IsReady(const Entry& entry, bool endPhase) const {
    using Kind = Routine::WaitState::Kind;
    const Routine::WaitState& w = entry.handle.promise().wait;
    const bool laterFrame = time_.frameCount > w.frame;
    // Begun during the update of frame 7, this wait ends at the close of frame 7; begun in the end
    // phase of frame 7, it ends at the close of frame 8.
    if (w.kind == Kind::EndOfFrame) return endPhase && (laterFrame || !w.beganInEndPhase);
    // Other waits resume only in the update phase of a later frame, so even a wait of zero seconds
    // lasts until the next frame.
    if (endPhase || !laterFrame) return false;
    switch (w.kind) {
        case Kind::None:
        case Kind::NextFrame: return true;
        case Kind::GameTime: return time_.time + kTimeEpsilon >= w.until;
        case Kind::RealTime: return time_.unscaledTime + kTimeEpsilon >= w.until;
        // An empty predicate counts as met, so it cannot block the routine for good.
        case Kind::Until: return !w.predicate || w.predicate();
        // Catches a child that was stopped from outside; one that ends normally resumes its parent
        // through Finish instead.
        case Kind::Child: return !IsRunning(RoutineHandle{w.child});
        case Kind::EndOfFrame: return false;
    }
    return false;
}

void RoutineScheduler::ResumePhase(bool endPhase) {
    inEndPhase_ = endPhase;
    // Holds off compaction for the whole loop, so indexes stay valid while routines end or new
    // ones are appended.
    ++depth_;
    // Routines started during this phase are resumed from the next frame on (IsReady).
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (!e.handle || e.stopped || e.running) continue;
        if (IsReady(e, endPhase)) Run(e);
    }
    --depth_;
    inEndPhase_ = false;
    Compact(true);
}

void RoutineScheduler::ResumeUpdatePhase() { ResumePhase(false); }
void RoutineScheduler::ResumeEndOfFramePhase() { ResumePhase(true); }

void RoutineScheduler::Compact(bool force) {
    if (depth_ > 0 || ended_ == 0) return;
    // Each pass walks the whole list, so unless forced it waits until half the entries have ended:
    // 4 of 10 is too few, 5 of 10 is enough.
    if (!force && ended_ * 2 < entries_.size()) return;
    std::vector<const Component*> hosts;
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) {
        if (e->handle) return false;
        byId_.erase(e->id);
        // The host may already be freed; its address serves only as a map key and is not
        // dereferenced.
        hosts.push_back(e->host);
        return true;
    });
    // Removing duplicates means each host's list is filtered once, however many of its routines
    // ended.
    std::sort(hosts.begin(), hosts.end());
    hosts.erase(std::unique(hosts.begin(), hosts.end()), hosts.end());
    for (const Component* host : hosts) {
        auto listed = byHost_.find(host);
        if (listed == byHost_.end()) continue;
        std::erase_if(listed->second, [this](uint64_t id) { return byId_.count(id) == 0; });
        if (listed->second.empty()) byHost_.erase(listed);
    }
    ended_ = 0;
}

}  // namespace engine
