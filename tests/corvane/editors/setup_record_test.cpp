/*
 * Opens the raw data editors of a station setup and of a GNSS base through a scripted surveyor,
 * then checks what the job holds: which points moved, which record was rewritten and what was left
 * alone. The script for an editor is queued first and plays once the entry's command opens it.
 * Inside a script the same order holds: the answer to a message, or the script of a further
 * dialog, is queued before the click that raises it. Where points should move, they are recorded
 * before the edit and compared with positions worked out from the change typed.
 */
#include <cmath>
#include <numbers>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/editors/raw_data/setup_record_edit.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/setup_records.h"
#include "raw_data_entries.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEditSetupCommand{105};
constexpr DialogId kSetupEditor{21120};
constexpr ControlId kHeight{2954};
constexpr ControlId kBacksight{334};
// This and kPointEdit are edits inside the backsight row, so they are used as the second half of a
// pair with kBacksight. Which of them applies depends on the option that the row's button shows.
constexpr ControlId kDirectionEdit{395};
constexpr ControlId kPointEdit{538};
constexpr ControlId kUserPpm{3821};
// The ppm calculator numbers its own ppm box 1092 too, so the dialog that is open decides which
// box is meant.
constexpr ControlId kPpm{1092};
// Saving a change to the setup in force asks this first and kPointsWillMove second, so the tests
// queue the two answers in that order.
constexpr TextId kSetupWillEnd{6974};
constexpr TextId kPointsWillMove{7103};

// Radians in one degree, because std::sin and std::cos take radians: 30 * kDegree is about 0.5236.
constexpr double kDegree = std::numbers::pi / 180;

/// Opens the record's editor from the raw data viewer, keys in a new point through the editor's point row and cancels
/// the editor: the viewer lists the point at once, while the editor is still open, and keeps it.
void KeyInThroughTheEditorAndCancel(test::Surveyor& surveyor, const RawDataEntry& entry, DialogId editor,
                                    ControlId row) {
  constexpr DialogId kPointEditor{1857};
  // The model is held by reference, so each call of TopNodes() below sees the tree as it is at
  // that moment.
  InTheRawDataViewer(surveyor, [&](CRawDataTreeCtrl& tree) {
    const RawDataTree& model = tree.GetModel();
    const std::optional<std::size_t> top = model.FindTopNode(entry.record);
    ASSERT_TRUE(top);
    // Counted before the editor opens, so that both later checks measure against the list without
    // the new point.
    const std::size_t entries = model.TopNodes().size();
    surveyor.Expect(editor, [&] {
      surveyor.Type(row, "");
      // Queued ahead of the click on the row's menu button: the click opens the menu, the menu
      // choice opens the point editor, and this script accepts it.
      surveyor.Expect(kPointEditor, [&] { surveyor.Ok(); });
      surveyor.ExpectMenu(row_command::kNewPoint);
      surveyor.Click({row, kRowMenuButton});
      EXPECT_EQ(model.TopNodes().size(), entries + 1) << "the keyed-in point, while the editor is open";
      surveyor.Cancel();
    });
    // The script above plays inside this call. The index is read from the tree before the editor
    // opens, while it still fits the list it was found in.
    tree.RunCommand(*model.TopNodes()[*top], entry.command);
    // By now the editor has been cancelled, so a count still one higher shows that cancelling did
    // not take the keyed-in point back.
    EXPECT_EQ(model.TopNodes().size(), entries + 1);
  });
}

// Starts every test with point 1 occupied, so the setup being edited is the one in force and
// saving a change to it raises the question about ending it.
class SetupRecordEditor : public testing::Test {
 protected:
  // The point has to be in the job before it can be occupied; occupying it is what gives
  // StoredSetup a record to find.
  void SetUp() override {
    job.AddPoint("1", kStation);
    job.Occupy("1");
  }

  // Goes through the current setup, so it needs a setup in force. Tests that end the setup take
  // the record's id beforehand and look the record up by that id.
  [[nodiscard]] const CSurveyFileRecordStationSetup& StoredSetup() const {
    return *job.FindRecord<CSurveyFileRecordStationSetup>(job.GetCurrentSetup().GetStationSetupRecordId());
  }

  /// The setup's editor as the raw data viewer opens it from the setup's entry.
  void EditSetup(CDbId setup, const test::Surveyor::Script& script) {
    EditFromTheRawData(surveyor, {.record = setup, .command = kEditSetupCommand}, kSetupEditor, script);
  }

