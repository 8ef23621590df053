/*
 * Runs the import of GNSS control for job points from its command to the stored records. The
 * wizard starts with the choice of points and source, takes control for one point after another,
 * keyed in or picked from datasheets or OPUS reports, and ends on a result page, which differs for
 * one point and for several. Source, action and folders come from the profile, so tests write
 * those entries before the wizard opens. The control becomes a point named after the job point, an
 * underscore and the mark, and is linked as its calibration partner. The job lies in UTM zone 32,
 * so stored positions can be worked out independently.
 */
#include "corvane/gnss/ui/controlimport/control_import_wizard.h"

#include <GeographicLib/TransverseMercator.hpp>

#include <algorithm>

#include <QAbstractItemView>
#include <QFileInfo>
#include <QScrollBar>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/format_settings.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/profile.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/gnss_records.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kSelectPage{20756};
constexpr DialogId kPickPage{20757};
constexpr DialogId kKeyinPage{20764};
constexpr DialogId kResultPage{20760};
constexpr ControlId kPoints{3087};
constexpr ControlId kSource{2594};
constexpr ControlId kProgress{3093};
constexpr ControlId kPointInWork{3094};
constexpr ControlId kMarks{3095};
constexpr ControlId kMethod{1578};
constexpr ControlId kValue1{1694};
constexpr ControlId kValue2{1695};
constexpr ControlId kValue3{1698};
constexpr ControlId kLabel1{1691};
constexpr ControlId kAction{2595};
constexpr ControlId kAllPoints{32840};
constexpr ControlId kResults{3117};
constexpr ControlId kRedo{15024};
constexpr ControlId kShowDetails{15025};
constexpr ControlId kMarkDetails{3112};
constexpr DialogId kSinglePage{20759};
constexpr DialogId kMarkDialog{20803};
constexpr DialogId kQuickStartResults{20784};
// The same number as kResults: on the page of several points it is the table of results, on that
// of one point the list of details. Which of them is found depends on the page in front.
constexpr ControlId kDetails{3117};
constexpr ControlId kMarkLines{1187};

constexpr TextId kAskCancel{3740};
constexpr TextId kNothingChosen{2402};
constexpr TextId kNoGeodeticPosition{3873};
constexpr TextId kMarkFarAway{3911};
constexpr TextId kReassign{3879};
constexpr TextId kNoMarks{3987};
constexpr TextId kNoMarkNearby{4360};
constexpr TextId kLeaveAsItWas{4842};
constexpr TextId kCannotConvert{17017};

constexpr double kMillimetre = 0.001;

// Each mark in a datasheet file follows such a line. This one goes before the first mark when a
// test puts its file together; the line for the second mark stands inside kMarks2.
constexpr char kHeader[] = "1        National Geodetic Survey,   Retrieval Date = MARCH 3, 2026\n";
// CP1 lies 20 m north of the equator and 10 m east of 9° east; NEAR is a few metres from it, FAR about a kilometre.
constexpr char kMarks2[] = R"( AA0001  DESIGNATION -  NEAR
 AA0001* NAD 83(1986)- 00 00 00.65(N) 009 00 00.32(E)   ADJUSTED
 AA0001* NAVD 88 -
 AA0001  ELLIP HEIGHT-    100.00  (meters)        (02/10/07)   GPS OBS
1        National Geodetic Survey,   Retrieval Date = MARCH 3, 2026
 BB0002  DESIGNATION -  FAR
 BB0002* NAD 83(1986)- 00 00 36.00(N) 009 00 18.00(E)   ADJUSTED
 BB0002* NAVD 88 -
 BB0002  ELLIP HEIGHT-    101.00  (meters)        (02/10/07)   GPS OBS
)";

class ControlImportWizard : public testing::Test {
 protected:
  void SetUp() override {
    // The setup works with the map projection, which the job gets next. Without it grid
    // coordinates would have no geodetic position for the wizard to start from.
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
    job.AddPoint("CP1", {500010, 20, 100});
    job.AddPoint("CP2", {500030, 40, 101});
    // The wizard remembers its last source and action in the profile, so both are put back to 0,
    // as is the way of keying in. Otherwise a test would start from the choices of the one before.
    std::ignore = framework::WriteProfileInt("ImportGPSControl", "Source", 0);
    std::ignore = framework::WriteProfileInt("ImportGPSControl", "Action", 0);
    std::ignore = framework::WriteProfileInt("GpsImport", "Keyin", 0);
  }

  /// Runs the import from its command as its tile does, under the script, which works the wizard from its first page.
  void ImportFromTheMenu(const test::Surveyor::Script& script) {
    constexpr ControlId kImportControl{33165};
    CommandTable commands;
    RegisterGnssCommands(commands);
    // The script runs while commands.Run is at work, since the wizard is open only then. The cast
    // to a reference throws if another window is in front.
    surveyor.Expect(kSelectPage, [&] {
      m_wizard = &dynamic_cast<CGpsImportControlWizard&>(surveyor.Front());
      script();
    });
    EXPECT_TRUE(commands.Run(kImportControl));
    // The wizard is gone once the command returns, so the pointer is cleared. CurrentPage uses it
    // unchecked and may be called from inside the script alone.
    m_wizard = nullptr;
  }
  [[nodiscard]] DialogId CurrentPage() const { return m_wizard->GetCurrentPageId(); }

