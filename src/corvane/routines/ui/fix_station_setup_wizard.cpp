/*
 * Corrects a station setup in one of two ways: by a rotation, from two points and the correct
 * azimuth between them, or by a translation, from a measured point to its known position. The
 * choice page sets the flags of the wizard that steer Next, Back and Compute. The input pages fill
 * the shared m_fix and check it, and the preview page runs the computation twice, first to show
 * the result and then, once the surveyor agrees, to apply it.
 */
#include "corvane/routines/ui/fix_station_setup_wizard.h"

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr DialogId kChoiceLayout{21386};
constexpr DialogId kTranslateLayout{21387};
constexpr DialogId kRotateLayout{21388};
constexpr DialogId kPreviewLayout{2149};
constexpr ControlId kRotate{4000};
constexpr ControlId kTranslate{4003};
constexpr ControlId kMeasuredPoint{4005};
constexpr ControlId kKnownPoint{4007};
constexpr ControlId kFirstPoint{4009};
constexpr ControlId kSecondPoint{4010};
constexpr ControlId kCurrentAzimuth{4011};
constexpr ControlId kCorrectAzimuth{4013};
constexpr ControlId kResults{1187};

constexpr TextId kTitle{7442};
constexpr TextId kCurrentAzimuthText{7443};
constexpr TextId kNotComputed{7444};
constexpr TextId kNotKeyedIn{7445};
constexpr TextId kNotJobPoint{3569};
constexpr TextId kSamePoint{2557};
constexpr TextId kSamePlace{2182};
constexpr TextId kSamePlaceTranslate{6328};
constexpr TextId kApplyNow{1115};
constexpr TextId kClose{2812};
constexpr unsigned kHelpId = 33406;
constexpr double kSamePlaceWithin = 0.001;

CPointRecord* FindPoint(const CCorvaneDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

bool IsJobPoint(const CPointRecord& point) {
  return !point.IsTemporary() && !point.IsExternalReference();
}

/// Refuses two points that are not both of the job, or are one point; false, with the surveyor told, on a refusal.
bool CheckPair(const CPointRecord& first, const CPointRecord& second) {
  TextId refusal{};
  // Tested first, so a temporary point entered twice is refused as not being of the job. The
  // comparison of addresses below finds one record given twice; two records at one position pass
  // here and are left to SamePlace.
  if (!IsJobPoint(first) || !IsJobPoint(second)) {
    refusal = kNotJobPoint;
  } else if (&first == &second) {
    refusal = kSamePoint;
  }
  if (refusal == TextId{}) return true;
  MessageBoxByIdType(refusal, MessageStyle::Error);
  return false;
}

bool SamePlace(const CPointRecord& first, const CPointRecord& second) {
  return first.GetGridLocation().HorizontalDistanceTo(second.GetGridLocation()) <= kSamePlaceWithin;
}

// Only the source of the horizontal position counts, not that of the height. A point without such
// a source record is not keyed in.
bool IsKeyedIn(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  return source && RecordCast<CSurveyFileRecordKeyinPoint>(source);
}

}  // namespace

CFixStationSetupPage::CFixStationSetupPage(CFixStationSetupWizard& wizard)
    : CWizardCEPage(kChoiceLayout), m_wizard(wizard) {
  OnClick(kRotate, [this] { Choose(true); });
  OnClick(kTranslate, [this] { Choose(false); });
}

// Both flags are set together, so going back and choosing the other way leaves no trace of the
// first choice. They have to be set before OnNext, as OnWizardNext picks the page from them.
void CFixStationSetupPage::Choose(bool rotate) {
  m_wizard.m_rotate = rotate;
  m_wizard.m_translate = !rotate;
  m_wizard.OnNext();
}

PageChoice CFixStationSetupPage::OnWizardNext() {
  if (m_wizard.m_rotate) return kRotateLayout;
  if (m_wizard.m_translate) return kTranslateLayout;
  return kStayOnPage;
}

CFixStationSetupRotate::CFixStationSetupRotate(CFixStationSetupWizard& wizard)
    : CWizardCEPage(kRotateLayout), m_wizard(wizard) {
  // Choosing a point and typing a name arrive as separate messages, and either one can change the
  // azimuth shown.
  OnMessage(kMsgRowPointChosen, [this] {
    ShowCurrentAzimuth();
    return true;
  });
  OnMessage(kMsgRowEdited, [this] {
    ShowCurrentAzimuth();
    return true;
  });
}

void CFixStationSetupRotate::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kFirstPoint, m_firstRow, m_wizard.m_fix.m_pointA);
  DDX_CompoundText(dx, kSecondPoint, m_secondRow, m_wizard.m_fix.m_pointB);
  DDX_CompoundDouble(dx, kCorrectAzimuth, m_azimuthRow, m_wizard.m_fix.m_correctAzimuth);
  // Done last and only when loading, when the rows already hold the names the azimuth is computed
  // from.
  if (!dx.IsSaving()) ShowCurrentAzimuth();
}

void CFixStationSetupRotate::ShowCurrentAzimuth() {
  // The names come from the rows, because m_fix receives them only when the page data is saved.
  const CPointRecord* first = FindPoint(m_wizard.m_job.Document(), m_firstRow.GetPointName());
  const CPointRecord* second = FindPoint(m_wizard.m_job.Document(), m_secondRow.GetPointName());
  // The azimuth runs from the first point to the second, so the order matters: due north one way
  // is due south the other. With a point missing, or the same record in both rows, there is no
  // azimuth to show.
  const double azimuth = first && second && first != second
                             ? first->GetGridLocation().InverseTo(second->GetGridLocation()).direction
                             : kUnset;
  SetDlgItemText(kCurrentAzimuth, FormatResourceStringValue(kCurrentAzimuthText, FormatAzimuth(azimuth)));
}

