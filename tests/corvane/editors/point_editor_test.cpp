/*
 * Drives the point editor through its windows and checks what it leaves in the job: names,
 * positions, layers, calibration pairs, pictures and notes. Most tests add points, open the editor
 * from the points list with a script of taps and typing, and look at the job again after reopening
 * it. Expected messages and windows are queued before the tap that brings them up, and a script
 * must close the windows it opens. Later parts reach the editor from a point row and from
 * KeyInPointWithDialog, and extend the fixture for pictures.
 */
#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/coordinate_display_order.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "rtk/records/output_data.h"
#include "support/program/coordinate_systems.h"
#include "support/program/station_job.h"
#include "support/still_camera.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kEditPointsCommand{32821};
constexpr DialogId kPointList{1883};
constexpr DialogId kPointEditor{1857};
constexpr ControlId kList{539};
constexpr ControlId kNewPoint{654};
constexpr ControlId kEdit{288};
constexpr TextId kHowToUse{7339};
constexpr ControlId kTabs{489};
constexpr ControlId kName{559};
constexpr ControlId kDescription{336};
constexpr ControlId kLayer{1467};
constexpr ControlId kLayerCombo{1480};
constexpr ControlId kNorthing{380};
constexpr ControlId kEasting{512};
constexpr ControlId kElevation{385};
constexpr ControlId kElevationValue{3944};
// The same number as kEdit. That one is tapped in the points list, this one in the point editor.
constexpr ControlId kChangeLocation{288};
constexpr ControlId kUnlockFirst{3961};
constexpr DialogId kLocationPrompt{21366};

constexpr TextId kNoPosition{3574};
// Yes to this question keeps the point where it is and No lets it move; the question about a point
// in use, kInUse, is answered the same way round. For kMoveOffControlLayer it is the reverse: Yes
// moves the point.
constexpr TextId kIsStation{6626};
constexpr TextId kMoveOffControlLayer{4267};

// Holds a job with a station setup and the surveyor who works the windows. Edit and KeyIn both go
// through FromThePointList and leave their result in `stored`.
class PointEditor : public testing::Test {
 protected:
  // Counts records in the job file rather than points, so a coordinate record written needlessly
  // for an existing point shows up.
  [[nodiscard]] std::size_t KeyinCount() const {
    return job.GetRecordIndex().FindAll<CSurveyFileRecordKeyinPoint>().size();
  }

  /// Runs the editor under the script on a stored point, from Edit in the points list with the point's row chosen.
  void Edit(const CPointRecord& point, const test::Surveyor::Script& script) {
    FromThePointList(kEdit, script, [&] { surveyor.Choose(kList, point.GetName()); });
  }

  /// Runs the editor under the script on a new point, from New point in the points list; the list opens on the point
  /// stored last, which the new point takes for its template, or on no point in a job without one.
  void KeyIn(const test::Surveyor::Script& script) { FromThePointList(kNewPoint, script); }

  /// Opens the points list from its command and taps `button` once `choose` has chosen from the list; the script runs
  /// on the editor that opens, and must close it; `stored` is then what the editor stored.
  void FromThePointList(ControlId button, const test::Surveyor::Script& script,
                        const test::Surveyor::Script& choose = {}) {
    CommandTable commands;
    RegisterEditorCommands(commands);
    // Cleared first, so that a cancelled edit cannot pass off the point of an earlier one as its
    // own.
    stored = nullptr;
    surveyor.ExpectMessage(kHowToUse);
    surveyor.Expect(kPointList, [&] {
      if (choose) choose();
      surveyor.Expect(kPointEditor, [&] {
        // Fetched before the script runs, since the script closes the editor. The cast to a
        // reference throws if some other window is in front.
        auto& editor = dynamic_cast<CEditPointDlg&>(surveyor.Front());
        script();
        stored = editor.GetStoredPoint();
      });
      surveyor.Click(button);
      // Closes the points list, which is in front again once the editor has gone. Without it the
      // command would not come to its end.
      surveyor.Cancel();
    });
    EXPECT_TRUE(commands.Run(kEditPointsCommand));
  }

  StationJob job;
  test::Surveyor surveyor;
  // Points to the job's own record, or is null after Cancel. The tests look at it before they
  // reopen the job.
  CPointRecord* stored = nullptr;
};

TEST_F(PointEditor, RenamingKeepsThePositionAndWritesNoKeyin) {
  job.AddPoint("7", {2000, 5000, 100}, "IP");
  const std::size_t keyins = KeyinCount();
  Edit(job.Point("7"), [&] {
    surveyor.Type(kName, "7A");
    surveyor.Ok();
  });
  // A new name alone must not write coordinates. An extra keyin would turn the position into newly
  // keyed data although nobody touched it.
  EXPECT_EQ(KeyinCount(), keyins);
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "7A");
  EXPECT_THAT(job.Point("7A").GetGridLocation(), IsAt({2000, 5000, 100}));
  EXPECT_EQ(job.Point("7A").GetDescription(), "IP");
}

TEST_F(PointEditor, NewCoordinatesOfAKeyedInPointOutliveReopening) {
  job.AddPoint("7", {2000, 5000, 100});
  Edit(job.Point("7"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Picture("point_editor_location");
    surveyor.Type(kNorthing, "5010");
    surveyor.Type(kElevation, "101.5");
    surveyor.Ok();
  });
  // The point is updated in place: the editor hands back the same record and not a second one.
  ASSERT_EQ(stored, &job.Point("7"));
  job.Reopen();
  // A location holds easting, northing and elevation in that order, so the 5010 typed as northing
  // is the second value.
  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({2000, 5010, 101.5}));
}

TEST_F(PointEditor, ChangingTheKindConvertsThroughTheJobsZone) {
  constexpr ControlId kKind{3723};
  constexpr TextId kNeedsCoordinateSystem{1269};
  job.AddPoint("7", {2000, 5000, 100});
  Edit(job.Point("7"), [&] {
    surveyor.Choose(kTabs, "Location");
    // Local geodetic coordinates are refused while the job has no coordinate system, and the kind
    // falls back to Grid. Plain geodetic is accepted, but with empty fields.
    surveyor.ExpectMessage(kNeedsCoordinateSystem);
    surveyor.Choose(kKind, "Local geodetic");
    EXPECT_EQ(surveyor.Text(kKind), "Grid");
    // Without a coordinate system nothing converts, so the fields are emptied.
    surveyor.Choose(kKind, "Geodetic");
    EXPECT_EQ(surveyor.Text(kNorthing), "");
    surveyor.Cancel();
  });

  // 50 N 10 E on UTM zone 32, from `proj -V`.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  // The mode is set before the zone is stored, as in the other tests that work on UTM zone 32.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("8", {571666.4475, 5539109.8153, 400});
  Edit(job.Point("8"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Choose(kKind, "Geodetic");
    EXPECT_NE(surveyor.Text(kNorthing), "");
    // Only the kind was changed. The values the fields were filled with by conversion are what
    // gets stored, so the grid position has made a trip to latitude and longitude and back; the 3
    // mm allowed below are for that.
    surveyor.Ok();
  });
  const CPointRecord& point = job.Point("8");
  EXPECT_NEAR(point.GetLatitude(), geodesy::ToRadians(50), 1e-9);
  EXPECT_NEAR(point.GetLongitude(), geodesy::ToRadians(10), 1e-9);
  EXPECT_THAT(point.GetGridLocation(), IsAt({571666.4475, 5539109.8153, 400}, 0.003));
  EXPECT_EQ(point.GetHorizontalSourceType(), RecordType::KeyinPoint);

  // A latitude whose minutes reach 60 names no place: "50.6000N" was keyed in as 51 degrees north.
  constexpr TextId kNotANumber{3574};
  Edit(job.Point("8"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Choose(kKind, "Geodetic");
    // The refusal leaves the editor open, so the later entries are typed over this one in the same
    // run.
    surveyor.Type(kNorthing, "50.6000N");
    surveyor.ExpectMessage(kNotANumber);
    surveyor.Ok();
    // Nor does a latitude signed beside its hemisphere: "S-50.3000" was keyed in as 50°30' north.
    surveyor.Type(kNorthing, "S-50.3000");
    surveyor.ExpectMessage(kNotANumber);
    surveyor.Ok();
    surveyor.Type(kNorthing, "50.3000N");
    surveyor.Ok();
  });
  // In the packed form the digits after the point are minutes and seconds: 50.3000 is 50°30'00",
  // that is 50.5 degrees and not 50.3.
  EXPECT_NEAR(job.Point("8").GetLatitude(), geodesy::ToRadians(50.5), 1e-9);
}

