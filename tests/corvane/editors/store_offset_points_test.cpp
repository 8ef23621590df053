/*
 * Runs the routine that stores points across a line at regular stations, through its line, section
 * and store pages, and checks the names and coordinates that reach the job. The fixture prepares
 * the line and the settings; each test then queues a script on the line page and runs the command,
 * which plays it. In a script GiveSection comes first, since it leads to the store page where Walk
 * and Store do their typing and clicking. Checks placed after the command see the finished job.
 */
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_polylines.h"
#include "corvane/editors/ui/editor_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kStoreOffsetPoints{32865};
constexpr DialogId kPickLinePage{2070};
constexpr DialogId kSectionPage{2071};
constexpr DialogId kStorePage{219};
constexpr DialogId kStoredMap{225};
constexpr ControlId kLeftWidth{1274};
constexpr ControlId kRightWidth{902};
constexpr ControlId kLeftSlope{905};
constexpr ControlId kRightSlope{907};
constexpr ControlId kCurb{1273};
constexpr ControlId kCurbOffset{898};
constexpr ControlId kCurbHeight{900};
constexpr ControlId kAlignmentPoint{703};
constexpr ControlId kLeftSecondOffset{789};
constexpr ControlId kRightSecondOffset{792};
constexpr ControlId kStartStation{555};
constexpr ControlId kEndStation{673};
constexpr ControlId kInterval{520};
constexpr ControlId kFirstName{559};
constexpr ControlId kToggleAll{1190};
constexpr ControlId kStore{922};
constexpr ControlId kMapText{996};
constexpr TextId kIntervalIsZero{3271};
constexpr TextId kNameOnTheLine{7345};
constexpr TextId kStartAfterEnd{1225};
constexpr TextId kStartBeforeEnd{4286};
constexpr TextId kPointNotStored{8931};

/// A kerb line due north from A at 1010, 1020, 10 to B at 1010, 1120, 10, the line last staked, and a station on 1.
class StoreOffsetPoints : public testing::Test {
 protected:
  StoreOffsetPoints() {
    instrument.SetCaps(InstCaps::KeyedIn);
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    job.AddPoint("A", {1010, 1020, 10});
    job.AddPoint("B", {1010, 1120, 10});
    CPolyRecord kerb(PolyKind::Polyline);
    // EXPECT is used because the ASSERT macros return from the function, which does not compile in
    // a constructor.
    EXPECT_EQ(kerb.BuildFromText(job, "A,B"), PointListResult::Built);
    kerb.SetName("Kerb");
    EXPECT_TRUE(job.Polylines().SavePolyline(kerb));
    // The line page starts from the remembered line, so the scripts can go on with Next without
    // picking one.
    RememberedLine().ShareData(kerb);
    // The remembered values and the settings are not part of the job, so they are set here,
    // whatever an earlier test left in them. The prompts are off because the scripts have no
    // answers for them.
    RememberedStakingValues().useCurbDitch = 0;
    GetSettings().m_general.promptDesc = false;
    GetSettings().m_stake.promptLayer = GetSettings().m_stake.promptAttr = false;
    GetSettings().m_stake.promptStillPicture = false;
    // The table starts empty, and Run can find the routine only once it has been registered.
    RegisterEditorCommands(commands);
  }

