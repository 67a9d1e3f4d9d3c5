/*
 * Component::transform() is called by its qualified name because the unqualified one would
 * recurse.
 */
#include "world/MQ_MapTurnDecentralized.h"

namespace contrail {

Transform& MQ_MapTurnDecentralized::transform() const {
  if (!m_transform) m_transform = &Component::transform();
  return *m_transform;
}

}  // namespace contrail
