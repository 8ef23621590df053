#include "framework/ui/cancel_dialog.h"

#include <algorithm>
#include <cmath>

#include "framework/ui/control_logger.h"
#include "framework/ui/dialog_frame.h"
#include "platform/ui/controls.h"

namespace framework {
namespace {

constexpr DialogId kLayout{15036};
constexpr ControlId kStatus{15037};
constexpr ControlId kBar{15038};

int Percentage(double position, double start, double end) {
  if (start == end) return 0;
  return static_cast<int>(std::lround(std::clamp((position - start) * 100 / (end - start), 0.0, 100.0)));
}

}  // namespace

CCancelDialog::CCancelDialog(Window* owner) : CDialogCEShared(kLayout, owner) {}

bool CCancelDialog::Create(const QString& title, const QString& status, bool showProgress, int rangeStart,
                           int rangeEnd) {
  if (IsWindow()) return false;
  m_status = status;
  m_showProgress = showProgress;
  m_rangeStart = rangeStart;
  m_rangeEnd = rangeEnd;
  m_percentage = 0;
  SetWindowText(title);
  return CreateModeless(kLayout);
}

void CCancelDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetDlgItemText(kStatus, m_status);
  ShowDlgItem(kBar, m_showProgress);
  ShowDlgItem(kIdCancel, !m_noCancel);
  GetFrame()->ButtonRow()->setVisible(!m_noCancel);
  if (!m_cancelText.isEmpty()) SetDlgItemText(kIdCancel, m_cancelText);
}

void CCancelDialog::ShowDialog() {
  CDialogCEShared::ShowDialog();
  PaintNow();
}

bool CCancelDialog::SetProgress(int position) {
  if (!m_showProgress) return false;
  const int percentage = Percentage(position, m_rangeStart, m_rangeEnd);
  // The bar repaints itself at once.
  if (std::exchange(m_percentage, percentage) != percentage && IsWindow()) Item<ProgressBar>(kBar).setValue(percentage);
  return true;
}

void CCancelDialog::SetStatusText(const QString& text) {
  if (std::exchange(m_status, text) == text || !IsWindow()) return;
  // The box's controls are measured for the trace when it opens; each later step's text is measured as it comes.
  if (Window* status = GetDlgItem(kStatus)) SetWindowTextLogged(*status, text);
  PaintNow();
  GetFrame()->ScrollToEnd();
}

bool CCancelDialog::PreTranslateMessage(const KeyEvent& key) {
  if (!m_cancelOnKey || !key.down) return CDialogCEShared::PreTranslateMessage(key);
  OnCancel();
  return true;
}

void CCancelDialog::OnCancel() {
  if (!m_noCancel) Close();
}

}  // namespace framework
