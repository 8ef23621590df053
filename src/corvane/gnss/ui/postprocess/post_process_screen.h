#pragma once

#include <chrono>
#include <memory>

#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/precise_timer.h"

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
  GpsPostProcessScreen(DialogId layout, Window* parent);

  void OnDestroy() override;
  bool CanCloseAll(bool opening) override;

  /// The session of the receiver that the screen occupies with, if the program has one.
  [[nodiscard]] CGpsPostProcessSession* Session() const;
  /// Stops asking while the screen waits on the surveyor or the receiver.
  void Suspend();
  void CloseLost(DialogResult result = DialogResult::Cancel);

  QString m_receiverId;
  CPreciseTimer m_timer;
  bool m_updating = false;
  std::unique_ptr<framework::CCancelDialog> m_warning;
  CGpsPPStatusButton m_statusButton;
};

}  // namespace corvane
