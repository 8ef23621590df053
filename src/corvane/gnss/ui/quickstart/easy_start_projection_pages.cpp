/*
 * Takes the surveyor through calibrating a job to local control: one page counts the control
 * points still missing, the next asks for more than the fit needs, and the last judges the solved
 * calibration and offers it for acceptance. The pages keep little of their own and ask the wizard
 * for counts, requirements and the base point's name each time they refresh. Control is measured
 * through one shared modal prompt, which can end the wizard, so callers look at its outcome before
 * they touch their controls. The results page and its pair list work on the same calibration
 * object, which has to be solved before it is judged.
 */
#include "corvane/gnss/ui/quickstart/easy_start_projection_pages.h"

#include <algorithm>
#include <mutex>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_show_details.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/quickstart/easy_start_calibration.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/survey/gps_easy_setup_control_prompt.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

// The check page also compares its Back page with the status page's id to decide whether to show
// Back.
constexpr DialogId kStatusPage{20781};
constexpr DialogId kCheckPage{20783};
constexpr DialogId kResultsPage{20784};

// The status page.
constexpr ControlId kStatusDivider{3213};
constexpr ControlId kStatusIcon{3214};
constexpr ControlId kStatusText{3221};
constexpr ControlId kMeasureControl{3218};
constexpr ControlId kBaseCaption{3215};
constexpr ControlId kBaseName{3216};
constexpr ControlId kExplanation{3217};
constexpr ControlId kBaseVertical{3223};
constexpr ControlId kPageText{3079};
constexpr ControlId kFinish{3222};

// The check page.
constexpr ControlId kCheckDivider{2876};
// The check page also uses kBaseName, kPageText and kFinish from the group above. The numbers 3217
// and 3223 stand in both groups under different names, so a name from the wrong group still
// compiles and addresses another control.
constexpr ControlId kCheckIcon{2875};
constexpr ControlId kCheckText{3227};
constexpr ControlId kMeasureCheck{3228};
constexpr ControlId kFirstCaption{3217};
constexpr ControlId kFirstName{3223};
constexpr ControlId kSecondCaption{3224};
constexpr ControlId kSecondName{3225};

// The results page.
constexpr ControlId kResultsDivider{3229};
constexpr ControlId kVerdictIcon{3230};
constexpr ControlId kVerdictText{2655};
constexpr ControlId kPairList{695};
constexpr ControlId kMeasureResultsCheck{3231};
constexpr ControlId kShowDetails{1577};
constexpr ControlId kResultsStatusButton{1114};

// The icon of the status and check pages. The four below it are the verdicts of the results page,
// chosen in IconOf.
constexpr IconId kControlIcon{20824};
constexpr IconId kGoodIcon{20812};
constexpr IconId kSuspectIcon{20813};
constexpr IconId kWarningIcon{20814};
constexpr IconId kNotUsableIcon{20821};

constexpr TextId kOnePointHeightLine{4818};
constexpr TextId kMoreHorizontal{4875};
constexpr TextId kControlPoints{4876};
constexpr TextId kPluralSuffix{4877};
constexpr TextId kControlPoint{4878};
constexpr TextId kBaseCalibratedMoreHorizontal{4879};
constexpr TextId kMeasureControlText{4880};
constexpr TextId kMoreVertical{4881};
constexpr TextId kEnoughPoints{4882};
constexpr TextId kBaseNotCalibratedTitle{4883};
constexpr TextId kBaseCalibratedTitle{4884};
constexpr TextId kGoOnText{4885};
constexpr TextId kEnoughWithSite{4886};
constexpr TextId kEnoughWithCalibration{4887};
constexpr TextId kBaseRowCaption{4888};
constexpr TextId kBaseWithoutGrid{4889};
constexpr TextId kCheckDone{4890};
constexpr TextId kMeasureOneCheck{4891};
constexpr TextId kMeasureAnotherCheck{4892};
constexpr TextId kCheckNotCalibratedTitle{4894};
constexpr TextId kCheckCalibratedTitle{4896};
constexpr TextId kControlPointCaption{7349};
constexpr TextId kCalibratedOnCaption{7350};
constexpr TextId kNextText{1595};
constexpr TextId kFinishCreatesSite{2561};
constexpr TextId kFinishOnePoint{3976};
constexpr TextId kOnePointCheckText{6155};
constexpr TextId kOnePointPageText{6138};
constexpr TextId kSitePageText{6140};
constexpr TextId kOnePointStatus{6141};
constexpr TextId kOnePointBaseCaption{6142};
constexpr TextId kCalibrationPageText{6419};

