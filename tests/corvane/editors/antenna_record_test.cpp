/*
 * Builds jobs holding GNSS antennas, bases and measured positions, edits an antenna or a base, and
 * checks which records and point heights follow. Some tests call the collecting, storing and
 * wording functions directly; others script the editors opened from the raw data, where the
 * expected message is announced before OK is pressed. The first fixture writes bare records that
 * share one antenna, while the last stores a real vector so that a height can be seen to move.
 * Several tests reopen the job before reading back, so they look records up again by the ids they
 * kept.
 */
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/raw_data/antenna_record_edit.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/gnss_records.h"
#include "raw_data_entries.h"
#include "rtk/rtk.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// The question expected as soon as the edited antenna belongs to a base. A change that reaches a
// rover alone, with no further points computed from it, is confirmed with text 7104 instead.
constexpr TextId kPointsThatMove{7233};
constexpr ControlId kEditAntennaCommand{106};
constexpr DialogId kAntennaEditor{21122};

class AntennaRecord : public testing::Test {
 protected:
  /// The antenna's editor as the raw data viewer opens it from the antenna's entry, for every record that uses it.
  void EditAntenna(const test::Surveyor::Script& script) {
    EditFromTheRawData(surveyor, {.record = m_antenna, .command = kEditAntennaCommand}, kAntennaEditor, script);
  }

  // One antenna gets three users: a base and two rover positions. It is added first because the
  // others store its id. The two positions have no point of their own; they are there only to
  // refer to the antenna.
  void SetUp() override {
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_IniType = "Zephyr";
    antenna.m_Measured = 1.8;
    antenna.m_SerialNumber = "A1";
    m_antenna = job.Add(antenna).GetId();
    CSurveyFileRecordGpsBase base;
    base.m_BasePoint = job.AddPoint("B", {5000, 2000, 100}).GetMetaDataId();
    base.m_BaseAntenna = m_antenna;
    m_base = job.Add(base).GetId();
    for (CDbId* shot : {&m_first, &m_second}) {
      CSurveyFileRecordGpsObservationCoordinate position;
      position.m_RoverAntenna = m_antenna;
      *shot = job.Add(position).GetId();
    }
  }

  // Looks the record up on each call, so it gives the current values after an edit or a Reopen.
  // The antenna's id must still be in the job, as the result is dereferenced directly.
  [[nodiscard]] const CSurveyFileRecordGpsAntenna& Antenna() const {
    return *job.FindRecord<CSurveyFileRecordGpsAntenna>(m_antenna);
  }
  [[nodiscard]] CDbId RoverAntennaOf(const CDbId& shot) const {
    return job.FindRecord<CSurveyFileRecordGpsObservationCoordinate>(shot)->m_RoverAntenna;
  }

  JobBuilder job;
  test::Surveyor surveyor;
  // Ids are kept rather than record pointers, since they are used again after the job is reopened.
  CDbId m_antenna, m_base, m_first, m_second;
};

TEST_F(AntennaRecord, ForSomeRecordsTheTickedBaseAndObservationsTakeTheNewAntenna) {
  CRecordSelectionList users = CollectRecordUsers(job, m_antenna, m_antenna);
  ASSERT_EQ(users.size(), 3U);
  // Ticks the base and the first position and leaves the second out. The ticked base is what makes
  // this a base antenna change.
  for (CRecordSelection& user : users) user.m_checked = user.record != m_second;
  EXPECT_TRUE(IsBaseAntennaChange(job, users));
  AntennaValues values = ReadAntennaValues(Antenna());
  values.measured = 2.0;
  const AntennaChangeResult result = StoreAntennaChange(job, Antenna(), values, users);
  ASSERT_TRUE(result.stored);
  EXPECT_EQ(result.failed, 0);

  job.Reopen();
  const CDbId changed = RoverAntennaOf(m_first);
  // A partial change is stored as a second antenna under its own id: the ticked users point to it
  // with 2.0 m, while the unticked position keeps the old record with 1.8 m.
  EXPECT_NE(changed, m_antenna);
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsAntenna>(changed)->m_Measured, 2.0);
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(m_base)->m_BaseAntenna, changed);
  EXPECT_EQ(RoverAntennaOf(m_second), m_antenna);
  EXPECT_EQ(Antenna().m_Measured, 1.8);
}

TEST_F(AntennaRecord, OnlyTheCapitalsOfTheSerialNumberAreNoChange) {
  AntennaValues values = ReadAntennaValues(Antenna());
  // Against the stored "A1", "a1" differs in case only and counts as equal; "A2" differs in a
  // character and counts as a change.
  values.serialNumber = "a1";
  EXPECT_FALSE(AntennaValuesDiffer(Antenna(), values));
  values.serialNumber = "A2";
  EXPECT_TRUE(AntennaValuesDiffer(Antenna(), values));
}

