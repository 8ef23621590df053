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