// Finish on the results page carries this caption when it accepts the calibration and kRecompute
// when the pairs were changed and have to be solved first.
constexpr TextId kAcceptCalibration{4162};
constexpr TextId kNoPairs{4837};
constexpr TextId kRecompute{4897};
constexpr TextId kHorizontalNotUsed{4905};
constexpr TextId kHorizontalKeyedIn{3651};
constexpr TextId kHorizontalFromOnePoint{6132};
constexpr TextId kVerticalKeyedIn{3655};
constexpr TextId kVerticalNotUsed{4911};
constexpr TextId kRemoveBlunder{4912};
constexpr TextId kBeyondBlunderCheck{4913};
constexpr TextId kCannotCheck{4914};
constexpr TextId kExactFit{4893};
constexpr TextId kNoSolution{4915};
constexpr TextId kNotStored{8984};

// Returns the job's engine by reference, so the error text read after a failed
// BuildCalibrationRecord comes from that engine and not from a copy.
CHvnProjection& Engine(const JobHandle& job) {
  return job.Setup().GetProjectionEngine();
}

// The engine gives its mode as a plain int, hence the cast of the enumerator.
bool IsLocalisationMode(const JobHandle& job) {
  return Engine(job).GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization);
}

/// A calibration that fits exactly the control it was given leaves no pair with a residual, used or left out.
bool HasResidualsToCheck(const CHvnLocalizer& calibration) {
  // A residual counts just in a half that is switched on: with the vertical half off, a pair that
  // has nothing but a vertical residual leaves the answer false.
  return std::ranges::any_of(calibration.GetPairs(), [&](const CCalibrationPoint& pair) {
    return (calibration.IsHorizontalEnabled() && pair.HasHorizontalResidual()) ||
           (calibration.IsVerticalEnabled() && pair.HasVerticalResidual());
  });
}

// Empty when the job has no GNSS base; HorizontalControlNames then leaves nothing out.
QString CurrentBaseName(const JobHandle& job) {
  const CPointRecord* base = job.Setup().GetGnssSetup().GetGnssBasePoint();
  return base ? base->GetName() : QString();
}

/// The grid halves of the horizontal pairs, in name order, without the pair at the job's GNSS base.
QStringList HorizontalControlNames(const JobHandle& job) {
  const QString base = CurrentBaseName(job);
  QStringList names;
  // A pair is found through its grid point, which names its partner; the base is recognised by
  // that partner name and not by the grid point's own name.
  for (const CPointRecord* point : job.Document().GetPointDatabase().Points()) {
    if (point->GetSourceCode() != CoordinateKind::Grid || !point->IsCalibrationPoint() ||
        !point->IsCalibrationHorizontal()) {
      continue;
    }
    // With base "B1", a grid point whose partner is "b1" is skipped, as case does not count. The
    // test for an empty base is needed because a grid point with an empty partner text would
    // otherwise match it and drop out.
    if (!base.isEmpty() && point->GetCalibrationPartnerText().compare(base, Qt::CaseInsensitive) == 0) continue;
    names << point->GetName();
  }
  return names;
}

IconId IconOf(VerdictIcon icon) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new one. The return after the switch covers a value outside the enumeration.
  switch (icon) {
    case VerdictIcon::Good:
      return kGoodIcon;
    case VerdictIcon::Suspect:
      return kSuspectIcon;
    case VerdictIcon::Warning:
      return kWarningIcon;
    case VerdictIcon::NotUsable:
      return kNotUsableIcon;
  }
  return kNotUsableIcon;
}

}  // namespace

// --- What the projection pages share -----------------------------------------------------------------------------

CGpsEasyStartSurveyProjectionPage::PromptOutcome CGpsEasyStartSurveyProjectionPage::MeasureControlPoint(
    bool checkMode, CProjectionTransformer* transformer) {
  const GnssSetup& gnss = Job().Setup().GetGnssSetup();
  // Noted before the prompt opens, so that a base lost in the prompt can be told from a job that
  // had none to begin with.
  const bool hadBase = gnss.GetGnssBasePoint() != nullptr;
  // The prompt is modal and still lets timer messages through, so the status timer rests until it
  // closes.
  m_wizard.StopStatusTimer();
  CGpsEasySetupControlPrompt prompt(Job(), 0, this);
  prompt.SetCheckMode(transformer, checkMode);
  const bool measured = prompt.DoModal() == DialogResult::Ok;
  // Comes before the measured result: even a prompt closed with OK gives BaseLost when the base is
  // gone. The wizard is then cancelled and the timer stays stopped, so a caller must return at
  // once instead of refreshing its page.
  if (hadBase && !gnss.GetGnssBasePoint()) {
    m_wizard.CloseWithCancel();
    return PromptOutcome::BaseLost;
  }
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  return measured ? PromptOutcome::Measured : PromptOutcome::Cancelled;
}

// --- The status page ---------------------------------------------------------------------------------------------

