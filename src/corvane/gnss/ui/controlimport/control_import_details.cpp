/*
 * Presents marks and import points in result lists, and ends the import when it concerns one
 * point. The page for an import point can stand alone in a small wizard, which passes the point at
 * construction, or serve as the base of the result page, which fills it from the import wizard
 * when it is about to be shown. The result page exchanges the chosen action directly with the
 * import wizard, whose Apply reads it on Finish. Marks, import points and the import wizard are
 * held by reference or pointer, so they must outlive these dialogs.
 */
#include "corvane/gnss/ui/controlimport/control_import_details.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/gnss/gps_control_import.h"
#include "corvane/gnss/gps_control_import_details.h"
#include "corvane/gnss/gps_data_sheet.h"
#include "corvane/gnss/gps_import_control_point.h"
#include "corvane/gnss/ui/controlimport/control_import_wizard.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kMarkLayout{20803};
constexpr ControlId kMarkFile{3297};
constexpr ControlId kMarkTitle{3298};
constexpr ControlId kMarkLines{1187};

constexpr DialogId kDetailsPage{20759};
constexpr DialogId kSelectPage{20756};
constexpr DialogId kPickPage{20757};
constexpr DialogId kKeyinPage{20764};
constexpr ControlId kDetailsLines{3117};
constexpr ControlId kActionLabel{3089};
constexpr ControlId kAction{2595};

constexpr TextId kCloseText{2689};
constexpr TextId kAcceptText{4162};
constexpr TextId kDetailsTitle{3742};
constexpr TextId kCalibrationTerm{1681};
constexpr TextId kReassign{3879};
constexpr TextId kReassignYes{3883};
constexpr TextId kReassignNo{3886};

struct ActionEntry {
  ControlImportAction action;
  TextId text;
};
// The rows appear in this order, but the item data carries the action code. The exchange goes by
// that code, so a row can move here without changing the action it stands for.
constexpr ActionEntry kActions[] = {{ControlImportAction::RecomputeCalibration, TextId{3859}},
                                    {ControlImportAction::StartGnssSurvey, TextId{3863}},
                                    {ControlImportAction::Nothing, TextId{3872}}};

// A mark named AB12 with the designation NORTH BASE reads "AB12 | NORTH BASE"; without a
// designation the separator is left out too.
QString MarkTitle(const CGpsDataSheetPoint& mark) {
  return mark.GetDesignation().isEmpty() ? mark.GetName() : mark.GetName() + " | " + mark.GetDesignation();
}

}  // namespace

void AddControlImportActions(CCustomComboBox& combo) {
  const QString term = LoadResourceString(kCalibrationTerm);
  for (const ActionEntry& entry : kActions)
    combo.AddStringWithData(FormatResourceStringValue(entry.text, term), static_cast<int>(entry.action));
}

// The mark.

CGpsDataSheetPointShowDetails::CGpsDataSheetPointShowDetails(const CGpsDataSheetPoint& mark, Window* parent)
    : CDialogCE(kMarkLayout, parent), m_mark(mark) {
  m_lines.SetRecordPastResults(false);
}

void CGpsDataSheetPointShowDetails::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_ResultList(dx, kMarkLines, m_lines);
}

void CGpsDataSheetPointShowDetails::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetDlgItemText(kMarkFile, QFileInfo(m_mark.GetSourcePath()).fileName());
  SetDlgItemText(kMarkTitle, MarkTitle(m_mark));
  m_lines.DeleteAllLines();
  AddDataSheetPointLines(m_lines, m_mark, true);
  m_lines.AutoSizeColumns();
}

// One import point.

CWPageGpsImportControlImportPointDetails::CWPageGpsImportControlImportPointDetails(
    const JobHandle& job, const CGpsImportControlPointContainer* importPoint)
    : CWizardCEPage(kDetailsPage), m_job(job), m_importPoint(importPoint) {
  m_lines.SetRecordPastResults(false);
}

