/*
 * Shows a stored target's height, prism constant and vertical offset for editing, with a tick list
 * of the entries that the change is to apply to. Edits gather in a working set of values, which
 * the data exchange moves to and from the controls, while the record itself stays as the baseline.
 * The slant-height button changes only the working set. OK compares that set with the record and,
 * after a confirmation, hands both to StoreTargetChange with the ticked selection.
 */
#include "corvane/editors/ui/target_record_dialog.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21118};
constexpr ControlId kHeight{2956};
constexpr ControlId kSlantHeight{778};
constexpr ControlId kPrism{2957};
constexpr ControlId kUseOffset{2976};
constexpr ControlId kOffset{669};
constexpr ControlId kUsers{3811};
constexpr ControlId kAll{848};
constexpr ControlId kNone{3810};

constexpr TextId kNegativeTooShort{1758};
constexpr TextId kTooShort{4732};
constexpr TextId kUseVerticalHeight{5375};
constexpr TextId kConfirmChange{8988};
constexpr TextId kNotAllRepointed{8986};
constexpr TextId kNotStored{8984};

// A rod taped on the slant to the rim of a prism holder of this radius, whose centre lies this far above the rim.
constexpr double kHolderRadius = 0.091;
constexpr double kHolderOffset = 0.158;

}  // namespace

// The selection is held by reference and must outlive the dialog, since the ticks land in the
// caller's entries.
CEditTargetRecordDlg::CEditTargetRecordDlg(const JobHandle& job, const CSurveyFileRecordConventionalTarget& record,
                                           CRecordSelectionList& selection, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_record(record),
      m_selection(selection),
      m_values(ReadTargetValues(record)) {
  ShowOkCancelButtons();
  OnClick(kUseOffset, [this] { EnableDlgItem(kOffset, IsDlgButtonChecked(kUseOffset)); });
  OnClick(kAll, [this] { CheckAll(true); });
  OnClick(kNone, [this] { CheckAll(false); });
  OnClick(kSlantHeight, [this] { OnSlantHeight(); });
}

void CEditTargetRecordDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  EnableDlgItem(kOffset, m_values.useVerticalOffset);
  const bool hasHeight = IsSet(m_values.height);
  // Without a height there is nothing to convert from the slant, and DoDataExchange does not read
  // the height field back.
  EnableDlgItems({kHeight, kUseOffset, kSlantHeight}, hasHeight);
}

void CEditTargetRecordDlg::DoDataExchange(CDataExchange& dx) {
  // The exchange runs for loading and for saving, so the rows are added only on the first pass;
  // otherwise each pass would add them again. The rows hold the addresses of the flags, so the
  // entries must not move while the dialog is open.
  if (!m_list.IsWindow()) {
    DDX_Control(dx, kUsers, m_list);
    for (std::size_t row = 0; row < m_selection.size(); ++row) {
      // Each row ticks the entry's own flag.
      m_list.AddOption(m_selection[row].label, Param(&m_selection[row].m_checked));
    }
  }
  DDX_OptionList(dx, kUsers, m_list);
  // Each value is held to the range that the target screens give it, since every shot to the target moves by it.
  if (IsSet(m_values.height) || !dx.IsSaving()) {
    DDX_Height(dx, kHeight, m_values.height);
    if (IsSet(m_values.height)) DDV_HeightRange(dx, m_values.height);
  }
  DDX_Real(dx, kPrism, m_values.prismMm, 1);
  DDV_MillimetreRange(dx, m_values.prismMm);
  DDX_Check(dx, kUseOffset, m_values.useVerticalOffset);
  // The check box is exchanged first, so that saving goes by its present state. While it is
  // unticked, the offset field is neither read nor range-checked, and the earlier offset stays in
  // the values.
  if (m_values.useVerticalOffset || !dx.IsSaving()) {
    DDX_SignedDistance(dx, kOffset, m_values.verticalOffset);
    if (m_values.useVerticalOffset) DDV_HeightRange(dx, m_values.verticalOffset);
  }
}

void CEditTargetRecordDlg::CheckAll(bool checked) {
  for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetCheck(row, checked);
}

void CEditTargetRecordDlg::OnSlantHeight() {
  if (!UpdateData()) return;
  const double height = m_values.height;
  // The calculation works on the length alone, and the sign is put back on the result.
  const double sign = height < 0 ? -1 : 1;
  const double squared = height * height - kHolderRadius * kHolderRadius;
  if (squared < 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(height < 0 ? kNegativeTooShort : kTooShort, MessageStyle::Error);
    return;
  }
  // The slant is the hypotenuse and the holder radius the short side. For 2.000, the root of 4 -
  // 0.008281 is 1.998, and adding 0.158 gives 2.156; -2.000 gives -2.156.
  const double vertical = std::sqrt(squared) + kHolderOffset;
  PlayFeedbackSound(FeedbackSound::SecondError);
  const QString question = FormatResourceStringValue(kUseVerticalHeight, FormatDistance3Decimals(height),
                                                     FormatDistance3Decimals(vertical * sign));
  if (MessageBoxTextType(question, MessageStyle::YesNo) != DialogResult::Yes) return;
  m_values.height = vertical * sign;
  PlayFeedbackSound(FeedbackSound::Success);
  // The field must show the new height, because the next UpdateData reads the height back from it.
  LoadControls();
  GetDlgItem(kHeight)->SetFocus();
}

void CEditTargetRecordDlg::OnOK() {
  if (!UpdateData()) return;
  const bool anyChecked = std::ranges::any_of(m_selection, &CRecordSelection::m_checked);
  // With no value changed or no entry ticked, the dialog closes as accepted and stores nothing.
  if (!TargetValuesDiffer(m_record, m_values) || !anyChecked) return EndDialog(DialogResult::Ok);
  if (MessageBoxByIdType(kConfirmChange, MessageStyle::OkCancel) != DialogResult::Ok) return;
  const TargetChangeResult result = StoreTargetChange(m_job.Document(), m_record, m_values, m_selection);
  if (!result.stored) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    // The dialog stays open with the values entered, as it does when the confirmation is declined.
    return;
  }
  // Here the change is already stored, so a partial failure is reported and the dialog still
  // closes.
  if (result.failed > 0) {
    MessageBoxByIdType(kNotAllRepointed, MessageStyle::Error);
  } else {
    PlayFeedbackSound(FeedbackSound::PointStored);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
