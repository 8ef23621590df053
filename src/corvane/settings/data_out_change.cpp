#include "corvane/settings/data_out_change.h"

namespace corvane {
namespace {

bool SameLine(const DataOutSettings& before, const DataOutSettings& after) {
  if (before.destination != after.destination) return false;
  if (before.destination == DataOutDestination::File)
    return before.fileName.compare(after.fileName, Qt::CaseInsensitive) == 0;
  return before.comPort == after.comPort && before.baud == after.baud && before.parity == after.parity &&
         before.bluetoothAddress == after.bluetoothAddress;
}

}  // namespace

DataOutStep StepForDataOutChange(const DataOutSettings& before, const DataOutSettings& after) {
  if (before.enabled != after.enabled) return after.enabled ? DataOutStep::Open : DataOutStep::ShutDown;
  if (!after.enabled) return DataOutStep::None;
  if (!SameLine(before, after)) return DataOutStep::Reopen;
  const bool startsObservations = !before.sendObservations && after.sendObservations;
  return startsObservations ? DataOutStep::SendSetup : DataOutStep::None;
}

}  // namespace corvane
