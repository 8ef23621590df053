/*
 * Runs rows that can follow the instrument inside a test screen and checks which row a delivered
 * shot changes. The fixture registers itself with the shared live fields manager, so the rows'
 * requests to start, stop or take a full shot end up in its counters. Tapping a row's live button
 * starts measuring, DeliverShot sends the shot to the application's windows, and the live row
 * shows what it can work out. A last test corrects an instrument height from the row's menu,
 * without any shot.
 */
#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/live_fields.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "row_screen.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

/// Stands in for the application.
class LiveRows : public testing::Test, public LiveMeasuring {
 protected:
  // The manager is a singleton that outlives the fixture, so the destructor has to take the
  // pointer back, or the next test would start with a dangling one.
  LiveRows() { CLiveFieldsManager::Instance().SetMeasuring(this); }
  ~LiveRows() override { CLiveFieldsManager::Instance().SetMeasuring(nullptr); }

  bool CanShowLiveReading() const override { return true; }
  // Without a backsight this is true just when a test sets the flag, which lets a location row go
  // live although no coordinates can be worked out.
  bool CanShowLiveCoordinates() const override {
    return coordinatesOffered || job.GetCurrentSetup().IsBacksightKnown();
  }
  // Starts add one and stops take one off, so 1 means a single row is measuring and 0 means each
  // start was matched by a stop.
  void StartLiveMeasuring(std::uint32_t, Window&) override { ++measuring; }
  void StopLiveMeasuring(Window&) override { --measuring; }
  void TakeFullShot() override { ++fullShots; }

  /// A shot due east, 40 m along and 30 m up, announced to every window that asked for the instrument's messages.
  /// True when one of them took it.
  bool DeliverShot(double slopeDistance = 50) {
    CShotData shot;
    shot.m_horizontalAngle = kHalfPi;
    // The zenith angle is counted from the vertical, so atan2(40, 30) with a slope of 50 gives the
    // 3-4-5 triangle: 40 across and 30 up.
    shot.m_zenithAngle = std::atan2(40, 30);
    shot.m_slopeDistance = slopeDistance;
    iDemoShotMsgData(instrument, shot);
    bool taken = false;
    for (const WindowHandle window : CDialogCE::GetAppWindows()) {
      // The |= evaluates its right side even when a window has already taken the shot, so the
      // remaining windows still get the message.
      taken |= platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::ShotDelivered) != 0;
    }
    return taken;
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Mechanical, brand::kMorwickQx};
  JobBuilder job;
  test::Surveyor surveyor;
  int measuring = 0;
  int fullShots = 0;
  bool coordinatesOffered = false;
};