TEST_F(AntennaRecord, ForAllRecordsTheAntennaGetsANewVersion) {
  EditAntenna([&] {
    surveyor.Picture("gnss_antenna_record");
    surveyor.Type(ControlId{3194}, "1.950");
    surveyor.ExpectMessage(kPointsThatMove, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  // With all users included the antenna keeps its id, so the second position still refers to it
  // and sees 1.95 m. No second antenna takes its place as in the partial change.
  EXPECT_EQ(Antenna().m_Measured, 1.95);
  EXPECT_EQ(RoverAntennaOf(m_second), m_antenna);
}

// An antenna height is held to what the survey screens take, 0 to 99 m: -1.8 m and 5,000 m were taken, and the base
// and every point measured with the antenna would have moved by them.
TEST_F(AntennaRecord, AHeightBeyondWhatTheSurveyScreensTakeIsRefused) {
  // Comparing the whole file, not just the height, shows that a refused value writes nothing at
  // all.
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  // One value below the range, one far above it, and one a millimetre past the upper limit of 99
  // m.
  for (const char* typed : {"-1.8", "5000", "99.001"}) {
    SCOPED_TRACE(typed);
    EditAntenna([&] {
      surveyor.Type(ControlId{3194}, typed);
      surveyor.ExpectMessage("Enter a value from 0.00 m to 99.00 m.");
      surveyor.Ok();
      // A refused OK leaves the editor open, so the script has to cancel it before the next value
      // can be tried.
      EXPECT_TRUE(surveyor.IsOpen(kAntennaEditor));
      surveyor.Cancel();
    });
  }
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
}

TEST_F(AntennaRecord, AnotherMarkOfTheTypeTakesItsRadiusAndOffsetFromTheAntennaFile) {
  test::WriteFile("Antenna.ini", R"([AntennaGroup]
Group1=Morwick

[Morwick]
Ant1=Zephyr,default=1

[Zephyr]
Manufacturer=MORWICK
CharCode=GS
Type=86
MeasMethod0=0.1,0.05,0,"Bumper"
MeasMethod1=0.0,0.085,0,"Own mark"
)");
  rtk::rtkInitializeDLL();
  const std::vector<AntennaMark> marks = AntennaMarksOf("Zephyr");
  // The file's two methods give three marks, because an entry with method -1 stands in front. Each
  // method therefore sits one place later in the list: MeasMethod1 is marks[2].
  ASSERT_EQ(marks.size(), 3U);
  EXPECT_EQ(marks.front().method, -1);
  EXPECT_EQ(marks[2].name, "Own mark");
  EXPECT_TRUE(AntennaMarksOf("Nothing like it").empty());

  EditAntenna([&] {
    EXPECT_EQ(surveyor.Text(ControlId{3232}), "Bumper") << "the record's mark, 0";
    surveyor.Choose(ControlId{3232}, "Own mark");
    surveyor.Picture("gnss_antenna_marks");
    surveyor.ExpectMessage(kPointsThatMove, DialogResult::Ok);
    surveyor.Ok();
  });
  rtk::rtkShutdownRtkDll();
  job.Reopen();
  EXPECT_EQ(Antenna().m_MeasureMethod, 1);
  EXPECT_EQ(Antenna().m_PhaseCenterOffset, 0.085);
  EXPECT_EQ(Antenna().m_SlantRadius, kUnset) << "a mark without a radius is measured vertically";
  EXPECT_EQ(Antenna().m_Measured, 1.8) << "the height stays";
}

TEST_F(AntennaRecord, TheBaseQuestionNamesTheTickedBaseAndTenOfThePointsThatMove) {
  // Eleven points are one more than the text names, so the list has to end in dots. The numbering
  // also tests the order: sorted as plain text, R10 and R11 would come before R2.
  for (int index = 1; index <= 11; ++index) {
    CSurveyFileRecordGpsObservation vector;
    vector.m_GpsBase = m_base;
    vector.m_RoverAntenna = m_antenna;
    vector.m_PointMetaData = job.AddPoint(QString("R%1").arg(index), {5000.0 + index, 2000, 100}).GetMetaDataId();
    job.Add(vector);
  }
  CRecordSelectionList users = CollectRecordUsers(job, m_antenna, m_antenna);
  // The vectors use the same antenna at the rover, yet only the base is ticked. The eleven points
  // are found because their vectors start at that base.
  for (CRecordSelection& user : users) user.m_checked = user.record == m_base;
  const PointList affected = CollectBaseAffectedPoints(job, users);
  ASSERT_EQ(affected.size(), 11U) << "each point once";
  PointList twice = affected;
  // Appending a list to a copy of itself must add nothing, as every point is already in it.
  AppendUniquePoints(twice, affected);
  EXPECT_EQ(twice, affected);

  const QStringList lines = BuildBaseAntennaChangeText(job, users, affected).split(u'\n');
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[1], " B");
  EXPECT_EQ(lines[3], " R1, R2, R3, R4, R5, R6, R7, R8, R9, R10,...") << "in the natural order of names";

  QString kind;
  // The function returns the point's name and fills in the kind of record through its last
  // argument.
  EXPECT_EQ(GetRecordPointName(job, m_base, kind), "B");
  EXPECT_EQ(kind, LoadResourceString(TextId{6711}));
  EXPECT_EQ(GetRecordPointName(job, m_antenna, kind), "") << "an antenna stands for no point";

  EditAntenna([&] {
    const QString editor = surveyor.Title();
    surveyor.Type(ControlId{3194}, "1.950");
    surveyor.ExpectMessage(kPointsThatMove, DialogResult::Cancel);
    surveyor.Ok();
    EXPECT_EQ(surveyor.Title(), editor) << "a refusal keeps the editor open";
    surveyor.Cancel();
  });
  EXPECT_EQ(Antenna().m_Measured, 1.8);
}

TEST(AntennaRecordRover, TheRoverQuestionNamesThePointsComputedFromATickedPoint) {
  StationJob job;
  CSurveyFileRecordGpsAntenna antenna;
  antenna.m_IniType = "Zephyr";
  antenna.m_Measured = 1.8;
  const CDbId antennaId = job.Add(antenna).GetId();
  CSurveyFileRecordGpsObservationCoordinate position;
  position.m_RoverAntenna = antennaId;
  position.m_PointMetaData = job.AddPoint("1", {5000, 2000, 100}).GetMetaDataId();
  const CDbId measured = job.Add(position).GetId();
  // Setting up on point 1 and shooting 10 and 11 makes both depend on it, which gives the count of
  // 2 and the names in the expected text.
  job.Occupy("1");
  job.Shoot("10", {5030, 2040, 101});
  job.Shoot("11", {5040, 2030, 101});

  CRecordSelectionList users{{measured, "1", true}};
  const QString text = BuildRoverAntennaChangeText(job, users);
  EXPECT_TRUE(text.startsWith(FormatResourceStringValue(TextId{7103}, LoadResourceString(TextId{6903}), "1", 2) +
                              "  10, 11\n\n"))
      << text.toStdString();
  // With nothing ticked no computed points are left to name, so the text falls back to the plain
  // question.
  users.front().m_checked = false;
  EXPECT_EQ(BuildRoverAntennaChangeText(job, users), LoadResourceString(TextId{7104}));
}

}  // namespace
}  // namespace corvane