  void ChooseAllPoints() {
    // The choice is queued first because the click opens the menu.
    surveyor.ExpectMenu(kAllPoints);
    surveyor.Click({kPoints, kRowMenuButton});
  }

  /// Chooses where the control comes from and every point of the job, and goes on to the next page.
  void ChooseAllPointsFrom(const QString& source) {
    surveyor.Choose(kSource, source);
    ChooseAllPoints();
    surveyor.Next();
  }

  // Members are destroyed in reverse order, so the job outlives the surveyor that works on it.
  JobBuilder job;
  test::Surveyor surveyor;
  CGpsImportControlWizard* m_wizard = nullptr;
};

TEST_F(ControlImportWizard, KeyedInGridControlOfTwoPointsIsStoredAsTheirPairs) {
  ImportFromTheMenu([&] {
    surveyor.Choose(kSource, "Keyed-in coordinates");
    // Next without a chosen point brings this message and stays on the page.
    surveyor.ExpectMessage(kNothingChosen);
    surveyor.Next();
    EXPECT_EQ(CurrentPage(), kSelectPage);

    ChooseAllPoints();
    surveyor.Picture("control-import-points");
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kKeyinPage);
    surveyor.Picture("control-import-keyin");
    EXPECT_EQ(surveyor.Text(kProgress), "Point 1 of 2");
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP1");
    // The first value is the northing and the second the easting. CP1, at 20 north and 500010
    // east, gets control 5 m further north and 10 m further east.
    surveyor.Type(kValue1, "25");
    surveyor.Type(kValue2, "500020");
    surveyor.Type(kValue3, "100.25");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kProgress), "Point 2 of 2");
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP2");
    surveyor.Type(kValue1, "45");
    surveyor.Type(kValue2, "500040");
    // The elevation is left blank on purpose, so that CP2 gets control without a height.
    surveyor.Type(kValue3, "");
    surveyor.Next();

    ASSERT_EQ(CurrentPage(), kResultPage);
    surveyor.Picture("control-import-result");
    // The actions read whole on every screen. The table's seven columns show whole beside each other where there is
    // room; on the smallest screen their headings and cells wrap, and what is left scrolls sideways.
    const auto tables = surveyor.Front().Widget().findChildren<CEasyListCtrl*>();
    // The wizard may hold lists on more than one page, so the one that can be seen is picked.
    const auto shown = std::ranges::find_if(tables, [](const CEasyListCtrl* list) { return list->isVisible(); });
    ASSERT_NE(shown, tables.end());
    const CEasyListCtrl& table = **shown;
    surveyor.Resize({900, 700});
    surveyor.Picture("control-import-result-900");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << "the control scrolls sideways at 900";
    surveyor.Resize({480, 560});
    surveyor.Picture("control-import-result-480");
    EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
    constexpr int kLatitudeColumn = 4;
    // Narrower than the latitude on one line with its cell's padding: the hemisphere goes under the angle.
    EXPECT_LE(table.columnWidth(kLatitudeColumn),
              table.fontMetrics().horizontalAdvance(table.GetItemText(0, kLatitudeColumn)))
        << "the latitudes do not wrap at 480";
    // The action is chosen by its index, and the same 2 is expected in the profile at the end.
    surveyor.Choose(kAction, 2);  // import only
    surveyor.Finish();
  });
  // Keyed-in control has no mark to be named after, so its name ends with the underscore.
  const CPointRecord& cp1 = job.Point("CP1_");
  EXPECT_EQ(cp1.GetDescription(), "CP1");
  EXPECT_NEAR(cp1.GetGridLocation().y, 25, kMillimetre);
  EXPECT_NEAR(cp1.GetGridLocation().x, 500020, kMillimetre);
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_");
  EXPECT_TRUE(cp1.IsCalibrationVertical());
  // Without an elevation the second control is horizontal alone.
  EXPECT_TRUE(job.Point("CP2_").IsCalibrationHorizontal());
  EXPECT_FALSE(job.Point("CP2_").IsCalibrationVertical());
  // The wizard has written its choices over the zeros from SetUp, for the next import to start
  // with.
  EXPECT_EQ(framework::GetProfileInt("ImportGPSControl", "Source", 0), 2);
  EXPECT_EQ(framework::GetProfileInt("ImportGPSControl", "Action", 0), 2);
}