void CWPageGpsImportControlImportPointDetails::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_ResultList(dx, kDetailsLines, m_lines);
}

void CWPageGpsImportControlImportPointDetails::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  // The result page hands no import point to the constructor, so nothing is filled here for it; it
  // calls Fill from IsPageAvailable instead.
  if (m_importPoint) Fill(*m_importPoint);
  ShowDlgItems({kActionLabel, kAction, kIdWizardBack}, false);
  SetDlgItemText(kIdWizardFinish, LoadResourceString(kCloseText));
  LoadControls();
}

void CWPageGpsImportControlImportPointDetails::Fill(const CGpsImportControlPointContainer& importPoint) {
  FillImportPointDetails(m_lines, importPoint, m_job.Document().GetPointDatabase());
  m_lines.AutoSizeColumns();
}

// The result for one point.

CWPageGpsImportControlResultSinglePoint::CWPageGpsImportControlResultSinglePoint(CGpsImportControlWizard& wizard)
    : CWPageGpsImportControlImportPointDetails(wizard.Job()), m_wizard(wizard) {}

void CWPageGpsImportControlResultSinglePoint::OnInitDialog() {
  CWPageGpsImportControlImportPointDetails::OnInitDialog();
  // The base has just hidden these controls and labelled the button as Close, so it must run first
  // or it would undo the lines below.
  ShowDlgItems({kActionLabel, kAction, kIdWizardBack}, true);
  // The rows must be in the combo before LoadControls, which selects the row whose item data
  // matches m_Action.
  AddControlImportActions(Item<CCustomComboBox>(kAction));
  SetDlgItemText(kIdWizardFinish, LoadResourceString(kAcceptText));
  LoadControls();
}

void CWPageGpsImportControlResultSinglePoint::DoDataExchange(CDataExchange& dx) {
  CWPageGpsImportControlImportPointDetails::DoDataExchange(dx);
  DDX_ComboItemData(dx, kAction, m_wizard.m_Action);
}

bool CWPageGpsImportControlResultSinglePoint::IsPageAvailable(bool /*forward*/) {
  const auto& points = m_wizard.Import().ImportPoints();
  // NextAfterAssignment leads here when there is exactly one import point, so front() is the point
  // to show. Refusing an empty list keeps front() from being called on it.
  if (points.empty()) return false;
  Fill(*points.front());
  LoadControls();
  return true;
}

PageChoice CWPageGpsImportControlResultSinglePoint::OnWizardBack() {
  auto& points = m_wizard.Import().ImportPoints();
  if (points.empty()) return kSelectPage;
  CGpsImportControlPointContainer& importPoint = *points.front();
  const DialogResult answer =
      MessageBoxTextWithLabels(FormatResourceStringValue(kReassign, importPoint.GetName()), MessageStyle::YesNo,
                               LoadResourceString(kReassignYes), LoadResourceString(kReassignNo));
  if (answer != DialogResult::Yes) return kSelectPage;
  // Clearing makes the point unassigned again. The key-in and pick pages work on FirstUnassigned
  // and would have no point in work without it.
  importPoint.Clear();
  return m_wizard.Source() == ControlSource::KeyedIn ? kKeyinPage : kPickPage;
}

bool CWPageGpsImportControlResultSinglePoint::OnWizardFinish() {
  // UpdateData goes first because it stores the chosen action that Apply reads; if it fails,
  // nothing is imported.
  return UpdateData() && m_wizard.Apply();
}

// The details of a row.

CGpsImportControlShowImportPointDetailsWizard::CGpsImportControlShowImportPointDetailsWizard(
    const JobHandle& job, const CGpsImportControlPointContainer& importPoint, Window* parent)
    : CWizardCE(parent), m_page(job, &importPoint) {
  SetTitle(LoadResourceString(kDetailsTitle));
  AddPage(m_page);
}

}  // namespace corvane