CGpsEasyStartSurveyProjectionStatusPage::CGpsEasyStartSurveyProjectionStatusPage(CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveyProjectionPage(wizard, kStatusPage) {
  OnClick(kBaseVertical, [this] { OnToggleBaseVertical(); });
  OnClick(kMeasureControl, [this] { OnMeasureControlPoint(); });
  // This Finish is a button on the page itself and calls the wizard directly; the results page
  // uses the wizard's own Finish button instead.
  OnClick(kFinish, [this] { m_wizard.Finish(); });
}

void CGpsEasyStartSurveyProjectionStatusPage::OnInitDialog() {
  CGpsEasyStartSurveyProjectionPage::OnInitDialog();
  Item<StaticIcon>(kStatusIcon).SetIcon(kControlIcon);
  ShowDlgItem(kIdWizardBack, false);
}

void CGpsEasyStartSurveyProjectionStatusPage::DoDataExchange(CDataExchange& dx) {
  CGpsEasyStartSurveyProjectionPage::DoDataExchange(dx);
  // Ties the check box to m_bBaseVertical; RefreshStatus relies on this to show the box after the
  // member has changed.
  DDX_Check(dx, kBaseVertical, m_bBaseVertical);
}

bool CGpsEasyStartSurveyProjectionStatusPage::IsPageAvailable(bool forward) {
  // The flag is read from the point just on the way forward. Coming back, the page keeps what the
  // surveyor last chose in this run.
  if (forward) {
    const CPointRecord* base = Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_basePointName);
    m_bBaseVertical = base && base->IsCalibrationVertical();
  }
  // Fills the controls before the base class answers, so the page shows current counts as it is
  // entered.
  RefreshStatus();
  return CGpsEasyStartSurveyProjectionPage::IsPageAvailable(forward);
}

void CGpsEasyStartSurveyProjectionStatusPage::RefreshStatus() {
  // Chooses between two layouts of the same controls. The choice is made anew at each refresh,
  // since a measured point or a changed base can move the page from one layout to the other.
  if (CanUseOnePointCalibration(Job().Document(), CurrentBaseName(Job()))) {
    ShowOnePointStart();
  } else {
    ShowShortfall();
  }
  // Has to follow the layout, because ShowShortfall may clear m_bBaseVertical and the check box
  // takes its state from that member.
  LoadControls();
}

void CGpsEasyStartSurveyProjectionStatusPage::ShowOnePointStart() {
  const CPointRecord* base = Job().Setup().GetGnssSetup().GetGnssBasePoint();
  SetDlgItemText(kPageText, LoadResourceString(kOnePointPageText));
  SetDlgItemText(kFinish, LoadResourceString(kFinishOnePoint));
  SetDlgItemText(kMeasureControl, LoadResourceString(kMeasureControlText));
  // Both layouts set the visibility of these four controls explicitly, as either may follow the
  // other while the page is open; one left out would keep the state of the previous layout.
  ShowDlgItem(kExplanation);
  ShowDlgItem(kBaseCaption);
  ShowDlgItem(kBaseName, false);
  ShowDlgItem(kBaseVertical, false);
  SetDlgItemText(kStatusText, LoadResourceString(kOnePointStatus));
  SetDlgItemText(kBaseCaption, LoadResourceString(kOnePointBaseCaption));
  // Without a base point the unset value goes to the formatter in place of a height.
  SetDlgItemText(kExplanation, FormatResourceStringValue(kOnePointHeightLine,
                                                         FormatElevation(base ? base->GetGeodeticHeight() : kUnset)));
  SetDlgItemText(kStatusDivider, LoadResourceString(kBaseNotCalibratedTitle));
}