  /// Where a point at that distance and azimuth (clockwise from north) from the station lies, and how high.
  static CLocation Polar(double distance, double azimuth, double elevation) {
    // Sine goes with x and cosine with y because the azimuth starts at north: 100 m at 30 degrees
    // lies at x 5050 and y 2086.603. The elevation is used as given, not added to the station's.
    return {kStation.x + distance * std::sin(azimuth), kStation.y + distance * std::cos(azimuth), elevation};
  }

  static constexpr CLocation kStation{5000, 2000, 100};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(SetupRecordEditor, APointKeyedInThroughTheStationRowIsListedAtOnce) {
  const CDbId setupId = StoredSetup().GetId();
  KeyInThroughTheEditorAndCancel(surveyor, {.record = setupId, .command = kEditSetupCommand}, kSetupEditor,
                                 ControlId{427});
  EXPECT_EQ(job.GetCurrentSetup().GetStationSetupRecordId(), setupId) << "the setup stays";
}

TEST_F(SetupRecordEditor, AHigherInstrumentAndATurnedBacksightMoveEveryShot) {
  const CDbId setupId = StoredSetup().GetId();
  constexpr int kShots = 20;
  // Shot i lies 10 + i m out at 17 * i degrees, up to 29 m at 323 degrees and elevation 100.9 for
  // the last one. No two share a direction, so a wrong turn or a wrong height shows up all round
  // the station.
  for (int i = 0; i < kShots; ++i) job.Shoot("S" + QString::number(i), Polar(10 + i, i * 17 * kDegree, 99 + 0.1 * i));

  EditSetup(setupId, [&] {
    surveyor.Picture("setup_record");
    surveyor.Type(kHeight, QString::number(StationJob::kInstrumentHeight + 0.1));
    // The backsight azimuth goes from 0 to 1 degree while the circle reading stays, which turns
    // every shot 1 degree clockwise.
    surveyor.Type({kBacksight, kDirectionEdit}, "1");
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Ok);
    surveyor.ExpectMessage(kPointsWillMove, DialogResult::Ok);
    surveyor.Ok();
  });
  // Agreeing to the first question ends the setup, so from here on the record can be reached only
  // by the id saved at the start.
  EXPECT_FALSE(job.GetCurrentSetup().HasOccupiedPoint());

  job.Reopen();
  for (int i = 0; i < kShots; ++i) {
    const QString name = "S" + QString::number(i);
    // Both edits show in each point. Shot 3, for example, goes from 51 to 52 degrees at an
    // unchanged 13 m, and from elevation 99.3 to 99.4.
    EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt(Polar(10 + i, (i * 17 + 1) * kDegree, 99.1 + 0.1 * i), 1e-4))
        << name.toStdString();
  }
  // The edited record is found under its old id and has the earlier version behind it. A null
  // previous version is therefore how the refusal test further down recognises that nothing was
  // stored.
  const auto* stored = job.FindRecord<CSurveyFileRecordStationSetup>(setupId);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored->GetPreviousVersion(), nullptr);
}

