/*
 * Holds keys sorted by time and reads the curve in three steps: wrap the time into the key range,
 * find the segment by binary search, blend its two ends. Each step relies on the sorted order, so
 * whoever changes a time through key() must keep that order.
 */
#include "platform/anim/KeyCurve.h"

#include <algorithm>
#include <cmath>

namespace contrail {

// Stable, so keys sharing a time keep their given order and a jump made of two such keys keeps its
// direction.
void KeyCurve::sortKeys() {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

// A key goes in after those with the same time: adding time 1 to keys at 0, 1, 2 returns index 2.
int KeyCurve::addKey(CurveKey k) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                             [](float t, const CurveKey& key) { return t < key.time; });
  it = keys_.insert(it, k);
  return static_cast<int>(it - keys_.begin());
}

void KeyCurve::removeKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

// Needs at least one key; evaluate() deals with the empty curve first.
float KeyCurve::wrapTime(float t) const {
  float start = keys_.front().time, end = keys_.back().time;
  float span = end - start;
  if (span <= 0) return start;
  WrapMode mode;
  if (t < start)
    mode = preWrapMode;
  else if (t > end)
    mode = postWrapMode;
  else
    return t;
  switch (mode) {
    case WrapMode::Clamp: return std::clamp(t, start, end);
    case WrapMode::Loop: {
      float u = std::fmod(t - start, span);
      if (u < 0) u += span;
      return start + u;
    }
    // The period is there and back: with keys from 0 to 2, time 3 gives u = 3 and reads 4 - 3 = 1.
    case WrapMode::PingPong: {
      float u = std::fmod(t - start, 2 * span);
      if (u < 0) u += 2 * span;
      return start + (u <= span ? u : 2 * span - u);
    }
  }
  return t;
}

float KeyCurve::evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_[0].value;
  float t = wrapTime(time);
  // Finds the first key later than t, so exactly at a key's time that key is the left end.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  if (it == keys_.end()) return keys_.back().value;
  const CurveKey& a = *(it - 1);
  const CurveKey& b = *it;
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  float u = (t - a.time) / dt;
  float u2 = u * u, u3 = u2 * u;
  float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// Weight 0 averages the two slopes and weight 1 takes only the one before: slopes 1 and 3 give 2
// and 1.
void KeyCurve::smoothTangents(int index, float weight) {
  if (index < 0 || index >= length() || length() < 2) return;
  auto slope = [&](int i, int j) {
    const CurveKey& a = keys_[static_cast<size_t>(i)];
    const CurveKey& b = keys_[static_cast<size_t>(j)];
    float dt = b.time - a.time;
    return dt != 0 ? (b.value - a.value) / dt : 0.0f;
  };
  float s;
  if (index == 0)
    s = slope(0, 1);
  else if (index == length() - 1)
    s = slope(index - 1, index);
  else
    s = (1 + weight) / 2 * slope(index - 1, index) + (1 - weight) / 2 * slope(index, index + 1);
  keys_[static_cast<size_t>(index)].inTangent = keys_[static_cast<size_t>(index)].outTangent = s;
}

KeyCurve KeyCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return KeyCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

KeyCurve KeyCurve::linear(float t0, float v0, float t1, float v1) {
  float s = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return KeyCurve({{t0, v0, s, s}, {t1, v1, s, s}});
}

}  // namespace contrail
