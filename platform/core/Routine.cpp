#include "platform/core/Routine.h"

#include <array>
#include <new>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/SceneBehaviour.h"
#include "platform/core/SceneObject.h"

namespace contrail {

// ---- frame pool ----------------------------------------------------------------------------
// Size classes of 64 bytes up to 4 KiB, each a free list threaded through the freed blocks.
// Blocks are never given back, so once the game has run each kind of routine, starting and
// ending routines costs no heap traffic.
namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
struct FreeBlock {
  FreeBlock* next;
};
std::array<FreeBlock*, kClasses>& freeLists() {
  static std::array<FreeBlock*, kClasses> lists{};
  return lists;
}
}  // namespace

void* detail::allocateRoutineFrame(std::size_t size) {
  std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls >= kClasses) return ::operator new(size);
  FreeBlock*& head = freeLists()[cls];
  if (head) {
    FreeBlock* b = head;
    head = b->next;
    return b;
  }
  return ::operator new(cls * kClassBytes);
}

void detail::releaseRoutineFrame(void* p, std::size_t size) {
  std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
  if (cls >= kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = freeLists()[cls];
  freeLists()[cls] = b;
}

// ---- Routine -------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();  // made but never started
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<>) {
  Scheduler* s = Scheduler::current();
  if (!s || s->running_ == Scheduler::kNone) {
    h.destroy();
    return false;
  }
  if (s->runningStopped()) {
    // The parent was stopped while it ran: no child starts, and the parent ends here.
    h.destroy();
    return true;
  }
  std::uint32_t parent = s->running_;
  started = s->launch(*s->runningOwner(), h);
  if (s->states_[parent].stopRequested) return true;  // the child stopped its parent
  if (!s->alive(started)) return false;               // refused, or ended at once: go straight on
  s->linkWaiter(parent, started.index, true);
  return true;
}

// ---- awaitables ----------------------------------------------------------------------------

bool RoutineHandle::alive() const {
  Scheduler* s = Scheduler::current();
  return s && s->alive(*this);
}
bool RoutineHandle::await_suspend(std::coroutine_handle<>) const { return Scheduler::current()->waitRoutine(*this); }
void WaitFrame::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitFrame(); }
void WaitEndOfFrame::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitEndOfFrame(); }
void WaitSeconds::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitSeconds(seconds, false); }
void WaitRealSeconds::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitSeconds(seconds, true); }
void WaitPhysicsStep::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitPhysics(); }

// ---- Scheduler -----------------------------------------------------------------------------

Scheduler* Scheduler::current_ = nullptr;

Scheduler::Scheduler() { current_ = this; }

Scheduler::~Scheduler() {
  for (std::uint32_t i = 0; i < states_.size(); ++i)
    if (states_[i].used && states_[i].h) states_[i].h.destroy();
  if (current_ == this) current_ = nullptr;
}

bool Scheduler::alive(RoutineHandle h) const {
  return h.index < states_.size() && states_[h.index].used && states_[h.index].generation == h.generation &&
         !states_[h.index].stopRequested;
}

bool Scheduler::runningStopped() const { return running_ != kNone && states_[running_].stopRequested; }

SceneBehaviour* Scheduler::runningOwner() const { return running_ == kNone ? nullptr : states_[running_].owner; }

int Scheduler::ownedBy(const SceneBehaviour& owner) const {
  int n = 0;
  for (std::uint32_t i = owner.routineHead_; i != kNone; i = states_[i].ownerNext)
    if (!states_[i].stopRequested) ++n;
  return n;
}

RoutineHandle Scheduler::start(SceneBehaviour& owner, Routine r) {
  auto h = r.release();
  if (!h) return {};
  return launch(owner, h);
}

