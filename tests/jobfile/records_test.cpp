#include "jobfile/records/level_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "support/test_kit.h"

namespace jobfile {
namespace {

using testing::ElementsAre;

TEST(Records, ProjectionSettingsChangeOnlyTheirOwnBits) {
  CSurveyFileRecordProjection projection;
  for (const unsigned others : {0x00U, 0x99U}) {
    projection.m_flags = ProjectionFlags::fromInt(others | 0x66);
    for (const auto& [code, bits] : {std::pair{1, 0x24U}, {2, 0x42U}, {3, 0x66U}, {0, 0x00U}}) {
      projection.SetGridOrientationCode(static_cast<GridOrientation>(code));
      projection.SetScaleMode(static_cast<ScaleMode>(code));
      EXPECT_EQ(projection.m_flags.toInt(), others | bits);
      EXPECT_EQ(projection.GetGridOrientationCode(), static_cast<GridOrientation>(code));
      EXPECT_EQ(projection.GetScaleMode(), static_cast<ScaleMode>(code));
    }
  }
}

TEST(Records, SegmentFlagsPackIntoTheStoredWord) {
  SegmentFlags flags(0xFFFF);
  flags.SetKind(StoredSegmentKind::Arc);
  flags.SetLeavesTangent(false);
  flags.SetArcDefinition(0x2300);
  EXPECT_EQ(flags.GetWord(), 0x23D2U);
  EXPECT_TRUE(flags.TurnsLeft() && flags.IsTangentToPrevious());
}

TEST(Records, AKeyinAnswersOnlyInItsOwnCoordinates) {
  CSurveyFileRecordKeyinPoint keyin;
  keyin.m_sourceType = KeyinSourceType::LocalGeodetic;
  keyin.SetGeodeticPosition(0.8, -2.1, 30);
  keyin.SetGridPosition(5000, 1000, 100);
  EXPECT_THAT((std::array{keyin.GetLatitude(), keyin.GetLongitude(), keyin.GetHeight(), keyin.GetNorth()}),
              ElementsAre(0.8, -2.1, 30, kUnset));
}

TEST(Records, ALevelReadingHasOnlyTheValuesOfItsMethod) {
  constexpr double no = kUnset;
  const std::map<int, std::array<double, 10>> expected{
      {0, {1, 2, 3, 4, no, no, no, no, no, no}},   {1, {no, 5, no, no, no, no, no, no, no, no}},
      {2, {no, no, no, no, 6, 7, no, no, no, no}}, {3, {no, no, no, no, no, no, 8, 9, 10, 11}},
      {4, {no, no, no, no, no, no, 8, 9, 10, 11}},
  };
  for (const auto& [method, values] : expected) {
    CSurveyFileRecordLevelingObservation reading;
    reading.m_eMethod = static_cast<LevelMethod>(method);
    reading.SetThreeWireReading(1, 2, 3, 4);
    reading.SetSingleWireReading(5);
    reading.SetElectronicReading(6, 7);
    reading.SetTrigonometricReading(8, 9, 10, 11);
    EXPECT_EQ((std::array{reading.GetUpperWire(), reading.GetCentreWire(), reading.GetLowerWire(),
                          reading.GetStadiaConstant(), reading.GetVerticalReading(), reading.GetHorizontalDistance(),
                          reading.GetFace1ZenithAngle(), reading.GetFace1SlopeDistance(), reading.GetFace2ZenithAngle(),
                          reading.GetFace2SlopeDistance()}),
              values);
  }
}

TEST(Records, TheCircleIsCorrectedOnlyForMultipleBacksightsWithACorrection) {
  CSurveyFileRecordStationSetup setup;
  setup.m_instrumentCircle = 1;
  setup.m_face1OrientationCorrection = 0.25;
  EXPECT_EQ(setup.GetCorrectedInstrumentCircle(), 1);
  setup.m_setupFlags = SetupFlag::MultipleBacksights;
  EXPECT_EQ(setup.GetCorrectedInstrumentCircle(), 1.25);
  setup.m_face1OrientationCorrection = kUnset;
  EXPECT_EQ(setup.GetCorrectedInstrumentCircle(), 1);
}

}  // namespace
}  // namespace jobfile