TEST_F(ControlImportWizard, AFinishPressedAgainAfterACalibrationThatFailedStoresTheControlOnce) {
  // Counts the pairs that are not marked as deleted, since a record that was replaced may still be
  // found in the index.
  const auto livePairs = [&] {
    return std::ranges::count_if(job.GetRecordIndex().FindAll<CSurveyFileRecordGpsControl>(),
                                 [](const auto* pair) { return !pair->IsDeleted(); });
  };
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("Keyed-in coordinates");
    for (const char* northing : {"25", "45"}) {
      surveyor.Type(kValue1, northing);
      surveyor.Type(kValue2, "500020");
      // Neither point gets a height, which is what makes the calibration fail later on.
      surveyor.Type(kValue3, "");
      surveyor.Next();
    }
    ASSERT_EQ(CurrentPage(), kResultPage);
    surveyor.Choose(kAction, 0);  // recompute the calibration, which control without heights cannot give
    // The first press stores the control before the calibration fails. The second has to find it
    // stored and fail in the same way, without adding points, pairs or notes.
    for (int press = 0; press < 2; ++press) {
      surveyor.ExpectMessage(kCannotConvert);
      surveyor.Finish();
      EXPECT_EQ(CurrentPage(), kResultPage) << "the wizard stays open after a calibration that fails";
    }
    // Leaving asks as usual, but the control stored by the first press stays in the job, as the
    // names below show.
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
  // The counts are taken from the open job and again after reading it back, so a duplicate that
  // had gone into the file alone would show up as well.
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    EXPECT_EQ(job.PointNames(), "CP1 CP1_ CP2 CP2_") << (reopened ? "after reopening" : "");
    EXPECT_EQ(livePairs(), 2) << (reopened ? "after reopening" : "");
    EXPECT_EQ(job.Notes().count("Imported as GNSS control for the site calibration"), 2);
    EXPECT_EQ(job.Point("CP2").GetCalibrationPartnerText(), "CP2_");
  }
}

TEST_F(ControlImportWizard, PointsChosenAgainKeepTheirControlOrAreKeyedInAnew) {
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("Keyed-in coordinates");
    for (const char* northing : {"25", "45"}) {
      surveyor.Type(kValue1, northing);
      surveyor.Type(kValue2, "500020");
      surveyor.Next();
    }
    ASSERT_EQ(CurrentPage(), kResultPage);
    // Redo with no row chosen changes nothing; with CP2's row it is keyed in again.
    surveyor.ExpectMessage(kNothingChosen);
    surveyor.Click(kRedo);
    EXPECT_EQ(CurrentPage(), kResultPage);
    // Rows count from 0, so 1 is CP2.
    surveyor.Choose(kResults, 1);
    surveyor.Click(kRedo);
    ASSERT_EQ(CurrentPage(), kKeyinPage);
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP2");
    surveyor.Type(kValue1, "45");
    surveyor.Type(kValue2, "500020");
    // After the one point chosen for it, the redo returns to the result page and does not go
    // through the other points.
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kResultPage);
    surveyor.Back();
    ASSERT_EQ(CurrentPage(), kSelectPage);
    // Both points have control by now, so Next asks about each in turn. Cancel at the first
    // question gives up the step and leaves the choice of points as it is.
    surveyor.ExpectMessage(kReassign, DialogResult::Cancel);
    surveyor.Next();
    EXPECT_EQ(CurrentPage(), kSelectPage);
    // Yes gives up CP1's control so that it is keyed in anew, and No keeps CP2's. One point is
    // left to do, hence the count of 1 of 1 that follows.
    surveyor.ExpectMessage(kReassign, DialogResult::Yes);  // CP1
    surveyor.ExpectMessage(kReassign, DialogResult::No);   // CP2
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kKeyinPage);
    EXPECT_EQ(surveyor.Text(kProgress), "Point 1 of 1");
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP1");
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
}

TEST_F(ControlImportWizard, ChangingTheKeyinMethodKeepsTheTypedValuesAndChangesTheirLabels) {
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("Keyed-in coordinates");
    surveyor.Type(kValue1, "12");
    // The value is carried over as typed, not converted: 12 as a northing becomes 12 as a
    // latitude, and the label alone tells what it means.
    surveyor.Choose(kMethod, "Geodetic");
    EXPECT_TRUE(surveyor.Text(kLabel1).startsWith("Latitude"));
    EXPECT_EQ(surveyor.Text(kValue1), "12");
    surveyor.Choose(kMethod, "Grid");
    EXPECT_FALSE(surveyor.Text(kLabel1).startsWith("Latitude"));
    // Leaving asks first; Cancel keeps the wizard open.
    surveyor.ExpectMessage(kAskCancel, DialogResult::Cancel);
    surveyor.Cancel();
    EXPECT_EQ(CurrentPage(), kKeyinPage);
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
  // Leaving the wizard before Finish stores no control.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP1_"), nullptr);
}

