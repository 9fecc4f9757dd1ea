#pragma once
#include <cmath>

// The elapsed time a podcast's seek bar shows for a channel at t seconds:
// t + 0.5 rounded to the nearest whole number, ties to even, so that a
// podcast at its very start reads 0 and one at 59.7 s reads 60. A position
// that is not a number, negative or beyond a billion seconds reads 0. Any
// thread (pure).
inline int PositionAffichee(double t) {
  if (!(t >= 0) || t > 1e9) return 0;
  // Ties to even, whatever the thread's rounding mode.
  const double x = t + 0.5;
  const double bas = std::floor(x);
  const double reste = x - bas;
  if (reste > 0.5) return int(bas) + 1;
  if (reste < 0.5) return int(bas);
  return std::fmod(bas, 2.0) == 0 ? int(bas) : int(bas) + 1;
}
