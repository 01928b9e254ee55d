#pragma once
// Comparing floats with a tolerance (callers use 0.001).
#include <cmath>

namespace hl {

class FloatExtensions {
 public:
  static bool SafeEquals(float a, float obj, float threshold) { return std::fabs(a - obj) <= threshold; }
};

}  // namespace hl