RoutineHandle Scheduler::launch(SceneBehaviour& owner, std::coroutine_handle<Routine::promise_type> h) {
  if (!owner.sceneObject().activeInHierarchy()) {
    Log::warning("Routine not started: the object \"" + owner.sceneObject().name +
                 "\" is inactive. Activate it before starting routines on it.");
    h.destroy();
    return {};
  }
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(states_.size());
    states_.push_back({});
  }
  State& s = states_[index];  // a fresh slot, or one release() has cleared
  const std::uint32_t generation = s.generation;
  s.h = h;
  s.owner = &owner;
  s.used = true;
  s.ownerNext = owner.routineHead_;
  if (owner.routineHead_ != kNone) states_[owner.routineHead_].ownerPrev = index;
  owner.routineHead_ = index;
  ++live_;
  RoutineHandle handle{index, generation};
  resume(index);
  return handle;
}

void Scheduler::resume(std::uint32_t index) {
  std::uint32_t outer = running_;
  running_ = index;
  states_[index].running = true;
  states_[index].h.resume();
  // states_ may have grown while the routine ran: index again.
  State& s = states_[index];
  s.running = false;
  running_ = outer;
  if (s.stopRequested)
    release(index);  // stopped while it ran; everything else was undone by the stop
  else if (s.h.done())
    finished(index);
}

void Scheduler::unlinkFromOwner(std::uint32_t index) {
  State& s = states_[index];
  if (!s.owner) return;
  SceneBehaviour& o = *s.owner;
  if (s.ownerPrev != kNone)
    states_[s.ownerPrev].ownerNext = s.ownerNext;
  else
    o.routineHead_ = s.ownerNext;
  if (s.ownerNext != kNone) states_[s.ownerNext].ownerPrev = s.ownerPrev;
  s.owner = nullptr;
  s.ownerPrev = s.ownerNext = kNone;
}

void Scheduler::linkWaiter(std::uint32_t waiter, std::uint32_t target, bool child) {
  State& w = states_[waiter];
  w.awaiting = target;
  w.awaitsChild = child;
  w.nextWaiter = states_[target].firstWaiter;
  states_[target].firstWaiter = waiter;
}

void Scheduler::unlinkWaiter(std::uint32_t waiter) {
  State& w = states_[waiter];
  if (w.awaiting == kNone) return;
  std::uint32_t* link = &states_[w.awaiting].firstWaiter;
  while (*link != kNone && *link != waiter) link = &states_[*link].nextWaiter;
  if (*link == waiter) *link = w.nextWaiter;
  w.awaiting = kNone;
  w.awaitsChild = false;
  w.nextWaiter = kNone;
}

void Scheduler::release(std::uint32_t index) {
  State& s = states_[index];
  auto h = s.h;
  std::uint32_t generation = s.generation + 1;
  s = State{};
  s.generation = generation == 0 ? 1 : generation;
  free_.push_back(index);
  --live_;
  h.destroy();
}

void Scheduler::takeWaiters(std::uint32_t index, std::vector<Waiting>& into) {
  for (std::uint32_t w = states_[index].firstWaiter; w != kNone;) {
    std::uint32_t next = states_[w].nextWaiter;
    states_[w].awaiting = kNone;
    states_[w].awaitsChild = false;
    states_[w].nextWaiter = kNone;
    if (!states_[w].stopRequested) into.push_back(entryFor(w));
    w = next;
  }
  states_[index].firstWaiter = kNone;
}

void Scheduler::finished(std::uint32_t index) {
  // A routine that ran to its end: the routines that awaited it go on now, in this call.
  unlinkFromOwner(index);
  const std::size_t base = resumeWork_.size();
  takeWaiters(index, resumeWork_);
  release(index);
  // A waiter resumed here may stop or end the ones after it: each is checked as it comes.
  for (std::size_t i = base; i < resumeWork_.size(); ++i) {
    Waiting w = resumeWork_[i];
    if (valid(w)) resume(w.index);
  }
  resumeWork_.resize(base);
}

void Scheduler::collectStop(std::uint32_t index) {
  // The routine and, down the chain, the child each one awaits.
  while (index != kNone && states_[index].used && !states_[index].stopRequested) {
    states_[index].stopRequested = true;
    stopWork_.push_back(index);
    index = states_[index].awaitsChild ? states_[index].awaiting : kNone;
  }
}

