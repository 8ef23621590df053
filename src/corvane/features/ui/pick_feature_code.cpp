/*
 * Filters the library's features by the code being typed and hands the final text to the job's
 * recent codes. Each change of the edit field refills the list, and selecting a row writes its
 * code back into the field. `OnOK` reads only that field, so a selection counts once
 * `TakeSelected` has copied it there.
 */
#include "corvane/features/ui/pick_feature_code.h"

#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/feature_icons.h"
#include "framework/system/main_window.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21085};
constexpr ControlId kCode{1000};
constexpr ControlId kCodes{539};

}  // namespace

CPickFeatureCodeDlg::CPickFeatureCodeDlg(JobFeatures& features, Window* parent)
    : CDialogCE(kLayout, parent), m_features(features), m_library(*features.Library()) {
  ShowOkCancelButtons();
  OnChange(kCode, [this] { FillList(); });
  OnNotify(kCodes, Notification::Select, [this] { TakeSelected(); });
  OnNotify(kCodes, Notification::DoubleClick, [this] {
    // The field must hold the row's code before `OnOK` reads it.
    TakeSelected();
    OnOK();
  });
}

void CPickFeatureCodeDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  FillList();
}

void CPickFeatureCodeDlg::FillList() {
  QString typed;
  QString command;
  std::ignore = CKdlData::SplitCode(GetDlgItemText(kCode), typed, command);
  auto& list = Item<CEasyListCtrl>(kCodes);
  list.DeleteAllItems();
  for (const CKdlFeatureDefinition& feature : m_library.Features()) {
    // An empty typed code is a prefix of every code, so the whole library is listed at first.
    if (!feature.code.startsWith(typed, Qt::CaseInsensitive)) continue;
    list.AddRow({feature.code, feature.description, feature.layer}, {}, list.AddIcon(GetFeatureKindIcon(&feature)));
  }
}

void CPickFeatureCodeDlg::TakeSelected() {
  const auto& list = Item<CEasyListCtrl>(kCodes);
  const int row = list.GetSelectedItem();
  if (row < 0) return;
  QString typed;
  QString command;
  std::ignore = CKdlData::SplitCode(GetDlgItemText(kCode), typed, command);
  const QString code = list.GetItemText(row, 0);
  // Only the code part is replaced: with "fe" and a command "S" typed, picking FENCE gives "FENCE
  // S".
  SetDlgItemText(kCode, command.isEmpty() ? code : code + u' ' + command);
}

void CPickFeatureCodeDlg::OnOK() {
  const QString text = GetDlgItemText(kCode).trimmed();
  if (text.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    GetDlgItem(kCode)->SetFocus();
    return;
  }
  // The text is not looked up, so a code that the library lacks is accepted as well.
  m_features.RecentCodes().picked = text;
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
