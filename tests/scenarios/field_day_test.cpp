/*
 * Drives the running program through a surveyor's day and compares the stored points, notes, drawn
 * lines and exported files with expected figures. Handlers are lined up first with Expect,
 * ExpectMenu and ExpectMessage, and the command or click that sets them off follows, so a handler
 * stands above its trigger. The FieldDay fixture starts a new job and holds the helpers for
 * setups, shots, traverse legs, point entry and export, which share one running program. Angles
 * are typed as degrees with minutes and seconds after the point, so 45.3000 is 45°30'. Positions
 * hold the easting in x and the northing in y.
 */
#include <array>
#include <vector>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/features/drawn_lines.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "framework/files/path_names.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/setup_records.h"
#include "point_list_ids.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Commands.
constexpr ControlId kStationSetup{33233};
constexpr ControlId kSideshot{32769};
constexpr ControlId kRoutineTabs{597};
constexpr ControlId kAdjustTraverse{32937};
constexpr ControlId kExport{32855};

// The export wizard.
constexpr DialogId kExportFormatPage{1970};
constexpr ControlId kExportFormat{3989};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};

// The station setup wizard.
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kStation{427};
constexpr ControlId kInstrumentHeight{2954};
constexpr ControlId kBacksight{334};
constexpr ControlId kRowOptionButton{361};
constexpr ControlId kChooseAzimuth{57327};

// Resection.
constexpr ControlId kSetupType{3628};
constexpr ControlId kResectionType{57329};
constexpr ControlId kNewStation{831};
constexpr ControlId kHorizontalOnly{3630};
constexpr ControlId kSetsPerPoint{449};
constexpr ControlId kFaces{830};
constexpr DialogId kObservationPage{21029};
constexpr DialogId kSolutionPage{21052};
constexpr ControlId kObservedPoint{832};
constexpr ControlId kMeasureKind{871};
constexpr ControlId kMeasurePoint{606};
constexpr ControlId kResectionStatus{1246};
constexpr DialogId kShotPrompt{1872};

// The point list and editor.
using namespace point_list;

// Sideshot and traverse, and the manual instrument.
constexpr DialogId kRoutineScreen{1898};
constexpr DialogId kManualShot{1859};
constexpr DialogId kPointPrompt{1858};
constexpr ControlId kPoint{446};
/// The routine screen's action picker: its button stores, the second entry of its menu traverses.
constexpr ControlId kActions{4128};
const test::ControlPath kStore{kActions, ControlId{3894}};
constexpr ControlId kTarget{2953};
constexpr ControlId kDescription{456};
constexpr ControlId kHorizontal{564};
constexpr ControlId kVertical{344};
constexpr ControlId kDistance{354};
constexpr DialogId kTraverseNow{21090};
constexpr ControlId kTraverse{57317};
constexpr ControlId kMeasureNext{3777};
constexpr TextId kSightBacksight{4308};

// The raw data and its target editor.
constexpr ControlId kRawData{32894};
constexpr DialogId kRawDataViewer{21086};
constexpr DialogId kTargetRecord{21118};
constexpr ControlId kTargetHeight{2956};
constexpr ControlId kEditTarget{104};
constexpr TextId kWorkOutAgain{8988};

// The traverse adjustment.
constexpr DialogId kPickTraverse{21384};
constexpr ControlId kPick{3990};
constexpr ControlId kTraverses{539};
constexpr ControlId kAdjustByCompass{510};
constexpr ControlId kReport{1187};
constexpr DialogId kAdjustmentStart{2148};
constexpr TextId kStoreNow{1115};
constexpr TextId kBackupStored{7015};
constexpr DialogId kPointsInUse{2029};

// Expected coordinates are quoted to four decimals, which rounds by at most 0.05 mm, so the usual
// tolerance of a tenth of this still absorbs the rounding.
constexpr double kMillimetre = 0.001;

/// A day with the manual instrument, from the job's first point, in the job's default units.
class FieldDay : public testing::Test {
 protected:
  // googletest builds a fresh fixture for each test, so a test starts with its own program and an
  // empty day's work; point 1 at 5000, 5000, 100 is already in the job.
  void SetUp() override { program.StartWithNewJob("Field day"); }

