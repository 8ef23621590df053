/*
 * Exercises the questions a stored point answers about itself: where it lies, how its position and
 * elevation were obtained, its calibration partner and its feature codes. The point holds ids, and
 * the answers come from the job's records behind them, so most tests attach a record, change it
 * through a reference and ask the point again. One test stands apart and checks the functions that
 * turn stored codes into words, with codes outside the known ranges as well. The last compares the
 * stored point with a free-standing copy.
 */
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
  // Adds a default record of the given type and makes it the source of the point's horizontal
  // position. The reference leads into the job, so a field set after the call changes the point's
  // next answer. A second call replaces the source id and leaves the earlier record in the job.
  template <class Record>
  Record& MeasureBy() {
    Record& source = job.Add<Record>();
    point.SetHorizontalSourceId(source.GetId());
    return source;
  }

  // Does for the elevation what MeasureBy does for the horizontal position: the two source ids are
  // set separately.
  template <class Record>
  Record& LevelBy() {
    Record& source = job.Add<Record>();
    point.SetVerticalSourceId(source.GetId());
    return source;
  }

  // Must stay declared before the point, whose initializer calls AddPoint on it; members are
  // initialized in the order of their declaration.
  MemoryJob job;
  CPointRecord& point = job.AddPoint("1", {500, 1000, 12}, "Pin");
};

TEST_F(StoredPoint, ReadsTheNewestVersionOfItsRecords) {
  EXPECT_EQ(point.GetEasting(), 500);
  EXPECT_EQ(point.GetNorthing(), 1000);
  EXPECT_FALSE(point.HasGeodeticPosition());

  // Plain auto makes a copy, so the stored record keeps its old description. Adding the copy gives
  // the job a newer version, and the point has to answer from that one.
  auto metaData = *point.GetMetaDataRecord();
  metaData.m_pointDescription = "Nail";
  job.Add(metaData);
  EXPECT_EQ(point.GetDescription(), "Nail");

  // Here the stored record itself is changed through the pointer, which cuts the point off from
  // its reduction and so from its coordinates.
  point.GetMetaDataRecord()->m_reduction = {};
  EXPECT_FALSE(point.HasHorizontal()) << "a point without a reduction does not lie at the origin";
}

TEST_F(StoredPoint, TellsHowItsPositionWasObtained) {
  EXPECT_TRUE(point.IsKeyinNonClass1());
  EXPECT_EQ(point.GetHorizontalMethodText(), "Normal");

  // The matched pair has no text of its own and reads as "Unknown", while the missing slope
  // distance is reported by a separate question.
  auto& shot = MeasureBy<CSurveyFileRecordConventionalObservation>();
  shot.m_classification = ObservationClassification::MatchedPair;
  shot.m_slopeDistance = kUnset;
  EXPECT_FALSE(point.IsKeyedIn());
  EXPECT_TRUE(point.IsFromObservationWithoutDistance());
  EXPECT_EQ(point.GetSourceCode(), CoordinateKind::Grid);
  EXPECT_EQ(point.GetHorizontalMethodText(), "Unknown");

  auto& offset = MeasureBy<CSurveyFileRecordConventionalOffsetAngle>();
  EXPECT_EQ(point.GetHorizontalMethodText(), "Horizontal angle offset");
  // The zenith angle decides between the two texts: with none set the offset is called horizontal,
  // and once it has a value, vertical.
  offset.m_OffsetZenithAngle = 1.5;
  EXPECT_EQ(point.GetHorizontalMethodText(), "Vertical angle offset");

  auto& setup = MeasureBy<CSurveyFileRecordStationSetup>();
  // A setup gives an empty text, not "Unknown", until its flags mark it as a resection.
  EXPECT_EQ(point.GetHorizontalMethodText(), "");
  setup.m_setupFlags = SetupFlag::Resection;
  EXPECT_EQ(point.GetHorizontalMethodText(), "Resection");

  auto& gnss = MeasureBy<CSurveyFileRecordGpsObservation>();
  // Both autonomous methods share one text, so the text cannot tell them apart; IsAutonomousGnss
  // is true for the second and false for the base.
  gnss.m_SurveyMethod = GnssSurveyMethod::AutonomousBase;
  EXPECT_EQ(point.GetSourceCode(), CoordinateKind::Geodetic);
  EXPECT_EQ(point.GetHorizontalMethodText(), "Autonomous");
  EXPECT_FALSE(point.IsAutonomousGnss());
  gnss.m_SurveyMethod = GnssSurveyMethod::Autonomous;
  EXPECT_TRUE(point.IsAutonomousGnss());
}