void CGpsEasyStartSurveyProjectionStatusPage::ShowShortfall() {
  const bool notCalibrated = m_wizard.IsBaseNotCalibrated();
  const QString& baseName = m_wizard.m_basePointName;
  // A base that is not calibrated has no pair whose height could take part, so the choice is
  // dropped along with its check box, which is hidden below.
  if (notCalibrated) m_bBaseVertical = false;
  // The explanation names the base, so it stays empty when there is no name to put in it.
  const QString explanation =
      notCalibrated && !baseName.isEmpty() ? FormatResourceStringValue(kBaseWithoutGrid, baseName) : QString();
  SetDlgItemText(kExplanation, explanation);
  ShowDlgItem(kExplanation, notCalibrated);
  ShowDlgItem(kBaseCaption, !notCalibrated);
  ShowDlgItem(kBaseName, !notCalibrated);
  ShowDlgItem(kBaseVertical, !notCalibrated);
  if (!notCalibrated) {
    SetDlgItemText(kBaseCaption, LoadResourceString(kBaseRowCaption));
    SetDlgItemText(kBaseName, baseName);
  }
  SetDlgItemText(kStatusDivider, LoadResourceString(notCalibrated ? kBaseNotCalibratedTitle : kBaseCalibratedTitle));
  SetDlgItemText(kPageText, LoadResourceString(kSitePageText));
  SetDlgItemText(kFinish, LoadResourceString(kFinishCreatesSite));

  const EasyStartCalibrationCounts counts = m_wizard.CountCalibrationPoints();
  const int needHorizontal = m_wizard.RequiredHorizontalPoints();
  const int needVertical = m_wizard.RequiredVerticalPoints();
  QString status;
  TextId button = kMeasureControlText;
  // Horizontal shortage is reported first, vertical just once the horizontal need is met. With 2
  // horizontal and 1 vertical required and counts of 1 and 0, the line asks for one horizontal
  // point; at 2 and 0 it asks for one vertical.
  if (counts.horizontal < needHorizontal) {
    const int missing = needHorizontal - counts.horizontal;
    const bool one = missing <= 1;
    // The number is put in just for a base that is not calibrated: 2 missing takes the plural noun
    // and suffix, 1 missing takes the singular and an empty suffix. With a calibrated base a fixed
    // sentence is shown.
    status = notCalibrated ? FormatResourceStringValue(kMoreHorizontal, missing,
                                                       LoadResourceString(one ? kControlPoint : kControlPoints),
                                                       one ? QString() : LoadResourceString(kPluralSuffix))
                           : LoadResourceString(kBaseCalibratedMoreHorizontal);
  } else if (counts.vertical < needVertical) {
    const int missing = needVertical - counts.vertical;
    status =
        FormatResourceStringValue(kMoreVertical, missing, missing <= 1 ? QString() : LoadResourceString(kPluralSuffix));
  } else {
    status = FormatResourceStringValue(kEnoughPoints,
                                       LoadResourceString(notCalibrated ? kEnoughWithSite : kEnoughWithCalibration));
    // The caption changes under the same condition that makes OnMeasureControlPoint go on instead
    // of measuring, so the two tests must be changed together.
    button = kGoOnText;
  }
  SetDlgItemText(kStatusText, status);
  SetDlgItemText(kMeasureControl, LoadResourceString(button));
}

void CGpsEasyStartSurveyProjectionStatusPage::OnToggleBaseVertical() {
  // Flipped in the member by hand; the box itself is not read here.
  m_bBaseVertical = !m_bBaseVertical;
  const CPointRecord* base = Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_basePointName);
  // With no such point in the job there is nothing to store the choice on, so the page is left as
  // it is.
  if (!base) return;
  // The box stays as tapped: leaving the page writes it again, and stays while it cannot.
  if (base->IsCalibrationPoint() &&
      !JobCalibrationPairs(Job().Document()).SetCalibrationVertical(base->GetName(), m_bBaseVertical))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  // Also runs after a failed store. The counts are asked again because the base's height may have
  // started or stopped counting towards the vertical need.
  RefreshStatus();
}

void CGpsEasyStartSurveyProjectionStatusPage::OnMeasureControlPoint() {
  // Asks the wizard afresh at each call, since the answer may differ before and after the prompt.
  // Reaching the requirement is enough here, whereas the check page wants it exceeded.
  const auto enough = [this] {
    const EasyStartCalibrationCounts counts = m_wizard.CountCalibrationPoints();
    return counts.horizontal >= m_wizard.RequiredHorizontalPoints() &&
           counts.vertical >= m_wizard.RequiredVerticalPoints();
  };
  // One button does both jobs: once enough points are there it leads to the next page without
  // opening the prompt.
  if (enough()) {
    m_wizard.OnNext();
    return;
  }
  // Check mode is off and no transformer is passed, as at this stage points are gathered for a
  // calibration and not compared with one.
  if (MeasureControlPoint(false, nullptr) == PromptOutcome::BaseLost) return;
  RefreshStatus();
  // The point just measured may have been the last one missing, which saves the surveyor a second
  // tap. A cancelled prompt comes through here too and stays on the page unless the counts
  // suffice.
  if (enough()) m_wizard.OnNext();
}

// --- The check page ----------------------------------------------------------------------------------------------

CGpsEasyStartSurveyProjectionCheckPage::CGpsEasyStartSurveyProjectionCheckPage(CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveyProjectionPage(wizard, kCheckPage) {
  OnClick(kMeasureCheck, [this] { OnMeasureCheckPoint(); });
  OnClick(kFinish, [this] { m_wizard.Finish(); });
}

void CGpsEasyStartSurveyProjectionCheckPage::OnInitDialog() {
  CGpsEasyStartSurveyProjectionPage::OnInitDialog();
  Item<StaticIcon>(kCheckIcon).SetIcon(kControlIcon);
  // Blank at the start because ShowControlPoints writes a name just when it has one: with a single
  // control point the second row keeps this empty text.
  SetDlgItemText(kFirstName, QString());
  SetDlgItemText(kSecondName, QString());
}

bool CGpsEasyStartSurveyProjectionCheckPage::IsPageAvailable(bool forward) {
  // Answers before any control is touched: without the base point in the job the page is not
  // offered.
  if (!Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_basePointName)) return false;
  SetDlgItemText(kBaseName, m_wizard.m_basePointName);
  // Must come before RefreshCheck, which may hide the second row again when one point is enough
  // for the calibration.
  ShowControlPoints();
  RefreshCheck();
  // Back is shown when it leads to the status page and hidden when it would lead elsewhere.
  ShowDlgItem(kIdWizardBack, GetBackPageId() == kStatusPage);
  return CGpsEasyStartSurveyProjectionPage::IsPageAvailable(forward);
}

