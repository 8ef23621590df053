#include "corvane/coordsys/ui/projection_show_details.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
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

void CProjectionShowDetails::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
}

void CProjectionShowDetails::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(kStore, !m_bHideStoreButton);
  BuildReport();
}

void CProjectionShowDetails::BuildReport() {
  SetDlgItemText(kZoneGroupName, m_record.GetZoneGroupName());
  SetDlgItemText(kRecordName, m_record.GetName());
  SetDlgItemText(kRecordKind, m_record.IsZoneBasedSite() ? kSiteKind : kZoneKind);
  ReportProjectionRecord(m_record, m_lines);
  m_lines.AutoSizeColumns();
}

void CProjectionShowDetails::OnStoreCoordinateSystem() {
  const CCorvaneDoc* document = GetJobDocument();
  const CProjectionEngine* engine = document ? &document->GetCurrentSetup().GetProjectionEngine() : nullptr;
  if (engine && engine->UsesRtdDatum() && !engine->HasRtdFileName()) {
    MessageBoxById(kRtdFileNotNamed);
    return;
  }
  if (SaveJobCoordinateSystem()) BuildReport();
}

}  // namespace corvane
