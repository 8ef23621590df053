#include "corvane/exchange/data_output_echo.h"

#include <memory>

#include "corvane/exchange/data_output_senders.h"

namespace corvane {

void DataOutputEcho::Register() {
  RegisterJobCompanion("data output", [](CCorvaneDoc&) { return std::make_unique<DataOutputEcho>(); });
}

void DataOutputEcho::JobOpened() {
  NotifyDataOutputOfJob();
}

void DataOutputEcho::ShotStored(DataOutputShot kind, const CShotData& shot, const CPointRecord* point) {
  SendShotToDataOutput(kind, shot, point);
}

void DataOutputEcho::GnssPositionStored(DataOutputShot kind, const CRtkPositionOutputData& position,
                                        const CPointRecord* point) {
  SendGnssPointToDataOutput(kind, position, point);
}

void DataOutputEcho::SetupStored() {
  // The output tells the surveyor when it fails, and the setup stays in force all the same.
  std::ignore = SendSetupToDataOutput();
}

}  // namespace corvane
