// BulletMemory: where Bullet's heap memory comes from, so that steady play allocates nothing.
//
// Bullet frees and allocates small blocks every step in which volumes join or leave the
// broadphase, or its tree moves a still volume between its two halves: tree nodes, broadphase
// proxies, pair arrays. Handed to the heap, each of those is a malloc. Here every block Bullet
// frees waits on a free list of its size class until Bullet asks for that size again; the lists
// are refilled from the program's operator new in slabs that double with the class's use, so
// the heap is reached only when Bullet holds more than it ever held before.
//
// PhysicsWorld installs it (before Bullet allocates anything) and holds it while it lives; when
// the last world is gone and Bullet holds no block any more, the slabs go back to the heap.
// Blocks larger than the biggest class (1 MiB) go to the heap one by one.
#pragma once

#include <cstddef>

namespace contrail::BulletMemory {

/// Routes Bullet's allocations here (once per process) and counts one more user.
void acquire();
/// One user fewer; with none left and no block out, the slabs are freed.
void release();

/// Bytes of Bullet's blocks that are out (asked for and not yet freed).
std::size_t bytesInUse();
/// Bytes taken from the heap: slabs (their blocks in use or idle) and blocks bigger than a class.
std::size_t bytesHeld();

}  // namespace contrail::BulletMemory
