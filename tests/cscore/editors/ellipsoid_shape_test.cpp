/*
 * Checks the conversions between an ellipsoid's axes and its inverse flattening and eccentricity
 * in both directions, first with the WGS 84 figures and then with a sphere and with unset axes.
 */
#include "cscore/editors/ellipsoid_shape.h"

namespace cscore {
namespace {

constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84InverseFlattening = 298.257223563;
constexpr double kWgs84SemiMinorAxis = 6356752.314245179;

TEST(EllipsoidShapeTest, AxesGiveTheFlatteningAndEccentricityAndBack) {
  const tEllipsoidShape wgs84 = ShapeOfAxes(kWgs84SemiMajorAxis, kWgs84SemiMinorAxis);
  EXPECT_NEAR(wgs84.m_InverseFlattening, kWgs84InverseFlattening, 1e-8);
  EXPECT_NEAR(wgs84.m_Eccentricity, 0.081819190842622, 1e-15);
  EXPECT_NEAR(SemiMinorAxisOfFlattening(kWgs84SemiMajorAxis, kWgs84InverseFlattening), kWgs84SemiMinorAxis, 1e-8);
  EXPECT_NEAR(SemiMinorAxisOfEccentricity(kWgs84SemiMajorAxis, wgs84.m_Eccentricity), kWgs84SemiMinorAxis, 1e-6);

  // A sphere has no flattening, so 1 / f would be infinite; an inverse flattening of 0 stands for
  // it and must give back equal axes.
  const tEllipsoidShape sphere = ShapeOfAxes(6371000, 6371000);
  EXPECT_EQ(sphere.m_InverseFlattening, 0.0);
  EXPECT_EQ(sphere.m_Eccentricity, 0.0);
  EXPECT_EQ(SemiMinorAxisOfFlattening(6371000, 0), 6371000);
  EXPECT_EQ(SemiMinorAxisOfEccentricity(6371000, 0), 6371000);
  EXPECT_FALSE(IsSet(ShapeOfAxes(kUnset, 6371000).m_InverseFlattening));
  EXPECT_FALSE(IsSet(ShapeOfAxes(6371000, kUnset).m_Eccentricity));
}

}  // namespace
}  // namespace cscore
