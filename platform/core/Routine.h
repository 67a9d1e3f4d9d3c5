// Routines: C++20 coroutines owned by a behaviour, resumed by the engine between hooks.
//
//   Routine Blink() {
//     while (true) {
//       label.enabled = !label.enabled;
//       co_await WaitSeconds{0.5f};
//     }
//   }
//   startRoutine(Blink());
//
// Starting a routine runs it up to its first wait inside the starting call. The waits:
//   WaitFrame{}            resumes in step 6 of the next frame
//   WaitEndOfFrame{}       resumes in step 9 (after rendering) of this frame; a wait begun during
//                          step 9 resumes at the next frame's end
//   WaitSeconds{s}         s seconds of engine time, counted from the frame it starts in
//   WaitRealSeconds{s}     s seconds of real time
//   WaitPhysicsStep{}      after the next physics step's onPhysicsStep pass
//   co_await handle        until the routine behind a RoutineHandle has ended
//   co_await OtherRoutine() starts it as a child under the same owner and waits for its end
//
// Stopping. A routine stops when it is stopped by its handle (stopRoutine), when its owner's
// object is deactivated, when its behaviour is destroyed (with its object, or by a scene load)
// and when its parent stops. Disabling the behaviour stops nothing. Stopping is whole and silent:
//  - Stopping a parent stops the child it awaits, that child's own child, and so on down: the
//    whole chain is marked stopped before any frame goes, so nothing of it runs again (no code
//    after an await, no resumed parent, no second child started).
//  - A stop resumes nobody inside the stopping call. A routine that awaited the handle of a
//    stopped routine (of another owner, or one left running by the stop) goes on in the next
//    frame's step 6, as it would for any handle whose routine has ended; no other wait changes.
//  - A routine that stops itself (or deactivates its own object) runs on to its next await, where
//    it ends; an await there never starts a child or lets the routine go on.
//  - A stopped or finished routine leaves every queue and waiter list at once; its slot's
//    generation moves on, so an old RoutineHandle never reaches a later routine.
// A handle reaches only routines of its own owner: stopRoutine with another behaviour's handle
// does nothing, and a copied behaviour's handles read as empty (running routines are not copied).
// A child routine obeys the rules of a started one: it is refused, with a warning, on an owner
// whose object is inactive. Coroutine frames come from a size-class free list, so starting and
// ending routines in steady play does not touch the heap.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/core/Ref.h"

namespace contrail {

class SceneBehaviour;
class Scheduler;

/// Identifies a started routine; reads as not alive once it has ended or been stopped.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  RoutineHandle() = default;
  RoutineHandle(std::uint32_t i, std::uint32_t g) : index(i), generation(g) {}
  // A handle copied with its behaviour (a pool copy, a chunk copy) reads as empty: the copy does
  // not own the source's routines.
  RoutineHandle(const RoutineHandle& o)
      : index(o.index), generation(detail::RefCopyRecorder::active ? 0 : o.generation) {}
  RoutineHandle& operator=(const RoutineHandle&) = default;

  bool alive() const;
  explicit operator bool() const { return alive(); }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;

