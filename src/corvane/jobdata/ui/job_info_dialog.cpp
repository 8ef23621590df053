/*
 * Fills a two-column list with the figures of one job when the dialog opens: name and folder,
 * creation time, size, dead space, and the counts of points and layers. The lines are added once,
 * in OnInitDialog, after the base class has done its part, from the document behind the handle
 * taken at construction. A key filter runs ahead of the base class's key handling and starts the
 * XML dump.
 */
#include "corvane/jobdata/ui/job_info_dialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/format/size_format.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "framework/version.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2607};
constexpr ControlId kLines{1187};

constexpr TextId kJob{5484};
constexpr TextId kFolder{5217};
constexpr TextId kCreated{5269};
constexpr TextId kSize{5100};
constexpr TextId kDeadSpace{4209};
constexpr TextId kPoints{1116};
constexpr TextId kLayers{4213};
constexpr TextId kCreatingXml{4212};
constexpr TextId kDumpFailed{4214};

constexpr int kWhole = 100;

}  // namespace

int DeadSpacePercent(std::int64_t deadBytes, std::int64_t fileSize) {
  // Multiplying first keeps the share from being lost in the integer division: 300 dead bytes of
  // 2000 give 30000 / 2000 = 15, where 300 / 2000 would be 0 already. A file size of zero or less
  // gives 0 and avoids the division.
  return fileSize > 0 ? static_cast<int>(deadBytes * kWhole / fileSize) : 0;
}

CJobInfoDlg::CJobInfoDlg(const JobHandle& job, Window* owner) : CDialogCE(kLayout, owner), m_job(job) {
  ShowCloseButton();
  m_lines.SetBoldText(false);
  m_lines.SetTwoColumns();
  m_lines.SetRecordPastResults(false);
}

void CJobInfoDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kLines, m_lines);
}

void CJobInfoDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  CCorvaneDoc& job = m_job.Document();
  const QFileInfo file(job.GetJobFilePath());
  const JobFileStats stats = GetJobFileStats(job);
  const QLocale locale;
  m_lines.AddLine(kJob, file.completeBaseName());
  m_lines.AddLine(kFolder, file.absolutePath());
  m_lines.AddLine(kCreated,
                  locale.toString(QDateTime::fromSecsSinceEpoch(stats.created).toLocalTime(), QLocale::ShortFormat));
  m_lines.AddLine(kSize, FormatByteCount(stats.size));
  m_lines.AddLine(kDeadSpace, locale.toString(DeadSpacePercent(stats.deadBytes, stats.size)) + QStringLiteral(" %"));
  m_lines.AddLine(kPoints, locale.toString(job.GetPointDatabase().GetCount()));
  m_lines.AddLine(kLayers, locale.toString(job.GetLayerDatabase().GetCount()));
  m_lines.AutoSizeColumns();
}

bool CJobInfoDlg::PreTranslateMessage(const KeyEvent& key) {
  // Only the key press counts, in either case; the release goes on to the base class. The press is
  // consumed in a release build too, where DumpJob returns at once.
  if (key.down && key.text.compare(u"d", Qt::CaseInsensitive) == 0) {
    DumpJob();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CJobInfoDlg::DumpJob() {
  if (IsReleaseBuild()) return;
  bool isDumped = false;
  {
    // The inner block ends the wait dialog's life with the dump, so it is gone before an error
    // message opens.
    const CWaitDialog wait(kCreatingXml);
    isDumped = JobLifeCycle(m_job.Document()).DumpJob();
  }
  if (!isDumped) MessageBoxByIdType(kDumpFailed, MessageStyle::Error);
}

}  // namespace corvane
