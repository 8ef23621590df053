#include "corvane/gnss/assist/gps_assist_job.h"

#include <memory>

#include "corvane/gnss/assist/gps_assist_engine.h"

namespace corvane {

void GpsAssistJobReset::Register() {
  RegisterJobCompanion("gnss assistance", [](CCorvaneDoc&) { return std::make_unique<GpsAssistJobReset>(); });
}

void GpsAssistJobReset::JobOpened() {
  // It answers true whatever the receiver does with its own reset, which nothing waits for.
  (void)GetGpsAssist().ResetGpsAssist();
}

}  // namespace corvane
