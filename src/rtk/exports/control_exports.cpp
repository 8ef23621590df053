// The exported functions that drive a survey: modes, the rover's start, data collection, post-processing, site
// names, the elevation cut-off and the receiver's logging when another instrument takes over.

#include <mutex>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr TextId kStopLoggingQuestion{1279};
constexpr TextId kStopLoggingLabel{1539};
constexpr TextId kKeepLoggingLabel{1340};
constexpr int kNoCutoff = -1;
/// The program's session kinds that also start the receiver's own logging.
constexpr int kLoggedSessionKinds[] = {0, 1};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

template <class Operation>
rtkReceiverError Locked(ReceiverHandle handle, Operation operation) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock library(ReceiverLibrary().LibraryLock());
  return operation(*receiver);
}

/// Under the library lock, with the port opened for the request and left open; PortNotOpened when it cannot be.
template <class Operation>
rtkReceiverError LockedOpenFirst(ReceiverHandle handle, Operation operation) {
  return Locked(handle, [&](CRtkReceiver& receiver) {
    if (receiver.OpenPort(false) != rtkReceiverError::Ok) return rtkReceiverError::PortNotOpened;
    return operation(receiver);
  });
}

/// Before any lock is taken, so that the poll thread can finish the poll it is in.
void StopPollBeforeModeChange(ReceiverHandle handle) {
  CRtkReceiver* receiver = Receiver(handle);
  if (receiver && receiver->GetCaps(rtkReceiverCaps::StopsPollBeforeModeChange) != 0) {
    std::ignore = receiver->StopPollThread();
  }
}

bool LogsWithCollection(const CRtkReceiver& receiver) {
  return receiver.GetCaps(rtkReceiverCaps::LogsWithCollection) != 0;
}

}  // namespace

rtkReceiverError rtkReceiverSet(ReceiverHandle handle, rtkReceiverMode mode, CRtkInputData& input,
                                CRtkPositionOutputData& position) {
  StopPollBeforeModeChange(handle);
  return LockedOpenFirst(handle, [&](CRtkReceiver& receiver) { return receiver.ReceiverSet(mode, input, position); });
}

rtkReceiverError rtkGetReceiverMode(ReceiverHandle handle, rtkReceiverMode& mode) {
  return LockedOpenFirst(handle, [&](CRtkReceiver& receiver) { return receiver.GetReceiverMode(mode); });
}

rtkReceiverError rtkInitializeRover(ReceiverHandle handle) {
  return LockedOpenFirst(handle, [](CRtkReceiver& receiver) { return receiver.InitializeRover(); });
}

rtkReceiverError rtkPresetRover(ReceiverHandle handle) {
  return LockedOpenFirst(handle, [](CRtkReceiver& receiver) { return receiver.PresetRover(); });
}

rtkReceiverError rtkRoverReceiverSet(ReceiverHandle handle, CRtkInputData& input) {
  return LockedOpenFirst(handle, [&](CRtkReceiver& receiver) { return receiver.RoverReceiverSet(input); });
}

rtkReceiverError rtkAbortRoverInitialization(ReceiverHandle handle) {
  return LockedOpenFirst(handle, [](CRtkReceiver& receiver) { return receiver.AbortRoverInitialization(); });
}

rtkReceiverError rtkStartDataCollection(ReceiverHandle handle, CRtkInputData input) {
  return Locked(handle, [&](CRtkReceiver& receiver) {
    if (LogsWithCollection(receiver) &&
        std::ranges::find(kLoggedSessionKinds, input.m_sessionKind) != std::end(kLoggedSessionKinds)) {
      std::ignore = receiver.StartReceiverLogging();
    }
    return receiver.StartDataCollection(input);
  });
}

