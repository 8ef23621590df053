/*
 * Drives the GNSS staking wizards from the menu command to the stored stakeout record, with a
 * scripted surveyor at the screens and a rover that stands still. A script gives the line, curve
 * or polyline on the set-up pages and a station on the station page, accepts or cancels the
 * staking screen, and stores on the GNSS page. Screens and messages that a click opens are
 * announced before that click, as their scripts run while it is still being handled. Records are
 * read once the wizard has closed. Some tests also set or clear remembered values that live
 * outside the fixture, so that what they start from does not depend on earlier tests.
 */
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"

#include <numbers>

#include "../stake_wizard_fixture.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/document/job_polylines.h"
#include "corvane/format/distance_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/ui/pages/skew_line_setup.h"
#include "corvane/stakeout/ui/stakeout_commands.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "gnss_stake_fixture.h"
#include "jobfile/records/stakeout_records.h"

namespace corvane {
namespace {

constexpr ControlId kLineAndOffset{33066};
constexpr ControlId kCurveAndOffset{32861};
constexpr ControlId kSpiralAndOffset{32862};
constexpr ControlId kStakePointList{32816};
constexpr ControlId kOffsetStaking{32863};
constexpr DialogId kStakingScreen{2016};
constexpr DialogId kStakedPointPrompt{2030};
constexpr DialogId kAntennaHeightDialog{1974};
constexpr DialogId kLineSetupPage{20672};
// The line, curve and skew line wizards share this station page; offset staking has one of its
// own, named in its test.
constexpr DialogId kStationPage{1984};
constexpr DialogId kGnssStakePage{20693};
constexpr ControlId kMethod{1118};
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
// The edit of the second point has an id of its own, while the other rows typed into here are
// reached through kRowEdit.
constexpr ControlId kSecondPointEdit{538};
constexpr ControlId kStartStation{555};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSetupButton{334};
constexpr ControlId kStore{478};
constexpr TextId kAntennaHeightText{3275};

/// GNSS staking along a line due north through the rover: A lies 30 m south of it, B 70 m north.
class GnssLineStaking : public GnssStaking {
 protected:
  // The base fixture has already connected the rover and stored the projection, which RoverGrid
  // needs. The further questions about a stored point are switched off, so that a store opens just
  // the stake point's prompt that the scripts answer; a screen that no script expects would fail
  // the test.
  GnssLineStaking() {
    const CLocation here = RoverGrid();
    job.AddPoint("A", here.Add({0, -30, 0}));
    job.AddPoint("B", here.Add({0, 70, 0}));
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    RegisterStakeoutCommands(commands);
  }

  /// Runs the command as its tile does, while the script works the wizard that opens on `firstPage`; the script must
  /// close it.
  void StakeFromTheMenu(ControlId command, DialogId firstPage, const ::test::Surveyor::Script& script) {
    // The script is registered first because the wizard opens and is worked inside Run. When this
    // method returns the wizard is closed, so a caller can check the records straight after it.
    surveyor.Expect(firstPage, script);
    commands.Run(command);
  }

  // Needs the set-up page with the line's rows in front and leaves it by Next. With station 0 at A
  // and the line running due north, a station is the distance north of A: the rover stands at 30
  // and B lies at 100.
  void GiveLineFromPoints() {
    surveyor.Click(kMethod);  // From an existing line to one from points.
    surveyor.Type({kStartPoint, kRowEdit}, "A");
    surveyor.Type({kSecondPoint, kSecondPointEdit}, "B");
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
  }

  /// The staking screen opens with the GNSS page: the surveyor waits for the position and accepts it.
  void AcceptOnStakingScreen() {
    // This only registers the script, so it must be called before the Next that opens the staking
    // screen. Positions arrive while the screen is open, and OK is enabled only once there is one
    // to accept, hence the wait.
    surveyor.Expect(kStakingScreen, [this] {
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(platform::kIdOk); }));
      surveyor.Ok();
    });
  }

  CommandTable commands;
};

