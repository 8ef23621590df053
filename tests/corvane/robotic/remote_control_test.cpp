#include "corvane/robotic/ui/remote_control.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/easy_tab.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/station_job.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{489};
constexpr ControlId kMeasure{606};

/// A station on point 1 at 1000, 1000, 10 oriented on grid north, the job's pole as the current target, and a robotic
/// instrument that is operated from the pole and locks on to the prism.
class RemoteControlTest : public testing::Test {
 protected:
  RemoteControlTest() {
    job.AddPoint("1", {1000, 1000, 10});
    job.Occupy("1");
    CurrentSetup& setup = job.GetCurrentSetup();
    EXPECT_TRUE(setup.GetTargetStore().SelectTarget(&setup.GetTargetStore().AddTarget(job.m_target), true));
    instrument.SetCaps(InstCaps::RemoteControl);
    instrument.SetCaps(InstCaps::OperatedFromRod);
  }

  /// The prism stands on the mark and the telescope is locked on to it.
  void PrismAt(const CLocation& mark) {
    const CShotData sight = job.Sight(mark);
    instrument.AimAt({sight.m_horizontalAngle, sight.m_zenithAngle, sight.m_slopeDistance});
    instrument.Change([](test::ScriptedState& state) { state.m_locked = true; });
  }

  /// A dialog that stores measurements, as a routine opens it.
  std::unique_ptr<CRemoteControl> Measuring(const QString& name = "10") {
    auto dialog = std::make_unique<CRemoteControl>(name, false, false);
    dialog->m_measuringAllowed = true;
    dialog->m_resultShot = CShotData(kShotEverything);
    return dialog;
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(RemoteControlTest, OpensWithItsPagesAndStoresALockedShotWithoutMeasuringAgain) {
  const CLocation mark{1030, 1040, 12.5};
  PrismAt(mark);
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  const auto dialog = Measuring();
  const DialogResult result = surveyor.Run(*dialog, [&] {
    auto& tabs = dynamic_cast<CEasyTab&>(*surveyor.Find(kTabs));
    EXPECT_EQ(tabs.GetItemCount(), 4) << "results, map, aim and coordinates";
    EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return dialog->GetCycle().IsShotComplete(); }));
    dialog->OnPreciseTimer();
    surveyor.Picture("remote_control_results");
    surveyor.Click(kMeasure);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_NE(dialog->m_resultShot.m_timeStamp, 0U) << "the tracking shot is stored, not measured again";
  EXPECT_NEAR(dialog->m_resultShot.m_horizontalDistance, 50.0, 1e-6);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(RemoteControlTest, EveryPageFitsTheUsualAndTheSmallestWindow) {
  PrismAt({1030, 1040, 12.5});
  instrument.Change([](test::ScriptedState& state) { state.m_edmMode = {"Tracking", true}; });
  const auto dialog = Measuring();
  surveyor.Run(*dialog, [&] {
    for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
      surveyor.Resize(size);
      for (const QString tab : {"Report", "Map", "Edge", "Foresight"}) {
        surveyor.Choose(kTabs, tab);
        dialog->OnPreciseTimer();
        if (auto* map = dynamic_cast<CMapCtrl*>(surveyor.Find(ControlId{474})); map && map->IsWindowVisible()) {
          EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return map->IsUpToDate(); }));
        }
        test::Surveyor::Settle();
        surveyor.Picture(QString("remote_%1_%2").arg(tab).arg(size.width()));
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty()) << tab.toStdString();
      }
    }
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