rtkReceiverError rtkStopDataCollection(ReceiverHandle handle, CRtkRawOutputData& raw,
                                       CRtkPositionOutputData& position) {
  return Locked(handle, [&](CRtkReceiver& receiver) {
    if (LogsWithCollection(receiver)) std::ignore = receiver.StopReceiverLogging();
    return receiver.StopDataCollection(raw, position);
  });
}

rtkReceiverError rtkFiveHzMode(ReceiverHandle handle, bool on) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.FiveHzMode(on); });
}

rtkReceiverError rtkResetKalmanFilter(ReceiverHandle handle) {
  return Locked(handle, [](CRtkReceiver& receiver) { return receiver.ResetKalmanFilter(); });
}

rtkReceiverError rtkConfigurePostProcessReceiver(ReceiverHandle handle, CRtkInputData& input) {
  StopPollBeforeModeChange(handle);
  return LockedOpenFirst(handle, [&](CRtkReceiver& receiver) { return receiver.ConfigurePostProcessReceiver(input); });
}

rtkReceiverError rtkStartPostProcessDataCollection(ReceiverHandle handle, CRtkInputData& input, bool flag) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.StartPostProcessDataCollection(input, flag); });
}

rtkReceiverError rtkStopPostProcessDataCollection(ReceiverHandle handle, CRtkInputData input) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.StopPostProcessDataCollection(input); });
}

bool rtkPPIntervalSupported(ReceiverHandle handle, int interval) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return false;
  const std::scoped_lock library(ReceiverLibrary().LibraryLock());
  return receiver->PPIntervalSupported(interval);
}

rtkReceiverError rtkCheckValidSiteId(ReceiverHandle handle, const QString& id) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.CheckValidSiteId(id); });
}

QString rtkMakeValidSiteId(ReceiverHandle handle, const QString& id) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return {};
  const std::scoped_lock library(ReceiverLibrary().LibraryLock());
  return receiver->MakeValidSiteId(id);
}

rtkReceiverError rtkCheckValidDescription(ReceiverHandle handle, const QString& text) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.CheckValidDescription(text); });
}

rtkReceiverError rtkSetElevationCutoffAngle(ReceiverHandle handle, int degrees) {
  return handle ? Receiver(handle)->SetElevationCutoff(degrees) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkSetElevationCutoffAngleLive(ReceiverHandle handle, int degrees) {
  return handle ? Receiver(handle)->SetElevationCutoffAngleLive(degrees) : rtkReceiverError::NoReceiver;
}

int rtkGetElevationCutoffAngle(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetElevationCutoff() : kNoCutoff;
}

bool rtkNeedToStopLogging(ReceiverHandle handle) {
  return handle && Receiver(handle)->NeedToStopLogging();
}

rtkReceiverError rtkShutDownLogging(ReceiverHandle handle) {
  return handle ? Receiver(handle)->ShutDownLogging() : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkIsLoggingSetToHandHeld(ReceiverHandle handle, bool& handHeld) {
  handHeld = false;
  if (!handle) return rtkReceiverError::Failed;
  handHeld = Receiver(handle)->IsLoggingSetToHandHeld();
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkStopLoggingPromptOnInstrumentSwitch(ReceiverHandle handle) {
  if (!rtkNeedToStopLogging(handle)) return rtkReceiverError::Ok;
  const QString question = FormatResourceStringValue(kStopLoggingQuestion, rtkGetActiveInstrumentName());
  const framework::DialogResult answer =
      framework::MessageBoxTextWithLabels(question, framework::MessageStyle::YesNo,
                                          LoadResourceString(kStopLoggingLabel), LoadResourceString(kKeepLoggingLabel));
  // The surveyor keeps logging, and the switch does not go ahead.
  if (answer == framework::DialogResult::No) return rtkReceiverError::Failed;
  return rtkShutDownLogging(handle);
}

rtkReceiverError rtkTurnReceiverToOffMode(ReceiverHandle handle) {
  return handle ? Receiver(handle)->TurnReceiverToOffMode() : rtkReceiverError::NoReceiver;
}

}  // namespace rtk