TEST_F(GnssLineStaking, AStationAndOffsetIsStakedOnTheGnssPageAndTheStationPageOffersTheNext) {
  StakeFromTheMenu(kLineAndOffset, kLineSetupPage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kLineSetupPage));
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(kAntennaHeightText));
    GiveLineFromPoints();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(kAntennaHeightText));
    surveyor.Type({kStation, kRowEdit}, "30");
    surveyor.Type({kOffset, kRowEdit}, "2");
    AcceptOnStakingScreen();
    // The staking screen opens and is accepted within this click, so the GNSS page is already in
    // front when it returns.
    surveyor.Next();
    // No solution page: the GNSS page follows the station page.
    ASSERT_TRUE(surveyor.IsOpen(kGnssStakePage));
    surveyor.Picture("gnss_line_stake_page");
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    // After a store the station page moves on by its interval: 30 was staked, so 40 is offered.
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+40.000");
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  const CLocation here = RoverGrid();
  EXPECT_NEAR(stakes[0]->m_DesignStation, 30, 1e-9);
  EXPECT_NEAR(stakes[0]->m_DesignOffset, 2, 1e-9);
  // The line heads due north, so a positive offset, to the right, points east. Station 30 cancels
  // the 30 m that A lies south of the rover, which leaves the design point 2 m east of it and
  // level with it in northing.
  EXPECT_NEAR(stakes[0]->m_DesignEasting, here.x + 2, 1e-6);
  EXPECT_NEAR(stakes[0]->m_DesignNorthing, here.y, 1e-6);
  // The rover stood on the line, where station 30 lies.
  EXPECT_NEAR(stakes[0]->m_AsStakedStation, 30, 1e-3);
  EXPECT_NEAR(stakes[0]->m_AsStakedOffset, 0, 1e-3);
}

// A curve of radius 100 turning left from due north at A through 90 degrees: its centre lies 100 west of A, and
// station 25 pi, halfway round, lies at 45 degrees from the centre. The GNSS page stakes it and hands back to the
// station page, whose Back returns to the curve.
TEST_F(GnssLineStaking, ACurveIsStakedOnTheGnssPageAndTheStationPageReturnsToTheCurve) {
  constexpr DialogId kCurveSetupPage{1990};
  constexpr ControlId kPcPoint{631};
  constexpr ControlId kDirection{523};
  constexpr ControlId kRadius{484};
  constexpr ControlId kCentralAngle{645};
  const double halfway = 25 * std::numbers::pi;
  // The handover is shared by the whole program, so it is emptied in case an earlier curve left
  // something in it that would reach this wizard's pages.
  GetCurveStakeHandover() = {};
  StakeFromTheMenu(kCurveAndOffset, kCurveSetupPage, [&] {
    EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(kAntennaHeightText));
    surveyor.Type({kPcPoint, kRowEdit}, "A");
    surveyor.Type({kDirection, kRowEdit}, "0");
    surveyor.Type({kRadius, kRowEdit}, "100");
    surveyor.Type({kCentralAngle, kRowEdit}, "90");
    surveyor.Type({kStartStation, kRowEdit}, "0");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    // A quarter circle of radius 100 is 50 pi long, so halfway is 25 pi, about 78.539816. Six
    // decimals keep the typed station within 5e-7 of it, inside the 1e-6 that the record is
    // checked to.
    surveyor.Type({kStation, kRowEdit}, QString::number(halfway, 'f', 6));
    surveyor.Type({kOffset, kRowEdit}, "0");
    AcceptOnStakingScreen();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGnssStakePage)) << "no solution page";
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    surveyor.Click(kStore);
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Back();
    EXPECT_TRUE(surveyor.IsOpen(kCurveSetupPage));
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>();
  ASSERT_EQ(stakes.size(), 1u);
  const CLocation pc = job.Point("A").GetGridLocation();
  // Both legs from the centre to the halfway point are 100 / sqrt 2, about 70.711. With the centre
  // 100 west of A, the design point lies about 29.289 west and 70.711 north of A.
  const double round = 100 / std::numbers::sqrt2;
  EXPECT_NEAR(stakes[0]->m_DesignStation, halfway, 1e-6);
  EXPECT_NEAR(stakes[0]->m_DesignEasting, pc.x - 100 + round, 1e-4);
  EXPECT_NEAR(stakes[0]->m_DesignNorthing, pc.y + round, 1e-4);
}

TEST_F(GnssLineStaking, BackFromTheGnssPageOffersTheSameStationAgainAndStoreWithoutAPositionIsRefused) {
  constexpr TextId kNothingToStore{1658};
  StakeFromTheMenu(kLineAndOffset, kLineSetupPage, [&] {
    GiveLineFromPoints();
    surveyor.Type({kStation, kRowEdit}, "30");
    // Cancelling the staking screen does not end the wizard: the GNSS page still opens, but
    // without an accepted position, which is what the store below is refused for.
    surveyor.Expect(kStakingScreen, [&] { surveyor.Cancel(); });
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGnssStakePage));
    surveyor.ExpectMessage(kNothingToStore);
    surveyor.Click(kStore);
    EXPECT_TRUE(surveyor.IsOpen(kGnssStakePage));
    surveyor.Back();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    EXPECT_EQ(surveyor.Text({kStation, kRowEdit}), "0+30.000") << "the station not staked, not the one after it";
    surveyor.Cancel();
  });
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().empty());
}

