#include "instruments/script/script_engine.h"

#include <map>

#include "platform/system/clock.h"

namespace instruments {
namespace {

using Handler = ScriptResult (CInstrumentModel::*)(const COperation&);

const std::map<OperationKind, Handler> kHandlers = {
    {OperationKind::Sleep, &CInstrumentModel::ExecuteSleep},
    {OperationKind::Connect, &CInstrumentModel::ExecuteConnect},
    {OperationKind::Disconnect, &CInstrumentModel::ExecuteDisconnect},
    {OperationKind::Reconnect, &CInstrumentModel::ExecuteReconnect},
    {OperationKind::GetMeasurmentData, &CInstrumentModel::ExecuteGetMeasurmentData},
    {OperationKind::GetInstrumentStatus, &CInstrumentModel::ExecuteGetInstrumentStatus},
    {OperationKind::ComputeTurnAngles, &CInstrumentModel::ExecuteComputeTurnAngles},
    {OperationKind::TurnTo, &CInstrumentModel::ExecuteTurnTo},
    {OperationKind::ArrowTurn, &CInstrumentModel::ExecuteArrowTurn},
    {OperationKind::Search, &CInstrumentModel::ExecuteSearch},
    {OperationKind::QuickLock, &CInstrumentModel::ExecuteQuickLock},
    {OperationKind::TargetLockStateChange, &CInstrumentModel::ExecuteTargetLockStateChange},
    {OperationKind::Kind12, &CInstrumentModel::ExecuteKind12},
    {OperationKind::TrackLightStateChange, &CInstrumentModel::ExecuteTrackLightStateChange},
    {OperationKind::EdmStateChange, &CInstrumentModel::ExecuteEdmStateChange},
    {OperationKind::TargetTypeStateChange, &CInstrumentModel::ExecuteTargetTypeStateChange},
    {OperationKind::Kind16, &CInstrumentModel::ExecuteKind16},
    {OperationKind::ChangeFace, &CInstrumentModel::ExecuteChangeFace},
    {OperationKind::CheckBacksight, &CInstrumentModel::ExecuteCheckBacksight},
    {OperationKind::SetCircle, &CInstrumentModel::ExecuteSetCircle},
    {OperationKind::Kind20, &CInstrumentModel::ExecuteKind20},
    {OperationKind::StopContinousData, &CInstrumentModel::ExecuteStopContinousData},
    {OperationKind::SendSettings, &CInstrumentModel::ExecuteSendSettings},
    {OperationKind::SetCircleRemote, &CInstrumentModel::ExecuteSetCircleRemote},
    {OperationKind::ComputeChangeFaceAngles, &CInstrumentModel::ExecuteComputeChangeFaceAngles},
    {OperationKind::Kind25, &CInstrumentModel::ExecuteKind25},
    {OperationKind::TurnOrFlip, &CInstrumentModel::ExecuteTurnOrFlip},
    {OperationKind::WaitMotorTurn, &CInstrumentModel::ExecuteWaitMotorTurn},
    {OperationKind::WaitTargetLockState, &CInstrumentModel::ExecuteWaitTargetLockState},
    {OperationKind::QuickCheckResponse, &CInstrumentModel::ExecuteQuickCheckResponse},
    {OperationKind::Kind32, &CInstrumentModel::ExecuteKind32},
    {OperationKind::Kind33, &CInstrumentModel::ExecuteKind33},
    {OperationKind::Kind34, &CInstrumentModel::ExecuteKind34},
    {OperationKind::Kind35, &CInstrumentModel::ExecuteKind35},
    {OperationKind::AutoAim, &CInstrumentModel::ExecuteAutoAim},
};

}  // namespace

ScriptResult CInstrumentModel::ExecuteSleep(const COperation& operation) {
  if (const auto* sleep = dynamic_cast<const COperationSleep*>(&operation)) Clock::Sleep(sleep->Duration());
  return ScriptResult::Done;
}

ScriptResult CScriptEngine::Execute(const CScriptList& script) const {
  if (!m_model) return ScriptResult::NoModel;

  for (const auto& operation : script.Operations()) {
    const auto handler = kHandlers.find(operation->Kind());
    if (handler == kHandlers.end()) return ScriptResult::NotSupported;

    const ScriptResult result = (m_model->*handler->second)(*operation);
    if (result != ScriptResult::Done) return result;
  }
  return ScriptResult::Done;
}

}  // namespace instruments
