// What the receiver base class makes of its solutions: which count as measurement epochs, and when the rover nears
// the range of its corrections.

#include <cmath>

#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/ui/message_box.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

/// Below this a range or a baseline length is taken as none.
constexpr double kNoLength = 0.001;
/// Within this of the range the surveyor is warned.
constexpr double kWarningMargin = 100;
/// Back this far inside the range, the warning may come again.
constexpr double kClearMargin = 150;
constexpr TextId kNearingRange{1297};

}  // namespace

bool CRtkReceiver::IsFixedSolution(SolutionType type) {
  // A correction service's solution is the best that such a rover gives, so its epochs count and are averaged as fixed.
  return IsFixedSolutionType(type) || type == SolutionType::CorrectionService;
}

bool CRtkReceiver::IsFloatSolution(SolutionType type) {
  return type == SolutionType::Float || type == SolutionType::NetworkFloat;
}

bool CRtkReceiver::IsCorrectedSolution(SolutionType type) {
  return IsFixedSolutionType(type) || IsFloatSolution(type) || type == SolutionType::WideLaneFixed ||
         type == SolutionType::Differential || type == SolutionType::CodeDifferential || type == SolutionType::Sbas;
}

void CRtkReceiver::BeginEpochCounting() {
  m_collecting = true;
  m_epochTick = framework::GetTickCountNoWrap();
  m_epochArmed = true;
}

bool CRtkReceiver::IsEpochCountable(SolutionType type) const {
  switch (m_countingMode) {
    case rtkEpochCountingMode::Fixed:
      return IsFixedSolution(type);
    case rtkEpochCountingMode::Corrected:
      return IsCorrectedSolution(type) || type == SolutionType::CorrectionService;
    case rtkEpochCountingMode::Every:
      return true;
    default:
      return false;
  }
}

void CRtkReceiver::UpdateEpochCounter(SolutionType type) {
  if (!m_collecting) return;
  const bool countable = IsEpochCountable(type);
  if (m_epochArmed && countable) {
    m_epochTick = framework::GetTickCountNoWrap();
    m_epochArmed = false;
  } else if (!m_epochArmed && !countable) {
    m_epochArmed = true;
  }
}

void CRtkReceiver::UpdateRangeWarning(const CBaseLineRecord& baseline, double maximumRange) {
  if (!baseline.IsBaselineValid()) return;
  const double length = baseline.GetVectorLength();
  // A range of no number, or below nothing, is no range: a rover anywhere would be warned of it.
  if (!(maximumRange >= kNoLength) || std::abs(length) < kNoLength) return;
  if (length < maximumRange - kClearMargin) {
    m_rangeWarningNeeded = m_rangeWarningShown = false;
  } else if (length > maximumRange - kWarningMargin) {
    m_rangeWarningNeeded = true;
  }
}

void CRtkReceiver::ShowRTKRangeWarning() {
  m_rangeWarningShown = true;
  framework::PlayFeedbackSound(framework::FeedbackSound::Warning);
  framework::MessageBoxById(kNearingRange);
}

}  // namespace rtk