TEST_F(SetupRecordEditor, ABacksightPointInPlaceOfTheAzimuthTurnsEveryShotOntoIt) {
  // The circle read 0 along the azimuth 0; on a backsight point 30 degrees round, every shot turns by as much.
  const CDbId setupId = StoredSetup().GetId();
  job.AddPoint("B", Polar(100, 30 * kDegree, 100));
  job.Shoot("S", Polar(40, 50 * kDegree, 101));
  EditSetup(setupId, [&] {
    // Each click moves the row on to another option, and the loop stops once the button names the
    // point option. Matching "oint" accepts a capital or a small p, and the limit of four clicks
    // keeps a missing option from looping forever; the assert after it then fails the test.
    for (int click = 0; click < 4 && !surveyor.Text({kBacksight, kRowOptionButton}).contains("oint"); ++click)
      surveyor.Click({kBacksight, kRowOptionButton});
    ASSERT_TRUE(surveyor.Text({kBacksight, kRowOptionButton}).contains("oint"));
    surveyor.Type({kBacksight, kPointEdit}, "B");
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Ok);
    surveyor.ExpectMessage(kPointsWillMove, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  // The 50 degrees of the shot plus the 30 degrees of the backsight make 80; distance and
  // elevation stay as they were.
  EXPECT_THAT(job.Point("S").GetGridLocation(), IsAt(Polar(40, 80 * kDegree, 101), 1e-4));
}

// A setup cannot be turned to stand on, or sight, a point that it measured: the point would move by its own shot.
TEST_F(SetupRecordEditor, AStationOrBacksightMeasuredFromTheSetupIsRefused) {
  constexpr ControlId kStationRow{427};
  constexpr TextId kNotKeyedIn{6984};
  const CDbId setupId = StoredSetup().GetId();
  job.Shoot("S", Polar(40, 50 * kDegree, 101));
  EditSetup(setupId, [&] {
    surveyor.Type(kStationRow, "S");
    // Both refusals use the same text, so each is provoked on its own, with the other row holding
    // a value that can be accepted.
    surveyor.ExpectMessage(kNotKeyedIn);
    surveyor.Ok();
    // A refused Ok leaves the editor open with what was typed. The station goes back to 1 so that
    // the next Ok can fail on the backsight alone.
    surveyor.Type(kStationRow, "1");
    for (int click = 0; click < 4 && !surveyor.Text({kBacksight, kRowOptionButton}).contains("oint"); ++click)
      surveyor.Click({kBacksight, kRowOptionButton});
    surveyor.Type({kBacksight, kPointEdit}, "S");
    surveyor.ExpectMessage(kNotKeyedIn);
    surveyor.Ok();
    // The second refusal also leaves the editor open, so the script has to close it itself.
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordStationSetup>(setupId)->GetPreviousVersion(), nullptr) << "nothing stored";
  EXPECT_THAT(job.Point("S").GetGridLocation(), IsAt(Polar(40, 50 * kDegree, 101), 1e-4));
}

TEST_F(SetupRecordEditor, ATypedPpmLengthensEveryDistanceOfTheSetup) {
  // 100 ppm makes 40 m of slope 40.004 m; the shot is level, so its horizontal distance grows as much.
  const CDbId setupId = StoredSetup().GetId();
  // This elevation puts the target level with the instrument: station height plus instrument
  // height, less the target height. With a sloping sight the longer distance would change the
  // elevation as well.
  job.Shoot("S", Polar(40, 50 * kDegree, kStation.z + StationJob::kInstrumentHeight - StationJob::kTargetHeight));
  EditSetup(setupId, [&] {
    surveyor.Check(kUserPpm);
    surveyor.Type(kPpm, "100");
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Ok);
    surveyor.ExpectMessage(kPointsWillMove, DialogResult::Ok);
    surveyor.Ok();
  });
  job.Reopen();
  // The 100 ppm adds 4 mm to 40 m, forty times the tolerance of 0.1 mm, so a distance left
  // uncorrected fails here.
  EXPECT_THAT(
      job.Point("S").GetGridLocation(),
      IsAt(Polar(40.004, 50 * kDegree, kStation.z + StationJob::kInstrumentHeight - StationJob::kTargetHeight), 1e-4));
}

TEST_F(SetupRecordEditor, RefractionTurnedOnRaisesALongLevelShotByCurvatureLessRefraction) {
  // A level sight of 1000 m: the earth falls away by D^2 / 2R, of which refraction gives back k; with R 6371 km and
  // k 0.14 that is 0.86 * 1e6 / 12742000 = 0.0675 m.
  const CDbId setupId = StoredSetup().GetId();
  const double level = kStation.z + StationJob::kInstrumentHeight - StationJob::kTargetHeight;
  job.Shoot("Far", Polar(1000, 0, level));
  EditSetup(setupId, [&] {
    surveyor.Choose(ControlId{3772}, "Coefficient 0.14");
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Ok);
    surveyor.ExpectMessage(kPointsWillMove, DialogResult::Ok);
    surveyor.Ok();
  });
  // Curvature without refraction would give about 0.0785 m, well outside the half millimetre
  // allowed, so this also proves that refraction was taken off.
  EXPECT_NEAR(job.Point("Far").GetElevation(), level + 0.0675, 0.0005);
}

TEST_F(SetupRecordEditor, OnlyWhatWasChangedIsWritten) {
  // A setup taped on the slant, with curvature alone and an unusual refraction factor.
  CSurveyFileRecordStationSetup slanted = StoredSetup();
  slanted.m_heightOfInstrumentMeasureMethod = HeightMethod::BottomNotch;
  slanted.m_heightOfInstrumentMeasured = 1.6;
  slanted.m_heightOfInstrumentInstrumentRadius = 0.09;
  slanted.m_heightOfInstrumentInstrumentSlantOffset = 0.15;
  slanted.m_setupFlags.setFlag(SetupFlag::EarthCurvature).setFlag(SetupFlag::Refraction, false);
  slanted.m_earthRefractionCorrectionFactor = 0.15;

  // The values as the editor would show them. MakeChangedSetup compares them with the edited set
  // to tell which fields of the record to touch.
  const auto before = ReadSetupValues(job, slanted);
  ASSERT_TRUE(before);
  SetupValues after = *before;
  after.userPpm = true;
  after.ppm = 12.5;
  const auto changed = MakeChangedSetup(job, slanted, *before, after);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->m_heightOfInstrumentMeasureMethod, HeightMethod::BottomNotch);
  // Compared exactly, not within a tolerance: an untouched field has to be carried over as it is,
  // and one converted to a vertical height and back could differ in its last digits.
  EXPECT_EQ(changed->m_heightOfInstrumentMeasured, 1.6);
  EXPECT_EQ(changed->m_heightOfInstrumentInstrumentRadius, 0.09);
  EXPECT_EQ(changed->m_heightOfInstrumentInstrumentSlantOffset, 0.15);
  EXPECT_TRUE(changed->m_setupFlags.testFlag(SetupFlag::EarthCurvature));
  EXPECT_FALSE(changed->m_setupFlags.testFlag(SetupFlag::Refraction));
  EXPECT_EQ(changed->m_earthRefractionCorrectionFactor, 0.15);
  EXPECT_EQ(changed->m_instrumentCircle, slanted.m_instrumentCircle);
  EXPECT_TRUE(changed->m_setupFlags.testFlag(SetupFlag::ApplyPpm));
  EXPECT_EQ(changed->m_ppmFactor, 12.5);

  // An edited height is a vertical one.
  after.height = 1.7;
  // Compared with the same starting values as before, so the ppm change is still part of this edit
  // and the height is the one thing added.
  const auto taped = MakeChangedSetup(job, slanted, *before, after);
  EXPECT_EQ(taped->m_heightOfInstrumentMeasureMethod, HeightMethod::TrueHeight);
  EXPECT_EQ(taped->m_heightOfInstrumentMeasured, 1.7);
  // The radius belonged to the slant measurement, so it has to be cleared together with the change
  // of method.
  EXPECT_FALSE(IsSet(taped->m_heightOfInstrumentInstrumentRadius));
}