void CGpsEasyStartSurveyProjectionCheckPage::ShowControlPoints() {
  const QStringList names = HorizontalControlNames(Job());
  const bool notCalibrated = m_wizard.IsBaseNotCalibrated();
  const bool localisation = IsLocalisationMode(Job());
  // The second row is for a localisation whose base is not calibrated. A calibrated base has its
  // own line, so at most one further control point is listed with it.
  const bool second = notCalibrated && localisation;
  ShowDlgItem(kFirstCaption);
  ShowDlgItem(kFirstName);
  ShowDlgItem(kSecondCaption, second);
  ShowDlgItem(kSecondName, second);
  if (notCalibrated) {
    SetDlgItemText(kCheckDivider, LoadResourceString(kCheckNotCalibratedTitle));
    SetDlgItemText(kFirstCaption, LoadResourceString(kControlPointCaption));
    if (second) SetDlgItemText(kSecondCaption, LoadResourceString(kControlPointCaption));
    // The names leave out the pair at the base, so the base is not listed a second time as its own
    // control.
    if (!names.isEmpty()) SetDlgItemText(kFirstName, names.front());
    if (second && names.size() > 1) SetDlgItemText(kSecondName, names.at(1));
    return;
  }
  SetDlgItemText(kCheckDivider, LoadResourceString(kCheckCalibratedTitle));
  // Caption and name go together: when the base is the sole horizontal control, a caption with
  // nothing after it would remain.
  ShowDlgItem(kFirstCaption, !names.isEmpty());
  ShowDlgItem(kFirstName, !names.isEmpty());
  if (names.isEmpty()) return;
  SetDlgItemText(kFirstCaption, LoadResourceString(kCalibratedOnCaption));
  SetDlgItemText(kFirstName, names.front());
}

void CGpsEasyStartSurveyProjectionCheckPage::RefreshCheck() {
  const EasyStartCalibrationCounts counts = m_wizard.CountCalibrationPoints();
  const int needHorizontal = m_wizard.RequiredHorizontalPoints();
  const int needVertical = m_wizard.RequiredVerticalPoints();
  // Both counts must exceed the need, because the extra point is what the fit can be measured
  // against. With 1 and 1 required, counts of 1 and 1 ask for a check, 2 and 1 ask for another,
  // and 2 and 2 are done.
  if (counts.horizontal > needHorizontal && counts.vertical > needVertical) {
    SetDlgItemText(kCheckText, LoadResourceString(kCheckDone));
    SetDlgItemText(kMeasureCheck, LoadResourceString(kNextText));
    // Leaves early, so the page text, the Finish caption and the second row stay as they were last
    // set.
    return;
  }
  // The one-point wording is for a localisation that needs exactly one horizontal point; a map
  // projection, or a need of two or more, gets the site wording.
  if (!IsLocalisationMode(Job()) || needHorizontal != 1) {
    // Same condition as in ShowControlPoints, worked out again so that a second row hidden by the
    // branch below comes back when the requirement changes.
    const bool second = m_wizard.IsBaseNotCalibrated() && IsLocalisationMode(Job());
    ShowDlgItem(kSecondCaption, second);
    ShowDlgItem(kSecondName, second);
    SetDlgItemText(kFinish, LoadResourceString(kFinishCreatesSite));
    SetDlgItemText(kPageText, LoadResourceString(kCalibrationPageText));
  } else {
    SetDlgItemText(kPageText,
                   FormatResourceStringValue(kOnePointCheckText, FindFirstHorizontalControlPoint(Job().Document())));
    SetDlgItemText(kFinish, LoadResourceString(kFinishOnePoint));
    ShowDlgItem(kSecondCaption, false);
    ShowDlgItem(kSecondName, false);
  }
  // Just the horizontal count decides between "one" and "another", so a point that added height
  // alone still leads to the text for a first check.
  SetDlgItemText(kCheckText,
                 LoadResourceString(counts.horizontal > needHorizontal ? kMeasureAnotherCheck : kMeasureOneCheck));
  SetDlgItemText(kMeasureCheck, LoadResourceString(kMeasureControlText));
}