  /// Sets the instrument up on a known point and orients it on an azimuth.
  void SetUpOn(const QString& station, const QString& height, const QString& azimuth) {
    // The handler has to be in place before RunCommand at the end, which opens the wizard it walks
    // through.
    program.Expect(kSetupTypePage, [&, station, height, azimuth] {
      program.Type(kStation, station);
      program.Type(kInstrumentHeight, height);
      program.Picture("setup_type");
      program.Next();
      // A failed ASSERT returns from this handler alone; the test that called SetUpOn goes on
      // after it.
      ASSERT_TRUE(program.IsOpen(kBacksightPage));
      // The button on the backsight row opens a menu, so its choice is lined up before the click.
      // After it the same row takes an azimuth.
      program.ExpectMenu(kChooseAzimuth);
      program.Click({kBacksight, kRowOptionButton});
      program.Type(kBacksight, azimuth);
      program.Picture("setup_backsight");
      program.Next();
      program.Picture("setup_check");
      program.Finish();
    });
    program.RunCommand(kStationSetup);
  }

  /// Keys the next shot in as the manual instrument asks for it.
  void KeyInShot(const QString& angleRight, const QString& zenith, const QString& distance) {
    // The strings are copied into the handler because it outlives this call: KeyInShot returns at
    // once, and the shot is keyed in when a later click asks for it. By then temporaries such as
    // the QString made from "45.3000" are gone, and references to them would dangle.
    program.Expect(kManualShot, [&, angleRight, zenith, distance] {
      program.Type(kHorizontal, angleRight);
      program.Type(kVertical, zenith);
      program.Type(kDistance, distance);
      program.Picture("manual_shot");
      program.Ok();
    });
  }

  /// The point prompt after the shot, as it stands.
  void AcceptPrompt() {
    // Nothing but the fixture is used in here, so capturing by reference holds even though the
    // handler runs after AcceptPrompt has returned.
    program.Expect(kPointPrompt, [&] {
      program.Picture("point_prompt");
      program.Ok();
    });
  }

  CLocation Position(const QString& name) const {
    // The name is looked up again on each call, so the helper also works on the job reopened after
    // a restart. An unknown name gives a default CLocation instead of a null dereference.
    const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName(name);
    return point ? point->GetGridLocation() : CLocation();
  }

  /// From the routine screen: measures the next station, and sets up on it backsighting the last one.
  void TraverseTo(const QString& name, const QString& angleRight, const QString& distance) {
    // Call this from inside a routine screen handler with the target height already typed. The
    // click at the end starts the leg, so the measuring prompt, the backsight page and the menu
    // choice are lined up ahead of it.
    program.Expect(kTraverseNow, [&, name, angleRight, distance] {
      program.Type(kPoint, name);
      // A zenith of 90 makes the sight level, so the distance goes in full into the plan position.
      // The shot and its prompt must be waiting before the click on kMeasureNext takes the
      // measurement.
      KeyInShot(angleRight, "90", distance);
      AcceptPrompt();
      program.Click(kMeasureNext);
    });
    program.Expect(kBacksightPage, [&] {
      program.Picture("traverse_backsight");
      // The message is lined up before Next. The backsight itself is left as the program proposes
      // it, the station just left.
      program.ExpectMessage(kSightBacksight, DialogResult::Ok);
      program.Next();
      program.Finish();
    });
    program.ExpectMenu(kTraverse);
    program.Click({kActions, ControlId{473}});
  }

  /// Keys points in through the job's point list, as name, northing and easting.
  void KeyInPoints(const std::vector<std::array<QString, 3>>& points) {
    program.Tap("Job");
    program.ExpectMessage(kHowToUse);
    program.Expect(kPointList, [&] {
      for (const auto& [name, north, east] : points) {
        // References to name, north and east are enough here, because the click on kNewPoint runs
        // the handler within the same turn of the loop.
        program.Expect(kPointEditor, [&] {
          program.Type(kName, name);
          program.Choose(kEditorTabs, "Location");
          program.Type(kNorthing, north);
          program.Type(kEasting, east);
          program.Picture("point_editor");
          program.Ok();
        });
        program.Click(kNewPoint);
      }
      program.Picture("point_list");
      program.Cancel();
    });
    // Opens the point list, so the message and the list handler above have to be waiting by now.
    program.Tap("Points");
    program.Press(Qt::Key_Escape);
  }

