#include "corvane/editors/ui/gnss_base_record_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/document/point_derivation.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21135};
constexpr ControlId kBasePoint{3216};

constexpr TextId kPointMissing{5177};
constexpr TextId kNotInJob{3569};
constexpr TextId kNotKeyedIn{6984};
constexpr TextId kNoCoordinates{8994};
constexpr TextId kBaseInForce{1450};
constexpr TextId kPointsWillMove{6714};
constexpr TextId kNotStored{8984};

}  // namespace

CEditGpsBaseRecordDlg::CEditGpsBaseRecordDlg(const JobHandle& job, const CSurveyFileRecordGpsBase& record,
                                             Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_record(record) {
  ShowOkCancelButtons();
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointById(record.m_BasePoint);
  m_pointMissing = point == nullptr;
  if (point) m_pointName = point->GetName();
  m_pointNameAtOpening = m_pointName;
  OnMessage(kMsgRowPointCreated, [this] {
    if (m_onPointStored) m_onPointStored();
  });
}

DialogResult CEditGpsBaseRecordDlg::DoModal() {
  if (m_pointMissing) {
    MessageBoxTextType(FormatResourceStringValue(kPointMissing, QString()), MessageStyle::Error);
    return DialogResult::Cancel;
  }
  return CDialogCE::DoModal();
}

void CEditGpsBaseRecordDlg::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kBasePoint, m_basePoint, m_pointName);
  if (!dx.IsSaving() || m_pointName == m_pointNameAtOpening) return;
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName);
  dx.PrepareCtrl(kBasePoint);
  if (!point || point->IsTemporary()) FailDataExchange(dx, kNotInJob);
  if (!point->IsKeyedIn()) FailDataExchange(dx, kNotKeyedIn);
  // The vectors measured from the base start at its latitude, longitude and height, whatever its grid position.
  if (!point->HasGeodeticPosition() || !IsSet(point->GetGeodeticHeight())) FailDataExchange(dx, kNoCoordinates);
}

void CEditGpsBaseRecordDlg::OnOK() {
  if (!UpdateData()) return;
  if (m_pointName == m_pointNameAtOpening) return EndDialog(DialogResult::Ok);
  if (Store()) EndDialog(DialogResult::Ok);
}

bool CEditGpsBaseRecordDlg::Store() {
  GnssSetup& gnss = m_job.Document().GetCurrentSetup().GetGnssSetup();
  const auto* current = gnss.GetBaseRecord();
  const bool isCurrent = gnss.HasGnssBase() && current && current->GetId() == m_record.GetId();
  if (isCurrent) {
    const CPointRecord* base = gnss.GetGnssBasePoint();
    const QString question = FormatResourceStringValue(kBaseInForce, base ? base->GetName() : m_pointNameAtOpening);
    if (MessageBoxTextType(question, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  }
  if (!ConfirmChangeOfUsedPoint(m_job.Document(), m_pointNameAtOpening, LoadResourceString(kPointsWillMove)))
    return false;

  auto moved = std::make_unique<CSurveyFileRecordGpsBase>(m_record);
  moved->SetTimeStamp(0);
  moved->SetPreviousVersion(nullptr);
  moved->m_BasePoint = m_job.Document().GetPointDatabase().FindPointByName(m_pointName)->GetMetaDataId();
  if (!m_job.Document().StoreRecord(std::move(moved))) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
    return false;
  }
  // The setup in force ends only once the base has moved.
  if (isCurrent) gnss.ClearGnssSetup();
  m_job.Document().ReduceAllRecords();
  PlayFeedbackSound(FeedbackSound::PointStored);
  return true;
}

}  // namespace corvane