// The keyed-in grid stands in the order in which the surveyor reads coordinates; latitude always above longitude.
TEST_F(ControlImportWizard, KeyedInGridStandsInTheSurveyorsOrderOfCoordinates) {
  constexpr ControlId kLabel2{1692};
  constexpr ControlId kLabel3{1693};
  struct Case {
    CoordinateDisplayOrder order;
    bool eastingAbove;
    QStringList labels;
  };
  const Case cases[] = {
      {CoordinateDisplayOrder::NorthEast, false, {"North", "East", "Elevation"}},
      {CoordinateDisplayOrder::EastNorth, true, {"East", "North", "Elevation"}},
      {CoordinateDisplayOrder::EastNorthByAxis, true, {"Y", "X", "Z"}},
      {CoordinateDisplayOrder::NorthEastByAxis, false, {"X", "Y", "Z"}},
  };
  // Heights on the screen are compared in global coordinates, so it does not matter which parent
  // widget a field sits in.
  const auto top = [&](ControlId id) { return surveyor.Find(id)->Widget().mapToGlobal(QPoint()).y(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    SetCoordinateDisplayOrder(c.order);
    ImportFromTheMenu([&] {
      ChooseAllPointsFrom("Keyed-in coordinates");
      ASSERT_EQ(CurrentPage(), kKeyinPage);
      // The value fields change places with the order, while the labels keep their rows. With
      // EastNorth the first label reads East and kValue2, the easting, stands beside it at the
      // top.
      EXPECT_EQ(top(kValue2) < top(kValue1), c.eastingAbove);
      EXPECT_EQ(QStringList({surveyor.Text(kLabel1), surveyor.Text(kLabel2), surveyor.Text(kLabel3)}), c.labels);
      surveyor.Choose(kMethod, "Geodetic");
      EXPECT_LT(top(kValue1), top(kValue2)) << "latitude above longitude";
      surveyor.Choose(kMethod, "Grid");
      EXPECT_EQ(top(kValue2) < top(kValue1), c.eastingAbove);
      // kValue1 takes the northing in each of the four orders, wherever it stands, so the same
      // typing serves every case.
      for (const auto& [north, east] : {std::pair{"25", "500020"}, std::pair{"45", "500040"}}) {
        surveyor.Type(kValue1, north);
        surveyor.Type(kValue2, east);
        surveyor.Next();
      }
      // The list of what will be stored reads the same way.
      ASSERT_EQ(CurrentPage(), kResultPage);
      const auto* list = dynamic_cast<const CEasyListCtrl*>(surveyor.Find(kResults));
      ASSERT_NE(list, nullptr);
      EXPECT_EQ(QStringList({list->GetColumnHeading(1), list->GetColumnHeading(2), list->GetColumnHeading(3)}),
                c.labels);
      // The coordinates are in columns 1 to 3. The easting is in column 1 where it comes first, as
      // in EastNorth, and in column 2 otherwise; the northing has the other one.
      EXPECT_EQ(list->GetItemText(0, c.eastingAbove ? 1 : 2), "500,020.000");
      EXPECT_EQ(list->GetItemText(0, c.eastingAbove ? 2 : 1), "25.000");
      surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
      surveyor.Cancel();
    });
  }
  // The order is a shared setting, so the tests that follow get back the one they expect.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(ControlImportWizard, APointWithoutAGeodeticPositionIsRefused) {
  // Null easting and northing leave an elevation alone, from which no latitude and longitude can
  // be worked out. This one point holds up the step, although CP1 and CP2 are fit for it.
  job.AddPoint("LOCAL", {CLocation::InitNull().x, CLocation::InitNull().y, 5});
  ImportFromTheMenu([&] {
    ChooseAllPoints();
    surveyor.ExpectMessage(kNoGeodeticPosition);
    surveyor.Next();
    EXPECT_EQ(CurrentPage(), kSelectPage);
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
}

TEST_F(ControlImportWizard, TheNearestMarkOfADatasheetFolderIsOfferedAndAFarOneAsksFirst) {
  // QFileInfo::path gives the folder without a slash at its end, so one is added. The test file
  // gets a folder to itself, and its marks are therefore the whole choice.
  const QString folder = QFileInfo(test::WriteFile("sheets/marks.txt", QByteArray(kHeader) + kMarks2)).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "NGS", folder);
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("NGS datasheets");
    ASSERT_EQ(CurrentPage(), kPickPage);
    surveyor.Picture("control-import-pick");
    EXPECT_EQ(surveyor.Entries(kMarks), QStringList({"AA0001", "BB0002"}));
    EXPECT_EQ(surveyor.Text(kMarks), "AA0001");
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP1");
    // CP2 is 28 m from AA0001 too, so that is offered again; the surveyor takes the far one, and is asked first.
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP2");
    surveyor.Choose(kMarks, "BB0002");
    // No leaves CP2 in work with the far mark still chosen, so the next press of Next asks the
    // same question again.
    surveyor.ExpectMessage(kMarkFarAway, DialogResult::No);
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kPointInWork), "CP2");
    surveyor.ExpectMessage(kMarkFarAway, DialogResult::Yes);
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kResultPage);
    // A row's details are those of its import point, in a wizard that only shows them.
    surveyor.Choose(kResults, 1);
    // The details open as a second wizard on top of the first. Its Finish closes that one alone,
    // after which the script goes on with the actions of the result page.
    surveyor.Expect(kSinglePage, [&] {
      EXPECT_EQ(surveyor.Text(kIdWizardFinish), "Close");
      EXPECT_FALSE(surveyor.IsVisible(kAction));
      EXPECT_THAT(surveyor.Entries(kDetails), testing::Contains("Mark name"));
      surveyor.Finish();
    });
    surveyor.Click(kShowDetails);
    surveyor.Choose(kAction, 2);
    surveyor.Finish();
  });
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_AA0001");
  EXPECT_EQ(job.Point("CP2").GetCalibrationPartnerText(), "CP2_BB0002");
  // The mark is stored at its own position, not at that of the job point, so the tolerance is 2 m
  // here and not a millimetre.
  EXPECT_NEAR(job.Point("CP1_AA0001").GetGridLocation().x, 500010, 2) << "the mark lies beside its job point";
}