TEST_F(SetupRecordEditor, TheCalculatorWorksOutAPpmThatIsNotTypedYet) {
  constexpr ControlId kCalculator{290};
  constexpr DialogId kCalculatorScreen{21136};
  constexpr ControlId kCalculatorPpm{1092};
  const CDbId setupId = StoredSetup().GetId();
  job.Shoot("S1", Polar(80, 0, 100));
  EditSetup(setupId, [&] {
    surveyor.Type(kHeight, QString::number(StationJob::kInstrumentHeight + 0.2));
    surveyor.Check(kUserPpm);
    // Ticking the box alone fills in no value, and the calculator has to open from this empty
    // state.
    ASSERT_EQ(surveyor.Text(kPpm), "");
    surveyor.Expect(kCalculatorScreen, [&] {
      surveyor.Type(kCalculatorPpm, "12.5");
      surveyor.Ok();
    });
    surveyor.Click(kCalculator);
    EXPECT_EQ(surveyor.Text(kPpm), "12.500");
    // What was typed before the calculator opened stays.
    EXPECT_TRUE(surveyor.Text(kHeight).startsWith(QString::number(StationJob::kInstrumentHeight + 0.2)));
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Ok);
    surveyor.ExpectMessage(kPointsWillMove, DialogResult::Ok);
    surveyor.Ok();
  });
  // One point moves with the setup, and the question counts it without saying "1 points".
  ASSERT_FALSE(surveyor.Messages().isEmpty());
  EXPECT_FALSE(surveyor.Messages().last().contains("1 points")) << surveyor.Messages().last().toStdString();
  // The question about moving points is the last message raised; it gives the count in brackets
  // and then the names.
  EXPECT_TRUE(surveyor.Messages().last().contains("(1):  S1")) << surveyor.Messages().last().toStdString();
  const auto* stored = job.FindRecord<CSurveyFileRecordStationSetup>(setupId);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->m_setupFlags.testFlag(SetupFlag::ApplyPpm));
  EXPECT_EQ(stored->m_ppmFactor, 12.5);
  // S1 lies due north, so the whole correction falls on y: 80 m * 12.5e-6 is 0.001 m, giving
  // 2080.001. The raised instrument changes only the elevation.
  EXPECT_NEAR(job.Point("S1").GetGridLocation().y, kStation.y + 80 * (1 + 12.5e-6), 1e-6);
}