void Scheduler::stopSet(std::size_t base) {
  // 1. Everything in the set is marked stopped (collectStop) before anything else happens, so
  //    that nothing below can resume a member. 2. Each member leaves its owner, the waiter list
  //    it is on, and hands its own waiters outside the set to the next frame. 3. Frames go.
  const std::size_t end = stopWork_.size();
  for (std::size_t i = base; i < end; ++i) {
    std::uint32_t index = stopWork_[i];
    unlinkFromOwner(index);
    unlinkWaiter(index);
    takeWaiters(index, frame_);
  }
  for (std::size_t i = base; i < end; ++i) {
    std::uint32_t index = stopWork_[i];
    if (!states_[index].running) release(index);  // a running one goes when it next suspends
  }
  stopWork_.resize(base);
}

void Scheduler::stop(const SceneBehaviour& owner, RoutineHandle h) {
  if (!alive(h) || states_[h.index].owner != &owner) return;
  const std::size_t base = stopWork_.size();
  collectStop(h.index);
  stopSet(base);
}

void Scheduler::stopAll(SceneBehaviour& owner) {
  const std::size_t base = stopWork_.size();
  for (std::uint32_t i = owner.routineHead_; i != kNone; i = states_[i].ownerNext) collectStop(i);
  stopSet(base);
}

Scheduler::Waiting Scheduler::entryFor(std::uint32_t index) const {
  return {index, states_[index].generation, frameNumber_, 0};
}

Scheduler::Waiting Scheduler::entry() const { return entryFor(running_); }

bool Scheduler::valid(const Waiting& w) const {
  return w.index < states_.size() && states_[w.index].used && states_[w.index].generation == w.generation &&
         !states_[w.index].stopRequested;
}

void Scheduler::waitFrame() { frame_.push_back(entry()); }
void Scheduler::waitEndOfFrame() { endOfFrame_.push_back(entry()); }
void Scheduler::waitPhysics() { physics_.push_back(entry()); }

void Scheduler::waitSeconds(double seconds, bool real) {
  Waiting w = entry();
  w.until = (real ? realTime_ : time_) + seconds;
  (real ? real_ : timed_).push_back(w);
}

bool Scheduler::waitRoutine(RoutineHandle target) {
  if (runningStopped()) return true;  // ends here
  if (!alive(target)) return false;   // already over: go straight on
  if (target.index == running_) {     // awaiting itself would never end
    Log::warning("A routine awaited its own handle; it goes on at once.");
    return false;
  }
  linkWaiter(running_, target.index, false);
  return true;
}

void Scheduler::resumePhysicsWaiters() {
  physicsScratch_.swap(physics_);
  for (const Waiting& w : physicsScratch_)
    if (valid(w)) resume(w.index);
  physicsScratch_.clear();
}

void Scheduler::resumeFrameWaiters(std::int64_t frame, double time, double realTime) {
  // A wait always spans at least one frame boundary; waits begun while this runs go to the
  // fresh queues and are looked at next frame.
  constexpr double kSlack = 1e-5;  // seconds: absorbs float steps such as 150 x 0.02
  frameScratch_.swap(frame_);
  for (const Waiting& w : frameScratch_) {
    if (!valid(w)) continue;
    if (w.frame < frame)
      resume(w.index);
    else
      frame_.push_back(w);
  }
  frameScratch_.clear();

  auto runTimed = [&](std::vector<Waiting>& queue, std::vector<Waiting>& scratch, double now) {
    scratch.swap(queue);
    for (const Waiting& w : scratch) {
      if (!valid(w)) continue;
      if (w.frame < frame && now + kSlack >= w.until)
        resume(w.index);
      else
        queue.push_back(w);
    }
    scratch.clear();
  };
  runTimed(timed_, timedScratch_, time);
  runTimed(real_, realScratch_, realTime);
}

void Scheduler::resumeEndOfFrameWaiters() {
  endScratch_.swap(endOfFrame_);
  for (const Waiting& w : endScratch_)
    if (valid(w)) resume(w.index);
  endScratch_.clear();
}

}  // namespace contrail
