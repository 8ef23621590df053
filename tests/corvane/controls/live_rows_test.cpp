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
  LiveRows() { CLiveFieldsManager::Instance().SetMeasuring(this); }
  ~LiveRows() override { CLiveFieldsManager::Instance().SetMeasuring(nullptr); }

  bool CanShowLiveReading() const override { return true; }
  bool CanShowLiveCoordinates() const override { return job.GetCurrentSetup().IsBacksightKnown(); }
  void StartLiveMeasuring(std::uint32_t, Window&) override { ++measuring; }
  void StopLiveMeasuring(Window&) override { --measuring; }
  void TakeFullShot() override { ++fullShots; }

  /// A shot due east, 40 m along and 30 m up, announced to every window that asked for the instrument's messages.
  void DeliverShot(double slopeDistance = 50) {
    CShotData shot;
    shot.m_horizontalAngle = kHalfPi;
    shot.m_zenithAngle = std::atan2(40, 30);
    shot.m_slopeDistance = slopeDistance;
    iDemoShotMsgData(instrument, shot);
    for (const WindowHandle window : CDialogCE::GetAppWindows()) {
      platform::SendMessage(window, InstrumentAutoMessage(), InstrumentEvent::ShotDelivered);
    }
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Mechanical, brand::kMorwickQx};
  JobBuilder job;
  test::Surveyor surveyor;
  int measuring = 0;
  int fullShots = 0;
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
    EXPECT_EQ(distance.m_dValue, 0);
    direction.SendCommand(kLiveMeasureKey);
    EXPECT_EQ(fullShots, 0);

    surveyor.Click({kSecondRow, kRowLiveButton});
    EXPECT_FALSE(direction.IsLive() || direction.GetEdit()->isReadOnly());
    DeliverShot();
    surveyor.Picture("live_rows");
    EXPECT_THAT(location.m_location, IsAt({1040, 2000, 50 + 1.5 + 30 - 2}));
    surveyor.Click({kSecondRow, kRowOptionButton});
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
    distance.SendCommand(kLiveMeasureKey);
    EXPECT_EQ(std::pair(fullShots, measuring), std::pair(1, 1));
    surveyor.Cancel();
  });
  EXPECT_EQ(measuring, 0) << "closing the screen stops the instrument";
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
    correct("0.08", TextId{5593}, DialogResult::Ok);
    correct("0.325", TextId{5161}, DialogResult::Yes);  // 91, 312 and 325 mm make a right triangle.
    surveyor.Ok();
  });
  EXPECT_NEAR(row.m_dValue, 0.312 + 0.158, 1e-9);
  EXPECT_TRUE(job.Notes().back().contains("0.325") && job.Notes().back().contains("0.470"));
}

}  // namespace
}  // namespace corvane