TEST_F(PointEditor, GridFieldsAndTheirLabelsFollowTheCoordinateDisplayOrder) {
  constexpr ControlId kKind{3723};
  constexpr ControlId kFirstLabel{3404};
  constexpr ControlId kSecondLabel{3405};
  constexpr ControlId kThirdLabel{3406};
  // For each order: whether the easting field stands above the northing field, the three labels
  // from top to bottom, and the name the grid kind goes by.
  struct Case {
    CoordinateDisplayOrder order;
    bool eastingAbove;
    QStringList labels;
    QString gridKind;
  };
  const Case cases[] = {
      {CoordinateDisplayOrder::NorthEast, false, {"North", "East", "Elevation"}, "Grid"},
      {CoordinateDisplayOrder::EastNorth, true, {"East", "North", "Elevation"}, "Grid"},
      {CoordinateDisplayOrder::EastNorthByAxis, true, {"Y", "X", "Z"}, "Grid X, Y and Z"},
      {CoordinateDisplayOrder::NorthEastByAxis, false, {"X", "Y", "Z"}, "Grid X, Y and Z"},
  };
  // Screen coordinates grow downwards, so the smaller value is the higher field.
  const auto top = [&](ControlId id) { return surveyor.Find(id)->Widget().mapToGlobal(QPoint()).y(); };
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SetCoordinateDisplayOrder(c.order);
    // The order's number serves as the point's name, so each pass edits a fresh point and not one
    // moved by the pass before.
    const QString name = QString::number(static_cast<int>(c.order));
    job.AddPoint(name, {571666.4475, 5539109.8153, 400});
    Edit(job.Point(name), [&] {
      surveyor.Choose(kTabs, "Location");
      EXPECT_EQ(top(kEasting) < top(kNorthing), c.eastingAbove);
      EXPECT_EQ(QStringList({surveyor.Text(kFirstLabel), surveyor.Text(kSecondLabel), surveyor.Text(kThirdLabel)}),
                c.labels);
      EXPECT_EQ(surveyor.Text(kKind), c.gridKind);
      EXPECT_TRUE(surveyor.Text(kEasting).startsWith("571666.4")) << surveyor.Text(kEasting).toStdString();
      // Latitude stands above longitude whatever the order, and the grid fields go back to their places after.
      surveyor.Choose(kKind, "Geodetic");
      // In the geodetic kind the northing field holds the latitude and the easting field the
      // longitude.
      EXPECT_LT(top(kNorthing), top(kEasting));
      EXPECT_TRUE(surveyor.Text(kNorthing).startsWith("50")) << surveyor.Text(kNorthing).toStdString();
      // Chosen by its place in the list, because the name of the grid kind changes with the order.
      surveyor.Choose(kKind, 0);
      EXPECT_EQ(top(kEasting) < top(kNorthing), c.eastingAbove);
      // The field is addressed by its id. Whatever its place on the screen, typing in it must
      // change the easting, here by 10 m, and nothing else.
      surveyor.Type(kEasting, "571676.4475");
      surveyor.Ok();
    });
    EXPECT_THAT(job.Point(name).GetGridLocation(), IsAt({571676.4475, 5539109.8153, 400}, 0.002));
  }
  // The order is a setting outside the job and would carry over into the tests that follow.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(PointEditor, CancelLeavesTheJobFileAsItWas) {
  job.AddPoint("7", {2000, 5000, 100});
  // Comparing the bytes also catches a record that was written and then undone, which the points
  // alone would not show.
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  Edit(job.Point("7"), [&] {
    surveyor.Type(kName, "8");
    surveyor.Type(kDescription, "Fence");
    surveyor.Cancel();
  });
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
  EXPECT_EQ(stored, nullptr);
}

TEST_F(PointEditor, AMeasuredPointIsLockedUntilTheSurveyorOpensIt) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  CPointRecord& shot = job.Shoot("2", {5030, 2040, 101});
  Edit(shot, [&] {
    surveyor.Choose(kTabs, "Location");
    // While locked, the elevation is shown as plain text and its field is hidden. Both use the
    // same place for one value, so both are checked.
    EXPECT_FALSE(surveyor.IsVisible(kElevation));
    EXPECT_TRUE(surveyor.IsVisible(kElevationValue));
    surveyor.Expect(kLocationPrompt, [&] {
      surveyor.Picture("location_prompt");
      // The first choice opens the whole location; the second, kUnlockSecond in other tests, opens
      // the elevation alone.
      surveyor.Click(kUnlockFirst);
    });
    surveyor.Click(kChangeLocation);
    surveyor.Type(kElevation, "99");
    // The station stands on point 1, not on this one, so nothing more is asked.
    surveyor.Ok();
  });
  job.Reopen();
  // Changing a coordinate of a measured point makes it a keyed-in point. Easting and northing stay
  // where they were measured, within a millimetre.
  EXPECT_TRUE(job.Point("2").IsKeyedIn());
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({5030, 2040, 99}, 1e-3));
}

TEST_F(PointEditor, TheLocationPromptNamesTheCoordinatesInTheSurveyorsOrder) {
  constexpr ControlId kUnlockSecond{3964};
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  const CPointRecord& shot = job.Shoot("2", {5030, 2040, 101});
  // Kept so that the order in force before the test can be put back after the loop.
  const CoordinateDisplayOrder kept = GetCoordinateDisplayOrder();
  struct Case {
    CoordinateDisplayOrder order;
    QString all;
    QString elevation;
  };
  const QString open = LoadResourceString(TextId{4242}) + ' ';
  // The names are read before the loop changes the order. Each case then puts the same strings in
  // its own sequence; in the orders by axis X stands for the northing and Y for the easting.
  const QString northing = GetNorthingLabel(), easting = GetEastingLabel();
  const QString x = GetFirstCoordinateName(), y = GetSecondCoordinateName();
  for (const Case& test :
       {Case{CoordinateDisplayOrder::NorthEast, northing + ", " + easting + ", Elevation", "Elevation"},
        Case{CoordinateDisplayOrder::EastNorth, easting + ", " + northing + ", Elevation", "Elevation"},
        Case{CoordinateDisplayOrder::EastNorthByAxis, y + ", " + x + ", Z", "Z"},
        Case{CoordinateDisplayOrder::NorthEastByAxis, x + ", " + y + ", Z", "Z"}}) {
    SetCoordinateDisplayOrder(test.order);
    Edit(shot, [&] {
      surveyor.Choose(kTabs, "Location");
      surveyor.Expect(kLocationPrompt, [&] {
        EXPECT_EQ(surveyor.Text(kUnlockFirst), open + test.all);
        EXPECT_EQ(surveyor.Text(kUnlockSecond), open + test.elevation);
        surveyor.Cancel();
      });
      surveyor.Click(kChangeLocation);
      // Leaves the editor after the cancelled prompt, so the point is still a measured, locked one
      // for the next order.
      surveyor.Cancel();
    });
  }
  SetCoordinateDisplayOrder(kept);
}