TEST_F(GnssLineStaking, AStakeThatTheJobCannotTakeIsSaidSoAndThePageStays) {
  constexpr TextId kPointNotStored{8931};
  StakeFromTheMenu(kLineAndOffset, kLineSetupPage, [&] {
    GiveLineFromPoints();
    surveyor.Type({kStation, kRowEdit}, "30");
    AcceptOnStakingScreen();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGnssStakePage));
    // The prompt is answered as usual, so the store gets past the name and fails only when the job
    // is written.
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    {
      // The block keeps the disk full for the store alone; the wizard is closed after it, with the
      // disk writable again.
      const ::test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      surveyor.Click(kStore);
    }
    EXPECT_TRUE(surveyor.IsOpen(kGnssStakePage));
    surveyor.Cancel();
  });
  // The surveyor had confirmed the point before the write failed, so this shows that no stakeout
  // record stays behind from the failed store.
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().empty());
}

// The set-up pages of the line and the spiral name their button for what it does with a receiver, in its caption and
// its tip, and it sets the rover antenna's height.
TEST_F(GnssLineStaking, TheSetupButtonIsNamedForTheAntennaAndSetsTheRoverAntennaHeight) {
  constexpr DialogId kSpiralSetupPage{1993};
  constexpr ControlId kHeight{1450};
  struct Case {
    ControlId command;
    DialogId page;
    const char* height;
  };
  // The two heights differ, so the second round cannot pass on the height that the first one left
  // in the receiver.
  for (const Case& test :
       {Case{kLineAndOffset, kLineSetupPage, "1.8"}, Case{kSpiralAndOffset, kSpiralSetupPage, "1.7"}}) {
    SCOPED_TRACE(test.height);
    StakeFromTheMenu(test.command, test.page, [&] {
      EXPECT_EQ(surveyor.Text(kSetupButton), LoadResourceString(kAntennaHeightText));
      EXPECT_EQ(surveyor.Tip(kSetupButton), LoadResourceString(kAntennaHeightText));
      surveyor.Expect(kAntennaHeightDialog, [&] {
        surveyor.Type(kHeight, test.height);
        surveyor.Ok();
      });
      surveyor.Click(kSetupButton);
      EXPECT_TRUE(surveyor.IsOpen(test.page));
      surveyor.Cancel();
    });
    // The height is read from the receiver after the wizard was cancelled: the antenna dialog's OK
    // sets it at once, and leaving the wizard does not take it back.
    CAntenna antenna;
    ASSERT_EQ(rtkGetReceiverAntenna(ActiveReceiver(), antenna), rtkReceiverError::Ok);
    EXPECT_NEAR(antenna.m_measuredHeight, QString(test.height).toDouble(), 1e-9);
  }
}

TEST_F(GnssLineStaking, AnAntennaOfAnotherReceiverEndsTheWizardsThatCheckItAsTheyOpen) {
  CAntenna foreign;
  foreign.SetUnknownAntenna(2);
  // The fixture gives its antenna the serial number of the rover as its brand. Any other text
  // there marks the antenna as belonging to a different receiver.
  foreign.m_brand = "another receiver";
  ASSERT_EQ(rtkSetReceiverAntenna(ActiveReceiver(), foreign), rtkReceiverError::Ok);
  // The surveyor fails the test on any screen that is shown.
  commands.Run(kCurveAndOffset);
  commands.Run(kSpiralAndOffset);
  commands.Run(kStakePointList);
}

TEST_F(GnssLineStaking, TheSkewLineWizardStartsWithoutASavedBaseLineAndLeavesNone) {
  SkewLineMemory& memory = GetSkewLineMemory();
  // A line left over from before, so that finding the memory empty on the first page proves that
  // opening the wizard cleared it.
  memory.savedBaseLine.AppendSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
  constexpr ControlId kSkewLine{33104};
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    EXPECT_TRUE(memory.savedBaseLine.IsEmpty());
    // Filled again while the wizard is open, as the check after it would otherwise pass on the
    // clearing done at the start.
    memory.savedBaseLine.AppendSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, CLocation{0, 10}));
    surveyor.Cancel();
  });
  EXPECT_TRUE(memory.savedBaseLine.IsEmpty());
}