void CGpsEasyStartSurveyProjectionCheckPage::OnMeasureCheckPoint() {
  const auto checked = [this] {
    const EasyStartCalibrationCounts counts = m_wizard.CountCalibrationPoints();
    return counts.horizontal > m_wizard.RequiredHorizontalPoints() &&
           counts.vertical > m_wizard.RequiredVerticalPoints();
  };
  // Strictly more than required, matching RefreshCheck, which gives the button its Next caption
  // under the same condition.
  if (checked()) {
    m_wizard.OnNext();
    return;
  }
  // Check mode hands the prompt the wizard's calibration transformer, so the new point can be
  // compared with the calibration reached so far.
  if (MeasureControlPoint(true, &m_wizard.GetCalibrationTransformer()) == PromptOutcome::BaseLost) return;
  if (checked()) {
    m_wizard.OnNext();
  } else {
    // Runs after a cancelled prompt as well. When the check is complete the wizard moves on
    // instead, and the page is refreshed the next time it is entered.
    RefreshCheck();
  }
}

// --- The results page --------------------------------------------------------------------------------------------

CGpsEasyStartSurveyProjectionResultsPage::CGpsEasyStartSurveyProjectionResultsPage(CGpsEasyStartSurveyWizard& wizard,
                                                                                   CHvnLocalizer& calibration)
    : CGpsEasyStartSurveyProjectionPage(wizard, kResultsPage),
      m_calibration(calibration),
      m_pairs(wizard.Job().Document(), calibration) {
  // The list starts with both halves and their residuals; EvaluateCalibration later marks which
  // halves are active.
  m_pairs.SetShowHorizontal(true);
  m_pairs.SetShowVertical(true);
  m_pairs.SetShowResiduals(true);
  OnClick(kMeasureResultsCheck, [this] { OnMeasureCheckPoint(); });
  OnClick(kShowDetails, [this] { OnShowDetails(); });
  // The list reports a changed pair by message; the calibration is not solved at that moment but
  // when the surveyor presses Finish.
  OnMessage(kMsgCalibrationListChanged, [this] { OnPairUseChanged(); });
}

void CGpsEasyStartSurveyProjectionResultsPage::OnInitDialog() {
  // It solves nothing without pairs, or, told, without a site to start from; the page's verdict shows which.
  if (m_wizard.GetStartKind() == EasyStartKind::ProjectionResults) std::ignore = m_wizard.SolveCalibration();
  CGpsEasyStartSurveyProjectionPage::OnInitDialog();
  // Alone in the wizard, the page has nothing to go back to.
  if (m_wizard.GetStartKind() == EasyStartKind::ProjectionResults) ShowDlgItem(kIdWizardBack, false);
  // Without the job's rover there is nothing to measure with and no status to show.
  for (const ControlId id : {kMeasureResultsCheck, kResultsStatusButton}) ShowDlgItem(id, m_wizard.MeasuresWithRover());
  LoadControls();
}

void CGpsEasyStartSurveyProjectionResultsPage::DoDataExchange(CDataExchange& dx) {
  CGpsEasyStartSurveyProjectionPage::DoDataExchange(dx);
  DDX_LocalizationList(dx, kPairList, m_pairs);
}

bool CGpsEasyStartSurveyProjectionResultsPage::IsPageAvailable(bool forward) {
  // Hidden before judging because EvaluateCalibration returns early when there are no pairs,
  // without touching the button; otherwise a Finish from an earlier visit would stay.
  ShowFinish(false, kAcceptCalibration);
  // Judges the calibration as it stands and does not solve it first, so the solve must already
  // have been done by whoever leads to this page.
  EvaluateCalibration();
  return CGpsEasyStartSurveyProjectionPage::IsPageAvailable(forward);
}

void CGpsEasyStartSurveyProjectionResultsPage::ShowFinish(bool show, TextId text) {
  // The caption is set even when the button is being hidden, so it is right if the button is later
  // shown without a new text.
  SetDlgItemText(kIdWizardFinish, LoadResourceString(text));
  ShowDlgItem(kIdWizardFinish, show);
}

void CGpsEasyStartSurveyProjectionResultsPage::ShowVerdict(const QString& text, VerdictIcon icon) {
  SetDlgItemText(kVerdictText, text);
  Item<StaticIcon>(kVerdictIcon).SetIcon(IconOf(icon));
}

bool CGpsEasyStartSurveyProjectionResultsPage::CheckSolution() {
  // A half that is switched off counts as solved, so with both off the result is true. If the
  // horizontal half fails, the vertical one is not tried, and the error text belongs to the
  // horizontal solve.
  const bool solved = (!m_calibration.IsHorizontalEnabled() || m_calibration.SolveHorizontal()) &&
                      (!m_calibration.IsVerticalEnabled() || m_calibration.SolveVertical());
  if (solved) return true;
  m_wizard.StopStatusTimer();
  MessageBoxTextType(m_calibration.GetErrorText(), MessageStyle::Error);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  // Not the last word: callers evaluate afterwards, which brings Finish back if one of the halves
  // is still complete.
  ShowDlgItem(kIdWizardFinish, false);
  return false;
}