TEST_F(PointEditor, ANewHeightOfAGnssPointBecomesItsElevationThroughTheGeoid) {
  // UTM zone 32 with a geoid 40 m above the ellipsoid: an elevation is the height less 40 m.
  test::WriteGeoidFile("flat.ggf", "Flat", {45, 5, 55, 15}, 40);
  // The zone record names the geoid file written above, whose area from 45 to 55 N and 5 to 15 E
  // contains the point at 50 N 10 E.
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
  ASSERT_EQ(zone.SetGeoid("Flat", "flat.ggf"), ResultCode::Ok);
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(zone, {}));
  CNewGpsPoint measured(job, "G", "GNSS");
  // Stands for a fixed solution of the receiver: latitude and longitude in radians and a height
  // above the ellipsoid.
  auto position = std::make_shared<CRtkPositionOutputData>();
  position->m_position = {geodesy::ToRadians(50), geodesy::ToRadians(10), 400};
  position->m_solutionType = SolutionType::Fixed;
  measured.m_position = position;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(measured));
  // Height 400 less the geoid's 40. Checked first, since the figures after the edit mean nothing
  // if the geoid is not in use.
  ASSERT_NEAR(job.Point("G").GetElevation(), 360, 1e-3);

  constexpr ControlId kUnlockSecond{3964};
  const QString height = "410";
  Edit(job.Point("G"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Expect(kLocationPrompt, [&] { surveyor.Click(kUnlockSecond); });
    surveyor.Click(kChangeLocation);
    // For this point the field takes a height above the ellipsoid, not an elevation: 410 typed
    // here must come back as an elevation of 370.
    surveyor.Type(kElevation, height);
    surveyor.Ok();
  });
  job.Reopen();
  const CPointRecord& point = job.Point("G");
  EXPECT_NEAR(point.GetElevation(), 370, 1e-3);
  EXPECT_NEAR(point.GetGeodeticHeight(), 410, 1e-3) << "the height is the one keyed in, as the elevation says";
  EXPECT_NEAR(point.GetLatitude(), geodesy::ToRadians(50), 1e-10) << "the position stays the receiver's";
  EXPECT_NEAR(point.GetLongitude(), geodesy::ToRadians(10), 1e-10);
}

TEST_F(PointEditor, MovingTheStationAsksFirstAndEndsTheSetupOnlyOnceStored) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  CurrentSetup& setup = job.GetCurrentSetup();

  // Declined: the point and the setup stay.
  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kElevation, "105");
    // Yes declines the move. The editor then stays open with the typed value, which is why the
    // script still has to cancel.
    surveyor.ExpectMessage(kIsStation, DialogResult::Yes);
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_TRUE(setup.HasOccupiedPoint());
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 100}));

  // Agreed to, but the store fails: the setup still stands.
  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kElevation, "105");
    surveyor.ExpectMessage(kIsStation, DialogResult::No);
    surveyor.ExpectMessage(TextId{8931});
    // Lasts until the end of the script, so the store is tried while nothing can be written and
    // the job can be written to again afterwards.
    const test::FullDisk disk(0);
    surveyor.Ok();
    surveyor.Cancel();
  });
  // The setup may be ended only after the point was stored. Done the other way round, a failed
  // store would leave the surveyor without a station and with the point unchanged.
  EXPECT_TRUE(setup.HasOccupiedPoint());

  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kElevation, "105");
    surveyor.ExpectMessage(kIsStation, DialogResult::No);
    surveyor.Ok();
  });
  // The station stood on the old position of point 1, so its setup cannot go on once the point has
  // moved.
  EXPECT_FALSE(setup.HasOccupiedPoint());
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 105}));
}

// A point that others were measured from moves them all when it moves.
TEST_F(PointEditor, MovingAPointThatOthersWereMeasuredFromAsksFirst) {
  constexpr TextId kInUse{6647};
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  job.Shoot("2", {5030, 2040, 101});
  // With the setup ended the question about the station no longer applies. What remains is the
  // shot to point 2 that was measured from here.
  job.GetCurrentSetup().ClearStationSetup();

  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kNorthing, "5001");
    surveyor.ExpectMessage(kInUse, DialogResult::Yes);
    surveyor.Ok();
    surveyor.Cancel();
  });
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 100})) << "declined, the point stays";

  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kNorthing, "5001");
    surveyor.ExpectMessage(kInUse, DialogResult::No);
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 5001, 100}));
}

TEST_F(PointEditor, MovingAPointOffTheControlLayerNeedsConsent) {
  // Imported data names the control layer so.
  const CDbId control = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
  // Confirms that the job takes a layer of this name for its control layer; without that, the
  // question tested here would never be asked.
  ASSERT_EQ(control, job.GetLayerDatabase().GetControlLayerId());
  CNewKeyinPoint keyin(job, "C1", "", {2000, 5000, 100});
  // Layer and classification are both set, as they belong together for a control point.
  keyin.m_layerId = control;
  keyin.m_classification = PointClassification::Control;
  ASSERT_TRUE(JobPointStore(job).StorePoint(keyin));
  const QString otherLayer = job.GetLayerDatabase().GetLayerName(job.GetLayerDatabase().GetDefaultLayerId());

  Edit(job.Point("C1"), [&] {
    // The combo box sits inside the layer row, so it is addressed by the row's id and its own.
    surveyor.Choose({kLayer, kLayerCombo}, otherLayer);
    surveyor.ExpectMessage(kMoveOffControlLayer, DialogResult::No);
    surveyor.Ok();
    // Declined, the editor stays open with the other layer still chosen, and Cancel drops that
    // choice.
    surveyor.Cancel();
  });
  EXPECT_EQ(job.Point("C1").GetLayerId(), control);

  Edit(job.Point("C1"), [&] {
    surveyor.Choose({kLayer, kLayerCombo}, otherLayer);
    surveyor.ExpectMessage(kMoveOffControlLayer, DialogResult::Yes);
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_NE(job.Point("C1").GetLayerId(), control);
}

TEST_F(PointEditor, ANewPointTakesTheNextFreeNameAndWhatWasKeyedIn) {
  job.AddPoint("10", {1, 2, 3});
  KeyIn([&] {
    surveyor.Picture("point_editor_new");
    EXPECT_EQ(surveyor.Text(kName), "11");
    surveyor.Type(kDescription, "Hydrant");
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kNorthing, "5100");
    surveyor.Type(kEasting, "2100");
    surveyor.Type(kElevation, "99.5");
    surveyor.Ok();
  });
  ASSERT_NE(stored, nullptr);
  job.Reopen();
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt({2100, 5100, 99.5}));
  EXPECT_EQ(job.Point("11").GetDescription(), "Hydrant");
}

