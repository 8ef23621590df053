/*
 * Checks the coordinate, GPS time and quality control records against figures known from
 * elsewhere. Reference and Apart serve the earth-centred cases: GeographicLib supplies the
 * expected point on the GRS 80 ellipsoid, and results are judged by distance in metres. The
 * remaining cases work on single records with hand-picked values, where the order of calls within
 * a test matters because later checks build on the state left by earlier ones.
 */
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <QDateTime>

#include "rtk/records/quality_control.h"
#include "rtk/records/rtk_position.h"
#include "support/test_kit.h"

namespace rtk {
namespace {

const GeographicLib::Geocentric kGrs80(6378137, 1 / 298.257222101);

Vector3 Reference(double latitudeDegrees, double longitudeDegrees, double height) {
  Vector3 point;
  kGrs80.Forward(latitudeDegrees, longitudeDegrees, height, point.x, point.y, point.z);
  return point;
}

double Apart(const Vector3& a, const Vector3& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

TEST(EarthCentred, AgreesWithGeographicLibEverywhere) {
  for (const double latitude : {-90.0, -89.99999, -45.0, 0.0, 12.3, 60.0, 90.0}) {
    for (const double longitude : {-179.99999, -90.0, 0.0, 33.3, 179.99999, 180.0}) {
      for (const double height : {-400.0, 0.0, 8800.0}) {
        SCOPED_TRACE(testing::Message() << latitude << ' ' << longitude << ' ' << height);
        const Vector3 expected = Reference(latitude, longitude, height);
        EXPECT_LT(
            Apart(GeodeticToEcef({latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, height}), expected),
            1e-4);

        // The way back is judged as a point, not as angles: at a pole the longitude is arbitrary,
        // and 180 and -180 degrees are the same meridian, so comparing angles could fail on a
        // correct answer.
        const LatLngHt back = EcefToGeodetic(expected);
        EXPECT_LT(
            Apart(Reference(RadiansToDegrees(back.latitude), RadiansToDegrees(back.longitude), back.height), expected),
            1e-4);
      }
    }
  }
}

TEST(EarthCentred, ABaselineTurnsIntoGeographicLibsLocalFrame) {
  const Vector3 base = Reference(-33.9, 151.2, 40);
  const Vector3 rover = Reference(-33.8, 151.4, 300);
  Vector3 expected;
  GeographicLib::LocalCartesian(-33.9, 151.2, 40, kGrs80)
      .Forward(-33.8, 151.4, 300, expected.x, expected.y, expected.z);

  const Vector3 delta{rover.x - base.x, rover.y - base.y, rover.z - base.z};
  EXPECT_LT(Apart(EarthCentredToLocal(delta, -33.9 * kRadiansPerDegree, 151.2 * kRadiansPerDegree), expected), 1e-6);
}

TEST(RtkPosition, KeepsItsTwoFormsTogether) {
  CRtkPosition position;
  EXPECT_TRUE(position.SetXYZ({0, 6378237, 0}));
  EXPECT_NEAR(position.GetLatLngHt().longitude, kHalfPi, 1e-12);
  EXPECT_NEAR(position.GetLatLngHt().height, 100, 1e-6);

  // The two forms lie 2 mm apart, so SetAll returns false, yet the x given is kept. UpdateXYZ then
  // derives x from latitude, longitude and height, which gives 6378137 exactly.
  EXPECT_FALSE(position.SetAll({0, 0, 0}, {6378137.002, 0, 0}));
  EXPECT_EQ(position.GetXYZ().x, 6378137.002);
  position.UpdateXYZ();
  EXPECT_EQ(position.GetXYZ().x, 6378137);

  EXPECT_FALSE(position.SetXYZ({1, kUnset, 3}));
  EXPECT_EQ(position.GetLatLngHt(), LatLngHt());
  EXPECT_FALSE(position.SetLatLngHt({0, 0, kUnset}));
}

TEST(GpsTime, ConvertsToAndFromCalendarTime) {
  // Week 1860 began on Sunday, 30 August 2015, when GPS time was 17 s ahead.
  const auto noon = QDateTime(QDate(2015, 8, 31), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
  CGpsTime time;
  time.SetGpsTimeFromMSTime(noon);
  EXPECT_EQ(time.GetWeek(), 1860);
  EXPECT_EQ(time.GetSeconds(), 36U * 3600 + 17);
  EXPECT_EQ(time.GetMSTime(), noon);
  EXPECT_EQ(CGpsTime(1, 10).GetElapsedTime({0, 604790}), 20U);

  // Week 0 is read as week 1024, the second start of the ten-bit week number, while 2048 stands as
  // it is and follows week 1023 without a gap.
  EXPECT_EQ(GpsTimeToDate(0, 0), QDate(1999, 8, 22));
  EXPECT_EQ(GpsTimeToDate(1023, 604799.9), QDate(2019, 4, 6));
  EXPECT_EQ(GpsTimeToDate(2048, 0), QDate(2019, 4, 7));
  EXPECT_EQ(FormatSecondsAsMinutes(59.6), "1:00");
}

TEST(QualityControl, AnOccupationIsValidOnceItsDriverHasFilledIt) {
  CQualityControl control{.m_epochCount = 99};
  control.StartSession(CGpsTime(2000, 345000));
  EXPECT_EQ(control.m_epochCount, -1);
  control.m_pdop = control.m_hdop = control.m_vdop = 1.5;
  control.m_minimumSatellites = 7;
  EXPECT_FALSE(control.IsValid());

  control.m_epochCount = 600;
  control.StopSession(2000, 345600.7);
  EXPECT_TRUE(control.IsValid());
  EXPECT_FALSE(control.SessionStarted());
  // 345600.7 - 345000 is 600.7 s, and the fraction is dropped.
  EXPECT_EQ(control.GetStopTime().GetElapsedTime(control.GetStartTime()), 600U);
  EXPECT_EQ(control.GetStopTime().GetOffsetToUtc(), 0);
}

}  // namespace
}  // namespace rtk
