// KeyCurve: a float curve through keys (time, value, in and out tangents), evaluated between
// keys i and i+1 by the cubic Hermite form with key i's out-tangent and key i+1's in-tangent.
// An infinite tangent on either side holds the left key's value (a step). Outside the keys the
// pre- and post-wrap modes apply: clamp, loop or ping-pong.
#pragma once

#include <cstddef>
#include <vector>

namespace contrail {

struct CurveKey {
  float time = 0;   // seconds
  float value = 0;
  float inTangent = 0;   // slope arriving at the key (value per second)
  float outTangent = 0;  // slope leaving the key
};

enum class WrapMode { Clamp, Loop, PingPong };

class KeyCurve {
 public:
  KeyCurve() = default;
  explicit KeyCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) { sortKeys(); }

  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  /// The value at `time` (seconds). An empty curve reads 0; one key reads its value.
  float evaluate(float time) const;

  /// Adds a key in time order and returns its index.
  int addKey(CurveKey k);
  void removeKey(int index);
  const std::vector<CurveKey>& keys() const { return keys_; }
  CurveKey& key(int i) { return keys_[static_cast<std::size_t>(i)]; }
  int length() const { return static_cast<int>(keys_.size()); }

  /// Sets both tangents of key i to ((1+w)/2)·s⁻ + ((1−w)/2)·s⁺, with s⁻ and s⁺ the slopes of
  /// the segments before and after it; an end key takes its one segment's slope.
  void smoothTangents(int index, float weight);

  /// The two-key curve (t0, v0)–(t1, v1) with zero tangents (an ease in and out).
  static KeyCurve easeInOut(float t0, float v0, float t1, float v1);
  static KeyCurve linear(float t0, float v0, float t1, float v1);

 private:
  void sortKeys();
  float wrapTime(float t) const;
  std::vector<CurveKey> keys_;
};

}  // namespace contrail