TEST_F(LiveRows, OneRowAtATimeShowsWhatIsMeasured) {
  job.AddPoint("S", {1000, 2000, 50});
  job.GetCurrentSetup().Initialise();
  ASSERT_TRUE(job.GetCurrentSetup().GetCurrentTarget());
  job.GetCurrentSetup().GetCurrentTarget()->m_dHeight = 2;
  StationSetupParameterBlock block;
  block.m_occupiedPointName = "S";
  block.m_instrumentHeight = HeightOfInstrument(1.5);
  block.m_instrumentCircle = 0;
  block.SetBacksightAzimuth(kHalfPi);
  ASSERT_TRUE(job.GetCurrentSetup().ApplyStationSetup(block));

  CCompoundDirectionControl direction;
  CCompoundLocationControl location;
  CCompoundHorizontalDistanceControl distance;
  // A starting value that is neither 90° nor 0°, so both texts expected below must have been
  // written by the row.
  direction.m_dValue = 1;
  RowScreen screen({"", "Target", "Distance"}, [&](CDataExchange& dx) {
    DDX_CompoundControl(dx, kRow, direction);
    DDX_CompoundControl(dx, kSecondRow, location);
    DDX_CompoundControl(dx, kThirdRow, distance);
  });
  surveyor.Run(screen, [&] {
    surveyor.Click({kRow, kRowLiveButton});
    DeliverShot();
    EXPECT_EQ(surveyor.Text(kRow), "90°00'00\"");
    // The distance row is on the same screen but not live, so the shot passes it by.
    EXPECT_EQ(distance.m_dValue, 0);
    surveyor.Press(Qt::Key_F3);
    EXPECT_EQ(fullShots, 0) << "the measure key takes no shot for an angle";

    surveyor.Click({kSecondRow, kRowLiveButton});
    EXPECT_FALSE(direction.IsLive() || direction.GetEdit()->isReadOnly());
    DeliverShot();
    surveyor.Picture("live_rows");
    // Worked from station S: 40 east of 1000 is 1040, and the height is 50 plus the instrument's
    // 1.5 plus the rise of 30 less the target's 2, which is 79.5.
    EXPECT_THAT(location.m_location, IsAt({1040, 2000, 50 + 1.5 + 30 - 2}));
    EXPECT_FALSE(surveyor.IsEnabled({kSecondRow, kRowMapButton})) << "a picked point would be overwritten";
    surveyor.Click({kSecondRow, kRowOptionButton});
    // The option button ends the live reading, so the count is back to 0 before the third row
    // starts.
    EXPECT_EQ(measuring, 0);

    surveyor.ExpectMenu(row_command::kBacksightDirection);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_EQ(surveyor.Text(kRow), "0°00'00\"");

    surveyor.Click({kThirdRow, kRowLiveButton});
    DeliverShot();
    EXPECT_NEAR(distance.m_dValue, 40, 1e-4);
    for (const double none : {0.0, -1.0}) {
      DeliverShot(none);
      EXPECT_NEAR(distance.m_dValue, 40, 1e-4) << "a shot without a distance leaves it: " << none;
    }
    surveyor.Press(Qt::Key_F3);
    EXPECT_EQ(std::pair(fullShots, measuring), std::pair(1, 1)) << "one shot, and measuring again";
    surveyor.Cancel();
  });
  EXPECT_EQ(measuring, 0) << "closing the screen stops the instrument";
}

// Without a backsight a location cannot be worked out: the screen may take the reading, an elevation row keeps it.
TEST_F(LiveRows, ALocationWithoutABacksightLeavesTheReadingToTheScreen) {
  coordinatesOffered = true;
  CCompoundLocationControl location;
  CCompoundElevationControl elevation;
  RowScreen screen({"Target", "Elevation"}, [&](CDataExchange& dx) {
    DDX_CompoundControl(dx, kRow, location);
    DDX_CompoundControl(dx, kSecondRow, elevation);
  });
  surveyor.Run(screen, [&] {
    surveyor.Click({kRow, kRowLiveButton});
    // False means that no window claimed the message, which leaves the shot free for the screen
    // itself.
    EXPECT_FALSE(DeliverShot());
    const QString before = surveyor.Text(kSecondRow);
    surveyor.Click({kSecondRow, kRowLiveButton});
    EXPECT_TRUE(DeliverShot());
    // The elevation row claimed the shot but had no station to work from, so its text must stay as
    // it was.
    EXPECT_EQ(surveyor.Text(kSecondRow), before);
    surveyor.Cancel();
  });
}

TEST_F(LiveRows, AHeightTapedToTheNotchIsCorrectedAndNoted) {
  CCompound_HI_Control row;
  RowScreen screen({"Height"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  const auto correct = [&](const QString& taped, TextId message, DialogResult answer) {
    surveyor.Type(kRow, taped);
    surveyor.ExpectMenu(row_command::kInstrumentOffset);
    surveyor.ExpectMessage(message, answer);
    surveyor.Click({kRow, kRowMenuButton});
  };
  surveyor.Run(screen, [&] {
    correct("", TextId{1321}, DialogResult::Ok);  // no height to correct
    // The taped length is the long side of a right triangle with a short side of 0.091, so 0.08 is
    // too short to form one.
    correct("0.08", TextId{5593}, DialogResult::Ok);
    correct("0.325", TextId{5161}, DialogResult::Yes);  // 91, 312 and 325 mm make a right triangle.
    surveyor.Ok();
  });
  // The upright side is sqrt(0.325² - 0.091²) = 0.312, and the fixed 0.158 on top makes 0.470, the
  // figure looked for in the note.
  EXPECT_NEAR(row.m_dValue, 0.312 + 0.158, 1e-9);
  EXPECT_TRUE(job.Notes().back().contains("0.325") && job.Notes().back().contains("0.470"));
}

}  // namespace
}  // namespace corvane