void CGpsEasyStartSurveyProjectionResultsPage::EvaluateCalibration() {
  // Nothing below has a meaning without pairs, and the title, the list and the Finish button are
  // left as they are.
  if (m_calibration.GetPairs().empty()) {
    ShowVerdict(FormatResourceStringValue(kNoPairs, CHvnProjection::GetLocalizationWord(false)),
                VerdictIcon::NotUsable);
    return;
  }
  const QString title =
      m_wizard.GetStartKind() == EasyStartKind::ProjectionResults
          ? CHvnProjection::GetLocalizationWord(true)
          : LoadResourceString(m_wizard.IsBaseNotCalibrated() ? kBaseNotCalibratedTitle : kBaseCalibratedTitle);
  // Set before the blunder check, which reads this title back from the control to word its
  // question.
  SetDlgItemText(kResultsDivider, title);
  const bool horizontal = m_calibration.IsHorizontalEnabled() && m_calibration.IsHorizontalComplete();
  const bool vertical = m_calibration.IsVerticalEnabled() && m_calibration.IsVerticalComplete();
  // One complete half is enough to accept: a horizontal solution with the vertical half off shows
  // Finish. The verdicts below inform the surveyor and do not take Finish away.
  if (horizontal || vertical) {
    ShowFinish(true, kAcceptCalibration);
    if (!HasResidualsToCheck(m_calibration)) {
      // No more control than the fit needs, and none left out to measure against it: there is nothing to judge.
      ShowVerdict(LoadResourceString(kExactFit), VerdictIcon::Warning);
    } else if (m_calibration.CountHorizontalPairs() > CalibrationTolerances::kMostPairs ||
               m_calibration.CountVerticalPairs() > CalibrationTolerances::kMostPairs) {
      ShowVerdict(LoadResourceString(kBeyondBlunderCheck), VerdictIcon::NotUsable);
    } else if (!CheckForBlunders()) {
      // CheckForBlunders has then already run a whole new evaluation, list included; going on
      // would repeat it.
      return;
    }
  } else {
    // Tells a calibration that was tried without a solution from one with both halves switched
    // off.
    const bool enabled = m_calibration.IsHorizontalEnabled() || m_calibration.IsVerticalEnabled();
    ShowVerdict(enabled ? FormatResourceStringValue(kNoSolution, CHvnProjection::GetLocalizationWord(true))
                        : LoadResourceString(kHorizontalNotUsed) + LoadResourceString(kVerticalNotUsed),
                VerdictIcon::NotUsable);
    ShowDlgItem(kIdWizardFinish, false);
  }
  // Reached by each verdict except the early returns, so the list matches the halves now in use.
  m_pairs.SetHorizontalActive(m_calibration.IsHorizontalEnabled());
  m_pairs.SetVerticalActive(m_calibration.IsVerticalEnabled());
  m_pairs.Refill();
}

bool CGpsEasyStartSurveyProjectionResultsPage::CheckForBlunders() {
  // A calibration on a map projection still turns the grid, and scales it too: trials of one pair, shifts alone,
  // would take every pair of a turned or scaled site for a blunder, however well it fits. Trials of two pairs solve
  // what the calibration solves.
  constexpr int kTurningTrialPairs = 2;
  // A requirement of 1 is raised to 2 and a requirement of 3 stays 3. The vertical trials keep the
  // wizard's number, since turning concerns the horizontal half.
  const int horizontalTrialPairs = std::max(m_wizard.RequiredHorizontalPoints(), kTurningTrialPairs);
  CHvnLocalizerBlunderDetector detector(horizontalTrialPairs, m_wizard.RequiredVerticalPoints());
  // When the check cannot be made, the verdict says so and the result is still true, so that the
  // caller goes on to refill the list.
  if (!detector.Prepare(m_calibration)) {
    ShowVerdict(LoadResourceString(kCannotCheck), VerdictIcon::NotUsable);
    return true;
  }
  BlunderResult horizontal = BlunderResult::TooFewPairs;
  BlunderResult vertical = BlunderResult::TooFewPairs;
  if (!detector.Detect(horizontal, vertical)) {
    ShowVerdict(LoadResourceString(kBeyondBlunderCheck), VerdictIcon::NotUsable);
    return true;
  }
  // A half that is off is recorded as not judged, whatever the detector returned. Both results are
  // kept in members because ShowResidualSummary takes them from there.
  m_horizontal = m_calibration.IsHorizontalEnabled() ? FitFromBlunderResult(horizontal) : CalibrationFit::NotJudged;
  m_vertical = m_calibration.IsVerticalEnabled() ? FitFromBlunderResult(vertical) : CalibrationFit::NotJudged;
  if (m_horizontal == CalibrationFit::Blunder || m_vertical == CalibrationFit::Blunder) {
    m_wizard.StopStatusTimer();
    const QString question = FormatResourceStringValue(kRemoveBlunder, GetDlgItemText(kResultsDivider));
    const bool remove = MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
    // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the
    // surveyor to see, and nothing is stored from a poll that never came.
    std::ignore = m_wizard.StartStatusTimer();
    if (remove) {
      // Removing pairs changes the fit, so it is solved and evaluated again, which can find a
      // further blunder and ask once more. The rounds end when none is found, the surveyor
      // declines, or the calibration can no longer be checked.
      detector.ApplyToCalibration(m_calibration);
      // CheckSolution tells the surveyor why it does not solve, and the verdict below shows the calibration as it
      // stands.
      std::ignore = CheckSolution();
      EvaluateCalibration();
      return false;
    }
  }
  // Also reached when the surveyor keeps the blunder; the summary then receives the Blunder
  // result.
  ShowResidualSummary();
  return true;
}

