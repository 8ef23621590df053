#pragma once

#include "instruments/script/script_list.h"

namespace instruments {

/// The outcome of a step or a script. A model may answer any other value for a failure of its own.
enum class ScriptResult { Done = 0, NoModel = 1, NotSupported = 26 };

/// Carries out the steps of a script on one model of instrument. A model overrides the steps that it supports.
class CInstrumentModel {
 public:
  virtual ~CInstrumentModel() = default;

  virtual ScriptResult ExecuteSleep(const COperation& operation);
  virtual ScriptResult ExecuteConnect(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteDisconnect(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteReconnect(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteGetMeasurmentData(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteGetInstrumentStatus(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteComputeTurnAngles(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteTurnTo(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteArrowTurn(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteSearch(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteQuickLock(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteTargetLockStateChange(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind12(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteTrackLightStateChange(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteEdmStateChange(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteTargetTypeStateChange(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind16(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteChangeFace(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteCheckBacksight(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteSetCircle(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind20(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteStopContinousData(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteSendSettings(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteSetCircleRemote(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteComputeChangeFaceAngles(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind25(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteTurnOrFlip(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteWaitMotorTurn(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteWaitTargetLockState(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteQuickCheckResponse(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind32(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind33(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind34(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteKind35(const COperation&) { return ScriptResult::NotSupported; }
  virtual ScriptResult ExecuteAutoAim(const COperation&) { return ScriptResult::NotSupported; }
};

/// Runs scripts, on the calling thread, with a model that it does not own.
class CScriptEngine {
 public:
  void SetModel(CInstrumentModel* model) { m_model = model; }

  /// Hands each step to the model and stops at the first that fails, with its answer. Nothing is undone.
  [[nodiscard]] ScriptResult Execute(const CScriptList& script) const;

 private:
  CInstrumentModel* m_model = nullptr;
};

}  // namespace instruments