  /// Exports the job in the format, going through the wizard's pages as they stand, and gives the file's contents.
  QByteArray Export(const QString& format, int pages, const QString& fileName) {
    program.Expect(kExportFormatPage, [&, format, pages, fileName] {
      program.Choose(kExportFormat, format);
      // The number of pages between the format and the last page depends on the format: the calls
      // here pass 2 for CSV, 1 for DXF and 0 for XML.
      for (int page = 0; page < pages; ++page) program.Next();
      program.Expect(kFileChooser, [&, fileName] {
        program.Type(kFileName, fileName);
        program.Ok();
      });
      program.ExpectMessage(" exported to " + fileName + " in ");
      program.Finish();
    });
    program.RunCommand(kExport);
    // Only a bare file name is typed in the chooser, and the file is looked for beside the job.
    return test::ReadFile(QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/" + fileName);
  }

  /// The texts of the job's notes, oldest first.
  static QStringList Notes() {
    QStringList texts;
    for (const auto* note : GetJobDocument()->GetRecordIndex().FindAll<CSurveyFileRecordNote>())
      texts.append(note->m_text);
    return texts;
  }

  test::RunningProgram program;
};

TEST_F(FieldDay, AKnownPointSetupAndASideshotGiveTheTextbookPoint) {
  SetUpOn("1", "1.500", "30");
  // The azimuth is typed clockwise from north but held counter-clockwise from east, so 30 degrees
  // becomes 90 - 30 = 60.
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  ASSERT_NE(setup.GetOccupiedPoint(), nullptr);
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "1");
  EXPECT_NEAR(setup.GetBacksightCircle(), 0, 1e-12);
  // Kept counter-clockwise from east.
  EXPECT_NEAR(setup.GetBacksightAzimuth(), DegreesToRadians(60), 1e-12);

  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kTarget, "1.800");
    program.Picture("sideshot_before");
    // Lined up before the click on kStore, which takes the shot and then brings up the point
    // prompt.
    KeyInShot("45.3000", "88", "50");
    AcceptPrompt();
    program.Click(kStore);
    program.Picture("sideshot");
    program.Cancel();
  });
  program.RunCommand(kSideshot);

  // The azimuth is 30° + 45°30' = 75°30'. The slope distance of 50 at zenith 88° gives 49.9695
  // level, so 48.3779 east and 12.5114 north. The height is 100 + 1.5 + 1.7450 - 1.8 = 101.4450,
  // from the station, the instrument, the rise and the target.
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));

  // The office gets the points, and the whole job.
  const QByteArray csv = Export("CSV file", 2, "field-day.csv");
  // The CSV has the northing before the easting and rounds to three decimals, so 5048.3779 reads
  // 5048.378.
  EXPECT_THAT(csv.toStdString(), testing::HasSubstr("10,5012.511,5048.378,101.445"));
  const QByteArray xml = Export("Exchange XML job", 0, "field-day.QWF");
  EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(200).toStdString();
  EXPECT_THAT(xml.toStdString(), testing::HasSubstr("5012.511"));
  // A drawing holds the point where it lies, easting first.
  const QByteArray dxf = Export("DXF drawing", 1, "field-day.dxf");
  // In DXF, group code 10 introduces an x and 20 a y. The text is matched as a prefix of the
  // unrounded number, hence 5048.377 here against 5048.378 in the CSV.
  EXPECT_THAT(dxf.toStdString(), testing::HasSubstr("\r\n10\r\n5048.377"));
  EXPECT_THAT(dxf.toStdString(), testing::HasSubstr("\r\n20\r\n5012.511"));
  // The RAW file has the shot as it was taken, beside a legacy job of the same name.
  program.Expect(kExportFormatPage, [&] {
    program.Choose(kExportFormat, "RAW data file");
    program.Expect(kFileChooser, [&] {
      program.Type(kFileName, "field-day");
      program.Ok();
    });
    program.ExpectMessage(", with its settings in field-day.job.");
    program.Next();
  });
  // This export does not go through Export(): its chooser opens on Next instead of Finish, its
  // message is worded differently, and two files come of it.
  program.RunCommand(kExport);
  const QString folder = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/";
  EXPECT_THAT(test::ReadFile(folder + "field-day.RAW").toStdString(), testing::HasSubstr("50.000"));
  EXPECT_TRUE(QFileInfo::exists(folder + "field-day.job"));

  // Tomorrow the job is as it was left.
  const QString job = GetJobDocument()->GetJobFilePath();
  // The job's path was taken while the job was open, as Start needs it after the program has
  // exited.
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));
}