TEST_F(ControlImportWizard, ASinglePointShowsItsMarkAndItsControlBeforeItIsStored) {
  const QString folder = QFileInfo(test::WriteFile("one/marks.txt", QByteArray(kHeader) + kMarks2)).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "NGS", folder);
  // With CP1 alone in the job, choosing all the points gives one, which leads to the page for a
  // single point at the end.
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP2")));
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("NGS datasheets");
    ASSERT_EQ(CurrentPage(), kPickPage);
    // The click on the mark's details opens this dialog over the wizard. It is left with Cancel,
    // and the mark offered for CP1 stays the one in use.
    surveyor.Expect(kMarkDialog, [&] {
      EXPECT_EQ(surveyor.Text(ControlId{3297}), "marks.txt");
      EXPECT_EQ(surveyor.Text(ControlId{3298}), "AA0001");
      const QStringList lines = surveyor.Entries(kMarkLines);
      EXPECT_EQ(lines.value(0), "Preferred position");
      // The value stands in the second column beside the row's name, so it is read from the
      // table's model.
      const auto& table = dynamic_cast<const QAbstractItemView&>(surveyor.Find(kMarkLines)->Widget());
      EXPECT_EQ(table.model()->index(0, 1).data().toString(), "NAD 83(1986)") << "without the sheet's padding";
      EXPECT_THAT(lines, testing::Contains("About the mark"));
      surveyor.Picture("control-import-mark");
      surveyor.Cancel();
    });
    surveyor.Click(kMarkDetails);
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kSinglePage) << "one point ends on the page of one point";
    EXPECT_EQ(surveyor.Text(kIdWizardFinish), "Accept");
    const QStringList lines = surveyor.Entries(kDetails);
    for (const char* line : {"Point name", "Control coordinates", "Job point", "Mark name"})
      EXPECT_THAT(lines, testing::Contains(line));
    surveyor.Picture("control-import-single");
    // Back offers other control: No keeps it, and the choice of points comes again.
    surveyor.ExpectMessage(kReassign, DialogResult::No);
    surveyor.Back();
    ASSERT_EQ(CurrentPage(), kSelectPage);
    // The question comes again on the way forward. No keeps the control, so the wizard goes
    // straight to the page of the single point without passing the choice of marks.
    surveyor.ExpectMessage(kReassign, DialogResult::No);
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kSinglePage);
    surveyor.Choose(kAction, 2);
    surveyor.Finish();
  });
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_AA0001");
  // CP2 was deleted before the import and must not be given control by the choice of all points.
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("CP2_AA0001"), nullptr);
}

TEST_F(ControlImportWizard, AMarkOfADatasheetIsStoredAtItsLatitudeLongitudeAndHeightOnTheJobsGrid) {
  // A mark just south of the equator, beside a job point on the same side.
  constexpr char kSouth[] = R"( CC0003  DESIGNATION -  SOUTH
 CC0003* NAD 83(2011)- 00 00 01.00(S) 009 00 00.50(E)   ADJUSTED
 CC0003* NAVD 88 -     97.5    (meters)    319.9   (feet) ADJUSTED
 CC0003  ELLIP HEIGHT-    123.45  (meters)        (02/10/07)   GPS OBS
)";
  // South is negative: one second of arc is 1 / 3600 of a degree, about 31 m on the ground.
  constexpr double kLatitude = -1.0 / 3600;
  constexpr double kLongitude = 9 + 0.5 / 3600;
  constexpr double kHeight = 123.45;
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP1")));
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP2")));
  // The job point lies at a northing of -31, close to the mark, so the mark is offered for it
  // without the question about distance. The other two points are gone, which leaves a single one
  // to import.
  job.AddPoint("CP3", {500015, -31, 120});
  const QString folder = QFileInfo(test::WriteFile("south/marks.txt", QByteArray(kHeader) + kSouth)).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "NGS", folder);
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("NGS datasheets");
    ASSERT_EQ(CurrentPage(), kPickPage);
    EXPECT_EQ(surveyor.Text(kMarks), "CC0003");
    surveyor.Next();
    surveyor.Choose(kAction, 2);
    surveyor.Finish();
  });
  // Reopening reads the job back, so the values checked below are the ones in the file and not
  // those left in memory.
  job.Reopen();
  const CPointRecord& mark = job.Point("CP3_CC0003");
  constexpr double kDegree = 3.141592653589793 / 180;
  // The tolerance is in radians: 1e-12 is some 6 micrometres on the ground, so hardly more than
  // rounding is let through.
  EXPECT_NEAR(mark.GetLatitude(), kLatitude * kDegree, 1e-12);
  EXPECT_NEAR(mark.GetLongitude(), kLongitude * kDegree, 1e-12);
  EXPECT_NEAR(mark.GetGeodeticHeight(), kHeight, kMillimetre);
  double easting = 0;
  double northing = 0;
  // The expected grid position is worked out by another library about the central meridian of 9
  // degrees. Forward gives the easting from that meridian, without the false easting, so 500000 is
  // added in the comparison.
  GeographicLib::TransverseMercator::UTM().Forward(9, kLatitude, kLongitude, easting, northing);
  const CLocation grid = mark.GetGridLocation();
  EXPECT_NEAR(grid.x, 500000 + easting, kMillimetre);
  EXPECT_NEAR(grid.y, northing, kMillimetre) << "south of the equator without a false northing, as the job's zone has";
  EXPECT_EQ(job.Point("CP3").GetCalibrationPartnerText(), "CP3_CC0003");
}