void CGpsEasyStartSurveyProjectionResultsPage::ShowResidualSummary() {
  // Shown again here because ShowKeyedCalibration hides the list.
  ShowDlgItem(kPairList);
  // The two members go in as the detector's results and are replaced by the summary's own, so a
  // second call would start from the summarised values.
  const CalibrationVerdict verdict = SummariseResiduals(m_calibration, m_horizontal, m_vertical);
  m_horizontal = verdict.horizontal;
  m_vertical = verdict.vertical;
  ShowVerdict(verdict.text, verdict.icon);
}

bool CGpsEasyStartSurveyProjectionResultsPage::OnWizardFinish() {
  // Finish does two jobs: with the pairs unchanged it ends the wizard, with changed pairs it
  // recomputes first.
  if (!m_pairs.IsModified()) return CGpsEasyStartSurveyProjectionPage::OnWizardFinish();
  if (!UpdateData()) return false;
  // Hidden until the evaluation below shows it again under its accepting caption, if there is
  // something to accept.
  ShowDlgItem(kIdWizardFinish, false);
  // CheckSolution tells the surveyor why it does not solve, and the verdict below shows the calibration as it stands.
  std::ignore = CheckSolution();
  EvaluateCalibration();
  // False keeps the wizard open, so the surveyor sees the new residuals before accepting them.
  return false;
}

void CGpsEasyStartSurveyProjectionResultsPage::OnCalibrationSettingsChanged(
    CProjectionCalibrationSettings::Method method) {
  using Method = CProjectionCalibrationSettings::Method;
  // With control points as the method, the pairs are solved and judged again. The other methods
  // bring their values with them, so Finish is offered without a blunder check.
  if (method == Method::ControlPoints) {
    // CheckSolution tells the surveyor why it does not solve, and the verdict below shows the calibration as it stands.
    std::ignore = CheckSolution();
    EvaluateCalibration();
    return;
  }
  ShowFinish(true, kAcceptCalibration);
  ShowKeyedCalibration(method);
}

void CGpsEasyStartSurveyProjectionResultsPage::ShowKeyedCalibration(CProjectionCalibrationSettings::Method method) {
  ShowDlgItem(kPairList, false);
  const TextId keyed =
      method == CProjectionCalibrationSettings::Method::Calculator ? kHorizontalFromOnePoint : kHorizontalKeyedIn;
  // Each half has its own line, as one may be in use while the other is off.
  const QString horizontal = LoadResourceString(m_calibration.IsHorizontalEnabled() ? keyed : kHorizontalNotUsed);
  const QString vertical = LoadResourceString(m_calibration.IsVerticalEnabled() ? kVerticalKeyedIn : kVerticalNotUsed);
  ShowVerdict(horizontal + u'\n' + vertical, VerdictIcon::Good);
}

void CGpsEasyStartSurveyProjectionResultsPage::OnPairUseChanged() {
  // Offers the recomputation that OnWizardFinish carries out when the list is modified.
  if (m_pairs.IsModified()) ShowFinish(true, kRecompute);
}

void CGpsEasyStartSurveyProjectionResultsPage::OnMeasureCheckPoint() {
  // Reads the controls first; if that fails, the prompt does not open.
  if (!UpdateData()) return;
  // A cancelled prompt and a lost base both stop here: the first changed nothing to solve, and
  // after the second the wizard is closing.
  if (MeasureControlPoint(true, &m_wizard.GetCalibrationTransformer()) != PromptOutcome::Measured) return;
  // It solves nothing without pairs, or, told, without a site to start from; the verdict below shows which.
  std::ignore = m_wizard.SolveCalibration();
  EvaluateCalibration();
}

void CGpsEasyStartSurveyProjectionResultsPage::OnShowDetails() {
  if (!UpdateData()) return;
  CMorwickProjectionRecord record;
  // Built before the timer is stopped, so the failure path has no timer to restart. The message
  // comes from the job's engine, not from the calibration object.
  if (!m_wizard.BuildCalibrationRecord(record)) {
    MessageBoxTextType(Engine(Job()).GetErrorText(), MessageStyle::Error);
    return;
  }
  m_wizard.StopStatusTimer();
  // The record is a local of this method and outlives the dialog, which is modal and finished
  // before the method returns.
  CProjectionShowDetails details(record, this);
  details.DoModal();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
}

}  // namespace corvane
