// ORV_PlayerScoreData: the place for a run's score record. It holds no data yet and nothing
// reads or writes it: the game keeps no scores between runs. getCurrent() makes the one record
// on first use.
#pragma once

#include <memory>

namespace contrail {

class ORV_PlayerScoreData {
 public:
  static ORV_PlayerScoreData& getCurrent() {
    if (!current) current = std::make_unique<ORV_PlayerScoreData>();
    return *current;
  }

 private:
  static inline std::unique_ptr<ORV_PlayerScoreData> current;
};

}  // namespace contrail
