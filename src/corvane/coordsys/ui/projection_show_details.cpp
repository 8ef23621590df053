/*
 * Shows the parameters of one coordinate-system record in a read-only list, and can store the
 * job's coordinate system when it was opened for a job. Opening fills the name fields and the list
 * through BuildReport, which runs again after a successful store so that the dialog shows the
 * record as it then stands.
 */
#include "corvane/coordsys/ui/projection_show_details.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/frame/coordinate_system_store.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/record_report.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2153};
constexpr ControlId kRecordKind{1608};
constexpr ControlId kZoneGroupName{1609};
constexpr ControlId kRecordName{1610};
constexpr ControlId kLines{1187};
constexpr ControlId kStore{2564};

constexpr TextId kZoneKind{3619};
constexpr TextId kSiteKind{3620};
constexpr TextId kRtdFileNotNamed{7319};

}  // namespace

CProjectionShowDetails::CProjectionShowDetails(const CMorwickProjectionRecord& record, Window* owner)
    : CDialogCE(kLayout, owner), m_record(record) {
  ShowCloseButton();
  OnClick(kStore, [this] { OnStoreCoordinateSystem(); });
  m_lines.SetBoldText(false);
  m_lines.SetTwoColumns();
  m_lines.SetRecordPastResults(false);
}

CProjectionShowDetails::CProjectionShowDetails(const JobHandle& job, const CMorwickProjectionRecord& record,
                                               Window* owner)
    : CProjectionShowDetails(record, owner) {
  // The other constructor leaves this empty. OnInitDialog reads it later to decide whether the
  // store button shows, so it must be set before the dialog opens.
  m_job = job;
}

void CProjectionShowDetails::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
}

void CProjectionShowDetails::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(kStore, m_job.has_value());
  BuildReport();
}

void CProjectionShowDetails::BuildReport() {
  SetDlgItemText(kZoneGroupName, m_record.GetZoneGroupName());
  SetDlgItemText(kRecordName, m_record.GetName());
  SetDlgItemText(kRecordKind, m_record.IsZoneBasedSite() ? kSiteKind : kZoneKind);
  ReportProjectionRecord(m_record, m_lines);
  // Columns are sized to their contents, so this has to follow the filling of the list.
  m_lines.AutoSizeColumns();
}

void CProjectionShowDetails::OnStoreCoordinateSystem() {
  if (!m_job) return;
  const CProjectionEngine& engine = m_job->Setup().GetProjectionEngine();
  // A system on an RTD datum without a named file stops here, before anything is saved.
  if (engine.UsesRtdDatum() && !engine.HasRtdFileName()) {
    MessageBoxById(kRtdFileNotNamed);
    return;
  }
  if (SaveJobCoordinateSystem()) BuildReport();
}

}  // namespace corvane