  // Awaiting a handle waits for that routine's end.
  bool await_ready() const { return false; }
  bool await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

namespace detail {
void* allocateRoutineFrame(std::size_t size);
void releaseRoutineFrame(void* p, std::size_t size);
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }  // game logic has no exceptions
    static void* operator new(std::size_t n) { return detail::allocateRoutineFrame(n); }
    static void operator delete(void* p, std::size_t n) { detail::releaseRoutineFrame(p, n); }
  };

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // co_await Routine(): start under the awaiting routine's owner and wait for its end.
  struct Awaiter {
    std::coroutine_handle<promise_type> h;
    RoutineHandle started;
    bool await_ready() const { return false; }
    bool await_suspend(std::coroutine_handle<>);
    void await_resume() const {}
  };
  Awaiter operator co_await() && { return Awaiter{release(), {}}; }

  std::coroutine_handle<promise_type> release() {
    auto h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

struct WaitFrame {
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

struct WaitEndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

/// Seconds of engine time (scaled by the engine's time scale, which the game never changes).
struct WaitSeconds {
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

struct WaitRealSeconds {
  float seconds;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

struct WaitPhysicsStep {
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const {}
};

/// Runs the routines of every behaviour; one per Engine.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  static Scheduler* current() { return current_; }

  /// Starts `r` for `owner` and runs it to its first wait. Returns a dead handle if the
  /// owner's object is inactive (a warning is logged) or the routine finished at once.
  RoutineHandle start(SceneBehaviour& owner, Routine r);
  /// Stops the routine behind `h` with its children, if it is alive and belongs to `owner`.
  void stop(const SceneBehaviour& owner, RoutineHandle h);
  /// Stops every routine of `owner`, children included.
  void stopAll(SceneBehaviour& owner);
  bool alive(RoutineHandle h) const;
  int liveCount() const { return live_; }
  int ownedBy(const SceneBehaviour& owner) const;

  // Frame steps, called by the engine.
  void resumePhysicsWaiters();
  void resumeFrameWaiters(std::int64_t frame, double time, double realTime);
  void resumeEndOfFrameWaiters();

  // Called by the awaitables while a routine is running.
  void waitFrame();
  void waitEndOfFrame();
  void waitSeconds(double seconds, bool real);
  void waitPhysics();
  /// Suspends the running routine until `target` ends; false when it may go straight on.
  bool waitRoutine(RoutineHandle target);
  /// True while the running routine has been stopped and must end at its next await.
  bool runningStopped() const;

  /// The owner of the running routine, or null when none runs (or it has been stopped).
  SceneBehaviour* runningOwner() const;

 private:
  friend struct Routine::Awaiter;
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct State {
    std::coroutine_handle<Routine::promise_type> h;
    SceneBehaviour* owner = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t ownerPrev = kNone, ownerNext = kNone;  // the owner's routines
    std::uint32_t firstWaiter = kNone;                   // routines awaiting this one
    std::uint32_t nextWaiter = kNone;                    // next in the awaited routine's list
    std::uint32_t awaiting = kNone;                      // the routine this one awaits
    bool awaitsChild = false;                            // ... and it is this one's child
    bool running = false;
    bool stopRequested = false;
    bool used = false;
  };
  struct Waiting {
    std::uint32_t index, generation;
    std::int64_t frame;  // frame in which the wait began
    double until;
  };

  /// Starts `h` on `owner` and runs it to its first suspension; refuses it (destroys it, warns,
  /// returns an empty handle) when the owner's object is inactive.
  RoutineHandle launch(SceneBehaviour& owner, std::coroutine_handle<Routine::promise_type> h);
  void resume(std::uint32_t index);
  void finished(std::uint32_t index);
  void release(std::uint32_t index);
  /// Empties the waiter list of `index`: each waiter not stopped itself goes into `into`.
  void takeWaiters(std::uint32_t index, std::vector<Waiting>& into);
  void stopSet(std::size_t base);
  void collectStop(std::uint32_t index);
  void linkWaiter(std::uint32_t waiter, std::uint32_t target, bool child);
  void unlinkWaiter(std::uint32_t waiter);
  void unlinkFromOwner(std::uint32_t index);
  bool valid(const Waiting& w) const;
  Waiting entry() const;
  Waiting entryFor(std::uint32_t index) const;

  static Scheduler* current_;
  std::vector<State> states_;
  std::vector<std::uint32_t> free_;
  std::vector<Waiting> frame_, frameScratch_, timed_, timedScratch_, real_, realScratch_;
  std::vector<Waiting> endOfFrame_, endScratch_, physics_, physicsScratch_;
  // Work lists of stops and of routines to resume after an end; calls nest, each one using
  // the part of the list above where it found it.
  std::vector<std::uint32_t> stopWork_;
  std::vector<Waiting> resumeWork_;
  std::uint32_t running_ = kNone;
  int live_ = 0;
  std::int64_t frameNumber_ = 0;
  double time_ = 0, realTime_ = 0;
  friend class Engine;
};

}  // namespace contrail
