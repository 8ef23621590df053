/*
 * Runs a blocking turn of a scripted servo instrument and looks for the action dialog from a timer
 * that fires inside the call, then checks that the dialog is gone and that the instrument points
 * at the requested angles.
 */
#include "corvane/setup/ui/instrument_steps.h"

#include <QApplication>
#include <QTimer>

#include "corvane/controls/action_dialog.h"
#include "corvane/setup/current_setup.h"
#include "support/instruments/scripted_instrument.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

bool ActionDialogIsOpen() {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* dialog = dynamic_cast<CActionDialog*>(Window::FromWidget(widget)); dialog && dialog->IsWindow())
      return true;
  }
  return false;
}

TEST(InstrumentSteps, TheActionDialogShowsUntilTheTurnHasEnded) {
  test::ScriptedInstrument instrument(test::ScriptedInstrument::Kind::Servo);
  JobBuilder job;
  job.GetCurrentSetup().Initialise();
  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  bool shownWhileTurning = false;
  QTimer release;
  QObject::connect(&release, &QTimer::timeout, [&] {
    // Ticks before the turn command are passed over, so the look at the dialog falls inside the
    // held turn.
    if (instrument.Count("TurnTo") == 0) return;
    shownWhileTurning = ActionDialogIsOpen();
    instrument.Change([](test::ScriptedState& state) { state.m_holding = false; });
    release.stop();
  });
  // Started first, since TurnInstrumentTo does not return until this timer has let the turn go.
  release.start(5);

  EXPECT_TRUE(TurnInstrumentTo(1.0, 1.4));
  EXPECT_TRUE(shownWhileTurning);
  EXPECT_FALSE(ActionDialogIsOpen());
  EXPECT_NEAR(instrument.State().m_pointing.m_circle, 1.0, 1e-9);
  EXPECT_NEAR(instrument.State().m_pointing.m_zenith, 1.4, 1e-9);
}

}  // namespace
}  // namespace corvane
