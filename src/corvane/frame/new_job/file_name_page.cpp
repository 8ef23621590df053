/*
 * Asks for the new job's name and folder, and shows a summary of the wizard's answers from which
 * the job can be created at once. When the page opens, it first takes the directions of azimuths
 * and grid from the remembered zone and then fills the summary, which is built anew each time the
 * page's availability is asked. ValidateJobFile stores what was typed, then tests the resulting
 * path against existing folders and files. Browsing writes the answers directly and reloads the
 * controls from them.
 */
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/job_files.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1906};
constexpr ControlId kJobName{559};
constexpr ControlId kFolder{562};
constexpr ControlId kBrowse{708};
constexpr ControlId kFinishNow{709};
constexpr ControlId kSummary{1187};

constexpr TextId kUntitled{1861};
constexpr TextId kReplaceExistingFile{2126};
constexpr TextId kChooseAnotherName{3384};
constexpr TextId kNameIsAFolder{9598};

constexpr TextId kDescription{2065};
constexpr TextId kControlFile{2493};
constexpr TextId kSystemOfControlFile{5430};
constexpr TextId kNoFirstPoint{5710};
constexpr TextId kAzimuths{6652};
constexpr TextId kGridDirection{6653};
constexpr TextId kDistanceUnit{6654};
constexpr TextId kAngleUnit{6655};
constexpr TextId kCurvature{6656};
constexpr TextId kFirstPoint{6657};
constexpr TextId kCoordinateSystem{6658};
constexpr TextId kZoneGroup{3617};
constexpr TextId kZone{3619};
constexpr TextId kDatum{2161};
constexpr TextId kGeoid{3637};
constexpr TextId kNoDatum{7301};
constexpr TextId kNoCoordinateSystem{6667};

// Each by the answer's code.
constexpr TextId kAzimuthNames[] = {TextId{3689}, TextId{5905}};
constexpr TextId kGridDirectionNames[] = {TextId{6465}, TextId{6466}};
constexpr TextId kAngleUnitNames[] = {TextId{3016}, TextId{3570}};
constexpr TextId kCurvatureNames[] = {TextId{1463}, TextId{6593}, TextId{6594}};

void AddFirstPoint(ResultLines& summary, NewJobAnswers& answers) {
  // The format calls below take no unit, so this object, which carries the new job's unit, has to
  // be made before them and live until the last one.
  const DistanceUnitScope unit(answers.units.distance);
  // Labels and values have to change places together. For x = 100 and y = 200 the lines read 100,
  // 200 when the easting comes first, and 200, 100 otherwise.
  const CoordinateLabels labels = GetCoordinateLabels(answers.southWestGrid);
  const CLocation& point = answers.FirstPoint();
  summary.AddLine(kFirstPoint, answers.firstPointName);
  // The summary has no column of units, and the new job's unit may not be the open job's: each value names its own.
  summary.AddLine(labels.first, FormatDistance(labels.eastingFirst ? point.x : point.y, kWithUnit));
  summary.AddLine(labels.second, FormatDistance(labels.eastingFirst ? point.y : point.x, kWithUnit));
  summary.AddLine(labels.elevation, FormatElevation(point.z, kWithUnit));
  summary.AddLine(kDescription, answers.firstPointDescription);
}

void AddSelectedSystem(ResultLines& summary, const RememberedSelection& selection) {
  summary.AddLine(kZoneGroup, selection.zoneGroupName);
  summary.AddLine(kZone, selection.zoneName);
  // A zone without a datum still gets a datum line that says so, while a missing geoid simply has
  // no line.
  if (selection.mode == SelectionMode::ZoneWithoutDatum) {
    summary.AddLine(kDatum, LoadResourceString(kNoDatum));
  } else {
    summary.AddLine(kDatum, selection.datumName);
  }
  if (!selection.geoidName.isEmpty()) summary.AddLine(kGeoid, selection.geoidName);
}

/// How the remembered zone counts azimuths and coordinates; nothing when the database no longer has it.
std::optional<OrientationFlags> OrientationOfRememberedZone(const RememberedSelection& selection) {
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  // The search comes last because it needs a name and an open database, and because a hit becomes
  // the current record that is read below.
  if (selection.zoneName.isEmpty() || !database.GetDatabase() ||
      Failed(database.FindZoneInGroup(selection.zoneGroupName, selection.zoneName))) {
    return std::nullopt;
  }
  // The wrapper takes a counted reference of its own, so the database can release its current
  // record before the flags are read. The database object is shared, and no record should stay
  // selected in it for its next user.
  const CMorwickProjectionRecord zone(database.GetAddRefInterface());
  database.ReleaseCurrentRecord();
  // An empty result can also mean that the record could not be had, so the caller then leaves the
  // answers as they are.
  return zone.HasRecord() ? zone.GetOrientationFlags() : std::nullopt;
}

}  // namespace

CNewProjectWizardFilename::CNewProjectWizardFilename(NewJobAnswers& answers) : NewJobPage(kLayout, answers) {
  m_summary.SetTwoColumns();
  OnClick(kBrowse, &CNewProjectWizardFilename::OnBrowseJobFile);
  OnClick(kFinishNow, [this] { GetWizard()->Finish(); });
}