TEST_F(PointEditor, ANameTakenWhileAnotherScreenWasOpenMovesOn) {
  job.AddPoint("10", {1, 2, 3});
  KeyIn([&] {
    EXPECT_EQ(surveyor.Text(kName), "11");
    job.AddPoint("11", {4, 5, 6});
    // The window is told that it has come to the front again, as happens when a screen over it
    // closes. The editor then checks the name it proposed: 11 was taken meanwhile, so it moves on
    // to 12.
    platform::SendMessage(surveyor.Front().GetHandle(), kMsgUncovered);
    EXPECT_EQ(surveyor.Text(kName), "12");
    surveyor.Cancel();
  });
}

TEST_F(PointEditor, ANewPointNeedsAPositionOrAnElevation) {
  KeyIn([&] {
    surveyor.Choose(kTabs, "Location");
    // With no field filled in Ok is refused and the editor stays. An elevation alone is then
    // enough.
    surveyor.ExpectMessage(kNoPosition);
    surveyor.Ok();
    surveyor.Type(kElevation, "12.25");
    surveyor.Ok();
  });
  ASSERT_NE(stored, nullptr);
  job.Reopen();
  // The first name proposed in a job without points is 1.
  const CPointRecord& point = job.Point("1");
  EXPECT_TRUE(point.IsFromVerticalKeyin() || point.IsKeyedElevationPoint());
  // The missing horizontal position must stay missing after reopening and not turn into zeros.
  EXPECT_FALSE(point.HasHorizontal());
  EXPECT_NEAR(point.GetElevation(), 12.25, 1e-6);
}

TEST_F(PointEditor, TheFirstPointOfAJobGoesOnThePointsLayer) {
  KeyIn([&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kNorthing, "5000");
    surveyor.Type(kEasting, "2000");
    surveyor.Ok();
  });
  ASSERT_NE(stored, nullptr);
  // Nothing was chosen for the layer. The point has no elevation either, which is no hindrance
  // when it has a position.
  EXPECT_EQ(job.GetLayerDatabase().GetLayerName(job.Point("1").GetLayerId()), "Points");
}

}  // namespace
}  // namespace corvane

#include "corvane/controls/rows/compound_control.h"
#include "raw_data_entries.h"

namespace corvane {
namespace {

TEST_F(PointEditor, APointRowKeysInANewPointAndShowsItsDetails) {
  job.AddPoint("1", {5000, 2000, 100});
  job.Occupy("1");
  constexpr ControlId kStationRow{427};
  constexpr ControlId kEditSetupCommand{105};
  constexpr DialogId kSetupEditor{21120};
  // The setup's editor, from its entry in the raw data.
  const RawDataEntry setup{.record = job.GetCurrentSetup().GetStationSetupRecordId(), .command = kEditSetupCommand};
  EditFromTheRawData(surveyor, setup, kSetupEditor, [&] {
    // Both the menu entry and the editor it opens are queued before the tap on the row's menu
    // button further down.
    surveyor.ExpectMenu(ControlId{279});
    surveyor.Expect(DialogId{1857}, [&] {
      EXPECT_EQ(surveyor.Title(), "New Point");
      EXPECT_EQ(surveyor.Text(kName), "2");
      surveyor.Choose(kTabs, "Location");
      surveyor.Type(kNorthing, "5100");
      surveyor.Type(kEasting, "2100");
      surveyor.Ok();
    });
    surveyor.Click({kStationRow, kRowMenuButton});
    // The row takes over the point just keyed in, so the details opened next are those of point 2.
    EXPECT_EQ(surveyor.Text(kStationRow), "2");

    surveyor.ExpectMenu(ControlId{32778});
    surveyor.Expect(DialogId{1857}, [&] {
      EXPECT_EQ(surveyor.Title(), "Point Details");
      surveyor.Cancel();
    });
    surveyor.Click({kStationRow, kRowMenuButton});
    // Cancel leaves the setup as it was but does not take back point 2, which its own editor had
    // already stored.
    surveyor.Cancel();
  });
  // The new point starts where the row's point lies, so it keeps that point's elevation.
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({2100, 5100, 100}));
}

}  // namespace
}  // namespace corvane

#include "corvane/editors/ui/outside_points.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {
namespace {

constexpr TextId kTemporaryPointStored{1755};
constexpr TextId kReferencePointTaken{3031};

TEST_F(PointEditor, ATemporaryPointIsKeyedInUnderAFreeName) {
  QString name;
  // With no point, or with one that is already an ordinary point of the job, the call returns
  // false and opens no window. The second call also adds point 12, which takes that name away from
  // the temporary point below.
  EXPECT_FALSE(KeyInPointWithDialog(JobHandle(job, GetSettings()), nullptr, name));
  EXPECT_FALSE(KeyInPointWithDialog(JobHandle(job, GetSettings()), &job.AddPoint("12", {1, 2, 3}), name));

  CTemporaryPointRecord picked("$12", "Picked", {2000, 5000, 100});
  surveyor.ExpectMessage(kTemporaryPointStored);
  surveyor.Expect(DialogId{1857}, [&] {
    // "$12" without its mark would be 12; that is in use, so the next free name is proposed.
    EXPECT_EQ(surveyor.Text(kName), "13");
    surveyor.Ok();
  });
  ASSERT_TRUE(KeyInPointWithDialog(JobHandle(job, GetSettings()), &picked, name));
  // The name comes back through the last argument, so the caller learns what the point was finally
  // called.
  EXPECT_EQ(name, "13");
  EXPECT_THAT(job.Point("13").GetGridLocation(), IsAt({2000, 5000, 100}));
  EXPECT_EQ(job.Point("13").GetDescription(), "Picked");
}

TEST_F(PointEditor, AReferencePointIsTakenOverWithANoteOfItsFile) {
  // The note is built from this record of the linked file. Only the last part of its path is
  // expected there.
  job.Add(CSurveyFileRecordExternalFile(ExternalFileType::ReferenceLink, "C:\\Control\\Site.survey", {}));
  auto* reference =
      job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R1", "Pin", CLocation{1, 2, 3}));
  ASSERT_NE(reference, nullptr);
  QString name;
  // No editor is queued here: a reference point is taken over with its own name after a message.
  surveyor.ExpectMessage(kReferencePointTaken);
  ASSERT_TRUE(KeyInPointWithDialog(JobHandle(job, GetSettings()), reference, name));
  EXPECT_EQ(name, "R1");
  EXPECT_FALSE(job.Point("R1").IsTemporary());
  EXPECT_THAT(job.Notes(), testing::Contains("Taken from the reference file Site.survey"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

constexpr ControlId kCalibrationButton{3725};
constexpr DialogId kCalibrationLayout{2078};
constexpr ControlId kIsCalibration{3767};
constexpr ControlId kPartner{3765};
constexpr ControlId kHorizontally{1307};
constexpr ControlId kVertically{1309};
constexpr TextId kPartnerMustBeGnss{6561};
constexpr TextId kReplacePair{6564};

TEST_F(PointEditor, PairsAPointWithItsGnssPartnerForTheCalibration) {
  job.AddPoint("C1", {2000, 5000, 100});
  job.AddPoint("C2", {2100, 5000, 100});
  job.AddGeodeticPoint("C1_GNSS", {0.7, -1.5, 50});
  Edit(job.Point("C1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Expect(kCalibrationLayout, [&] {
      surveyor.Picture("calibration_point");
      // The partner can be named only once the point is marked as a calibration point.
      EXPECT_FALSE(surveyor.IsEnabled(kPartner));
      surveyor.Check(kIsCalibration);
      surveyor.Type(kPartner, "C2");
      // C2 is a grid point like C1, and a pair needs one point of each kind. The dialog stays
      // open, so the right partner is typed in its place.
      surveyor.ExpectMessage(kPartnerMustBeGnss);
      surveyor.Ok();
      surveyor.Type(kPartner, "C1_GNSS");
      EXPECT_TRUE(surveyor.IsChecked(kHorizontally)) << "a new calibration point is used both ways";
      EXPECT_TRUE(surveyor.IsChecked(kVertically));
      surveyor.Check(kVertically, false);
      surveyor.Ok();
    });
    surveyor.Click(kCalibrationButton);
    // A second Ok is needed: the one above closes the calibration dialog, this one the editor that
    // stores the point.
    surveyor.Ok();
  });
  job.Reopen();
  const CPointRecord& point = job.Point("C1");
  ASSERT_TRUE(point.IsCalibrationPoint());
  EXPECT_EQ(point.GetCalibrationPartnerText(), "C1_GNSS");
  EXPECT_TRUE(point.IsCalibrationHorizontal());
  EXPECT_FALSE(point.IsCalibrationVertical());

  // Taken out of the calibration again.
  Edit(job.Point("C1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Expect(kCalibrationLayout, [&] {
      // Clearing the mark is enough to take the pair apart; the partner's name need not be
      // emptied.
      surveyor.Check(kIsCalibration, false);
      surveyor.Ok();
    });
    surveyor.Click(kCalibrationButton);
    surveyor.Ok();
  });
  job.Reopen();
  EXPECT_FALSE(job.Point("C1").IsCalibrationPoint());
}

