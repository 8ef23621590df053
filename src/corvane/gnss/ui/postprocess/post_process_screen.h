#pragma once

#include <chrono>
#include <memory>

#include "corvane/gnss/postprocess/post_process_occupation.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"
#include "rtk/receiver_error.h"
#include "rtk/records/output_data.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

struct CGpsPostProcessSession;

/// What the static and the stop-and-go occupation screens share: the receiver's logging status, asked for once a
/// second while the screen shows and paused while another screen covers it, and the end of the screen when the
/// receiver is lost. The screen's tick handler reads the status.
class GpsPostProcessScreen : public CDialogCE {
 public:
  static constexpr std::chrono::milliseconds kStatusEvery{1000};

  ~GpsPostProcessScreen() override;

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_updating; }

 protected:
  GpsPostProcessScreen(DialogId layout, Window* parent, QString pointName = {});

  /// A receiver that does not check site names or descriptions takes any.
  [[nodiscard]] static bool IsTaken(rtkReceiverError check);

  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

  /// The session of the receiver that the screen occupies with, if the program has one.
  [[nodiscard]] CGpsPostProcessSession* Session() const;
  /// Stops asking while the screen waits on the surveyor or the receiver.
  void Suspend();
  void CloseLost(DialogResult result = DialogResult::Cancel);
  /// Warns, no more often than the pacer lets it, of what the receiver's logging lacks for post-processing.
  void WarnOfShortfalls();
  /// Whether the surveyor agrees to occupy the named point from this far away; true when it is near or has no position.
  [[nodiscard]] bool ConfirmFarPoint(const CRtkStatusOutputData& status);
  /// False, with the name that the receiver offers put in its place, when the receiver refuses the point's name.
  [[nodiscard]] bool CheckSiteName();

  QString m_receiverId;
  QString m_pointName;
  CRtkStatusOutputData m_status;
  ThresholdWarningPacer m_warningPacer;
  CPreciseTimer m_timer;
  bool m_updating = false;
  std::unique_ptr<framework::CCancelDialog> m_warning;
  CGpsPPStatusButton m_statusButton;
};

}  // namespace corvane