void CNewProjectWizardFilename::DoDataExchange(CDataExchange& dx) {
  // The folder is shown but not read back, so on this page it changes only through browsing. The
  // name goes both ways.
  if (dx.IsLoading()) DDX_Text(dx, kFolder, m_answers.folder);
  DDX_FileName(dx, kJobName, m_answers.jobName);
  DDX_ResultList(dx, kSummary, m_summary);
}

void CNewProjectWizardFilename::OnInitDialog() {
  NewJobPage::OnInitDialog();
  // This has to come before the summary, which shows the two answers it may change.
  TakeOrientationOfRememberedZone();
  FillSummary();
}

// The zone fixes them, so the answers follow it and the other pages show them so.
void CNewProjectWizardFilename::TakeOrientationOfRememberedZone() {
  if (!m_answers.UseSelectedProjection()) return;
  const auto flags = OrientationOfRememberedZone(CProjectionRecordSelection::GetRememberedSelection());
  if (!flags) return;
  m_answers.southAzimuth = flags->southAzimuth;
  // One answer covers both axes, so the zone has to count towards south and west alike; a zone
  // that counts only towards south gives false.
  m_answers.southWestGrid = flags->southGrid && flags->westGrid;
}

// The job can be created from this page, so its summary has to show what was changed on the others.
bool CNewProjectWizardFilename::IsPageAvailable(bool) {
  FillSummary();
  return true;
}

bool CNewProjectWizardFilename::ValidateJobFile() {
  // The typed name has to reach the answers first, because GetJobPath builds the path from them.
  if (!UpdateData()) return false;
  const QString path = m_answers.GetJobPath();
  // A folder of the job's name cannot become the job; creating it would fail only once the open job is closed.
  if (FolderExists(path)) {
    MessageBoxTextType(FormatResourceStringValue(kNameIsAFolder, GetFileNameFromPath(path)), MessageStyle::Error);
    FocusDlgItem(kJobName);
    return false;
  }
  // A free path needs no question.
  if (!FileExists(path)) return true;

  const QString question = FormatResourceStringValue(kReplaceExistingFile, GetFileNameFromPath(path));
  // The second button, No, is the default, so a hasty Enter does not agree to replace an existing
  // job.
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  // Yes only gives leave; the existing file is not touched here.
  if (MessageBoxTextType(question, style) == DialogResult::Yes) return true;
  MessageBoxById(kChooseAnotherName);
  FocusDlgItem(kJobName);
  return false;
}

void CNewProjectWizardFilename::OnBrowseJobFile() {
  const QString typed = GetDlgItemText(kJobName);
  // With an empty name field the chooser proposes the text for an untitled job, which enters the
  // answers only if the surveyor confirms it.
  const QString proposal = m_answers.folder + (typed.isEmpty() ? LoadResourceString(kUntitled) : typed);
  // ValidateJobFile asks about replacing an existing file, so the chooser must not, or the
  // surveyor would be asked twice.
  const std::optional<QString> path = ChooseNewJobFile(proposal, Replacing::AskLater);
  if (!path) return;
  m_answers.folder = GetFolderFromPath(*path);
  m_answers.jobName = GetFileNameFromPath(*path);
  // The answers were set behind the controls' back. Without this the fields would show the old
  // name and folder, and the next save would write the old name over the new one.
  LoadControls();
}

void CNewProjectWizardFilename::FillSummary() {
  const auto addChoice = [this](TextId label, TextId choice) { m_summary.AddLine(label, LoadResourceString(choice)); };
  // The summary is filled many times over the life of the page, so the old lines have to go first.
  m_summary.DeleteAllLines();
  addChoice(kAzimuths, kAzimuthNames[m_answers.southAzimuth]);
  addChoice(kGridDirection, kGridDirectionNames[m_answers.southWestGrid]);
  m_summary.AddLine(kDistanceUnit, GetDistanceUnitNameFor(m_answers.units.distance));
  // The comparison picks the entry: degrees give 0, and any other angle unit gives 1.
  addChoice(kAngleUnit, kAngleUnitNames[m_answers.units.angle != AngleUnit::Degrees]);
  // The value is the index itself, so the order of the curvature answers has to match
  // kCurvatureNames, and a fourth answer would need a fourth name.
  addChoice(kCurvature, kCurvatureNames[static_cast<int>(m_answers.units.curvature)]);
  if (m_answers.HasControlFile()) m_summary.AddLine(kControlFile, m_answers.controlFile);

  const RememberedSelection& selection = CProjectionRecordSelection::GetRememberedSelection();
  if (m_answers.UseSelectedProjection() && !selection.zoneName.isEmpty()) {
    AddSelectedSystem(m_summary, selection);
  } else {
    // Reached when there is no zone to show. The control file's system is named only if the
    // answers do not ask for the selected projection; if they do and no zone is remembered, the
    // line says there is no coordinate system, even with a control file.
    const bool takesFileSystem = m_answers.HasControlFile() && !m_answers.UseSelectedProjection();
    addChoice(kCoordinateSystem, takesFileSystem ? kSystemOfControlFile : kNoCoordinateSystem);
  }
  if (m_answers.enterFirstPoint) {
    AddFirstPoint(m_summary, m_answers);
  } else if (!m_answers.HasControlFile()) {
    addChoice(kFirstPoint, kNoFirstPoint);
  }
}

}  // namespace corvane
