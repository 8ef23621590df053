/*
 * Keeps the line row that its derived pages share: a new page starts with the remembered line
 * unless that is empty, and RememberLine puts the page's own line in its place.
 */
#include "corvane/cogo/ui/line_page.h"

#include "corvane/jobdata/remembered_line.h"

namespace corvane {

LinePage::LinePage(const JobHandle& job, DialogId layout, TextId title, ControlId lineRow)
    : CogoPage(job, layout, title), m_lineRowId(lineRow) {
  m_lineRow.m_bCheckLinePoints = false;  // the computations only read the points
  if (!RememberedLine().IsEmpty()) m_line.ShareData(RememberedLine());
}

void LinePage::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundLine(dx, m_lineRowId, m_lineRow, m_line);
}

void LinePage::RememberLine() {
  RememberedLine().ShareData(m_line);
}

}  // namespace corvane
