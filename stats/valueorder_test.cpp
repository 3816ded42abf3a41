/*
 * Holds the radix valueOrder to the pair-sorting valueOrderPlain, index for index. It runs over
 * sizes around the 96-value switch and eight value styles, chosen to hit ties, signed zeros,
 * infinities, float-range edges and runs of distinct doubles that share one float key.
 */
#include "stats/valueorder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace tavix {

TEST(ValueOrder, RadixEqualsPairSort) {
  // 0 and 1 are the empty and trivial inputs; 95, 96 and 97 straddle the point where valueOrder
  // stops handing over to the plain sort.
  const size_t sizes[] = {0, 1, 2, 3, 63, 65, 95, 96, 97, 255, 257, 500, 1000, 4099};
  std::mt19937 rng(4242);
  std::normal_distribution<double> gauss(0, 1);
  const double inf = std::numeric_limits<double>::infinity();
  // -0.0 must tie with 0.0 and order by index, and the two denormals round to a float zero, so
  // they land in the zero run where the double comparison must separate them.
  const double special[] = {0.0,
                            -0.0,
                            inf,
                            -inf,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::max()};
  for (size_t n : sizes) {
    for (int style = 0; style < 8; ++style) {
      std::vector<double> v(n);
      for (size_t i = 0; i < n; ++i) {
        switch (style) {
          case 0:
            v[i] = gauss(rng);
            break;  // no ties
          case 1:
            v[i] = static_cast<double>(rng() % 5);
            break;  // heavy ties
          case 2:
            v[i] = special[rng() % std::size(special)];
            break;  // signs, zeros, ends
          case 3:
            v[i] = 7.25;
            break;  // one value
          case 4:
            v[i] = std::ldexp(1.0 + (rng() % 3), static_cast<int>(rng() % 9) - 4);
            break;
          case 5:
            // Distinct values that round to one float, some equal; a few far away.
            v[i] = rng() % 16 == 0 ? gauss(rng) : 1.0 + static_cast<double>(rng() % 200) * 1e-12;
            break;
          case 6:
            // Beyond the float range, and just inside it.
            v[i] = (rng() % 2 ? 1 : -1) * (rng() % 2
                                               ? 1e300 * static_cast<double>(1 + rng() % 4)
                                               : static_cast<double>(FLT_MAX) *
                                                     (1 - 1e-9 * static_cast<double>(rng() % 3)));
            break;
          default:
            v[i] = -std::round(gauss(rng) * 100) / 100;
            break;
        }
      }
      std::vector<uint32_t> got(n), want(n);
      valueOrder(v.data(), n, got.data());
      valueOrderPlain(v.data(), n, want.data());
      // ASSERT stops at the first mismatch and reports the size and style.
      ASSERT_EQ(got, want) << "n " << n << " style " << style;
    }
  }
}

}  // namespace tavix