PageChoice CFixStationSetupRotate::OnWizardBack() {
  return kChoiceLayout;
}

PageChoice CFixStationSetupRotate::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  const CPointRecord* first = FindPoint(m_wizard.m_job.Document(), m_wizard.m_fix.m_pointA);
  const CPointRecord* second = FindPoint(m_wizard.m_job.Document(), m_wizard.m_fix.m_pointB);
  if (!first || !second || !CheckPair(*first, *second)) return kStayOnPage;
  // Points at one place have no direction between them that could be compared with the correct
  // azimuth.
  if (SamePlace(*first, *second)) {
    MessageBoxByIdType(kSamePlace, MessageStyle::Error);
    return kStayOnPage;
  }
  return kPreviewLayout;
}

CFixStationSetupTranslate::CFixStationSetupTranslate(CFixStationSetupWizard& wizard)
    : CWizardCEPage(kTranslateLayout), m_wizard(wizard) {}

void CFixStationSetupTranslate::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kMeasuredPoint, m_measuredRow, m_wizard.m_fix.m_measuredPoint);
  DDX_CompoundText(dx, kKnownPoint, m_knownRow, m_wizard.m_fix.m_knownPoint);
}

PageChoice CFixStationSetupTranslate::OnWizardBack() {
  return kChoiceLayout;
}

PageChoice CFixStationSetupTranslate::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  const CPointRecord* measured = FindPoint(m_wizard.m_job.Document(), m_wizard.m_fix.m_measuredPoint);
  const CPointRecord* known = FindPoint(m_wizard.m_job.Document(), m_wizard.m_fix.m_knownPoint);
  if (!measured || !known || !CheckPair(*measured, *known)) return kStayOnPage;
  // Only the known point has to be keyed in; the measured one is not tested for it. Swapping the
  // two is therefore refused unless both were keyed in.
  if (!IsKeyedIn(*known)) {
    MessageBoxByIdType(kNotKeyedIn, MessageStyle::Error);
    return kStayOnPage;
  }
  if (SamePlace(*measured, *known)) {
    MessageBoxByIdType(kSamePlaceTranslate, MessageStyle::Error);
    return kStayOnPage;
  }
  return kPreviewLayout;
}

CFixStationSetupPreview::CFixStationSetupPreview(CFixStationSetupWizard& wizard)
    : CWizardCEPage(kPreviewLayout), m_wizard(wizard) {}

void CFixStationSetupPreview::DoDataExchange(CDataExchange& dx) {
  DDX_ResultList(dx, kResults, m_list);
}

unsigned CFixStationSetupPreview::GetHelpId() const {
  return kHelpId;
}

bool CFixStationSetupPreview::IsPageAvailable(bool /*forward*/) {
  // The layout is the one of the traverse adjustment's report, whose title it carries.
  SetWindowText(LoadResourceString(kTitle));
  // Computed again whenever the page is offered, since the input may have changed by way of Back.
  // Finish stays disabled when there is no result. Once applied, the computation is left alone,
  // because Compute would clear the list that reports the changes.
  if (!m_applied) EnableDlgItem(kIdWizardFinish, m_wizard.Compute(false));
  return true;
}

PageChoice CFixStationSetupPreview::OnWizardBack() {
  if (m_wizard.m_rotate) return kRotateLayout;
  if (m_wizard.m_translate) return kTranslateLayout;
  return kStayOnPage;
}

// Finish is pressed twice. The first press asks, applies the fix and returns false to keep the
// page open; the second finds m_applied set and closes the wizard. After a No or a failed
// computation m_applied stays false, so the surveyor can try again or go back.
bool CFixStationSetupPreview::OnWizardFinish() {
  if (m_applied) return true;
  if (MessageBoxByIdType(kApplyNow, MessageStyle::YesNo) != DialogResult::Yes) return false;
  if (!m_wizard.Compute(true)) return false;
  // The surveyor reads what was changed, and closes the wizard with the same button.
  m_applied = true;
  ShowDlgItem(kIdWizardBack, false);
  SetDlgItemText(kIdWizardFinish, LoadResourceString(kClose));
  return false;
}

CFixStationSetupWizard::CFixStationSetupWizard(const JobHandle& job) : m_job(job), m_fix(job.Document()) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButton();
  for (CWizardCEPage* page :
       std::initializer_list<CWizardCEPage*>{&m_choicePage, &m_rotatePage, &m_translatePage, &m_previewPage}) {
    AddPage(*page);
  }
}

// Serves both the preview and the real change, which differ only in the flag passed on to m_fix.
// The list is emptied first, so it shows the lines of the latest run alone. With neither way
// chosen, nothing is computed and the result is false.
bool CFixStationSetupWizard::Compute(bool apply) {
  CResultListControl& list = m_previewPage.GetList();
  list.DeleteAllLines();
  bool done = false;
  if (m_rotate) done = m_fix.ComputeRotation(list, apply);
  if (m_translate) done = m_fix.ComputeTranslation(list, apply);
  if (!done) {
    list.AddBlankLine();
    list.AddLine(kNotComputed);
  }
  list.AutoSizeColumns();
  return done;
}

}  // namespace corvane
