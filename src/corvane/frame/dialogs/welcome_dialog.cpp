#include "corvane/frame/dialogs/welcome_dialog.h"

#include <QDateTime>
#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "framework/files/path_names.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{162};
constexpr ControlId kNewJob{558};
constexpr ControlId kOpenOther{560};
constexpr ControlId kJobs{1535};
constexpr ControlId kOpenSelected{1536};
constexpr ControlId kMeasureWithoutJob{1537};

constexpr TextId kOpenOrNewJob{1890};
constexpr TextId kWelcomeTo{2202};
constexpr TextId kNoRecentJobs{3259};
constexpr TextId kStoredTimeNotReadable{5546};

QString FormatMoment(const QDateTime& moment) {
  return moment.isValid() ? GetLocaleSettings().FormatDateTime(moment) : QString();
}

/// The date stored in an open job file: a header that holds no date says so, rather than the present time.
QString StoredTimeText(const CSurveyFile& file) {
  if (!file.HasHeaderTime()) return LoadResourceString(kStoredTimeNotReadable);
  return FormatMoment(QDateTime::fromSecsSinceEpoch(file.GetHeaderTime()));
}

/// Empty for a file that will not open.
QString ReadStoredTime(const QString& path) {
  CCorvaneDoc* open = GetJobDocument();
  if (open && open->GetJobFilePath() == path) return StoredTimeText(open->GetJobFile());
  CSurveyFile file;
  return file.Open(path, JobFileMode::Read) ? StoredTimeText(file) : QString();
}

QStringList DescribeJob(const QString& path) {
  return {RemoveFileExtension(GetFileNameFromPath(path)), FormatMoment(QFileInfo(path).lastModified()),
          ReadStoredTime(path), GetFolderFromPath(path)};
}

}  // namespace

CWelcomeDlg::CWelcomeDlg(QStringList recentJobs, bool forced)
    : CDialogCE(kLayout), m_recentJobs(std::move(recentJobs)), m_forced(forced) {
  const QString product = branding::CHvnBrandingInfo::Instance()->GetAppName();
  CDialogCE::SetWindowText(forced ? LoadResourceString(kOpenOrNewJob)
                                  : LoadResourceString(kWelcomeTo).trimmed() + ' ' + product);
  SetCloseWithOthers(false);  // There may be no job for a quick pick to work on.
  SetStartControl(m_recentJobs.isEmpty() ? kNewJob : kJobs);
  OnClick(kNewJob, [this] { Choose(WelcomeChoice::NewJob); });
  OnClick(kOpenOther, [this] { Choose(WelcomeChoice::OpenOther); });
  OnClick(kMeasureWithoutJob, [this] { Choose(WelcomeChoice::MeasureWithoutJob); });
  OnClick(kOpenSelected, &CWelcomeDlg::OpenSelectedJob);
  OnNotify(kJobs, Notification::DoubleClick, &CWelcomeDlg::OpenSelectedJob);
  OnSelect(kJobs, &CWelcomeDlg::UpdateButtons);
}

void CWelcomeDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Asked for, the choice leads to a job: the open one, or one that the surveyor wants to work in.
  ShowDlgItem(kMeasureWithoutJob, !m_forced);
  auto& jobs = Item<CEasyListCtrl>(kJobs);
  // The folders are long: their texts wrap, so that the columns fit the width and nothing scrolls out of sight.
  jobs.SetRowsWrap(true);
  for (const QString& path : m_recentJobs) jobs.AddRow(DescribeJob(path));
  if (m_recentJobs.isEmpty()) {
    jobs.AddRow({LoadResourceString(kNoRecentJobs)});
    jobs.EnableWindow(false);
    SetDefaultButton(kNewJob);
  } else {
    jobs.SelectItem(0);
  }
  UpdateButtons();
}

void CWelcomeDlg::UpdateButtons() {
  EnableDlgItem(kOpenSelected, Item<CEasyListCtrl>(kJobs).GetSelectedItem() >= 0);
}

void CWelcomeDlg::OpenSelectedJob() {
  m_chosenPath = m_recentJobs.value(Item<CEasyListCtrl>(kJobs).GetSelectedItem());
  if (!m_chosenPath.isEmpty()) Choose(WelcomeChoice::OpenRecent);
}

void CWelcomeDlg::OnCancel() {
  if (m_forced || ConfirmExit()) Choose(WelcomeChoice::Leave);
}

void CWelcomeDlg::Choose(WelcomeChoice choice) {
  m_choice = choice;
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
