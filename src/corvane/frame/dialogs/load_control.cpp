/*
 * Asks for a job file, hands it to one of the two loaders given to the constructor, and closes
 * with Ok once that loader reports success. After a failure it names the file and stays open for
 * another try.
 */
#include "corvane/frame/dialogs/load_control.h"

#include "corvane/frame/job_files.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20698};
constexpr ControlId kChoose{396};
constexpr TextId kCannotLoad{4637};

}  // namespace

CLoadControl::CLoadControl(Loader loadJob, Loader loadLegacyJob)
    : CDialogCE(kLayout), m_loadJob(std::move(loadJob)), m_loadLegacyJob(std::move(loadLegacyJob)) {
  OnClick(kChoose, &CLoadControl::ChooseAndLoad);
}

void CLoadControl::ChooseAndLoad() {
  const auto path = ChooseExistingJobFile({kJobFilter, kLegacyJobFilter}, kControlFileTitle, FindJobFolder());
  if (!path) return;
  // A legacy path goes to the legacy loader only. A path of neither kind fails without a loader
  // being called.
  if (IsLegacyJobPath(*path) ? m_loadLegacyJob(*path) : IsJobPath(*path) && m_loadJob(*path)) {
    EndDialog(DialogResult::Ok);
  } else {
    MessageBoxTextType(FormatResourceStringValue(kCannotLoad, GetFileNameFromPath(*path)), MessageStyle::Error);
  }
}

}  // namespace corvane
