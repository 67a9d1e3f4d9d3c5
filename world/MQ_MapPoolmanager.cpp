/*
 * Routes chunks between the generator and one queue per theme. Init must run before chunks are
 * taken, since it creates the queues from the templates. Taking and returning both go through
 * poolOf, which turns a theme into a queue or null, so a theme without a pool is handled in one
 * way.
 */
#include "world/MQ_MapPoolmanager.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace contrail {

MQ_MapPoolmanager* MQ_MapPoolmanager::Instance() {
  if (!m_instance) m_instance = Engine::current().findObjectOfType<MQ_MapPoolmanager>();
  return m_instance.get();
}

void MQ_MapPoolmanager::Init() {
  pool.clear();
  pool.reserve(maps.size());
  // A missing template still gets a queue, because skipping it would shift the later themes onto
  // the wrong index.
  for (const Ref<MQ_MapDecentralized>& m : maps) pool.push_back(m ? MQ_Queue(*m) : MQ_Queue());
  Log::info(std::to_string(pool.size()));
}

MQ_Queue* MQ_MapPoolmanager::poolOf(MQ_MapDecentralized::Theme theme) {
  int i = static_cast<int>(theme);
  if (i < 0 || i >= static_cast<int>(pool.size())) return nullptr;
  // The pointer leads into the vector, so it must not be kept across another Init.
  return &pool[static_cast<size_t>(i)];
}

MQ_MapDecentralized* MQ_MapPoolmanager::GetMapFromPool(MQ_MapDecentralized::Theme theme) {
  Log::info(MQ_MapDecentralized::ThemeName(theme) + " - " + std::to_string(static_cast<int>(theme)));
  MQ_Queue* q = poolOf(theme);
  if (!q) {
    Log::error("MQ_MapPoolmanager: no chunk pool for theme " + std::to_string(static_cast<int>(theme)) + " (" +
               std::to_string(pool.size()) + " pools); add a template to maps or pick a smaller theme.");
    return nullptr;
  }
  return q->GetFromPool();
}

void MQ_MapPoolmanager::PutMapInPool(MQ_MapDecentralized& o) {
  // The chunk's own theme picks the queue, not the one it was taken from. A template's
  // currentMapTheme must therefore equal its index in maps, or its copies gather in another
  // theme's pool.
  MQ_Queue* q = poolOf(o.currentMapTheme);
  if (!q) {
    // It cannot be reused, but it has fallen behind: take it out of the world all the same.
    Log::error("MQ_MapPoolmanager: \"" + o.sceneObject().name + "\" has theme " +
               std::to_string(static_cast<int>(o.currentMapTheme)) + ", which has no chunk pool; it is only switched off.");
    o.Deactivate();
    return;
  }
  q->PutInPool(o);
}

int MQ_MapPoolmanager::idleCount(MQ_MapDecentralized::Theme theme) const {
  int i = static_cast<int>(theme);
  if (i < 0 || i >= static_cast<int>(pool.size())) return 0;
  return pool[static_cast<size_t>(i)].idleCount();
}

}  // namespace contrail
