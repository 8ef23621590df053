#include "corvane/editors/ui/point_details_dialog.h"

#include "corvane/editors/point_details.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1857};
constexpr DialogId kDetailLayout{21353};
constexpr ControlId kTabs{489};
constexpr ControlId kLines{3941};

constexpr TextId kTitle{4970};
constexpr TextId kDetailTab{5576};
constexpr TextId kDerivationTab{4511};
constexpr TextId kNotesTab{4047};

}  // namespace

CEditPointDetail::CEditPointDetail(const JobHandle& job, const CPointRecord* point)
    : CEasyTabPage(kDetailLayout), m_job(job), m_point(point) {
  m_lines.SetRecordPastResults(false);
}

void CEditPointDetail::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kLines, m_lines);
}

void CEditPointDetail::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  if (m_point) FillPointDetails(m_job.Document(), m_lines, *m_point);
}

CPointDetails::CPointDetails(const JobHandle& job, CPointRecord* point, Window* owner)
    : CDialogCE(kLayout, owner), m_detail(job, point) {
  ShowCloseButton();
  if (point) {
    m_derivation = std::make_unique<CEditPointDerivation>(job, *point);
    m_notes = std::make_unique<CEditPointNotes>(job, *point);
  }
}

void CPointDetails::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CPointDetails::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(kTitle));
  m_tabs.AddPage(LoadResourceString(kDetailTab), m_detail);
  if (m_derivation) m_tabs.AddPage(LoadResourceString(kDerivationTab), *m_derivation);
  if (m_notes) m_tabs.AddPage(LoadResourceString(kNotesTab), *m_notes);
}

}  // namespace corvane
