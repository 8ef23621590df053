#include "corvane/gnss/assist/gps_assist_job.h"

#include <memory>

#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/settings/settings.h"

namespace corvane {

void GpsAssistJobReset::Register() {
  RegisterJobCompanion("gnss assistance", [](CCorvaneDoc&) { return std::make_unique<GpsAssistJobReset>(); });
}

void GpsAssistJobReset::JobOpened() {
  // The GNSS survey keeps the assistance that it has built up from one job to the next.
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) return;
  // It answers true whatever the receiver does with its own reset, which nothing waits for.
  (void)GetGpsAssist().ResetGpsAssist();
}

}  // namespace corvane
