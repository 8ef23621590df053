#pragma once

#include <QString>

#include "framework/ui/dialog_shared.h"
#include "kermit/namespace.h"
#include "platform/system/clock.h"

namespace kermit {

/// "900 bytes", "0.98 KB", "19.5 KB", "4,883 KB": kilobytes of 1024 bytes, grouped with the user's separator.
[[nodiscard]] QString FormatTransferSize(qint64 bytes);
/// ", about 2 minutes left" and so on; empty for no time at all.
[[nodiscard]] QString FormatTimeLeft(qint64 seconds);

/// The box that a transfer shows while its worker runs: what travels, how far it has come, its rate and the time
/// left, and Cancel. It never talks to the worker; it reads the run's counters.
class CTransferProgress : public framework::CDialogCEShared {
 public:
  CTransferProgress();

  bool Create();
  void SetMessage(const QString& text);
  void SetStatus(const QString& text);
  /// True while the run goes on; false once the worker has ended or the surveyor has cancelled.
  bool Update(bool showFigures);
  [[nodiscard]] bool CancelRequested() const { return m_cancelRequested; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnOK() override {}
  /// Enter would press Cancel, the only button; only a deliberate Cancel stops a transfer.
  bool PreTranslateMessage(const platform::KeyEvent& key) override;
  void OnCancel() override { m_cancelRequested = true; }

 private:
  void ShowFigures(qint64 done, qint64 total);
  void Refresh();

  QString m_statusText;
  QString m_messageText;
  bool m_cancelRequested = false;
  bool m_barShown = false;
  qint64 m_lastCount = 0;
  qint64 m_previousRate = 0;
  platform::Clock::time_point m_start{};
};

}  // namespace kermit