#include "corvane/coordsys/job_projection.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/projection_record.h"
#include "rtk/records/output_data.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

/// A point measured by a vector from a keyed-in base, with antennas of 1.5 m on both ends.
class VectorFromBase : public testing::Test {
 protected:
  // Sets up rover and base, stores one vector and keeps the height it gives as the reference for
  // the tests. The calls joined by && stop at the first failure, and a failed ASSERT here keeps
  // the test body from running.
  void SetUp() override {
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    CAntenna antenna;
    antenna.SetUnknownAntenna(1.5);
    job.AddGeodeticPoint("Base", {0.8, 0.2, 290});
    ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
    gnss.m_roverAntenna = antenna;
    ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
                gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false));
    CNewGpsPoint point(job, "G", "GNSS");
    auto measurement = std::make_shared<CRtkPositionOutputData>();
    measurement->m_position = {0.8, 0.2, 300};
    // The length is the root of 100 + 400 + 900, about 37.4 m, which is the distance the remark on
    // plumb lines further down relies on.
    measurement->m_baseline.m_delta = {10, 20, 30};
    measurement->m_solutionType = SolutionType::Fixed;
    point.m_position = measurement;
    ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(point));
    const auto vectors = job.GetRecordIndex().FindAll<CSurveyFileRecordGpsObservation>();
    ASSERT_EQ(vectors.size(), 1U);
    m_rover = vectors[0]->m_RoverAntenna;
    m_base = job.FindRecord<CSurveyFileRecordGpsBase>(vectors[0]->m_GpsBase)->m_BaseAntenna;
    // Both ends were given the same antenna values but must be stored as separate records. With a
    // shared one, an edit would raise both ends and the two shifts would cancel out.
    ASSERT_NE(m_rover, m_base);
    gnss.ClearGnssSetup();
    m_height = job.Point("G").GetGeodeticHeight();
    ASSERT_TRUE(IsSet(m_height));
  }

  // Raises the antenna from 1.5 m to 2.0 m. The caller passes the question to expect, since it
  // differs between rover and base.
  void ChangeHeight(const CDbId& antenna, TextId confirmation) {
    EditFromTheRawData(surveyor, {.record = antenna, .command = kEditAntennaCommand}, kAntennaEditor, [&] {
      surveyor.Type(ControlId{3194}, "2.000");
      surveyor.ExpectMessage(confirmation, DialogResult::Ok);
      surveyor.Ok();
    });
  }

  JobBuilder job;
  test::Surveyor surveyor;
  CDbId m_rover, m_base;
  double m_height = 0;
};

