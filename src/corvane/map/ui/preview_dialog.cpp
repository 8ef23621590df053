/*
 * Titles the preview window with a suffix or the job's file name, then zooms to the previews,
 * which the caller must therefore supply before DoModal.
 */
#include "corvane/map/ui/preview_dialog.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1865};
constexpr ControlId kMap{469};

}  // namespace

CPreviewDialog::CPreviewDialog() : CDialogCE(kLayout) {
  ShowCloseButton();
}

void CPreviewDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

void CPreviewDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  QString suffix = m_captionSuffix;
  if (suffix.isEmpty()) {
    // Drops the folder and the last extension: "site.v2.job" gives "site.v2".
    if (const CCorvaneDoc* job = GetJobDocument()) suffix = QFileInfo(job->GetJobFilePath()).completeBaseName();
  }
  if (!suffix.isEmpty()) SetWindowText(GetWindowText() + " - " + suffix);
  m_map.ZoomToPreviewExtents(false);
}

}  // namespace corvane