  /// Through the line page to the section, 3.5 m at -2 % on the left and 3 m at -3 % on the right, and on to the
  /// store page; with `curb`, a curb 0.5 m out and 0.15 m up beyond each edge.
  void GiveSection(bool curb) {
    ASSERT_TRUE(surveyor.IsOpen(kPickLinePage));
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSectionPage));
    surveyor.Type({kLeftWidth, kRowEdit}, "3.5");
    surveyor.Type(kLeftSlope, "-2");
    surveyor.Type({kRightWidth, kRowEdit}, "3");
    surveyor.Type(kRightSlope, "-3");
    // Set in both cases, so that the section does not depend on what the page remembered.
    surveyor.Check(kCurb, curb);
    if (curb) {
      surveyor.Type({kCurbOffset, kRowEdit}, "0.5");
      surveyor.Type(kCurbHeight, "0.15");
    }
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
  }

  // The values go in as text, just as they would be keyed in. Stations count from the start of the
  // line, so station 10 lies at y 1030.
  void Walk(const char* start, const char* end, const char* interval) {
    surveyor.Type({kStartStation, kRowEdit}, start);
    surveyor.Type({kEndStation, kRowEdit}, end);
    surveyor.Type(kInterval, interval);
  }

  /// Store, and the map of what was stored, which says how many.
  void Store(const QString& stored) {
    // Queued before the click on Store, since that click is what brings up the map.
    surveyor.Expect(kStoredMap, [&, stored] {
      EXPECT_EQ(surveyor.Text(kMapText), stored);
      surveyor.Picture("store_offset_points_map");
      surveyor.Ok();
    });
    surveyor.Click(kStore);
  }

  [[nodiscard]] CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  test::ScriptedInstrument instrument;
  StationJob job;
  test::Surveyor surveyor;
  CommandTable commands;
};

TEST_F(StoreOffsetPoints, ACurbedSectionIsStoredAcrossTheLineAtEachIntervalStationUpToTheEnd) {
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(true);
    EXPECT_TRUE(surveyor.IsEnabled(kLeftSecondOffset));
    Walk("0", "25", "10");
    surveyor.Type({kFirstName, kRowEdit}, "100");
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      surveyor.Picture(QString("store_offset_points_%1").arg(size.width()));
    }
    // The stations are 0, 10 and 20, as 30 would pass the end at 25. Five points at each make 15,
    // named 100 to 114, and the page then offers 115.
    Store("15 points stored.");
    EXPECT_EQ(surveyor.Text({kFirstName, kRowEdit}), "115");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
  // North along x = 1010, so left is west. The left edge lies 3.5 m out and 3.5 * 0.02 down, the right one 3 m out
  // and 3 * 0.03 down; each curb back 0.5 m beyond its edge and 0.15 m above it. The end station 25 is a limit.
  const double across[] = {1006, 1006.5, 1010, 1013, 1013.5};
  const double heights[] = {10.08, 9.93, 10, 9.91, 10.06};
  int name = 100;
  for (const double station : {0, 10, 20}) {
    // Names run across the line from left to right before moving to the next station: 107 is the
    // third point at station 10, on the line itself at 1010, 1030, 10.
    for (int k = 0; k < 5; ++k, ++name) {
      EXPECT_THAT(At(QString::number(name)), IsAt({across[k], 1020 + station, heights[k]}, 1e-9))
          << "point " << name << " at station " << station;
    }
  }
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("115"));
}

TEST_F(StoreOffsetPoints, NeedNoStationSetupAsNothingIsMeasured) {
  job.GetCurrentSetup().ClearStationSetup();
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(false);
    Walk("0", "0", "10");
    surveyor.Type({kFirstName, kRowEdit}, "300");
    Store("3 points stored.");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
  EXPECT_THAT(At("301"), IsAt({1010, 1020, 10}, 1e-9));
  EXPECT_THAT(At("302"), IsAt({1013, 1020, 9.91}, 1e-9));
}

TEST_F(StoreOffsetPoints, ALineFromTheOccupiedPointIsOnlyReadAndTheSetupStays) {
  // A is both the start of the line and the occupied point, so reading the line touches the very
  // point that the setup stands on.
  job.Occupy("A");
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(false);
    Walk("0", "0", "10");
    surveyor.Type({kFirstName, kRowEdit}, "400");
    Store("3 points stored.");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
  EXPECT_THAT(At("401"), IsAt({1010, 1020, 10}, 1e-9));
  const CurrentSetup& setup = job.GetCurrentSetup();
  ASSERT_TRUE(setup.HasOccupiedPoint()) << "the station setup is still in force";
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "A");
}