// In a job without a projection the pairs are the job's calibration: a pair made, moved or taken out in the editor
// places the GNSS points on the grid at once, where the job opened again places them.
TEST_F(PointEditor, WithoutAProjectionAPairChangedInTheEditorMovesTheGnssPointsAtOnce) {
  constexpr double kLatitude = 0.7;
  constexpr double kHeight = 50;
  constexpr double kNorthOfPartner = 2e-5;  // radians of latitude on the partner's meridian
  constexpr TextId kInUse{6647};
  // The whole test rests on this: with a projection the points would be placed by the zone and not
  // by the pair.
  ASSERT_TRUE(job.GetCurrentSetup().GetProjectionEngine().HasNoProjection());
  job.AddPoint("C1", {2000, 5000, 100});
  job.AddGeodeticPoint("C1_GNSS", {kLatitude, -1.5, kHeight});
  job.AddGeodeticPoint("G2", {kLatitude + kNorthOfPartner, -1.5, kHeight});
  ASSERT_FALSE(job.Point("G2").GetGridLocation().HasPosition()) << "no calibration places it yet";

  // One pair: the local site stands at the partner with C1's grid coordinates, a stereographic zone whose scale is
  // that of the partner's height, so G2 lies north of C1 by the meridian arc scaled up to that height.
  constexpr double kSemiMajorAxis = 6378137.0;
  constexpr double kFlattening = 1 / 298.257223563;
  constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);
  // The radii of the ellipsoid at the partner's latitude: along the meridian, about 6,361,934 m,
  // for the distance north, and across it for the scale of the height.
  const double w = 1 - kEccentricitySquared * std::pow(std::sin(kLatitude), 2);
  const double meridianRadius = kSemiMajorAxis * (1 - kEccentricitySquared) / std::pow(w, 1.5);
  const double primeVerticalRadius = kSemiMajorAxis / std::sqrt(w);
  // 2e-5 radians of the meridian are 127.24 m. The height of 50 m scales that by about 1.0000078,
  // which is 1 mm and so as large as the tolerance of the checks below.
  const double northOfC1 = (primeVerticalRadius + kHeight) / primeVerticalRadius * meridianRadius * kNorthOfPartner;
  // Holds the formula against a plain number, so that a slip in it is not taken for a fault of the
  // calibration.
  ASSERT_NEAR(northOfC1, 127.24, 0.01);
  const auto expectG2OnTheGrid = [&](const char* when) {
    SCOPED_TRACE(when);
    const CLocation g2 = job.Point("G2").GetGridLocation();
    ASSERT_TRUE(g2.HasPosition());
    EXPECT_NEAR(g2.y, 5000 + northOfC1, 0.001);
    EXPECT_NEAR(g2.x, 2000, 0.001);
    // The partner itself must fall exactly on C1's grid position, as the single pair fixes the
    // site there.
    const CLocation partner = job.Point("C1_GNSS").GetGridLocation();
    EXPECT_NEAR(partner.y, 5000, 0.001);
    EXPECT_NEAR(partner.x, 2000, 0.001);
  };

  Edit(job.Point("C1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Expect(kCalibrationLayout, [&] {
      surveyor.Check(kIsCalibration);
      surveyor.Type(kPartner, "C1_GNSS");
      surveyor.Ok();
    });
    surveyor.Click(kCalibrationButton);
    surveyor.Ok();
  });
  // Each change is checked twice, in the open job and after reopening. The first shows that the
  // points are moved at once, the second that reading the file leads to the same place.
  expectG2OnTheGrid("live");
  job.Reopen();
  expectG2OnTheGrid("reopened");

  // C1 keyed 10 m further north takes the site, and G2 with it.
  Edit(job.Point("C1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Type(kNorthing, "5010");
    // No agrees to the move, as in the test of a point that others were measured from.
    surveyor.ExpectMessage(kInUse, DialogResult::No);
    surveyor.Ok();
  });
  const auto expectG2MovedWithC1 = [&](const char* when) {
    SCOPED_TRACE(when);
    // The site moves by the 10 m typed, so G2 is expected at 5010 + 127.24 = 5137.24.
    EXPECT_NEAR(job.Point("G2").GetGridLocation().y, 5010 + northOfC1, 0.001);
  };
  expectG2MovedWithC1("live");
  job.Reopen();
  expectG2MovedWithC1("reopened");

  // Taken out again, the job has no calibration, live as when it is opened again.
  Edit(job.Point("C1"), [&] {
    surveyor.Choose(kTabs, "Location");
    surveyor.Expect(kCalibrationLayout, [&] {
      surveyor.Check(kIsCalibration, false);
      surveyor.Ok();
    });
    surveyor.Click(kCalibrationButton);
    surveyor.Ok();
  });
  EXPECT_FALSE(job.Point("G2").GetGridLocation().HasPosition());
  job.Reopen();
  EXPECT_FALSE(job.Point("G2").GetGridLocation().HasPosition());
}