// Staking along a skew line crossing the line from A to B 30 m from A, the staking screen's map shows the line it
// crosses, in grey, with the way to the design point.
TEST_F(GnssLineStaking, TheStakingScreensMapShowsTheBaseLineOfASkewLine) {
  constexpr ControlId kSkewLine{33104};
  constexpr DialogId kDefinePage{21342};
  // The same number as kStation, but on the page that defines the skew line, where it holds the
  // station at which that line crosses the base line.
  constexpr ControlId kCrossing{511};
  constexpr ControlId kSkewAngle{3928};
  constexpr ControlId kMap{584};
  constexpr ColorRef kBaseLineGrey = MakeColor(192, 192, 192);
  constexpr int kMapView = 2;
  // The map mode is remembered outside the fixture, so it is set before the staking screen opens
  // and put back to 0 at the end for the tests that follow.
  RememberedStakingValues().gnssMapMode = kMapView;
  StakeFromTheMenu(kSkewLine, CStakeToSkewLineSetup::kPageId, [&] {
    GiveLineFromPoints();
    ASSERT_TRUE(surveyor.IsOpen(kDefinePage));
    surveyor.Type({kCrossing, kRowEdit}, "30");
    surveyor.Type({kSkewAngle, kRowEdit}, "90");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStationPage));
    surveyor.Type({kStation, kRowEdit}, "5");
    surveyor.Expect(kStakingScreen, [&] {
      const auto* map = dynamic_cast<const CMapCtrl*>(surveyor.Find(kMap));
      ASSERT_NE(map, nullptr);
      // The preview is drawn only once a position has come in, so the map is read after its lines
      // appear and not as soon as the screen opens.
      EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return !map->GetPreviewItems().lines.empty(); }));
      const auto& sets = map->GetPreviewItems().sets;
      const auto grey = std::ranges::find_if(sets, [&](const auto& set) { return set->m_crColour == kBaseLineGrey; });
      ASSERT_NE(grey, sets.end()) << "the base line";
      EXPECT_EQ((*grey)->m_nWidth, 2);
      // The colour alone could belong to some other line; ending at B shows that this is the base
      // line and not the skew line that crosses it.
      EXPECT_THAT((*grey)->m_pSet->GetEndLocation(), IsAt(job.Point("B").GetGridLocation()));
      surveyor.Cancel();
    });
    surveyor.Next();
    surveyor.Cancel();
  });
  RememberedStakingValues().gnssMapMode = 0;
}

TEST_F(GnssLineStaking, OffsetStakingStakesTheStationOnTheGnssPageAndComesBackToIt) {
  constexpr DialogId kPickLinePage{2070};
  constexpr DialogId kSetupPage{2071};
  constexpr DialogId kOffsetStationPage{2072};
  CPolyRecord kerb(PolyKind::Polyline);
  ASSERT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
  kerb.SetName("Kerb");
  ASSERT_TRUE(job.Polylines().SavePolyline(kerb));
  // Sharing the polyline as the remembered line lets the script pass the pick page with Next,
  // without choosing anything.
  RememberedLine().ShareData(kerb);
  // With results on, a store shows one more screen after the stake point's prompt, so the script
  // below expects both before it clicks the store button.
  RememberedStakingValues().showResults = true;
  // A and B were added at the rover's own height, so the design and the staked elevation are the
  // same text and the fill between them is 0.000.
  const QString roverElevation = FormatElevation(RoverGrid().z);
  StakeFromTheMenu(kOffsetStaking, kPickLinePage, [&] {
    ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSetupPage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kOffsetStationPage));
    surveyor.Type({kStation, kRowEdit}, "30");
    AcceptOnStakingScreen();
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kGnssStakePage));
    surveyor.Expect(kStakedPointPrompt, [&] { surveyor.Ok(); });
    // With the receiver the design and staked elevations are compared with no station to ask: the line runs at the
    // rover's height.
    surveyor.Expect(DialogId{20573}, [&] {
      const QStringList rows = ResultRows(surveyor);
      for (const QString& row : {"Design elevation|" + roverElevation, "Staked elevation|" + roverElevation,
                                 QString("Fill|0.000"), QString("Line ---|0.000")}) {
        EXPECT_TRUE(rows.contains(row)) << row.toStdString() << " in " << rows.join('\n').toStdString();
      }
      surveyor.CloseWindow();
    });
    surveyor.Click(kStore);
    EXPECT_TRUE(surveyor.IsOpen(kOffsetStationPage));
    surveyor.Cancel();
  });
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLine>().size(), 1u);
}

}  // namespace
}  // namespace corvane