TEST_F(FieldDay, ATargetHeightCorrectedInTheRawDataMovesItsPoint) {
  SetUpOn("1", "1.500", "30");
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kTarget, "1.800");
    KeyInShot("45.3000", "88", "50");
    AcceptPrompt();
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  ASSERT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));

  // The rod was at 2.000 m, not 1.800: the shot's target is corrected where the shot was recorded.
  program.Expect(kRawDataViewer, [&] {
    // The cast is to a reference, so a different window in front throws std::bad_cast instead of
    // giving a null pointer.
    CRawDataTreeCtrl& tree = dynamic_cast<CRawDataViewer&>(program.Front()).GetTree();
    const auto& nodes = tree.GetModel().TopNodes();
    const auto target = std::ranges::find_if(nodes, [](const auto& node) {
      const auto* record = GetJobDocument()->FindRecord<CSurveyFileRecordConventionalTarget>(node->record);
      return record && std::abs(record->m_userHeightOfRod - 1.8) < 1e-9;
    });
    // Checked before the iterator is dereferenced below; when no target record of 1.8 is found,
    // the handler stops here.
    ASSERT_NE(target, nodes.end());
    program.Expect(kTargetRecord, [&] {
      program.Type(kTargetHeight, "2.000");
      program.Picture("raw_data_target");
      program.ExpectMessage(kWorkOutAgain, DialogResult::Ok);
      program.Ok();
    });
    // Opens the target editor, whose handler above must be waiting. The first star reaches the
    // list's element, the second the node it points to.
    tree.RunCommand(**target, kEditTarget);
    program.Cancel();
  });
  program.RunCommand(kRawData);
  // Raising the target by 0.2 lowers the point by as much, from 101.4450 to 101.2450, and leaves
  // its plan position alone.
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.2450}, kMillimetre / 10));

  // The corrected height must come back from the job file too, not just from the open document.
  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.2450}, kMillimetre / 10));
}

