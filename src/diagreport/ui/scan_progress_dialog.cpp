#include "diagreport/ui/scan_progress_dialog.h"

#include <array>

#include "framework/ui/controls/small_icon.h"
#include "framework/ui/dialog_messages.h"
#include "platform/system/ui_thread.h"
#include "platform/ui/icons.h"

namespace diagreport {
namespace {

constexpr DialogId kLayout{131};
constexpr ControlId kAnimation{1013};
constexpr ControlId kCommonFilesLabel{1012};
constexpr ControlId kRegistryLabel{1014};
constexpr IconId kBusyIcon{134};
constexpr IconId kDoneIcon{135};
constexpr std::array kAnimationFrames{IconId{3456}, IconId{3457}, IconId{3458}, IconId{3459}};
/// Four frames at 15 frames a second.
constexpr auto kFramePeriod = std::chrono::milliseconds(1000 / 15);

/// The icon fields of the rows, top to bottom.
constexpr std::array kRowIcons{ControlId{1004}, ControlId{1005}, ControlId{1006},
                               ControlId{1007}, ControlId{1009}, ControlId{1008}};

ControlId IconField(ProgressRow row) {
  return kRowIcons.at(static_cast<std::size_t>(row));
}

}  // namespace

CScanProgressDlg::CScanProgressDlg(ReportMode mode, Window* owner)
    : CLanguageDialog(kLayout, owner), m_detailed(mode == ReportMode::Detailed) {
  HideToolBar();
  OnClick(kIdCancel, [this] { OnCancel(); });
}

CScanProgressDlg::~CScanProgressDlg() {
  if (auto* animation = dynamic_cast<framework::CSmallAnimatedIcon*>(GetDlgItem(kAnimation))) animation->Stop(1);
}

void CScanProgressDlg::OnInitDialog() {
  CLanguageDialog::OnInitDialog();
  for (const ControlId field : kRowIcons) Item<framework::CSmallIcon>(field).SetCenterIcon(true);
  ShowRowIcon(ProgressRow::SystemInformation, RowIcon::Busy);
  if (!m_detailed) EnableDlgItems({kCommonFilesLabel, kRegistryLabel}, false);
  if (auto* animation = dynamic_cast<framework::CSmallAnimatedIcon*>(GetDlgItem(kAnimation))) {
    for (const IconId frame : kAnimationFrames) animation->AddFrameById(frame);
    animation->Start(kFramePeriod);
  }
}

void CScanProgressDlg::OnCancel() {
  // The dialog stays until the worker has stopped at its next check.
  m_cancelled = true;
  EnableDlgItem(kIdCancel, false);
}

void CScanProgressDlg::SetStatusText(StatusText field, const QString& text) {
  CallOnUiThread([&] { ShowStatusText(field, text); });
}

void CScanProgressDlg::SetRowIcon(ProgressRow row, RowIcon icon) {
  CallOnUiThread([&] { ShowRowIcon(row, icon); });
}

void CScanProgressDlg::ShowStatusText(StatusText field, const QString& text) {
  if (IsWindow()) SetDlgItemText(ControlId{static_cast<int>(field)}, text);
}

void CScanProgressDlg::ShowRowIcon(ProgressRow row, RowIcon icon) {
  if (!IsWindow()) return;
  auto& field = Item<framework::CSmallIcon>(IconField(row));
  field.SetIcon(icon == RowIcon::None ? QIcon() : LoadIcon(icon == RowIcon::Busy ? kBusyIcon : kDoneIcon));
}

}  // namespace diagreport