// A new point proposed from a selected calibration partner takes its place to start from, and nothing of its pair.
TEST_F(PointEditor, ANewPointFromACalibrationPointIsNoCalibrationPoint) {
  constexpr ControlId kKind{3723};
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("C2", {571666.4475, 5539109.8153, 400});
  job.AddGeodeticPoint("C2G", {geodesy::ToRadians(50), geodesy::ToRadians(10), 400});
  job.PairForCalibration("C2", "C2G", true, true);
  // Choosing C2G in the list before New point makes it the template, although it is not the point
  // the test is about.
  FromThePointList(
      kNewPoint,
      [&] {
        surveyor.Choose(kTabs, "Location");
        surveyor.Choose(kKind, "Grid");
        EXPECT_EQ(surveyor.Text(kKind), "Grid") << "no pair holds the new point to geodetic coordinates";
        surveyor.Expect(kCalibrationLayout, [&] {
          EXPECT_FALSE(surveyor.IsChecked(kIsCalibration));
          surveyor.Cancel();
        });
        surveyor.Click(kCalibrationButton);
        surveyor.Ok();
      },
      [&] { surveyor.Choose(kList, "C2G"); });
  // The name proposed after C2G is C2G2. This local reference hides the fixture's pointer of the
  // same name.
  const CPointRecord& stored = job.Point("C2G2");
  EXPECT_FALSE(stored.IsCalibrationPoint());
  // The new point starts from C2G's 50 N 10 E, and choosing Grid converts that to the northing C2
  // has on this zone.
  EXPECT_NEAR(stored.GetGridLocation().y, 5539109.8153, 0.003);
  EXPECT_EQ(job.Point("C2").GetCalibrationPartnerText(), "C2G");
}

TEST_F(PointEditor, PairingWithAPointThatHasAPartnerAsksBeforeTakingItsPair) {
  job.AddPoint("C2", {2100, 5000, 100});
  job.AddGeodeticPoint("C2_GNSS", {0.7, -1.5, 50});
  job.AddGeodeticPoint("C2G", {0.7, -1.5, 50.01});
  job.PairForCalibration("C2", "C2_GNSS", true, true);
  // Pairs from the GNSS side: C2G is edited and the grid point C2 is named as its partner, while
  // C2 still belongs to C2_GNSS.
  const auto pairWithC2 = [&](DialogResult answer) {
    Edit(job.Point("C2G"), [&] {
      surveyor.Choose(kTabs, "Location");
      surveyor.Expect(kCalibrationLayout, [&] {
        surveyor.Check(kIsCalibration);
        surveyor.Type(kPartner, "C2");
        surveyor.ExpectMessage(kReplacePair, answer);
        surveyor.Ok();
        // After No the calibration dialog is still open and has to be cancelled. The editor behind
        // it is then closed with Ok in both cases, so a pair left over from the refused question
        // would be stored and noticed.
        if (answer == DialogResult::No) surveyor.Cancel();
      });
      surveyor.Click(kCalibrationButton);
      surveyor.Ok();
    });
    job.Reopen();
  };

  pairWithC2(DialogResult::No);
  EXPECT_EQ(job.Point("C2").GetCalibrationPartnerText(), "C2_GNSS") << "the measured pair stays";
  EXPECT_FALSE(job.Point("C2G").IsCalibrationPoint());

  pairWithC2(DialogResult::Yes);
  const CPointRecord& grid = job.Point("C2");
  EXPECT_EQ(grid.GetCalibrationPartnerText(), "C2G");
  // The new pair is used both ways, and the former partner must lose its side of the old pair too.
  EXPECT_TRUE(grid.IsCalibrationHorizontal());
  EXPECT_TRUE(grid.IsCalibrationVertical());
  EXPECT_FALSE(job.Point("C2_GNSS").IsCalibrationPoint());
}

TEST_F(PointEditor, PairingAGnssPointFarFromItsGridPartnerAsksWithTheNameAndDistanceAndEnterAnswersNo) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // C1 lies at 50 N 10 E on the zone; FAR was measured 4.4 degrees of latitude north of it on the same meridian, whose
  // arc on WGS 1984 from 50 to 54.4 N is 489,592.5 m.
  job.AddPoint("C1", {571666.4475, 5539109.8153, 400});
  // A hundred-thousandth of a degree of latitude is about 1.1 m, near enough to need no question.
  job.AddGeodeticPoint("NEAR", {geodesy::ToRadians(50.00001), geodesy::ToRadians(10), 400});
  job.AddGeodeticPoint("FAR", {geodesy::ToRadians(54.4), geodesy::ToRadians(10), 400});
  // Where C1 has a partner already, the surveyor agrees first to its pair being taken.
  const auto pairWithC1 = [&](const QString& gnss, const std::optional<DialogResult>& answer) {
    // Read before the edit, because it decides whether the question about replacing a pair comes
    // first. The question about the distance follows it.
    const bool replaces = job.Point("C1").IsCalibrationPoint();
    Edit(job.Point(gnss), [&] {
      surveyor.Choose(kTabs, "Location");
      surveyor.Expect(kCalibrationLayout, [&] {
        surveyor.Check(kIsCalibration);
        surveyor.Type(kPartner, "C1");
        if (replaces) surveyor.ExpectMessage(kReplacePair, DialogResult::Yes);
        if (answer) {
          // The text stops after the decimal point, so the check holds the distance to the whole
          // metre and leaves the decimals open.
          surveyor.ExpectMessage("The position measured for C1 lies 489,592.", [&] {
            for (const QSize size : {QSize(480, 560), QSize(900, 700)}) {
              surveyor.Resize(size);
              surveyor.Picture(QString("calibration_point_far_%1").arg(size.width()));
            }
            // Enter is pressed instead of answering No directly, which shows that No is the
            // default of this question.
            if (*answer == DialogResult::No) return surveyor.Press(Qt::Key_Return);
            surveyor.Answer(*answer);
          });
        }
        surveyor.Ok();
        if (answer == DialogResult::No) surveyor.Cancel();
      });
      surveyor.Click(kCalibrationButton);
      surveyor.Ok();
    });
    job.Reopen();
  };

  pairWithC1("FAR", DialogResult::No);
  EXPECT_FALSE(job.Point("C1").IsCalibrationPoint()) << "Enter pairs nothing far away";
  EXPECT_FALSE(job.Point("FAR").IsCalibrationPoint());

  pairWithC1("FAR", DialogResult::Yes);
  EXPECT_EQ(job.Point("C1").GetCalibrationPartnerText(), "FAR") << "the surveyor may mean it";

  // C1 is paired with FAR by now, so this pass is still asked about replacing the pair, but
  // nothing about the distance.
  pairWithC1("NEAR", std::nullopt);
  EXPECT_EQ(job.Point("C1").GetCalibrationPartnerText(), "NEAR") << "a near pair is taken without a question";
}

// A point keyed in and paired in one edit is judged by the position keyed, which the job does not hold yet: a GNSS
// point keyed 4.4 degrees north of its grid partner, and a grid point keyed where C1 is and paired with FAR.
TEST_F(PointEditor, APointKeyedAndPairedInOneEditIsAskedAboutAPartnerFarFromTheKeyedPosition) {
  constexpr ControlId kKind{3723};
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  job.AddPoint("C1", {571666.4475, 5539109.8153, 400});  // 50 N 10 E
  job.AddGeodeticPoint("FAR", {geodesy::ToRadians(54.4), geodesy::ToRadians(10), 400});
  // `asked` is the point named in the question. That is the grid point of the pair, whichever of
  // the two is being keyed in: C1 when FAR2 is new, C2 when C2 is.
  const auto keyInAndPair = [&](const QString& name, bool geodetic, const QString& partner, const QString& asked,
                                DialogResult answer) {
    KeyIn([&] {
      surveyor.Type(kName, name);
      surveyor.Choose(kTabs, "Location");
      // The kind is chosen before the values are typed, because changing it converts or empties
      // the fields.
      surveyor.Choose(kKind, geodetic ? "Geodetic" : "Grid");
      if (geodetic) {
        surveyor.Type(kNorthing, "54.24");  // 54°24'00", in the fields' packed form
        surveyor.Type(kEasting, "10");
      } else {
        surveyor.Type(kNorthing, "5539109.8153");
        surveyor.Type(kEasting, "571666.4475");
      }
      surveyor.Type(kElevation, "400");
      surveyor.Expect(kCalibrationLayout, [&] {
        surveyor.Check(kIsCalibration);
        surveyor.Type(kPartner, partner);
        surveyor.ExpectMessage("The position measured for " + asked + " lies 489,592.", answer);
        surveyor.Ok();
        if (answer == DialogResult::No) surveyor.Cancel();
      });
      surveyor.Click(kCalibrationButton);
      // After No the editor is cancelled as well, so the new point must not exist at all
      // afterwards.
      if (answer == DialogResult::No) return surveyor.Cancel();
      surveyor.Ok();
    });
  };

  keyInAndPair("FAR2", true, "C1", "C1", DialogResult::No);
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("FAR2"), nullptr);
  // C2 is keyed at C1's coordinates, so its distance from FAR is the same 489,592 m.
  keyInAndPair("C2", false, "FAR", "C2", DialogResult::Yes);
  job.Reopen();
  EXPECT_EQ(job.Point("C2").GetCalibrationPartnerText(), "FAR") << "the surveyor may mean it";
}

