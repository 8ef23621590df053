// The Q-Series compensator calibration: the instrument levels its compensator, then finds its tilt offset.

#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kBalanceWait = 20'000ms;
constexpr auto kTiltOffsetWait = 600'000ms;
constexpr int kNotConnected = -10;
constexpr int kOverTilt = -11;
constexpr int kNoReason = 0;
constexpr int kLastReason = 4;

}  // namespace

int CMorwickQx::qxStartCompensatorCollimation() {
  if (!IsConnected()) return kNotConnected;
  if (GetStatusMsgData().m_tiltState == TiltState::OutOfRange) return kOverTilt;
  SetLastError(InstError::None);
  m_instrumentBalancedEvent.reset();
  m_balancedStatus = TS_FAIL;
  m_balancedResult = 0;
  FIMessage request(F_BALANCE_INSTRUMENT);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("qxStartCompensatorCollimation failed.");
    return kNoReason;
  }
  // A link that is gone brings no verdict.
  const auto balanced =
      WaitForFirstEvent({&m_instrumentBalancedEvent, &m_connectionLostEvent},
                        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kBalanceWait)));
  if (balanced != 0u) return kNoReason;
  m_instrumentBalancedEvent.reset();
  if (m_balancedStatus == TS_OK) return 1;
  // A failure without one of the instrument's reasons is still a failure, not a success.
  const int reason = m_balancedResult;
  return reason >= 1 && reason <= kLastReason ? -reason : kNoReason;
}

bool CMorwickQx::qxStartCompensatorTiltOffset(std::uint8_t type) {
  if (!IsConnected()) return false;
  SetLastError(InstError::None);
  m_tiltOffsetEvent.reset();
  FIMessage request(F_FIND_TILT_OFFSET);
  request.AppendU8(type);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("qxStartCompensatorTiltOffset failed.");
    return false;
  }
  if (WaitForLongCommandResult(kTiltOffsetWait, true) == TS_OK) return true;
  (void)m_commands.qxStop();
  return false;
}

}  // namespace instruments
