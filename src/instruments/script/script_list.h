#pragma once

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "instruments/records.h"
#include "instruments/shot_data.h"
#include "instruments/status_data.h"

namespace instruments {

enum class OperationKind {
  Sleep = 0,
  Connect = 1,
  Disconnect = 2,
  Reconnect = 3,
  GetMeasurmentData = 4,
  GetInstrumentStatus = 5,
  ComputeTurnAngles = 6,
  TurnTo = 7,
  ArrowTurn = 8,
  Search = 9,
  QuickLock = 10,
  TargetLockStateChange = 11,
  Kind12 = 12,
  TrackLightStateChange = 13,
  EdmStateChange = 14,
  TargetTypeStateChange = 15,
  Kind16 = 16,
  ChangeFace = 17,
  CheckBacksight = 18,
  SetCircle = 19,
  Kind20 = 20,
  StopContinousData = 21,
  SendSettings = 22,
  SetCircleRemote = 23,
  ComputeChangeFaceAngles = 24,
  Kind25 = 25,
  TurnOrFlip = 26,
  WaitMotorTurn = 27,
  WaitTargetLockState = 28,
  QuickCheckResponse = 29,
  Kind32 = 32,
  Kind33 = 33,
  Kind34 = 34,
  Kind35 = 35,
  AutoAim = 36,
};

/// One step of a script. A step that has parameters is a subclass that carries them.
class COperation {
 public:
  explicit COperation(OperationKind kind) : m_kind(kind) {}
  virtual ~COperation() = default;

  [[nodiscard]] OperationKind Kind() const { return m_kind; }

 private:
  OperationKind m_kind;
};

class COperationSleep : public COperation {
 public:
  explicit COperationSleep(std::chrono::milliseconds duration)
      : COperation(OperationKind::Sleep), m_duration(duration) {}

  [[nodiscard]] std::chrono::milliseconds Duration() const { return m_duration; }

 private:
  std::chrono::milliseconds m_duration;
};

/// A step that is its kind alone; the model that carries it out knows what the command needs.
template <OperationKind kind>
class CPlainOperation : public COperation {
 public:
  CPlainOperation() : COperation(kind) {}
};

using COperationConnect = CPlainOperation<OperationKind::Connect>;
using COperationDisconnect = CPlainOperation<OperationKind::Disconnect>;
using COperationReconnect = CPlainOperation<OperationKind::Reconnect>;
using COperationGetMeasurmentData = CPlainOperation<OperationKind::GetMeasurmentData>;
using COperationGetInstrumentStatus = CPlainOperation<OperationKind::GetInstrumentStatus>;
using COperationComputeTurnAngles = CPlainOperation<OperationKind::ComputeTurnAngles>;
using COperationTurnTo = CPlainOperation<OperationKind::TurnTo>;
using COperationArrowTurn = CPlainOperation<OperationKind::ArrowTurn>;
using COperationSearch = CPlainOperation<OperationKind::Search>;
using COperationQuickLock = CPlainOperation<OperationKind::QuickLock>;
using COperationTargetLockStateChange = CPlainOperation<OperationKind::TargetLockStateChange>;
using COperationTrackLightStateChange = CPlainOperation<OperationKind::TrackLightStateChange>;
using COperationEdmStateChange = CPlainOperation<OperationKind::EdmStateChange>;
using COperationTargetTypeStateChange = CPlainOperation<OperationKind::TargetTypeStateChange>;
using COperationChangeFace = CPlainOperation<OperationKind::ChangeFace>;
using COperationCheckBacksight = CPlainOperation<OperationKind::CheckBacksight>;
using COperationSetCircle = CPlainOperation<OperationKind::SetCircle>;
using COperationStopContinousData = CPlainOperation<OperationKind::StopContinousData>;
using COperationSendSettings = CPlainOperation<OperationKind::SendSettings>;
using COperationSetCircleRemote = CPlainOperation<OperationKind::SetCircleRemote>;
using COperationComputeChangeFaceAngles = CPlainOperation<OperationKind::ComputeChangeFaceAngles>;
using COperationTurnOrFlip = CPlainOperation<OperationKind::TurnOrFlip>;
using COperationWaitMotorTurn = CPlainOperation<OperationKind::WaitMotorTurn>;
using COperationWaitTargetLockState = CPlainOperation<OperationKind::WaitTargetLockState>;
using COperationQuickCheckResponse = CPlainOperation<OperationKind::QuickCheckResponse>;
using COperationAutoAim = CPlainOperation<OperationKind::AutoAim>;

/// The steps of one instrument command, in order, and the records in which they leave its outcome.
class CScriptList {
 public:
  template <class Operation = COperation, class... Args>
  void Add(Args&&... args) {
    m_operations.push_back(std::make_unique<Operation>(std::forward<Args>(args)...));
  }

  [[nodiscard]] const std::vector<std::unique_ptr<COperation>>& Operations() const { return m_operations; }

  CShotData m_shot;
  CStatusData m_status;
  CEdmMode m_edmMode;

 private:
  std::vector<std::unique_ptr<COperation>> m_operations;
};

}  // namespace instruments
