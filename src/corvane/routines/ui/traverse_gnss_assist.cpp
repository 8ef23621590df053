// The GNSS assist commands of the traverse sideshot's instrument menu.
#include "corvane/document/job_document.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"
#include "corvane/routines/ui/traverse_sideshot.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kSelectingPrism{5330};
constexpr TextId kCannotTurn{5380};

}  // namespace

void CTraverseSideshot::OnMenuGnssAssistSettings() {
  if (!GpsAssistEngine::IsInstrumentSupported({}, true)) return;
  CGPSAssistSettings settings(this);
  std::ignore = settings.DoModal();  // the screen keeps or drops its own work either way
}

void CTraverseSideshot::OnMenuGnssAssistTurn() {
  if (!GpsAssistEngine::IsInstrumentSupported({}, true)) return;
  CurrentSetup& setup = m_job.Setup();
  if (setup.GetCurrentTargetType() != TargetTypes::Prism) {
    const CWaitDialog wait(kSelectingPrism);
    std::ignore = setup.SelectStoredTarget(TargetTypes::Prism);  // the target shown stays on failure
  }
  const bool canTurn = GpsAssistEngine::IsInstrumentSupported({}, false) && GetGpsAssist().GetAssistStatus().ready &&
                       setup.IsBacksightKnown();
  if (!canTurn) {
    MessageBoxById(kCannotTurn);
    return;
  }
  const CWaitCursor wait;
  CShotData angles(kShotAngles);
  if (iTakeShot(iGetInstrument(), angles)) TurnToGnssPosition(angles.m_zenithAngle);
}

}  // namespace corvane