// A GNSS point that lies where its grid partner is known, but far beyond the site calibration in force, would stretch
// the calibration over that distance: the point editor asks as Control points › Measure does.
TEST_F(PointEditor, PairingAGnssPointFarFromTheSiteCalibrationAsksWithItsDistanceFromTheNearestCalibrationPoint) {
  CMorwickProjectionRecord calibrated = test::RecordsOf(test::Utm32());
  // The horizontal adjustment is set on the zone before it is stored, so that the job has a site
  // calibration in force for the pairs below.
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  // Gives the grid position of a point on the 10 degree meridian. Convert returns northing first,
  // so the two are swapped for the location, which begins with the easting.
  const auto gridOf = [&](double latitude) {
    const auto grid =
        engine.Convert(components::CoordinateKind::Wgs84, {geodesy::ToRadians(latitude), geodesy::ToRadians(10), 400},
                       components::CoordinateKind::Grid);
    EXPECT_TRUE(grid);
    // The check above does not stop the test, so a failed conversion must not be read from here.
    return grid ? CLocation(grid->second, grid->first, 400) : CLocation();
  };
  // The calibration's two pairs lie at 50 N 10 E and 1" of latitude north of it, each where the zone puts it.
  for (const auto& [name, latitude] : {std::pair{QString("S1"), 50.0}, {QString("S2"), 50 + 1.0 / 3600}}) {
    job.AddPoint(name, gridOf(latitude));
    job.AddGeodeticPoint(name + "_G", {geodesy::ToRadians(latitude), geodesy::ToRadians(10), 400});
    job.PairForCalibration(name, name + "_G", true, true);
  }
  // C9 lies where the zone puts FAR itself, so the distance between the two gives no reason to
  // ask. What remains is their distance from the calibration.
  job.AddPoint("C9", gridOf(54.4));
  job.AddGeodeticPoint("FAR", {geodesy::ToRadians(54.4), geodesy::ToRadians(10), 400});
  // No comes first because it leaves the job without the pair, so Yes starts from the same state.
  for (const DialogResult answer : {DialogResult::No, DialogResult::Yes}) {
    Edit(job.Point("FAR"), [&] {
      surveyor.Choose(kTabs, "Location");
      surveyor.Expect(kCalibrationLayout, [&] {
        surveyor.Check(kIsCalibration);
        surveyor.Type(kPartner, "C9");
        // The meridian arc on WGS 1984 from 50 to 54.4 N is 489,592.476 m; S2 lies 30.9 m of it north of S1.
        surveyor.ExpectMessage("C9 was measured 489,561.", answer);
        surveyor.Ok();
        if (answer == DialogResult::No) surveyor.Cancel();
      });
      surveyor.Click(kCalibrationButton);
      surveyor.Ok();
    });
    job.Reopen();
    EXPECT_EQ(job.Point("C9").IsCalibrationPoint(), answer == DialogResult::Yes);
  }
  // One question for each of the two passes, and both about the calibration. The line below makes
  // sure that the other question about distance was not asked as well.
  EXPECT_EQ(surveyor.Messages().filter("from the nearest point of the site calibration").size(), 2);
  EXPECT_EQ(surveyor.Messages().filter("from the point's own known position").size(), 0) << "C9 is known there";
}

}  // namespace
}  // namespace corvane

#include "corvane/editors/ui/raw_data_viewer.h"

namespace corvane {
namespace {

TEST_F(PointEditor, TheDerivationOpensTheRawDataOfThePointForLookingOnly) {
  job.AddPoint("1", {2000, 5000, 100});
  // A second point makes the selection mean something: the viewer must open on the entry of the
  // point being edited.
  job.AddPoint("2", {2100, 5000, 100});
  Edit(job.Point("1"), [&] {
    surveyor.Choose(kTabs, "Derivation");
    surveyor.Expect(DialogId{21086}, [&] {
      auto& viewer = dynamic_cast<CRawDataViewer&>(surveyor.Front());
      const RawDataNode* selected = viewer.GetTree().GetSelectedNode();
      ASSERT_NE(selected, nullptr);
      EXPECT_EQ(selected->label, "Keyed-in point 1");
      // The viewer is opened from within the editor, where changing the raw data under an edit in
      // progress has to be ruled out.
      EXPECT_FALSE(viewer.GetTree().m_allowEditing);
      surveyor.Cancel();
    });
    surveyor.Click(ControlId{3938});
    surveyor.Cancel();
  });
}

/// A picture file in the job's folder, as a camera would leave it.
QString WritePicture(const CCorvaneDoc& job, const QString& fileName) {
  const QString path = QFileInfo(job.GetJobFilePath()).absolutePath() + u'/' + fileName;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\xFF\xD8 picture");
  return path;
}

// Adds the picture row to the point editor's fixture. Its controls are addressed by the row's id
// followed by their own.
class PointEditorPictures : public PointEditor {
 protected:
  static constexpr DialogId kFileDialog{15000};
  static constexpr ControlId kFileName{15003};
  static constexpr ControlId kPictures{1473};
  static constexpr ControlId kPictureList{3358};
  static constexpr ControlId kAttach{3831};
  static constexpr ControlId kCapture{3359};
  static constexpr ControlId kRemove{33183};
  static constexpr ControlId kPictureNote{299};

  // Picks a file through the file dialog, which has to be expected before the button is tapped.
  // The tests give a bare name or a path relative to the job's folder.
  void Attach(const QString& fileName) {
    surveyor.Expect(kFileDialog, [&] {
      surveyor.Type(kFileName, fileName);
      surveyor.Ok();
    });
    surveyor.Click({kPictures, kAttach});
  }

  // The job's file name without its last extension, which is the prefix the program puts before
  // picture names.
  [[nodiscard]] QString JobTitle() const { return QFileInfo(job.GetJobFilePath()).completeBaseName(); }

