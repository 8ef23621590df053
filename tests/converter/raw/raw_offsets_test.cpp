/*
 * Checks offsets by going there and back: the readings are computed from known coordinates,
 * exported, and turned into positions again by a polar reader, which must agree within 1 mm. The
 * instrument aims at the prism, while the point itself lies apart from it by taped distances or by
 * a second angle. Directions in these tests count from east towards north, so north takes the sine
 * and east the cosine. The OF lines and messages are compared as text as well.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "polar_reader.h"
#include "raw_export.h"

namespace converter::test {
namespace {

using std::numbers::pi;

constexpr double kInstrumentHeight = 1.6;  // as the job builder's setups have it

struct Position {
  double north;
  double east;
  double elevation;
};

/// Offsets measured from the setup on 1.
struct OffsetJob : StationJob {
  // The readings go to `prism`; the tape values lead on from there to `point`, positive away from
  // the instrument, to the right and up.
  CSurveyFileRecordConventionalOffsetDist& AddDistanceOffset(const JobPoint& point, const Position& prism, double inOut,
                                                             double rightLeft, double upDown, bool face2 = false) {
    CSurveyFileRecordConventionalOffsetDist offset;
    Aim(offset, prism, face2);
    offset.m_TapeInOut = inOut;
    offset.m_TapeRightLeft = rightLeft;
    offset.m_TapeUpDown = upDown;
    offset.m_PointMetadata = point.Id();
    auto& added = job.Add(offset);
    ExchangeJob::SetSource(point, added);
    return added;
  }

  // The readings go to `prism`, and `horizontal` or `zenith` is the separate angle to the point.
  // The angle that was not turned is passed as kUnset.
  CSurveyFileRecordConventionalOffsetAngle& AddAngleOffset(const JobPoint& point, const Position& prism,
                                                           double horizontal, double zenith) {
    CSurveyFileRecordConventionalOffsetAngle offset;
    Aim(offset, prism, false);
    offset.m_OffsetHorizAngle = horizontal;
    offset.m_OffsetZenithAngle = zenith;
    offset.m_PointMetadata = point.Id();
    auto& added = job.Add(offset);
    ExchangeJob::SetSource(point, added);
    return added;
  }

  void Aim(ConventionalOffsetRecord& offset, const Position& prism, bool face2) const {
    offset.m_Setup = setup.GetId();
    offset.m_TargetRecord = rod.GetId();
    const auto reading = job.ReadingTo(setup, rod, prism.north, prism.east, prism.elevation);
    // Face 2 adds half a turn, kept below a full one, and mirrors the zenith angle: a circle of
    // 350° becomes 170°, and a zenith of 80° becomes 280°.
    offset.m_AngleRight = face2 ? std::fmod(reading.circle + pi, 2 * pi) : reading.circle;
    offset.m_ZenithAngle = face2 ? 2 * pi - reading.zenith : reading.zenith;
    offset.m_SlopeDistance = reading.distance;
  }
};

// `withElevation` is false where the setup measures no elevations, so that only north and east are
// compared.
void ExpectReadBack(const RawExport& exported, const QString& name, const Position& expected, bool withElevation) {
  const auto read = PolarReader(1, false, false).Read(exported.lines);
  const auto found = read.find(name);
  ASSERT_NE(found, read.end()) << name.toStdString() << "\n" << exported.lines.join('\n').toStdString();
  EXPECT_NEAR(found->second.north, expected.north, 0.001) << name.toStdString();
  EXPECT_NEAR(found->second.east, expected.east, 0.001) << name.toStdString();
  if (withElevation) EXPECT_NEAR(found->second.elevation, expected.elevation, 0.001) << name.toStdString();
}

TEST(RawOffsets, TapedDistanceOffsetsReadBackToTheirPointInEitherFace) {
  for (const bool face2 : {false, true}) {
    SCOPED_TRACE(face2 ? "face 2" : "face 1");
    // A new job for each face, so that neither pass sees the other's records.
    OffsetJob small;
    // The prism 30 m north-east; the point 1 m beyond it, 0.5 m to its right and 0.2 m up.
    const double toPrism = pi / 4;
    const Position prism{5000 + 30 * std::sin(toPrism), 1000 + 30 * std::cos(toPrism), 100.4};
    // Right of the line of sight is less north and more east here. With 0.707 for both sine and
    // cosine the point comes to N 5000 + 21.213 + 0.707 - 0.354 = 5021.567 and E 1000 + 21.213 +
    // 0.707 + 0.354 = 1022.274, at 100.4 + 0.2 = 100.6.
    const Position point{prism.north + std::sin(toPrism) - 0.5 * std::cos(toPrism),
                         prism.east + std::cos(toPrism) + 0.5 * std::sin(toPrism), 100.6};
    const JobPoint taped = small.job.AddPoint("T1", point.north, point.east, point.elevation);
    small.AddDistanceOffset(taped, prism, 1, 0.5, 0.2, face2);
    small.job.Save();
    RawExport exported;
    ExportRaw(small.job, exported);
    ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
    ExpectReadBack(exported, "T1", point, true);
    const QStringList offsetLines = exported.lines.filter(QRegularExpression("^OF,"));
    // One line for the angle and one for each tape value. The tape lines are the same in both
    // faces, so right stays right in face 2.
    ASSERT_EQ(offsetLines.size(), 4);
    EXPECT_TRUE(offsetLines[0].startsWith("OF,AR"));
    EXPECT_THAT(offsetLines.mid(1),
                testing::ElementsAre("OF,HD1.000000,--Horizontal Distance Offset",
                                     "OF,LR0.500000,--Left / Right Offset", "OF,VD0.200,--Elevation Offset"));
  }
}

TEST(RawOffsets, ADistanceOffsetWithoutElevationsKeepsItsTapeInTheDistance) {
  OffsetJob small;
  // With this flag the elevation is not compared; the 2.5 m must still arrive in the distance,
  // 42.5 m from the setup instead of the 40 m to the prism.
  small.setup.m_setupFlags |= SetupFlag::HorizontalOnly;
  const Position prism{5040, 1000, 100.1};
  const Position point{5042.5, 1000, 100.1};  // 2.5 m beyond the prism, due north
  const JobPoint taped = small.job.AddPoint("T2", point.north, point.east, point.elevation);
  small.AddDistanceOffset(taped, prism, 2.5, 0, 0);
  small.job.Save();
  RawExport exported;
  ExportRaw(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  ExpectReadBack(exported, "T2", point, false);
}

TEST(RawOffsets, AngleOffsetsReadBackToTheirPoint) {
  OffsetJob small;
  // A column 40 m out at 30° east of north; the prism beside it, square to the line of sight, 2° to the right.
  const double toPoint = pi / 2 - pi / 6;
  const double turn = 2 * pi / 180;
  const Position point{5000 + 40 * std::sin(toPoint), 1000 + 40 * std::cos(toPoint), 100.1};
  // The right angle is at the prism, so its distance is the shorter side: 40 × cos 2° = 39.976 m.
  const double prismDistance = 40 * std::cos(turn);
  // Turning right lowers a direction counted from east towards north, hence the minus.
  const Position prism{5000 + prismDistance * std::sin(toPoint - turn), 1000 + prismDistance * std::cos(toPoint - turn),
                       100.1};
  const JobPoint column = small.job.AddPoint("COL", point.north, point.east, point.elevation);
  // The circle reading to the column itself, which differs from the one to the prism by the 2°
  // turn.
  const double pointCircle = small.job.ReadingTo(small.setup, small.rod, point.north, point.east, 100.1).circle;
  small.AddAngleOffset(column, prism, pointCircle, kUnset);

  // The top of a mast above a prism 25 m due east.
  const Position foot{5000, 1025, 100};
  const Position top{5000, 1025, 112.5};
  const JobPoint mast = small.job.AddPoint("MAST", top.north, top.east, top.elevation);
  // Measured from the instrument's axis at 101.6 m: the top is 10.9 m higher at 25 m, an angle of
  // about 23.6° above level, so the zenith angle is about 66.4°.
  const double zenith = pi / 2 - std::atan2(top.elevation - (100 + kInstrumentHeight), 25);
  small.AddAngleOffset(mast, foot, kUnset, zenith);
  small.job.Save();

  RawExport exported;
  ExportRaw(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_TRUE(exported.messages.isEmpty());
  ExpectReadBack(exported, "COL", point, true);
  ExpectReadBack(exported, "MAST", top, true);
  // The zenith angle goes to the top of the mast itself, with no rod there. A rod height of 1.5 m
  // would bring the elevation back 1.5 m too low.
  EXPECT_TRUE(exported.lines.contains("LS,HI1.600,HR0.000"));
  EXPECT_TRUE(exported.lines.contains(QRegularExpression("^OF,ZE[0-9.]+,--Vert Angle Offset$")));
}

TEST(RawOffsets, AnAngleOffsetWithBothAnglesIsWrittenAsHorizontalWithAWarning) {
  OffsetJob small;
  const JobPoint point = small.job.AddPoint("B", 5020, 1000, 100.1);
  // The reference is kept for the record number that the warning must name.
  const auto& offset = small.AddAngleOffset(point, {5020, 1000, 100.1}, 0, pi / 2);
  small.job.Save();
  RawExport exported;
  ExportRaw(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.messages,
              testing::ElementsAre("Angle offset contains values for both vertical and horizontal offsets: record " +
                                   QString::number(offset.GetId().GetNumber()) + " !"));
  EXPECT_TRUE(exported.lines.contains(QRegularExpression("^OF,AR[0-9.]+,--Right Angle Offset$")));
}

}  // namespace
}  // namespace converter::test