constexpr double kMillimetre = 0.001;

TEST_F(VectorFromBase, ARoverAntennaRaisedByHalfAMetreLowersItsPointByAsMuch) {
  ChangeHeight(m_rover, TextId{7104});
  // The measured antenna position stays where it was, so 0.5 m more between antenna and ground
  // puts the point 0.5 m lower.
  EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), m_height - 0.5, kMillimetre);
  job.Reopen();
  EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), m_height - 0.5, kMillimetre);
}

TEST_F(VectorFromBase, ABaseAntennaRaisedByHalfAMetreRaisesThePointsMeasuredFromIt) {
  // The vector starts at the base's antenna, so the rover's point rises with it; 37 m away the two plumb lines are
  // parallel to well under a millimetre over half a metre.
  ChangeHeight(m_base, kPointsThatMove);
  EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), m_height + 0.5, kMillimetre);
}

/// The base's editor as the raw data viewer opens it, with the base point typed in and OK pressed.
void MoveBase(JobBuilder& job, test::Surveyor& surveyor, const QString& point, const test::Surveyor::Script& answer) {
  constexpr ControlId kEditBase{107};
  constexpr DialogId kBaseEditor{21135};
  const CDbId base = job.GetRecordIndex().FindAll<CSurveyFileRecordGpsBase>().at(0)->GetId();
  EditFromTheRawData(surveyor, {.record = base, .command = kEditBase}, kBaseEditor, [&] {
    surveyor.Type(ControlId{3216}, point);
    // The caller's script runs once the point is typed: it announces the message and presses OK,
    // and after a refusal it must also cancel the editor.
    answer();
  });
}

TEST_F(VectorFromBase, ABaseMovedOntoAPointTwoMetresHigherRaisesThePointsMeasuredFromIt) {
  // Without a coordinate system the new base has a latitude, longitude and height and no grid position.
  job.AddGeodeticPoint("Higher", {0.8, 0.2, 292});
  MoveBase(job, surveyor, "Higher", [&] {
    surveyor.ExpectMessage(TextId{6714}, DialogResult::Ok);
    surveyor.Ok();
  });
  EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), m_height + 2, kMillimetre);
  job.Reopen();
  EXPECT_NEAR(job.Point("G").GetGeodeticHeight(), m_height + 2, kMillimetre);
}

TEST_F(VectorFromBase, UnderACoordinateSystemAGridPointCanBeTheBase) {
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("Grid", {571666.4475, 5539109.8153, 100});
  // Checked first because a base needs a latitude. The same kind of grid point is refused in the
  // next test, where no coordinate system can supply one.
  ASSERT_TRUE(job.Point("Grid").HasGeodeticPosition()) << "the coordinate system gives it a latitude";
  MoveBase(job, surveyor, "Grid", [&] {
    surveyor.ExpectMessage(TextId{6714}, DialogResult::Ok);
    surveyor.Ok();
  });
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsBase>().at(0)->m_BasePoint,
            job.Point("Grid").GetMetaDataId());
}

TEST_F(VectorFromBase, ABasePointWithoutALatitudeIsRefusedAndThePointsKeepTheirPlaces) {
  // A grid point of a job without a coordinate system gives the vectors nothing to start from.
  job.AddPoint("Grid", {5000, 2000, 100});
  const CLocation before = job.Point("G").GetGeodeticPosition();
  MoveBase(job, surveyor, "Grid", [&] {
    surveyor.ExpectMessage(TextId{8994});
    surveyor.Ok();
    surveyor.Cancel();
  });
  const CLocation after = job.Point("G").GetGeodeticPosition();
  // Compared exactly and without a tolerance, because a refused edit must leave the point's
  // position untouched.
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.z, before.z);
}

}  // namespace
}  // namespace corvane
