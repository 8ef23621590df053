#include "corvane/coordsys/ui/projection_show_details.h"

#include "corvane/coordsys/record_report.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2153};
constexpr ControlId kRecordKind{1608};
constexpr ControlId kZoneGroupName{1609};
constexpr ControlId kRecordName{1610};
constexpr ControlId kLines{1187};

constexpr TextId kZoneKind{3619};
constexpr TextId kSiteKind{3620};

}  // namespace

CProjectionShowDetails::CProjectionShowDetails(const CMorwickProjectionRecord& record, Window* owner)
    : CDialogCE(kLayout, owner), m_record(record) {
  // TODO(coordsys): the button that stores the job's coordinate system in the database, once the engine holds it.
  ShowCloseButton();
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
  BuildReport();
}

void CProjectionShowDetails::BuildReport() {
  SetDlgItemText(kZoneGroupName, m_record.GetZoneGroupName());
  SetDlgItemText(kRecordName, m_record.GetName());
  SetDlgItemText(kRecordKind, m_record.IsZoneBasedSite() ? kSiteKind : kZoneKind);
  ReportProjectionRecord(m_record, m_lines);
  m_lines.AutoSizeColumns();
}

}  // namespace corvane
