#include "corvane/jobdata/source_texts.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/setup_records.h"
#include "support/program/memory_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

class StoredPoint : public testing::Test {
 protected:
  template <class Record>
  Record& MeasureBy() {
    Record& source = job.Add<Record>();
    point.SetHorizontalSourceId(source.GetId());
    return source;
  }

  template <class Record>
  Record& LevelBy() {
    Record& source = job.Add<Record>();
    point.SetVerticalSourceId(source.GetId());
    return source;
  }

  MemoryJob job;
  CPointRecord& point = job.AddPoint("1", {500, 1000, 12}, "Pin");
};

TEST_F(StoredPoint, ReadsTheNewestVersionOfItsRecords) {
  EXPECT_EQ(point.GetEasting(), 500);
  EXPECT_EQ(point.GetNorthing(), 1000);
  EXPECT_FALSE(point.HasGeodeticPosition());

  auto metaData = *point.GetMetaDataRecord();
  metaData.m_pointDescription = "Nail";
  job.Add(metaData);
  EXPECT_EQ(point.GetDescription(), "Nail");

  point.GetMetaDataRecord()->m_reduction = {};
  EXPECT_FALSE(point.HasHorizontal()) << "a point without a reduction does not lie at the origin";
}

TEST_F(StoredPoint, TellsHowItsPositionWasObtained) {
  EXPECT_TRUE(point.IsKeyinNonClass1());
  EXPECT_EQ(point.GetHorizontalMethodText(), "Normal");

  auto& shot = MeasureBy<CSurveyFileRecordConventionalObservation>();
  shot.m_classification = ObservationClassification::MatchedPair;
  shot.m_slopeDistance = kUnset;
  EXPECT_FALSE(point.IsKeyedIn());
  EXPECT_TRUE(point.IsFromObservationWithoutDistance());
  EXPECT_EQ(point.GetSourceCode(), CoordinateKind::Grid);
  EXPECT_EQ(point.GetHorizontalMethodText(), "Unknown");

  auto& offset = MeasureBy<CSurveyFileRecordConventionalOffsetAngle>();
  EXPECT_EQ(point.GetHorizontalMethodText(), "Horizontal angle offset");
  offset.m_OffsetZenithAngle = 1.5;
  EXPECT_EQ(point.GetHorizontalMethodText(), "Vertical angle offset");

  auto& setup = MeasureBy<CSurveyFileRecordStationSetup>();
  EXPECT_EQ(point.GetHorizontalMethodText(), "");
  setup.m_setupFlags = SetupFlag::Resection;
  EXPECT_EQ(point.GetHorizontalMethodText(), "Resection");

  auto& gnss = MeasureBy<CSurveyFileRecordGpsObservation>();
  gnss.m_SurveyMethod = GnssSurveyMethod::AutonomousBase;
  EXPECT_EQ(point.GetSourceCode(), CoordinateKind::Geodetic);
  EXPECT_EQ(point.GetHorizontalMethodText(), "Autonomous");
  EXPECT_FALSE(point.IsAutonomousGnss());
  gnss.m_SurveyMethod = GnssSurveyMethod::Autonomous;
  EXPECT_TRUE(point.IsAutonomousGnss());
}

TEST_F(StoredPoint, TellsHowItsElevationWasObtained) {
  EXPECT_EQ(point.GetVerticalMethodText(), "");
  LevelBy<CSurveyFileRecordLevelingReduced>().m_eShotType = LevelShotType::ControlBenchMark;
  EXPECT_TRUE(point.IsLevelShotType1Or5());
  EXPECT_FALSE(point.IsLevelShotType2());

  auto& keyin = LevelBy<CSurveyFileRecordVerticalKeyinPoint>();
  EXPECT_FALSE(point.IsElevationFromLevelAdjustment());
  keyin.m_classification = PointClassification::NetworkAdjusted;
  EXPECT_EQ(point.GetLevelAdjustmentRecordId(), keyin.GetId());
}

TEST_F(StoredPoint, KnowsItsCalibrationPair) {
  CPointRecord& measured = job.AddPoint("1_GNSS");
  EXPECT_FALSE(point.IsCalibrationPoint());

  auto& pair = job.Add<CSurveyFileRecordGpsControl>();
  pair.m_GridPoint = point.GetMetaDataId();
  pair.m_GpsPoint = measured.GetMetaDataId();
  pair.m_ControlFlags = GpsControlFlag::UseVertically;
  job.m_calibrationIndex = {{"1", pair.GetId()}, {"1_GNSS", pair.GetId()}};
  EXPECT_TRUE(point.IsCalibrationPoint() && point.IsCalibrationVertical() && !point.IsCalibrationHorizontal());
  EXPECT_EQ(point.GetCalibrationPartnerText(), "1_GNSS");
  EXPECT_EQ(measured.GetCalibrationPartnerText(), "1");

  pair.m_ControlFlags |= GpsControlFlag::NotUsed;
  EXPECT_FALSE(point.IsCalibrationPoint());
  EXPECT_TRUE(point.IsNavigatorCalibrationPoint());
}

TEST_F(StoredPoint, JoinsItsLiveCodes) {
  const auto addCode = [this](const CPointRecord& owner, const char* code, const char* command) -> auto& {
    auto& feature = job.Add<CSurveyFileRecordFeature>();
    feature.m_pointMetadata = owner.GetMetaDataId();
    feature.m_userCodeName = code;
    feature.m_autolineCode = command;
    return feature;
  };
  addCode(point, "EP", "st");
  addCode(job.AddPoint("2"), "WALL", "");
  addCode(point, "OLD", "").SetRecordFlags(RecordFlag::Deleted);
  addCode(point, "TREE", "");
  EXPECT_EQ(point.GetCodesText(), "EP st TREE");
}

TEST_F(StoredPoint, IsTheSameAsACopyWithinAMillimetre) {
  CTemporaryPointRecord copy;
  copy.CopyFrom(point);
  copy.SetDescription("PIN");
  copy.SetLocation({500.0009, 1000, 12});
  EXPECT_TRUE(CJobFileDoc::IsSamePoint(point, copy));
  for (const CLocation& location : {CLocation(500.002, 1000, 12), CLocation(500, 1000, 12.002), CLocation(500, 1000)}) {
    copy.SetLocation(location);
    EXPECT_FALSE(CJobFileDoc::IsSamePoint(point, copy));
  }
}

}  // namespace
}  // namespace corvane