TEST_F(FieldDay, CodedSideshotsDrawTheirLineWhichTheDrawingKeeps) {
  const QString folder = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + "/";
  // The leading program folder is cut off the path, which works as long as the job's folder lies
  // beneath it. The library thus lands beside the job, and is loaded below by its bare name.
  test::WriteFile(folder.mid(GetProgramFolder().size()) + "road.kdl",
                  R"(<FeatureLibrary><Features><Feature code="EOP" type="Line"/></Features></FeatureLibrary>)");
  // The library has to be loaded before the shots are coded, since it is what declares EOP to be a
  // line.
  ASSERT_TRUE(static_cast<bool>(GetJobDocument()->FeatureRecords().LoadFeatureLibrary("road.kdl")));
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  SetUpOn("1", "1.500", "30");

  // The edge of the road, begun at 20 and carried on through 21 and 22.
  program.Expect(kRoutineScreen, [&] {
    program.Type(kTarget, "1.500");
    // The first element names its type and the bare braces after it take the same one. With the
    // backsight at 30°, the angles 0, 10 and 20 put the points at azimuths 30°, 40° and 50°, 40 m
    // out.
    for (const auto& [name, code, angle] :
         {std::array<QString, 3>{"20", "EOP st", "0"}, {"21", "EOP", "10"}, {"22", "EOP", "20"}}) {
      program.Type(kPoint, name);
      program.Type(kDescription, code);
      KeyInShot(angle, "90", "40");
      AcceptPrompt();
      program.Click(kStore);
    }
    program.Picture("coded_sideshots");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  EXPECT_THAT(DrawnLines(*GetJobDocument()), testing::ElementsAre("EOP: 20 21 22"));

  // The drawing has the line through the three points, on their own elevations.
  const QByteArray dxf = Export("DXF drawing", 1, "road.dxf");
  // The line ends on both sides make this count whole lines reading VERTEX, one for each point of
  // the line.
  EXPECT_EQ(dxf.count("\r\nVERTEX\r\n"), 3);
  // Fifteen significant digits show that the drawing keeps the coordinate unrounded; for point 22
  // it is 5000 + 40 × sin 50°, about 5030.642.
  EXPECT_THAT(dxf.toStdString(),
              testing::HasSubstr("\r\n10\r\n" + QByteArray::number(Position("22").x, 'g', 15).toStdString()));

  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_THAT(DrawnLines(*GetJobDocument()), testing::ElementsAre("EOP: 20 21 22"));
}

TEST_F(FieldDay, ATraverseAroundTheBlockIsAdjustedByTheCompassRule) {
  SetUpOn("1", "1.500", "30");
  program.Expect(kRoutineScreen, [&] {
    // The sideshot of the day's start, which the adjustment must leave where it is.
    program.Type(kPoint, "10");
    program.Type(kTarget, "1.800");
    KeyInShot("45.3000", "88", "50");
    AcceptPrompt();
    program.Click(kStore);
    // The same height as the instrument's, so level sights keep the stations at elevation 100.
    program.Type(kTarget, "1.500");
    // Azimuth 30° + 60° = 90°, due east to 5100, 5000. From 2 the backsight lies at 270°, and the
    // next angle of 90°00'10" turns the traverse to 0°00'10", almost due north.
    TraverseTo("2", "60", "100.000");
    TraverseTo("3", "90.0010", "80.010");
    TraverseTo("4", "89.5955", "100.020");
    // Closing on the name 1 would not be detected, so the last leg is a sideshot to a new point.
    program.Type(kPoint, "5");
    KeyInShot("90.0015", "90", "79.980");
    AcceptPrompt();
    program.Click(kStore);
    program.Choose(kRoutineTabs, "Map");
    // A map may still be drawing after the tab is chosen, so the picture waits until it is up to
    // date. Windows that are not maps give a null cast and are passed over.
    for (platform::Window* window : program.Front().Descendants()) {
      if (auto* map = dynamic_cast<CMapCtrl*>(window))
        EXPECT_TRUE(program.WaitUntil([&] { return map->IsUpToDate(); }));
    }
    program.Picture("traverse_map");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
  EXPECT_THAT(Position("4"), IsAt({4999.9839, 5080.0124, 100}, kMillimetre / 10));
  // Before adjustment the last point misses station 1 by 0.0239 in easting and 0.0324 in northing;
  // this gap is what the compass rule shares out.
  EXPECT_THAT(Position("5"), IsAt({4999.9761, 5000.0324, 100}, kMillimetre / 10));

  program.Expect(kAdjustmentStart, [&] {
    program.Expect(kPickTraverse, [&] {
      // The closing sideshot to 5 counts as the last leg, while the sideshot to 10 is not part of
      // the chain.
      EXPECT_THAT(program.Entries(kTraverses), testing::ElementsAre("1, 2, 3, 4, 5"));
      program.Ok();
    });
    program.Click(kPick);
    program.Check(kAdjustByCompass);
    // The stations carry the setup on 4 and the points measured from them: moving them ends that setup.
    program.Expect(kPointsInUse, [&] { program.Ok(); });
    program.Next();
    program.Next();
    EXPECT_THAT(program.Entries(kReport), testing::Contains("Preview: nothing has been stored yet."));
    program.Picture("traverse_preview");
    // Both messages belong to the Finish presses below. The preview is read before them, while
    // nothing has been stored.
    program.ExpectMessage(kStoreNow, DialogResult::Yes);
    program.ExpectMessage(kBackupStored);
    program.Finish();
    program.Finish();
  });
  program.RunCommand(kAdjustTraverse);

  // Each point takes a share of the gap by the length travelled so far. Point 2 is 100 of 360.01
  // along, so it moves 0.0239 × 0.278 = 0.0066 east and 0.0324 × 0.278 = 0.0090 south.
  EXPECT_THAT(Position("2"), IsAt({5100.0066, 4999.9910, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("3"), IsAt({5100.0158, 5079.9938, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("4"), IsAt({5000.0025, 5079.9872, 100}, kMillimetre / 10));
  // The end of the traverse takes the whole correction and lands on station 1.
  EXPECT_THAT(Position("5"), IsAt({5000, 5000, 100}, kMillimetre / 10));
  EXPECT_THAT(Position("1"), IsAt({5000, 5000, 100}));
  // Point 10 was measured from station 1, which holds its place, so it stays as well.
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));
  // The notes are joined into one text, so the checks do not depend on which note holds which
  // figure.
  const std::string notes = Notes().join('\n').toStdString();
  // √(0.0239² + 0.0324²) is 0.040. Its direction of 143°38' runs from the computed point 5 back to
  // station 1, and the legs sum to 360.010, which over the unrounded gap gives about 1:8940.
  EXPECT_THAT(notes, testing::HasSubstr("Misclosure 0.040"));
  EXPECT_THAT(notes, testing::HasSubstr("143°38'02\""));
  EXPECT_THAT(notes, testing::HasSubstr("Precision 1:8940"));
  EXPECT_THAT(notes, testing::HasSubstr("360.010"));
}

TEST_F(FieldDay, AThreePointResectionFindsTheStationByAnglesAlone) {
  program.Press(Qt::Key_Escape);
  KeyInPoints({{"A", "5200", "5000"}, {"B", "5100", "5250"}, {"C", "4850", "5100"}});
  // KeyInPoints takes the northing first, so B typed as 5100, 5250 has to come out with x 5250 and
  // y 5100.
  EXPECT_NEAR(Position("B").x, 5250, 1e-9);
  EXPECT_NEAR(Position("B").y, 5100, 1e-9);

  program.Expect(kSetupTypePage, [&] {
    program.ExpectMenu(kResectionType);
    program.Click(kSetupType);
    program.Type(kNewStation, "R");
    program.Check(kHorizontalOnly);
    program.Type(kSetsPerPoint, "1");
    program.Choose(kFaces, 1);
    program.Picture("resection_type");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kObservationPage));
    EXPECT_FALSE(program.IsVisible({kTarget, ControlId{288}})) << "a station without heights needs no target height";
    program.Choose(kMeasureKind, "Angles only");
    // The readings are circle readings counted from A at 0. With A at azimuth 330°38'34", the
    // 98°48' read to B puts it at about 69°27'.
    for (const auto& [name, reading] : {std::pair{"A", "0"}, {"B", "98.4800"}, {"C", "206.2040"}}) {
      program.Type(kObservedPoint, name);
      program.Expect(kShotPrompt, [&] { program.Click(kMeasurePoint); });
      program.Expect(kManualShot, [&, reading] {
        program.Type(kHorizontal, reading);
        program.Type(kVertical, "90");
        program.Ok();
      });
      program.Click(kMeasurePoint);
    }
    // Three angles fix the station exactly: nothing is left over to judge it by.
    const std::string errors = program.Text(kResectionStatus).toStdString();
    EXPECT_THAT(errors, testing::HasSubstr("---"));
    // A shown 0.000 would pass for a perfect fit, so no digit at all may appear.
    EXPECT_THAT(errors, testing::Not(testing::ContainsRegex("[0-9]")));
    program.Picture("resection_observations");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kSolutionPage));
    program.Picture("resection_solution");
    program.Finish();
  });
  program.RunCommand(kStationSetup);

  EXPECT_NEAR(Position("R").x, 5090.0002, kMillimetre / 10);
  EXPECT_NEAR(Position("R").y, 5039.9963, kMillimetre / 10);
  // The points were keyed in without elevations and the resection is horizontal, so the new
  // station has no height to be given.
  EXPECT_FALSE(IsSet(Position("R").z));
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  ASSERT_NE(setup.GetOccupiedPoint(), nullptr);
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "R");
  ASSERT_NE(setup.GetBacksightPoint(), nullptr);
  EXPECT_EQ(setup.GetBacksightPoint()->GetName(), "A");
  // A was sighted at 0, which makes it the backsight with a circle of 0. The azimuth below allows
  // 1e-5 radians, about two seconds of arc.
  EXPECT_NEAR(setup.GetBacksightCircle(), 0, 1e-12);
  // 330°38'34" clockwise from north is 119°21'26" counter-clockwise from east.
  EXPECT_NEAR(setup.GetBacksightAzimuth(), DegreesToRadians(119 + 21 / 60.0 + 26 / 3600.0), 1e-5);
}

TEST_F(FieldDay, TheDaysScreensFitASmallDevice) {
  const QSize small(480, 560);
  // Works on whatever screen is in front, so it is called from within that screen's handler.
  // EXPECT lets the test go on to the remaining screens, and the picture's name tells which one
  // had cut texts.
  const auto fits = [&](const char* picture) {
    program.Resize(small);
    program.Picture(picture);
    EXPECT_THAT(program.CutTexts(), testing::IsEmpty()) << picture;
  };
  program.Expect(kSetupTypePage, [&] {
    fits("small_setup_type");
    program.Type(kInstrumentHeight, "1.500");
    program.Next();
    fits("small_setup_backsight");
    program.Cancel();
  });
  program.RunCommand(kStationSetup);
  SetUpOn("1", "1.500", "30");
  program.Expect(kRoutineScreen, [&] {
    fits("small_sideshot");
    // The shot is cancelled, so no point prompt is lined up after it as there is after KeyInShot.
    program.Expect(kManualShot, [&] {
      fits("small_manual_shot");
      program.Cancel();
    });
    program.Click(kStore);
    program.Cancel();
  });
  program.RunCommand(kSideshot);
}

}  // namespace
}  // namespace corvane