  // Reads the job's index and not the editor, so it shows pictures that were really filed, in the
  // index's order.
  [[nodiscard]] QStringList PicturesOf(const QString& point) const {
    QStringList names;
    for (const CPictureRecord& picture : job.GetPictureDatabase().Pictures()) {
      if (picture.pointName == point) names << picture.pictureName;
    }
    return names;
  }
};

TEST_F(PointEditorPictures, PicturesAttachedAndRemovedAreFiledWithThePointAndOutliveReopening) {
  constexpr TextId kRemoveStored{3453};
  job.AddPoint("7", {2000, 5000, 100});
  WritePicture(job, JobTitle() + "_Gate.jpg");
  const QString door = WritePicture(job, "Door.jpg");
  CNewKeyinPoint keyin(job, "8", "", CLocation(2010, 5000, 100), CoordinateKind::Grid);
  // Entered under the name the builder stores the point with, and with a note that the editor is
  // expected to show later.
  keyin.m_pictures.m_entries.AddOrUpdate({PictureNamingKind::NameOnly, PictureState::New, "8", "Door", "Hinge side"});
  ASSERT_TRUE(JobPointStore(job).StorePoint(keyin));
  ASSERT_EQ(PicturesOf("8"), QStringList{"Door"}) << "a builder's pictures go with its point";

  Edit(job.Point("8"), [&] {
    EXPECT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList{"Door"});
    EXPECT_EQ(surveyor.Text({kPictures, kPictureNote}), "Hinge side") << "a stored picture shows its note";
    EXPECT_TRUE(surveyor.IsVisible({kPictures, kPictureNote}));
    // The name changes in the same edit as the pictures. Both the new picture and the note about
    // the removed one must carry 8A, not 8.
    surveyor.Type(kName, "8A");
    Attach(JobTitle() + "_Gate.jpg");
    // The picture just attached is the chosen one, so the note goes to Gate without a tap in the
    // list.
    surveyor.Type({kPictures, kPictureNote}, "north gate");
    surveyor.Picture("point_editor_pictures");
    surveyor.Choose({kPictures, kPictureList}, "Door");
    surveyor.ExpectMessage(kRemoveStored, DialogResult::Yes);
    // The menu entry removes whichever picture is chosen, here Door. The question it leads to is
    // queued before the menu is opened.
    surveyor.ExpectMenu(kRemove);
    surveyor.Click({kPictures, kRowMenuButton});
    surveyor.Ok();
  });
  ASSERT_NE(stored, nullptr);
  job.Reopen();
  EXPECT_EQ(PicturesOf("8A"), QStringList{"Gate"}) << "filed under the name the point was stored with";
  EXPECT_EQ(job.GetPictureNotes("8A", JobTitle() + "_Gate.jpg").description, "north gate");
  EXPECT_TRUE(QFileInfo::exists(door)) << "a stored picture taken off its point keeps its file";
  EXPECT_THAT(job.Notes(), testing::Contains("Picture detached, file kept: Door.jpg, 8A"));
  EXPECT_THAT(job.Notes(), testing::Contains(QString("Picture added: %1_Gate.jpg, 8A").arg(JobTitle())));
  // Pictures as they were are no change: Cancel asks nothing.
  Edit(job.Point("8A"), [&] { surveyor.Cancel(); });
}

TEST_F(PointEditorPictures, CancellingAfterAttachingAsksAndTakesTheCopyAwayAgain) {
  constexpr TextId kDropPictures{5117};
  job.AddPoint("7", {2000, 5000, 100});
  // The file lies outside the job's folder, so attaching it makes a copy in that folder, under the
  // same name.
  const QString outside = test::WriteFile("Camera/IMG_0001.jpg", "jpeg");
  const QString copy = QFileInfo(job.GetJobFilePath()).absolutePath() + "/IMG_0001.jpg";
  const QByteArray before = test::ReadFile(job.GetJobFilePath());
  Edit(job.Point("7"), [&] {
    Attach(QDir(QFileInfo(job.GetJobFilePath()).absolutePath()).relativeFilePath(outside));
    // The copy is made on attaching, long before the point is stored. That is why Cancel has
    // something to clean up and must ask.
    ASSERT_TRUE(QFileInfo::exists(copy));
    surveyor.ExpectMessage(kDropPictures, DialogResult::No);
    surveyor.Cancel();
    EXPECT_TRUE(surveyor.IsVisible({kPictures, kPictureList})) << "No keeps the editor open";
    surveyor.ExpectMessage(kDropPictures, DialogResult::Yes);
    surveyor.Cancel();
  });
  EXPECT_EQ(stored, nullptr) << "cancelled";
  // Only the editor's own copy goes. The surveyor's file in the other folder is not touched.
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), before);
}

TEST_F(PointEditorPictures, APictureTakenWithTheCameraIsNamedAfterThePointAndFiledWithIt) {
  job.AddPoint("7", {2000, 5000, 100});
  const QString folder = QFileInfo(job.GetJobFilePath()).absolutePath();
  // A file with the name the first picture would get, though it belongs to no point. The camera
  // must not write over it, so counting starts at "7 2".
  WritePicture(job, JobTitle() + "_7.jpg");
  // Takes the place of the camera while it is in scope and keeps the paths it was asked to write
  // to.
  const test::StillCamera camera;
  Edit(job.Point("7"), [&] {
    surveyor.Click({kPictures, kCapture});
    surveyor.Click({kPictures, kCapture});
    EXPECT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList({"7 2", "7 3"}))
        << "past the file already there";
    // The picture taken last is the chosen one, so the note belongs to "7 3".
    surveyor.Type({kPictures, kPictureNote}, "kerb");
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("point_editor_camera") + suffix);
    }
    surveyor.Ok();
  });
  // The files carry the job's name in front, while the list above shows them without it.
  EXPECT_EQ(camera.Paths(),
            QStringList({folder + '/' + JobTitle() + "_7 2.jpg", folder + '/' + JobTitle() + "_7 3.jpg"}));
  job.Reopen();
  EXPECT_EQ(PicturesOf("7"), QStringList({"7 2", "7 3"}));
  EXPECT_TRUE(QFileInfo::exists(folder + '/' + JobTitle() + "_7 3.jpg"));
}

TEST_F(PointEditorPictures, WithoutACameraTheSurveyorIsToldAndAttachesAFileInstead) {
  const struct {
    platform::CameraResult result;
    unsigned message;
  } cases[] = {{platform::CameraResult::NoCamera, 7559},
               {platform::CameraResult::NotSupported, 7536},
               {platform::CameraResult::Failed, 7560}};
  job.AddPoint("7", {2000, 5000, 100});
  WritePicture(job, "Door.jpg");
  for (const auto& [result, message] : cases) {
    SCOPED_TRACE(message);
    const test::StillCamera camera(result, "device busy");
    Edit(job.Point("7"), [&] {
      surveyor.ExpectMessage(TextId{message});
      surveyor.Click({kPictures, kCapture});
      // The list is enabled only when it has a picture, so this also shows that no empty entry was
      // left behind by the failed capture.
      EXPECT_FALSE(surveyor.IsEnabled({kPictures, kPictureList})) << "nothing was added";
      Attach("Door.jpg");
      EXPECT_EQ(surveyor.Entries({kPictures, kPictureList}), QStringList{"Door"});
      // The file attached has not been stored, so Cancel asks. Door.jpg lay in the job's folder
      // from the start and must outlive this, since the next pass attaches it again.
      surveyor.ExpectMessage(TextId{5117}, DialogResult::Yes);
      surveyor.Cancel();
    });
    // One tap leads to one attempt; a failure is reported and not tried again.
    EXPECT_EQ(camera.Paths().size(), 1u);
  }
}

}  // namespace
}  // namespace corvane