TEST_F(StoreOffsetPoints, OnlyTheChosenPointsAreStoredWalkingDownTheLine) {
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(false);
    // Without a curb there is no second offset to store.
    EXPECT_FALSE(surveyor.IsEnabled(kLeftSecondOffset));
    EXPECT_FALSE(surveyor.IsChecked(kRightSecondOffset));
    // One click clears every box, and the button then offers the opposite. Ticking the alignment
    // point afterwards leaves one point per station.
    surveyor.Click(kToggleAll);
    EXPECT_FALSE(surveyor.IsChecked(kAlignmentPoint));
    EXPECT_EQ(surveyor.Text(kToggleAll), "Check all");
    surveyor.Check(kAlignmentPoint);
    // Walking backwards takes a negative interval, and here the end is reached exactly: 20, 10 and
    // 0 give three points, at y 1040, 1030 and 1020.
    Walk("20", "0", "-10");
    surveyor.Type({kFirstName, kRowEdit}, "200");
    Store("3 points stored.");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
  EXPECT_THAT(At("200"), IsAt({1010, 1040, 10}, 1e-9));
  EXPECT_THAT(At("201"), IsAt({1010, 1030, 10}, 1e-9));
  EXPECT_THAT(At("202"), IsAt({1010, 1020, 10}, 1e-9));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("203"));
}

TEST_F(StoreOffsetPoints, AWalkThatCannotBeMadeStoresNothing) {
  // One row for each refusal: an interval of zero or too small to count, an interval whose sign
  // goes against the direction from start to end, and a first name that a point of the line
  // already has. The store page stays open after each, so the next row is typed over it.
  const struct {
    const char* start;
    const char* end;
    const char* interval;
    const char* name;
    TextId refusal;
  } cases[] = {
      {"0", "25", "0", "300", kIntervalIsZero},  {"0", "25", "0.0004", "300", kIntervalIsZero},
      {"50", "10", "10", "300", kStartAfterEnd}, {"10", "50", "-10", "300", kStartBeforeEnd},
      {"0", "25", "10", "A", kNameOnTheLine},
  };
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(false);
    for (const auto& c : cases) {
      Walk(c.start, c.end, c.interval);
      surveyor.Type({kFirstName, kRowEdit}, c.name);
      surveyor.ExpectMessage(c.refusal);
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
  // Just the points of the fixture, so none of the five attempts stored anything.
  EXPECT_EQ(job.PointNames(), "1 A B");
}

TEST_F(StoreOffsetPoints, PointsThatTheJobCannotTakeAreSaidSo) {
  surveyor.Expect(kPickLinePage, [&] {
    GiveSection(false);
    Walk("0", "25", "10");
    surveyor.Type({kFirstName, kRowEdit}, "300");
    {
      // The disk is full only inside this block, so the page is closed again under normal
      // conditions.
      const test::FullDisk disk(0);
      surveyor.ExpectMessage(kPointNotStored);
      // The map opens even though a point was refused, so it needs a script as well, after the
      // message.
      surveyor.Expect(kStoredMap, [&] { surveyor.Ok(); });
      surveyor.Click(kStore);
    }
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
}

TEST_F(StoreOffsetPoints, EveryPageIsTitledWithTheRoutinesName) {
  surveyor.Expect(kPickLinePage, [&] {
    EXPECT_EQ(surveyor.Title(), "Store Offset Points");
    surveyor.Picture("store_offset_points_line");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSectionPage));
    EXPECT_EQ(surveyor.Title(), "Store Offset Points");
    surveyor.Picture("store_offset_points_section");
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kStorePage));
    EXPECT_EQ(surveyor.Title(), "Store Offset Points");
    // Going back must keep the title too, not just going forward.
    surveyor.Back();
    EXPECT_EQ(surveyor.Title(), "Store Offset Points");
    surveyor.Cancel();
  });
  EXPECT_TRUE(commands.Run(kStoreOffsetPoints));
}

}  // namespace
}  // namespace corvane
