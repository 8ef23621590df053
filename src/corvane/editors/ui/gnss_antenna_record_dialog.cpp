#include "corvane/editors/ui/gnss_antenna_record_dialog.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21122};
constexpr ControlId kAntennaName{3823};
constexpr ControlId kMeasuredTo{3232};
constexpr ControlId kHeight{3194};
constexpr ControlId kSerialNumber{3199};
constexpr ControlId kUsers{3811};
constexpr ControlId kAll{848};
constexpr ControlId kNone{3810};

constexpr TextId kBaseInForce{1450};
constexpr TextId kNotStored{8984};
constexpr TextId kNotAllRepointed{8986};

}  // namespace

CEditGpsAntennaRecordDlg::CEditGpsAntennaRecordDlg(const JobHandle& job, const CSurveyFileRecordGpsAntenna& record,
                                                   CRecordSelectionList& selection, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_record(record),
      m_selection(selection),
      m_values(ReadAntennaValues(record)) {
  ShowOkCancelButtons();
  OnClick(kAll, [this] { CheckAll(true); });
  OnClick(kNone, [this] { CheckAll(false); });
}

void CEditGpsAntennaRecordDlg::OnInitDialog() {
  FillMarks();
  CDialogCE::OnInitDialog();
  SetDlgItemText(kAntennaName, m_record.m_IniType);
}

void CEditGpsAntennaRecordDlg::FillMarks() {
  auto& marks = Item<CCustomComboBox>(kMeasuredTo);
  const std::vector<AntennaMark> known = AntennaMarksOf(m_record.m_IniType);
  // A type that the antenna file lacks, or whose mark it no longer has, keeps the mark it was measured to.
  const bool hasMark =
      std::ranges::any_of(known, [&](const AntennaMark& mark) { return mark.method == m_values.measureMethod; });
  if (hasMark) {
    for (const AntennaMark& mark : known) marks.AddStringWithData(mark.name, mark.method);
  }
  EnableDlgItem(kMeasuredTo, hasMark);
}

void CEditGpsAntennaRecordDlg::DoDataExchange(CDataExchange& dx) {
  if (!m_list.IsWindow()) {
    DDX_Control(dx, kUsers, m_list);
    for (CRecordSelection& user : m_selection) m_list.AddOption(user.label, Param(&user.m_checked));
  }
  DDX_OptionList(dx, kUsers, m_list);
  DDX_Choice(dx, kMeasuredTo, m_values.measureMethod);
  DDX_Height(dx, kHeight, m_values.measured);
  // As an antenna height is keyed on the survey screens: from 0 to 99 m.
  if (IsSet(m_values.measured)) DDV_SmallDistanceRange(dx, m_values.measured);
  DDX_Text(dx, kSerialNumber, m_values.serialNumber);
}

void CEditGpsAntennaRecordDlg::CheckAll(bool checked) {
  for (int row = 0; row < m_list.GetItemCount(); ++row) m_list.SetCheck(row, checked);
}

void CEditGpsAntennaRecordDlg::OnOK() {
  if (!UpdateData()) return;
  const bool anyChecked = std::ranges::any_of(m_selection, &CRecordSelection::m_checked);
  if (!AntennaValuesDiffer(m_record, m_values) || !anyChecked) return EndDialog(DialogResult::Ok);

  CCorvaneDoc& document = m_job.Document();
  GnssSetup& gnss = document.GetCurrentSetup().GetGnssSetup();
  const auto* current = gnss.GetBaseRecord();
  const bool baseInForce = gnss.HasGnssBase() && current && std::ranges::any_of(m_selection, [&](const auto& user) {
                             return user.m_checked && user.record == current->GetId();
                           });
  if (baseInForce) {
    const CPointRecord* base = gnss.GetGnssBasePoint();
    const QString question = FormatResourceStringValue(kBaseInForce, base ? base->GetName() : QString());
    if (MessageBoxTextType(question, MessageStyle::OkCancel) != DialogResult::Ok) return;
  }
  const bool confirmed =
      IsBaseAntennaChange(document, m_selection)
          ? ConfirmBaseAntennaChange(document, m_selection, CollectBaseAffectedPoints(document, m_selection))
          : ConfirmRoverAntennaChange(document, m_selection);
  if (!confirmed) return;

  const AntennaChangeResult result = StoreAntennaChange(document, m_record, m_values, m_selection);
  if (!result.stored) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return;
  }
  // Only now that the change is in the job does the GNSS setup on the old antenna end.
  if (baseInForce) gnss.ClearGnssSetup();
  if (result.failed > 0) {
    MessageBoxByIdType(kNotAllRepointed, MessageStyle::Error);
  } else {
    PlayFeedbackSound(FeedbackSound::PointStored);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