TEST_F(ControlImportWizard, AnOpusSolutionEastOfGreenwichIsStoredAtItsPositionOnTheJobsGrid) {
  // The report gives east longitudes from 0 to 360 degrees: 9°00'00.40" east is kept as 351° west.
  constexpr char kReport[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<OPUS_SOLUTION>
  <CONTRIBUTOR><EMAIL>crew@example.com</EMAIL></CONTRIBUTOR>
  <DATA_SOURCES><RINEX_FILE>C:\field\base0010.26o</RINEX_FILE>
    <ANTENNA><NAME>ANT2000  NONE</NAME><ARP_HEIGHT>1.500</ARP_HEIGHT></ANTENNA></DATA_SOURCES>
  <SOLUTION_TIME>2026-01-02T14:05:33</SOLUTION_TIME>
  <OBSERVATION_TIME START="2026-01-01T13:00:00" END="2026-01-01T17:00:00"/>
  <POSITION><REF_FRAME>NAD_83(2011)</REF_FRAME><EPOCH>2010.0000</EPOCH><COORD_SET><ELLIP_COORD>
    <LAT><DEGREES>0</DEGREES><MINUTES>0</MINUTES><SECONDS>0.70</SECONDS></LAT>
    <EAST_LONG><DEGREES>9</DEGREES><MINUTES>0</MINUTES><SECONDS>0.40</SECONDS></EAST_LONG>
    <EL_HEIGHT UNIT="m">100.5</EL_HEIGHT></ELLIP_COORD></COORD_SET></POSITION>
</OPUS_SOLUTION>
)";
  constexpr double kLatitude = 0.7 / 3600;
  constexpr double kLongitude = 9 + 0.4 / 3600;
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP2")));
  const QString folder = QFileInfo(test::WriteFile("opus/base0010.xml", kReport)).path() + "/";
  // OPUS reports have a folder entry of their own, apart from the NGS one used for datasheets.
  std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", folder);
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("OPUS solution files");
    ASSERT_EQ(CurrentPage(), kPickPage);
    EXPECT_EQ(surveyor.Text(kMarks), "base0010") << "offered as the nearest mark, named by its observation file";
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kSinglePage);
    surveyor.Choose(kAction, 2);
    surveyor.Finish();
  });
  job.Reopen();
  // The mark's name is that of the observation file without its path and its ending:
  // C:\field\base0010.26o gives base0010.
  const CPointRecord& mark = job.Point("CP1_base0010");
  double easting = 0;
  double northing = 0;
  GeographicLib::TransverseMercator::UTM().Forward(9, kLatitude, kLongitude, easting, northing);
  // The height of the report is compared as the third coordinate, so a change to it on the way
  // into the job would show here too.
  EXPECT_THAT(mark.GetGridLocation(), IsAt({500000 + easting, northing, 100.5}, kMillimetre));
  // The difference is taken to the nearest full turn, as the longitude may be held as 9 degrees or
  // as -351. In the second case the difference is -360 degrees, whose remainder is 0.
  EXPECT_NEAR(std::remainder(mark.GetLongitude() - kLongitude * 3.141592653589793 / 180, 2 * 3.141592653589793), 0,
              1e-12);
}

TEST_F(ControlImportWizard, StartingAGnssSurveyAfterTheImportLeavesTheCalibrationAlone) {
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP2")));
  const CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  // The last check means something only if the job has no horizontal adjustment to begin with, so
  // that is made sure of first.
  ASSERT_FALSE(engine.HasHorizontalAdjustment());
  bool surveyOpened = false;
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("Keyed-in coordinates");
    surveyor.Type(kValue1, "25");
    surveyor.Type(kValue2, "500020");
    surveyor.Type(kValue3, "100.25");
    surveyor.Next();
    ASSERT_EQ(CurrentPage(), kSinglePage);
    surveyor.Choose(kAction, 1);
    // Finish stores the control and then opens the survey, so the survey's script has to be queued
    // before it. The flag proves that the script ran, for the checks after the import would also
    // pass without a survey.
    surveyor.Expect(kQuickStartResults, [&] {
      surveyOpened = true;
      surveyor.ExpectMessage(kLeaveAsItWas, DialogResult::Ok);
      surveyor.Cancel();
    });
    surveyor.Finish();
  });
  EXPECT_TRUE(surveyOpened) << "the quick-start GNSS survey follows the import";
  EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), "CP1_");
  EXPECT_FALSE(engine.HasHorizontalAdjustment()) << "the calibration is not worked out again";
}

