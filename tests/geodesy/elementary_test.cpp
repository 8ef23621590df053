/*
 * Holds SinCos and Direction to less than two units in the last place of long double results, over
 * random arguments and the awkward points of their reductions. For large, infinite and NaN angles,
 * and for directions with an infinite argument or an x that is not positive, the results must
 * instead equal the standard library's exactly. UlpsFrom makes the long double comparisons
 * independent of magnitude.
 */
#include "geodesy/elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace geodesy::elementary {
namespace {

/// How many units in the last place of `exact` the value is from it.
double UlpsFrom(double value, long double exact) {
  const double rounded = static_cast<double>(exact);
  // The unit is the gap from the rounded magnitude up to the next double, 2^-52 for an exact value
  // of 1. For an exact zero it is the smallest subnormal, so next to nothing but zero itself
  // passes.
  const double ulp = std::nextafter(std::abs(rounded), std::numeric_limits<double>::infinity()) - std::abs(rounded);
  return static_cast<double>(std::abs(static_cast<long double>(value) - exact) / ulp);
}

constexpr double kUlps = 2;

TEST(Elementary, SineAndCosineKeepToTheLongDoubleValues) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> angle(-8, 8);
  std::uniform_int_distribution<int> smaller(0, 60);
  // Whole quadrants, where one of the two is near zero and the reduction cancels, and random angles small and large.
  std::vector<double> angles = {1e-300,
                                1e-9,
                                0.785398163397448,
                                1.5707963267948966,
                                3.141592653589793,
                                4.71238898038469,
                                6.283185307179586,
                                -1.5707963267948966,
                                99'999.9};
  // Integer division leaves whole exponents from 0 down to -15: a draw of 7 gives -1 and halves
  // the angle.
  for (int sample = 0; sample < 200'000; ++sample) angles.push_back(std::ldexp(angle(random), -smaller(random) / 4));
  for (const double x : angles) {
    const auto [sine, cosine] = SinCos(x);
    // The cast picks the long double overload; std::sin of the double would be no finer than the
    // value under test.
    ASSERT_LT(UlpsFrom(sine, std::sin(static_cast<long double>(x))), kUlps) << x;
    ASSERT_LT(UlpsFrom(cosine, std::cos(static_cast<long double>(x))), kUlps) << x;
  }
}

TEST(Elementary, SineAndCosineOfTheEdgesAreTheLibrarys) {
  // -0.0 == 0.0 holds, so only the sign bit shows that the zero kept its sign.
  EXPECT_TRUE(std::signbit(SinCos(-0.0).sine));
  EXPECT_EQ(SinCos(0).cosine, 1);
  for (const double x : {1e6, -3e15, std::numeric_limits<double>::infinity(), std::nan("")}) {
    const auto [sine, cosine] = SinCos(x);
    EXPECT_TRUE(sine == std::sin(x) || std::isnan(sine) && std::isnan(std::sin(x))) << x;
    EXPECT_TRUE(cosine == std::cos(x) || std::isnan(cosine) && std::isnan(std::cos(x))) << x;
  }
}

TEST(Elementary, DirectionKeepsToTheLongDoubleValues) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int sample = 0; sample < 200'000; ++sample) {
    const double y = std::ldexp(unit(random), exponent(random));
    // The added 1e-3 keeps x above zero, while the exponents, -5 to 5 against -40 to 40 for y,
    // take y / x from minute to huge.
    const double x = std::ldexp(std::abs(unit(random)) + 1e-3, exponent(random) / 8);
    ASSERT_LT(UlpsFrom(Direction(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x))), kUlps)
        << y << ", " << x;
  }
  // Each edge of the reduction's intervals, from both sides.
  for (const double tangent : {0.4375, 0.6875, 1.1875, 2.4375}) {
    for (const double t : {std::nextafter(tangent, 0.0), tangent, std::nextafter(tangent, 3.0)}) {
      EXPECT_LT(UlpsFrom(Direction(t, 1), std::atan(static_cast<long double>(t))), kUlps) << t;
      EXPECT_LT(UlpsFrom(Direction(-t, 1), std::atan(static_cast<long double>(-t))), kUlps) << t;
    }
  }
}

TEST(Elementary, DirectionOffThePositiveHalfIsTheLibrarys) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const auto& [y, x] :
       {std::pair{1.0, -1.0}, {-1.0, 0.0}, {0.0, -2.0}, {kInfinity, 1.0}, {1.0, kInfinity}, {-kInfinity, kInfinity}}) {
    EXPECT_EQ(Direction(y, x), std::atan2(y, x)) << y << ", " << x;
  }
  EXPECT_TRUE(std::isnan(Direction(std::nan(""), 1)));
  EXPECT_TRUE(std::signbit(Direction(-0.0, 1)));
}

}  // namespace
}  // namespace geodesy::elementary