// The codes that a job holds, as other programs write them: the ones that share a text, and those that have none.
TEST(SourceTexts, EachCodeHasItsWordsAndAnUnknownCodeSaysSo) {
  CSurveyFileRecordKeyinPoint keyin;
  EXPECT_EQ(GetKeyinClassificationText(&keyin), "Unknown") << "a record not yet classified";
  // Integers are cast to the enumeration so that codes past its known values can be tried too. The
  // first entry alone spells out std::pair, and the others take their type from it.
  for (const auto& [code, text] : {std::pair{0, "Control"},
                                   {1, "Averaged"},
                                   {2, "Network adjusted"},
                                   {3, "Normal"},
                                   {4, "Construction"},
                                   {5, "Normal"},
                                   {6, "Unknown"}}) {
    keyin.m_classification = PointClassification(code);
    EXPECT_EQ(GetKeyinClassificationText(&keyin), text) << "keyed-in point of class " << code;
  }
  CSurveyFileRecordConventionalObservation observation;
  // Unknown codes are tried inside the range (3), above it (6) and below it (-1), so a lookup that
  // checks just the upper end would fail here.
  for (const auto& [code, text] : {std::pair{0, "Mean turned angle"},
                                   {1, "Normal"},
                                   {2, "Stakeout"},
                                   {3, "Unknown"},
                                   {4, "Check"},
                                   {5, "Shoot from Two Ends"},
                                   {6, "Unknown"},
                                   {-1, "Unknown"}}) {
    observation.m_classification = ObservationClassification(code);
    EXPECT_EQ(GetObservationClassificationText(&observation), text) << "observation of class " << code;
  }
  for (const auto& [code, text] : {std::pair{0, "Autonomous"},
                                   {1, "RTK float"},
                                   {2, "RTK fixed"},
                                   {3, "Code differential"},
                                   {4, "Unknown"},
                                   {5, "Network float"},
                                   {6, "Network fixed"},
                                   {7, "Autonomous"},
                                   {8, "NVQ"},
                                   {9, "Unknown"},
                                   {-1, "Unknown"}}) {
    EXPECT_EQ(GetSurveyMethodText(GnssSurveyMethod(code)), text) << "survey method " << code;
  }
  // No record at all gives an empty text, in contrast to a record whose code is unknown.
  EXPECT_EQ(GetKeyinClassificationText(nullptr), "");
  EXPECT_EQ(GetObservationClassificationText(nullptr), "");
  EXPECT_EQ(GetAngleOffsetKindText(nullptr), "");
}

TEST_F(StoredPoint, TellsHowItsElevationWasObtained) {
  EXPECT_EQ(point.GetVerticalMethodText(), "");
  LevelBy<CSurveyFileRecordLevelingReduced>().m_eShotType = LevelShotType::ControlBenchMark;
  EXPECT_TRUE(point.IsLevelShotType1Or5());
  EXPECT_FALSE(point.IsLevelShotType2());

  // A keyed-in elevation counts as coming from a level adjustment once its class is
  // NetworkAdjusted; the adjustment's id is then that of the keyed-in record itself.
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
  // The index is filled by hand, from point name to pair record. Both names lead to the same pair,
  // which is how each point finds the other as its partner.
  job.m_calibrationIndex = {{"1", pair.GetId()}, {"1_GNSS", pair.GetId()}};
  EXPECT_TRUE(point.IsCalibrationPoint() && point.IsCalibrationVertical() && !point.IsCalibrationHorizontal());
  EXPECT_EQ(point.GetCalibrationPartnerText(), "1_GNSS");
  EXPECT_EQ(measured.GetCalibrationPartnerText(), "1");

  // The flag is added and UseVertically stays set, so NotUsed has to outweigh it for
  // IsCalibrationPoint, though not for IsNavigatorCalibrationPoint.
  pair.m_ControlFlags |= GpsControlFlag::NotUsed;
  EXPECT_FALSE(point.IsCalibrationPoint());
  EXPECT_TRUE(point.IsNavigatorCalibrationPoint());
}

TEST_F(StoredPoint, JoinsItsLiveCodes) {
  // The trailing auto& matters: without it the lambda would return a copy, and the Deleted flag
  // set below would miss the record in the job.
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
  // The codes come in the order they were added, each followed by its command. The other point's
  // WALL and the deleted OLD are left out, and TREE's empty command adds no space.
  EXPECT_EQ(point.GetCodesText(), "EP st TREE");
}

TEST_F(StoredPoint, IsTheSameAsACopyWithinAMillimetre) {
  CTemporaryPointRecord copy;
  copy.CopyFrom(point);
  // The description differs from "Pin" in case alone, and the easting by 0.9 mm; neither makes it
  // another point.
  copy.SetDescription("PIN");
  copy.SetLocation({500.0009, 1000, 12});
  EXPECT_TRUE(CJobFileDoc::IsSamePoint(point, copy));
  // Each location differs in one respect: 2 mm in easting, 2 mm in elevation, or no elevation
  // given.
  for (const CLocation& location : {CLocation(500.002, 1000, 12), CLocation(500, 1000, 12.002), CLocation(500, 1000)}) {
    copy.SetLocation(location);
    EXPECT_FALSE(CJobFileDoc::IsSamePoint(point, copy));
  }
}

}  // namespace
}  // namespace corvane