TEST_F(SetupRecordEditor, AHorizontalOnlySetupOffersNoInstrumentHeight) {
  // The ordinary setup comes first, to show that the height row is there when the flag is not set.
  EditSetup(StoredSetup().GetId(), [&] {
    EXPECT_TRUE(surveyor.IsVisible(kHeight));
    surveyor.Cancel();
  });
  CSurveyFileRecordStationSetup horizontal = StoredSetup();
  horizontal.m_setupFlags.setFlag(SetupFlag::HorizontalOnly);
  // The flagged copy is added as a record of its own and opened by its new id.
  EditSetup(job.Add(horizontal).GetId(), [&] {
    EXPECT_FALSE(surveyor.IsVisible(kHeight));
    surveyor.Cancel();
  });
}

TEST_F(SetupRecordEditor, SavingWithoutAChangeStoresNothingAndKeepsTheSetup) {
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  EditSetup(StoredSetup().GetId(), [&] {
    // Ticked and unticked again, the box ends where it began. No message is queued, because an
    // edit that changes nothing should ask nothing.
    surveyor.Check(kUserPpm);
    surveyor.Check(kUserPpm, false);
    surveyor.Ok();
  });
  // The whole file is compared byte by byte, so even an extra record with identical values would
  // be noticed.
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
  EXPECT_TRUE(job.GetCurrentSetup().HasOccupiedPoint());
}

TEST_F(SetupRecordEditor, DecliningToEndTheSetupInForceKeepsEverything) {
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  EditSetup(StoredSetup().GetId(), [&] {
    surveyor.Check(kUserPpm);
    surveyor.Type(kPpm, "20");
    // Only the first question is answered: declining it stops the save before the points are
    // mentioned and leaves the editor open, hence the Cancel after the Ok.
    surveyor.ExpectMessage(kSetupWillEnd, DialogResult::Cancel);
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
  EXPECT_TRUE(job.GetCurrentSetup().HasOccupiedPoint());
}

}  // namespace
}  // namespace corvane

#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

TEST(GnssBaseRecord, MovesTheBaseOntoAnotherKeyedInPoint) {
  JobBuilder job;
  test::Surveyor surveyor;
  // The vectors from a base start at its latitude, longitude and height.
  const CDbId first = job.AddGeodeticPoint("B1", {0.8, 0.2, 100}).GetMetaDataId();
  job.AddGeodeticPoint("B2", {0.8, 0.2001, 100});
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = first;
  const CDbId id = job.Add(base).GetId();

  constexpr ControlId kEditBase{107};
  constexpr DialogId kBaseEditor{21135};
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  // The first pass accepts the editor untouched and must leave the file as it was; the second pass
  // makes the real change.
  EditFromTheRawData(surveyor, {.record = id, .command = kEditBase}, kBaseEditor, [&] { surveyor.Ok(); });
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);

  EditFromTheRawData(surveyor, {.record = id, .command = kEditBase}, kBaseEditor, [&] {
    surveyor.Picture("gnss_base_record");
    surveyor.Type(ControlId{3216}, "B2");
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(id)->m_BasePoint, job.Point("B2").GetMetaDataId());
}

