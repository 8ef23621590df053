/*
 * Asks what to do with a new point whose name is taken, and returns the choice as an action. Each
 * derived class offers its actions in its constructor; Ask then stores the two names and runs the
 * dialog, and OnInitDialog shows just the buttons on offer. Overwrite can be on offer and still be
 * disabled, with the reason shown beside it.
 */
#include "corvane/jobdata/ui/point_exists.h"

#include <algorithm>
#include <array>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/point_uses.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kPlainLayout{1863};
constexpr DialogId kMeasuredLayout{2150};

constexpr ControlId kFreeName{572};
constexpr ControlId kOverwrite{574};
constexpr ControlId kTakenName{576};
constexpr ControlId kWhyNoOverwrite{579};
constexpr ControlId kCloseLoop{2697};
constexpr TextId kPointMayBeInUse{2050};
constexpr TextId kPointIsProtected{1452};
constexpr TextId kControlBenchmark{4320};

// Pairs a button with the action that it stands for.
struct Choice {
  ControlId button;
  ExistingPointAction action;
};

// This one table serves both the click handlers and the showing of buttons, so a new action needs
// a line here and a button in the layouts that offer it.
constexpr std::array kChoices{
    Choice{ControlId{575}, ExistingPointAction::UseNewName},
    Choice{kOverwrite, ExistingPointAction::Overwrite},
    Choice{ControlId{577}, ExistingPointAction::CheckShot},
    Choice{ControlId{578}, ExistingPointAction::StoreToExisting},
    Choice{kCloseLoop, ExistingPointAction::CloseLevelLoop},
    Choice{ControlId{2877}, ExistingPointAction::LevelToExisting},
    Choice{ControlId{3739}, ExistingPointAction::AverageOnGrid},
    Choice{ControlId{3741}, ExistingPointAction::AddDifferenceNotes},
};

}  // namespace

PointExistsDialog::PointExistsDialog(DialogId layout) : CDialogCE(layout) {
  ShowCancelButtonOnly();
  for (const Choice& choice : kChoices) {
    OnClick(choice.button, [this, choice] {
      // The action is set before the dialog ends, because Ask reads it as soon as DoModal returns
      // Ok.
      m_chosen = choice.action;
      EndDialog(DialogResult::Ok);
    });
  }
}

ExistingPointAction PointExistsDialog::Ask(const QString& takenName, const QString& freeName) {
  m_takenName = takenName;
  m_freeName = freeName;
  // Read before DoModal, so that the answer cannot include this dialog itself.
  m_otherDialogIsModal = IsAnyDialogModal();
  return DoModal() == DialogResult::Ok ? m_chosen : ExistingPointAction::None;
}

void PointExistsDialog::Offer(ExistingPointAction action, bool offered) {
  // UseNewName is in the list from the start, so derived classes add only the further actions.
  if (offered) m_offered.push_back(action);
}

void PointExistsDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kTakenName, m_takenName);
  SetDlgItemText(kFreeName, m_freeName);
  for (const Choice& choice : kChoices) ShowDlgItem(choice.button, std::ranges::count(m_offered, choice.action) > 0);
  // A level run that reaches a known point is there to close on it.
  if (std::ranges::count(m_offered, ExistingPointAction::CloseLevelLoop) > 0) SetDefaultButton(kCloseLoop);

  const QString why = WhyNotOverwritten();
  // This relies on the buttons having been shown or hidden above: a reason appears only where
  // Overwrite is on offer, not where the button is missing anyway.
  const bool refused = !why.isEmpty() && Item(kOverwrite).IsShown();
  EnableDlgItem(kOverwrite, !refused);
  ShowDlgItem(kWhyNoOverwrite, refused);
  SetDlgItemText(kWhyNoOverwrite, why);
}

QString PointExistsDialog::WhyNotOverwritten() const {
  // The reasons are tried in order and the first one found is shown: another modal dialog, then
  // the uses of the point, then its part as a loop's benchmark.
  if (m_otherDialogIsModal) return LoadResourceString(kPointMayBeInUse);
  // A station, a backsight or a point that others rest on would take what was measured from it along.
  const CCorvaneDoc* job = GetJobDocument();
  const PointUses uses = job ? GetPointDisplayFlagsByName(*job, m_takenName) : PointUses();
  if (uses && !IsFreelyChangeableFlag(uses))
    return FormatResourceStringValue(kPointIsProtected, LoadResourceString(GetPointStateNameId(uses)));
  // A level loop reads its benchmark by the point's records, which a point stored in its place does not take over: the
  // loop's heights would stay on the point replaced.
  const CPointRecord* point = job ? job->GetPointDatabase().FindPointByName(m_takenName) : nullptr;
  // The test applies only where overwriting replaces the point. Where the existing point just gets
  // new coordinates its records remain, and the loop still finds it.
  if (m_overwriteReplacesPoint && point && IsLevelLoopBenchmark(*job, point->GetMetaDataId()))
    return FormatResourceStringValue(kPointIsProtected, LoadResourceString(kControlBenchmark));
  return {};
}

CPointExists::CPointExists(bool offerOverwrite, bool overwriteReplacesPoint) : PointExistsDialog(kPlainLayout) {
  m_overwriteReplacesPoint = overwriteReplacesPoint;
  Offer(ExistingPointAction::Overwrite, offerOverwrite);
}

CTrssPointExists::CTrssPointExists(bool keepExisting, bool average, bool differenceNotes)
    : PointExistsDialog(kMeasuredLayout) {
  m_overwriteReplacesPoint = true;
  Offer(ExistingPointAction::Overwrite);
  // Without keepExisting the choice is between a new name and Overwrite, whatever `average` and
  // `differenceNotes` say.
  if (!keepExisting) return;

  Offer(ExistingPointAction::CheckShot);
  Offer(ExistingPointAction::StoreToExisting);
  Offer(ExistingPointAction::AverageOnGrid, average);
  Offer(ExistingPointAction::AddDifferenceNotes, differenceNotes);
}

// The replace flag keeps its default of false here, so a loop's benchmark is not refused on that
// ground.
CLevelPointExists::CLevelPointExists(bool closeLoop) : PointExistsDialog(kMeasuredLayout) {
  Offer(ExistingPointAction::Overwrite);
  Offer(ExistingPointAction::LevelToExisting);
  Offer(ExistingPointAction::CloseLevelLoop, closeLoop);
}

}  // namespace corvane
