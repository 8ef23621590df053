#pragma once

#include "corvane/gnss/ui/quickstart/easy_start_pages.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// The receiver page of a rover on the correction service: there is no base, so the page waits until the service is
/// tracked and the position has converged to the precision that the service's acceptance criteria ask, and offers the
/// service's quick start at a known point meanwhile. Tracking and convergence each hold once six polls in a row,
/// allowing for single misses, have seen them, and are not given up again while the page lives.
class CGpsEasyStartSurveySetNvqPage : public CGpsEasyStartSurveySetReceiverPage {
 public:
  /// Polls, counted up and down, that latch tracking and convergence.
  static constexpr int kLatchPolls = 5;

  explicit CGpsEasyStartSurveySetNvqPage(CGpsEasyStartSurveyWizard& wizard);

  bool PollReceiver() override;
  bool IsPageAvailable(bool forward) override;

 protected:
  void OnInitDialog() override;

 private:
  void CountTracking(const CRtkStatusOutputData& status);
  void CountConvergence(const CRtkStatusOutputData& status);
  [[nodiscard]] QString AnnounceConvergence();
  void OnQuickStart();

  int m_precisionCount = 0;
  int m_trackingCount = 0;
  bool m_converged = false;
  bool m_tracking = false;
  bool m_done = false;
  bool m_statusSeen = false;
};

}  // namespace corvane
