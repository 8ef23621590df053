#pragma once

#include <mutex>
#include <optional>

#include <QTimer>

#include "corvane/gnss/status/gps_status_texts.h"
#include "corvane/gnss/survey/gnss_read_policy.h"
#include "corvane/gnss/ui/survey/gps_status_page.h"
#include "framework/ui/precise_timer.h"
#include "platform/system/clock.h"
#include "rtk/rtk.h"

namespace corvane {

/// The refresh cycle that every tab of the GNSS status dialog follows while it is the one shown: the receiver
/// library's update thread is switched to the page's data, and once a second the page fetches its record, retrying for
/// up to a second, and shows it. The retries wait on a timer, so that the window stays live while a receiver keeps it
/// waiting. A receiver that keeps the page waiting is shown as such, until too many answers in a row end the status
/// dialog; a lost receiver ends it at once. UI thread only.
class CGpsStatusRefreshPage : public CGpsStatusPage {
 public:
  static constexpr std::chrono::milliseconds kRefreshEvery{1000};

  CGpsStatusRefreshPage(DialogId layout, UpdateMask data, StatusPageKind kind, ControlId statusField);

  void StartUpdates() override;
  void StopUpdates() override;
  [[nodiscard]] bool IsUpdating() const override { return m_timer.IsRunning(); }
  void OnActivate(bool active) override;

  /// Starts a read of the page's record, unless one is still being retried: what the page makes of it follows at
  /// once when the receiver answers at once, and otherwise after the retries.
  void Refresh();
  /// While a read waits to be tried again.
  [[nodiscard]] bool IsReading() const { return m_readDeadline.has_value(); }

 protected:
  /// Fetches the page's record through the program's guarded reads; the read's result.
  virtual rtkReceiverError FetchRecord() = 0;
  /// The record's own status word.
  [[nodiscard]] virtual rtkReceiverError RecordStatus() const = 0;
  /// Shows the record after a good fetch.
  virtual void ShowRecord() = 0;
  /// Empties the value texts, and writes them to the controls.
  virtual void ClearValues() = 0;
  /// Says that the receiver keeps the page waiting. The base shows the text in the status field and empties the values.
  virtual void ShowRetry(const QString& text);
  /// A page that stops even while its timer does not run.
  [[nodiscard]] virtual bool StopsAlways() const { return false; }

  [[nodiscard]] ControlId StatusField() const { return m_statusField; }

 private:
  void OnTimerTick();
  /// One try of the read; one that the receiver keeps waiting is tried again after a short wait, until the read's
  /// second is over.
  void TryRead();
  /// Without the library's update thread there is nothing to show: the status dialog ends.
  void CloseScreen();
  void JudgeFailure(rtkReceiverError code);

  UpdateMask m_data;
  StatusPageKind m_kind;
  ControlId m_statusField;
  std::recursive_mutex m_lock;
  CPreciseTimer m_timer;
  QTimer m_retry;
  std::optional<Deadline> m_readDeadline;
  GnssReadPolicy m_readPolicy;
};

}  // namespace corvane