TEST_F(ControlImportWizard, AnEmptyFolderSaysSo) {
  // The folder exists and holds a file, but not one that gives a mark.
  const QString folder = QFileInfo(test::WriteFile("empty/readme.md", "nothing")).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", folder);
  ImportFromTheMenu([&] {
    surveyor.Choose(kSource, "OPUS solution files");
    ChooseAllPoints();
    surveyor.ExpectMessage(kNoMarks);
    // The message does not hold the wizard back: it goes on to the page of marks, whose list is
    // empty.
    surveyor.Next();
    EXPECT_EQ(CurrentPage(), kPickPage);
    EXPECT_TRUE(surveyor.Entries(kMarks).isEmpty());
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
  (void)kNoMarkNearby;
}

/// A report of one position, NAD 83 at 0°00'00.70" N, 9°00'00.40" E, with the parts given.
QByteArray OpusReport(const QString& rinexFile, const QString& latitude, const QString& eastLongitude,
                      const QString& height) {
  // The parts go into the report as they are, without escaping, which lets a test close an element
  // early or give one twice. Filling the four places in one call keeps a percent sign inside a
  // part from being taken for a place.
  return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<OPUS_SOLUTION>
  <CONTRIBUTOR><EMAIL>crew@example.com</EMAIL></CONTRIBUTOR>
  <DATA_SOURCES><RINEX_FILE>%1</RINEX_FILE>
    <ANTENNA><NAME>ANT2000  NONE</NAME><ARP_HEIGHT>1.500</ARP_HEIGHT></ANTENNA></DATA_SOURCES>
  <SOLUTION_TIME>2026-01-02T14:05:33</SOLUTION_TIME>
  <OBSERVATION_TIME START="2026-01-01T13:00:00" END="2026-01-01T17:00:00"/>
  <POSITION><REF_FRAME>NAD_83(2011)</REF_FRAME><EPOCH>2010.0000</EPOCH><COORD_SET><ELLIP_COORD>
    <LAT>%2</LAT>
    <EAST_LONG>%3</EAST_LONG>
    %4</ELLIP_COORD></COORD_SET></POSITION>
</OPUS_SOLUTION>
)")
      .arg(rinexFile, latitude, eastLongitude, height)
      .toUtf8();
}

QString Dms(int degrees, int minutes, double seconds) {
  // Nothing is checked here, so a test can ask for an angle that cannot be, such as 90 degrees and
  // 30 minutes.
  return QString("<DEGREES>%1</DEGREES><MINUTES>%2</MINUTES><SECONDS>%3</SECONDS>")
      .arg(degrees)
      .arg(minutes)
      .arg(seconds);
}

// A report of an observation file with a long name, as the newer observation files have, or with a blank, made a name
// that no point can have: the control was stored under the job's next number, as point 1, paired with CP1.
TEST_F(ControlImportWizard, AMarkWhoseNameNoPointCanHoldGivesTheControlTheJobPointsNameAndAsMuchOfItsOwn) {
  ASSERT_TRUE(job.DeletePoint(&job.Point("CP2")));
  const QString north = Dms(0, 0, 0.7);
  const QString east = Dms(9, 0, 0.4);
  const QString height = R"(<EL_HEIGHT UNIT="m">100.5</EL_HEIGHT>)";
  const struct {
    const char* observationFile;
    // The first name is cut off where CP1, the underscore and the mark's name together reach 32
    // characters. In the second the blank turns into an underscore, and the file's ending is
    // dropped as in the other tests.
    const char* control;
  } cases[] = {
      {"BASE00USA_R_20260010000_01D_30S_MO.rnx", "CP1_BASE00USA_R_20260010000_01D_"},
      {"site 001.26o", "CP1_site_001"},
  };
  int run = 0;
  for (const auto& [observationFile, control] : cases) {
    SCOPED_TRACE(observationFile);
    // A folder for each run keeps the report of the run before from being offered beside the new
    // one.
    const QString folder = QFileInfo(test::WriteFile(QString("opus-named%1/report.xml").arg(++run),
                                                     OpusReport(observationFile, north, east, height)))
                               .path() +
                           "/";
    std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", folder);
    ImportFromTheMenu([&] {
      ChooseAllPointsFrom("OPUS solution files");
      ASSERT_EQ(CurrentPage(), kPickPage);
      surveyor.Next();
      ASSERT_EQ(CurrentPage(), kSinglePage);
      surveyor.Choose(kAction, 2);
      surveyor.Finish();
    });
    job.Reopen();
    EXPECT_EQ(job.Point("CP1").GetCalibrationPartnerText(), control);
    EXPECT_EQ(job.Point(control).GetDescription(), "CP1");
    // Deleting the control leaves CP1 alone in the job, so the next case again has one point to
    // import and ends on the page for a single point.
    ASSERT_TRUE(job.DeletePoint(&job.Point(control)));
  }
}

// A report whose latitude was 90°30', whose latitude or height unit was given twice or whose observation file's name
// held an escape was offered as a mark, and one of the code page named its mark with the sign of a character that could
// not be read; each is now refused in words, or read in its code page.
TEST_F(ControlImportWizard, AnOpusSolutionThatCannotBeIsRefusedInWords) {
  const QString heightInMetres = R"(<EL_HEIGHT UNIT="m">100.5</EL_HEIGHT>)";
  const QString north = Dms(0, 0, 0.7);
  const QString east = Dms(9, 0, 0.4);
  const struct {
    // Bytes and not text, because one case changes the declared encoding after the report is
    // built. The literal with the escape character is split in two, since a hexadecimal escape in
    // C++ would otherwise swallow the digits 0010 that follow.
    QByteArray bytes;
    // Two openings occur. A report that cannot be parsed as XML is called not readable and names
    // the line; one that parses but holds something impossible or ambiguous names the element
    // instead.
    const char* message;
  } cases[] = {
      {OpusReport("base0010.26o", Dms(90, 30, 0), east, heightInMetres),
       "The control file cannot be read: ELLIP_COORD LAT 90.5 is out of range: it must be from -90 to 90. Correct the "
       "file or choose another."},
      {OpusReport("base0010.26o", north, Dms(360, 30, 0), heightInMetres),
       "The control file cannot be read: ELLIP_COORD EAST_LONG 360.5 is out of range: it must be from 0 to 360. "
       "Correct the file or choose another."},
      {OpusReport("base0010.26o", north, east, R"(<EL_HEIGHT UNIT="m" UNIT="ft">100.5</EL_HEIGHT>)"),
       "This file is not a readable OPUS solution report: line 11: Attribute UNIT given twice in element EL_HEIGHT. "
       "Download the report again."},
      {OpusReport("base\x1b"
                  "0010.26o",
                  north, east, heightInMetres),
       "The control file cannot be read: DATA_SOURCES RINEX_FILE holds a control character, such as a NUL or an "
       "escape, which no mark's name can hold. Correct the file or choose another."},
      {OpusReport("base&#x1;0010.26o", north, east, heightInMetres),
       "The control file cannot be read: DATA_SOURCES RINEX_FILE holds a control character, such as a NUL or an "
       "escape, which no mark's name can hold. Correct the file or choose another."},
      // Of an element given twice, the reader took the first, where the report's author may have meant the other.
      {OpusReport("base0010.26o", north + "</LAT><LAT>" + Dms(0, 0, 0.9), east, heightInMetres),
       "The control file cannot be read: ELLIP_COORD LAT is given twice, and the report could be read with either. "
       "Correct the file or choose another."},
      {OpusReport("base0010.26o", north + "<SECONDS>0.9</SECONDS>", east, heightInMetres),
       "The control file cannot be read: LAT SECONDS is given twice, and the report could be read with either. "
       "Correct the file or choose another."},
      {OpusReport("base0010.26o</RINEX_FILE><RINEX_FILE>base0020.26o", north, east, heightInMetres),
       "The control file cannot be read: DATA_SOURCES RINEX_FILE is given twice, and the report could be read with "
       "either. Correct the file or choose another."},
      {OpusReport("base0010.26o", north, east, heightInMetres).replace("UTF-8", "x-unheard-of"),
       "This file is not a readable OPUS solution report: line 1: Unknown encoding X-UNHEARD-OF. Download the report "
       "again."},
  };
  int count = 0;
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    // A new folder for each case, so that one refused report is all the wizard finds there.
    const QString folder = QFileInfo(test::WriteFile(QString("opus%1/base0010.xml").arg(++count), bytes)).path() + "/";
    std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", folder);
    ImportFromTheMenu([&] {
      // The refusal is queued before the source is chosen, and the message about missing marks
      // just before Next. The file is thus refused first, and the page of marks then has nothing
      // to offer.
      surveyor.ExpectMessage(QString(message));
      surveyor.Choose(kSource, "OPUS solution files");
      ChooseAllPoints();
      surveyor.ExpectMessage(kNoMarks);
      surveyor.Next();
      EXPECT_TRUE(surveyor.Entries(kMarks).isEmpty());
      surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
      surveyor.Cancel();
    });
  }

  // A report saved again as UTF-16 is read as it is.
  const QString utf16 =
      QString::fromUtf8(OpusReport("base0010.26o", north, east, heightInMetres)).replace("UTF-8", "UTF-16");
  // The two bytes in front are the mark of little-endian UTF-16. QString::utf16 gives the units in
  // the machine's own order, which agrees with that mark on a little-endian machine. Each unit has
  // two bytes, hence the doubled size.
  const QByteArray utf16Bytes =
      QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
  const QString utf16Folder = QFileInfo(test::WriteFile("opus-utf16/base0010.xml", utf16Bytes)).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", utf16Folder);
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("OPUS solution files");
    EXPECT_EQ(surveyor.Entries(kMarks), QStringList{"base0010"});
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });

  // An older program's report in its code page keeps its letters.
  const QByteArray codePage = OpusReport(QString::fromUtf8("caf\xc3\xa9.26o"), north, east, heightInMetres)
                                  .replace("UTF-8", "windows-1252")
                                  .replace("caf\xc3\xa9", "caf\xe9");
  // The report above was built as UTF-8 and then changed in two places that belong together: the
  // declared encoding, and the letter, which is the two bytes C3 A9 in UTF-8 but the single byte
  // E9 in windows-1252.
  const QString folder = QFileInfo(test::WriteFile("opus-code-page/cafe.xml", codePage)).path() + "/";
  std::ignore = framework::WriteProfileString("GpsImport", "OpusDir", folder);
  ImportFromTheMenu([&] {
    ChooseAllPointsFrom("OPUS solution files");
    // The expected name is written in UTF-8 again, so the check holds only if the byte E9 was read
    // through the declared code page.
    EXPECT_EQ(surveyor.Entries(kMarks), QStringList{QString::fromUtf8("caf\xc3\xa9")});
    surveyor.ExpectMessage(kAskCancel, DialogResult::Ok);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
