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
  SceneBehaviour* owner = s ? s->runningOwner() : nullptr;
  if (!owner) {
    h.destroy();
    return false;
  }
  started = s->launch(*owner, h);
  if (!s->alive(started)) return false;  // ended at once: go straight on
  s->waitRoutine(started);
  return true;
}

// ---- awaitables ----------------------------------------------------------------------------

bool RoutineHandle::alive() const {
  Scheduler* s = Scheduler::current();
  return s && s->alive(*this);
}
void RoutineHandle::await_suspend(std::coroutine_handle<>) const { Scheduler::current()->waitRoutine(*this); }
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
  if (!owner.sceneObject().activeInHierarchy()) {
    Log::warning("Routine not started: the object \"" + owner.sceneObject().name +
                 "\" is inactive. Activate it before starting routines on it.");
    h.destroy();
    return {};
  }
  return launch(owner, h);
}

RoutineHandle Scheduler::launch(SceneBehaviour& owner, std::coroutine_handle<Routine::promise_type> h) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(states_.size());
    states_.push_back({});
  }
  State& s = states_[index];
  s.h = h;
  s.owner = &owner;
  s.used = true;
  s.running = false;
  s.stopRequested = false;
  s.firstWaiter = s.nextWaiter = kNone;
  s.ownerPrev = kNone;
  s.ownerNext = owner.routineHead_;
  if (owner.routineHead_ != kNone) states_[owner.routineHead_].ownerPrev = index;
  owner.routineHead_ = index;
  ++live_;
  RoutineHandle handle{index, s.generation};
  resume(index);
  return handle;
}

void Scheduler::resume(std::uint32_t index) {
  std::uint32_t outer = running_;
  running_ = index;
  states_[index].running = true;
  states_[index].h.resume();
  // states_ may have grown while the routine ran: index again.
  states_[index].running = false;
  running_ = outer;
  if (states_[index].h.done() || states_[index].stopRequested) finish(index);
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

void Scheduler::finish(std::uint32_t index) {
  if (states_[index].running) {
    // Stopped from inside itself (or its owner went away while it ran): the frame is destroyed
    // once it next suspends, in resume().
    states_[index].stopRequested = true;
    unlinkFromOwner(index);
    return;
  }
  unlinkFromOwner(index);
  State& s = states_[index];
  auto h = s.h;
  std::uint32_t waiter = s.firstWaiter;
  std::uint32_t generation = s.generation + 1;
  s = State{};
  s.generation = generation == 0 ? 1 : generation;
  free_.push_back(index);
  --live_;
  h.destroy();
  // Routines that awaited this one go on now.
  while (waiter != kNone) {
    std::uint32_t next = states_[waiter].nextWaiter;
    states_[waiter].nextWaiter = kNone;
    if (states_[waiter].used && !states_[waiter].stopRequested) resume(waiter);
    waiter = next;
  }
}

void Scheduler::stop(RoutineHandle h) {
  if (!alive(h)) return;
  State& s = states_[h.index];
  s.stopRequested = true;
  finish(h.index);
}

void Scheduler::stopAll(SceneBehaviour& owner) {
  std::uint32_t i = owner.routineHead_;
  while (i != kNone) {
    std::uint32_t next = states_[i].ownerNext;
    states_[i].stopRequested = true;
    finish(i);
    i = next;
  }
}

Scheduler::Waiting Scheduler::entry() const {
  return {running_, states_[running_].generation, frameNumber_, 0};
}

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

void Scheduler::waitRoutine(RoutineHandle target) {
  if (!alive(target)) {  // already over: go on next frame rather than never
    waitFrame();
    return;
  }
  State& t = states_[target.index];
  states_[running_].nextWaiter = t.firstWaiter;
  t.firstWaiter = running_;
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