// A base cannot be moved onto the point that a vector from it measured: the point would move by its own vector.
TEST(GnssBaseRecord, APointMeasuredFromTheBaseIsRefused) {
  StationJob job;
  test::Surveyor surveyor;
  job.AddGeodeticPoint("B", {0.8, 0.1, 300});
  // The records are added in the order in which they refer to each other: antenna, base,
  // reduction, rover point and last the vector, which needs the ids of the others. Base and rover
  // share one antenna record.
  const auto& antenna = job.Add(CSurveyFileRecordGpsAntenna{});
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = job.Point("B").GetMetaDataId();
  base.m_BaseAntenna = antenna.GetId();
  const CDbId id = job.Add(base).GetId();
  const auto& reduction = job.Add(CSurveyFileRecordPointReduction{});
  CSurveyFileRecordPointMetaData rover;
  rover.m_pointName = "R";
  rover.m_reduction = reduction.GetId();
  CSurveyFileRecordGpsObservation vector;
  vector.m_GpsBase = id;
  vector.m_RoverAntenna = antenna.GetId();
  vector.m_DeltaX = 30;
  vector.m_DeltaY = 40;
  vector.m_DeltaZ = 5;
  vector.m_Classification = GnssClassification::Normal;
  vector.m_PointMetaData = job.Add(rover).GetId();
  job.Add(vector);
  job.Reopen();
  // R is given no coordinates of its own; its position follows from the base and the vector. The
  // assert makes sure that there is a position to compare with after the refusal.
  const CLocation measured = job.Point("R").GetGeodeticPosition();
  ASSERT_TRUE(measured.HasPosition());

  EditFromTheRawData(surveyor, {.record = id, .command = ControlId{107}}, DialogId{21135}, [&] {
    surveyor.Type(ControlId{3216}, "R");
    surveyor.ExpectMessage(TextId{6984});
    surveyor.Ok();
    surveyor.Cancel();
  });
  job.Reopen();
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(id)->m_BasePoint, job.Point("B").GetMetaDataId());
  EXPECT_THAT(job.Point("R").GetGeodeticPosition(), IsAt(measured, 1e-12));
}

// A point that the surveyor keys in through the base row has its entry in the raw data at once, and keeps it when the
// move is then cancelled.
TEST(GnssBaseRecord, APointKeyedInThroughTheBaseRowIsListedAtOnce) {
  JobBuilder job;
  test::Surveyor surveyor;
  CSurveyFileRecordGpsBase base;
  base.m_BasePoint = job.AddGeodeticPoint("B1", {0.8, 0.2, 100}).GetMetaDataId();
  const CDbId id = job.Add(base).GetId();
  KeyInThroughTheEditorAndCancel(surveyor, {.record = id, .command = ControlId{107}}, DialogId{21135}, ControlId{3216});
  // The local record still holds the id of B1, so it serves as the expected value.
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordGpsBase>(id)->m_BasePoint, base.m_BasePoint) << "the base stays";
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

constexpr ControlId kCalcPressure{1073};
constexpr ControlId kCalcPressureUnit{1076};
constexpr ControlId kCalcTemperature{5190};
constexpr ControlId kCalcTemperatureUnit{1089};
constexpr ControlId kCalcPpm{1092};
constexpr ControlId kCompute{1094};
constexpr TextId kNoPpmFormula{6636};

TEST_F(SetupRecordEditor, TheCalculatorChecksTheWeatherOnlyToWorkItOutAndAlwaysTheTypedPpm) {
  constexpr ControlId kCalculator{290};
  constexpr DialogId kCalculatorScreen{21136};
  EditSetup(StoredSetup().GetId(), [&] {
    surveyor.Check(kUserPpm);
    surveyor.Expect(kCalculatorScreen, [&] {
      surveyor.Picture("ppm_calculator");
      surveyor.Choose(kCalcPressureUnit, 0);     // millibars
      surveyor.Choose(kCalcTemperatureUnit, 1);  // degrees Celsius
      surveyor.Type(kCalcTemperature, "15");
      // Just under the lower limit of 500 that the message names. The 1000 typed afterwards passes
      // this check, so the next Compute gets as far as looking for a formula.
      surveyor.Type(kCalcPressure, "499");
      surveyor.ExpectMessage("500");
      surveyor.Click(kCompute);
      surveyor.Type(kCalcPressure, "1000");
      // Without an instrument there is no maker's formula.
      surveyor.ExpectMessage(kNoPpmFormula);
      surveyor.Click(kCompute);
      // Just over the limit of 1000. The refused Ok leaves the calculator open for the values that
      // follow.
      surveyor.Type(kCalcPpm, "1000.5");
      surveyor.ExpectMessage("1000");
      surveyor.Ok();
      // No message is queued for this temperature, because Ok looks at the ppm alone; the weather
      // is checked by Compute.
      surveyor.Type(kCalcTemperature, "90");
      surveyor.Type(kCalcPpm, "12.5");
      surveyor.Ok();
    });
    surveyor.Click(kCalculator);
    EXPECT_EQ(surveyor.Text(kPpm), "12.500") << "the ppm typed, though the weather was not worked out";
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
