/*
 * Finds an azimuth from sun shots: one page takes the almanac values, the position and the
 * corrections, the other works through a list of backsight and sun shots. Both pages hold a
 * reference to the same run, so what one saves the other computes with. The shots page opens a
 * modal dialog for the line to be measured, and the dialog edits a copy that reaches the list on
 * OK. Changes to the readings lead to a new computation, which refreshes the results and the rows.
 * Leaving the page writes the readings to the job as notes, and the inputs are kept for the next
 * run.
 */
#include "corvane/routines/ui/solar_observation.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>

#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/frame/application.h"
#include "corvane/routines/remembered_routines.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kInputLayout{1920};
constexpr DialogId kShotsLayout{1953};
constexpr DialogId kShotLayout{1925};
constexpr DialogId kCorrectionLayout{1936};

// The input page.
constexpr ControlId kHourAngleAt0h{738};
constexpr ControlId kHourAngleAt24h{739};
constexpr ControlId kDeclinationAt0h{740};
constexpr ControlId kDeclinationAt24h{741};
constexpr ControlId kSemiDiameter{742};
constexpr ControlId kEdge{743};
constexpr ControlId kLatitude{744};
constexpr ControlId kLongitude{745};
constexpr ControlId kCorrectionSummary{798};
constexpr ControlId kCorrections{783};

// The shots page.
constexpr ControlId kSets{746};
constexpr ControlId kBothFaces{757};
constexpr ControlId kShots{751};
constexpr ControlId kMeasure{753};
constexpr ControlId kStartOver{754};
constexpr ControlId kMeasureAgain{755};
constexpr ControlId kUse{756};

// The shot dialog.
constexpr ControlId kShotMeasure{606};
constexpr ControlId kNow{358};
constexpr ControlId kMonth{863};
constexpr ControlId kDay{864};
constexpr ControlId kYear{865};
constexpr ControlId kHour{860};
constexpr ControlId kMinute{861};
constexpr ControlId kSecond{862};
constexpr ControlId kMillisecond{868};
constexpr ControlId kHorizontalAngle{758};
constexpr ControlId kZone{866};
constexpr ControlId kSecondsOffset{870};

// The correction dialog.
constexpr ControlId kDeclinationCurvature{794};
constexpr ControlId kConvergence{787};
constexpr ControlId kReferenceLongitude{796};
constexpr ControlId kUseFactor{504};
constexpr ControlId kFactor{797};

constexpr TextId kTitle{2658};
constexpr TextId kInputTab{1232};
constexpr TextId kShotsTab{3122};
constexpr TextId kCorrectionSummaryText{1400};
constexpr TextId kOn{3567};
constexpr TextId kOff{3568};
constexpr TextId kLoseReadings{3121};
constexpr TextId kBacksightFace1{2225};
constexpr TextId kBacksightFace2{1715};
constexpr TextId kFace1Word{3609};
constexpr TextId kFace2Word{3610};
constexpr TextId kNameColumn{1402};
constexpr TextId kAzimuthColumn{1722};
constexpr TextId kTimeColumn{2086};
constexpr TextId kAngleColumn{2226};
constexpr TextId kUseIt{1570};
constexpr TextId kDoNotUse{1920};
constexpr TextId kFailed{2503};
constexpr TextId kShotCaption{1919};
constexpr TextId kBacksightFace2Caption{3337};
constexpr TextId kBacksightFace1Caption{2828};
constexpr TextId kSunFace2Caption{2827};
constexpr TextId kSunFace1Caption{3468};
constexpr TextId kNotMeasured{1918};
constexpr TextId kSemiDiameterLabel{2940};
constexpr TextId kLatitudeLabel{2199};
constexpr TextId kLongitudeLabel{2476};
constexpr TextId kEdgeLabel{4376};
constexpr TextId kLeadingEdge{1160};
constexpr TextId kCentre{2411};
constexpr TextId kTrailingEdge{3417};
constexpr TextId kDateLabel{5099};
constexpr TextId kBacksightLabel{3196};
constexpr TextId kSunLabel{3598};
constexpr TextId kShotAzimuth{3470};
constexpr TextId kMeanAzimuth{2659};
constexpr TextId kCorrectedMean{2979};

constexpr int kMostSets = 6;
// The zone list runs from -12 to 12, so an index is the offset plus 12: index 7 is -5 hours and
// index 12 is universal time itself.
constexpr int kZoneEntries = 25;
constexpr int kZoneOfUniversalTime = 12;
constexpr int kAngleDecimals = 1;
// Stands in the azimuth and time columns of a backsight, which has neither to show.
const QString kNone = QStringLiteral("---");
// Stands in the columns of a sun shot that was measured but is left out.
const QString kLeftOut = QStringLiteral("***");

QString Text(TextId id) {
  return LoadResourceString(id);
}

/// What the routine remembers for its next run while the program runs.
struct RememberedSolarValues {
  SolarObservation observation;
  // Index in the list of set counts, so 0 means one set and 5 means six.
  int setsIndex = 0;
  bool bothFaces = false;
};

RememberedSolarValues& Remembered() {
  static framework::RunMemory<RememberedSolarValues> values;
  return *values;
}

/// The backsight readings stay from one run to the next.
struct BacksightReadings {
  double face1 = kUnset;
  double face2 = kUnset;
};

// Kept apart from the run because rebuilding the lines clears the shots but not these. The shot
// dialog writes them and Recompute copies them into the observation.
BacksightReadings& Backsights() {
  static framework::RunMemory<BacksightReadings> readings;
  return *readings;
}

/// Whole hours that the surveyor last chose to add to the clock for universal time, -12 to 12; the profile keeps them.
int ZoneOffset() {
  // The profile could hold a value outside the list; a stored 14 becomes 12, which is still a
  // valid index of 24.
  return std::clamp(RememberedSunShot().hoursToGmt, -kZoneOfUniversalTime, kZoneOfUniversalTime);
}

/// Seconds by which the clock is corrected, as the date and time settings give them.
double ClockCorrection() {
  return RememberedSunShot().dut;
}

bool MayMeasure() {
  // An instrument with the KeyedIn capability has nothing to trigger, so its angles are typed.
  return iGetCaps(iGetInstrument(), InstCaps::KeyedIn) == 0;
}

QString FaceWord(const SolarShotEntry& shot) {
  // Faces are counted from 0 in the entries, so 1 stands for face 2 here and in the other face
  // tests.
  return Text(shot.face == 1 ? kFace2Word : kFace1Word);
}

/// The moment as the surveyor reads it: the clock corrected, in the zone's hours.
QString ShownTime(const SolarShotEntry& shot) {
  return shot.time.FormatCorrectedTime(ZoneOffset(), ClockCorrection());
}

/// The platform's local time now, to the millisecond.
CObservationTime LocalTimeNow() {
  // The clock is read once, so the date and the time belong to the same instant even around
  // midnight.
  const QDateTime now = QDateTime::currentDateTime();
  CObservationTime stamp;
  stamp.year = static_cast<std::uint16_t>(now.date().year());
  stamp.month = static_cast<std::uint16_t>(now.date().month());
  // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the other
  // days as they are.
  stamp.dayOfWeek = static_cast<std::uint16_t>(now.date().dayOfWeek() % 7);
  stamp.day = static_cast<std::uint16_t>(now.date().day());
  stamp.hour = static_cast<std::uint16_t>(now.time().hour());
  stamp.minute = static_cast<std::uint16_t>(now.time().minute());
  stamp.second = static_cast<std::uint16_t>(now.time().second());
  stamp.millisecond = static_cast<std::uint16_t>(now.time().msec());
  return stamp;
}

// Gives a reference, so the same choice of face serves for reading the value and for storing it.
double& BacksightOf(SolarObservation& observation, int face) {
  return face == 1 ? observation.backsightFace2 : observation.backsightFace1;
}

}  // namespace

// The base of the pages.

CSolarObservation::CSolarObservation(DialogId layout, SolarObservationRun& run) : CSolutionInput(layout), m_run(run) {
  ShowSettingsButton();
  OnClick(kIdSettings, [] { OpenProgramSettings(settings_pages::kDateTime); });
}

QString CSolarObservation::GetTitle() const {
  return Text(kTitle);
}

void CSolarObservation::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  // A page may stand outside a solution dialog, so the pointer is checked. Validation on a page
  // change matters because the shots page computes from what the input page has saved.
  if (CSolutionDialog* dialog = GetSolutionDialog())
    dialog->GetTabs().SetValidateOnPageChange(TabValidation::OnPageChange);
}

// The input page.

CSolarObservationInput::CSolarObservationInput(SolarObservationRun& run) : CSolarObservation(kInputLayout, run) {
  OnClick(kCorrections, [this] { OnCorrections(); });
}

QString CSolarObservationInput::GetTabTitle() const {
  return Text(kInputTab);
}

void CSolarObservationInput::DoDataExchange(CDataExchange& dx) {
  CSolarObservation::DoDataExchange(dx);
  SolarObservation& observation = m_run.observation;
  DDX_Angle(dx, kHourAngleAt0h, observation.almanac.hourAngleAt0h);
  DDX_Angle(dx, kHourAngleAt24h, observation.almanac.hourAngleAt24h);
  // A declination is signed north or south like a latitude, so it uses the latitude field.
  DDX_Latitude(dx, kDeclinationAt0h, observation.almanac.declinationAt0h, kAngleDecimals);
  DDX_Latitude(dx, kDeclinationAt24h, observation.almanac.declinationAt24h, kAngleDecimals);
  DDX_Angle(dx, kSemiDiameter, observation.almanac.semiDiameter);
  // The list index is the enum value itself. The entries of the list, SunEdge and the edge names
  // in WriteNotes must therefore stay in the same order.
  int edge = static_cast<int>(observation.edge);
  DDX_ComboIndex(dx, kEdge, edge);
  observation.edge = static_cast<SunEdge>(edge);
  DDX_Latitude(dx, kLatitude, observation.latitude, kAngleDecimals);
  DDX_Longitude(dx, kLongitude, observation.longitude, kAngleDecimals);
}

void CSolarObservationInput::OnInitDialog() {
  CSolarObservation::OnInitDialog();
  ShowCorrections();
}

void CSolarObservationInput::ShowCorrections() {
  const SolarCorrectionSettings& corrections = m_run.observation.corrections;
  SetDlgItemText(kCorrectionSummary,
                 FormatResourceStringValue(kCorrectionSummaryText, Text(corrections.declinationCurvature ? kOn : kOff),
                                           Text(corrections.convergence ? kOn : kOff)));
}

void CSolarObservationInput::OnCorrections() {
  CSolarObservationCorrection dialog(m_run.observation.corrections);
  // The answer is not needed: the dialog changes the settings only on OK, and after Cancel the
  // summary is redrawn from the old ones.
  dialog.DoModal();
  ShowCorrections();
}

// The shots page.

CSolarObservationShots::CSolarObservationShots(const JobHandle& job, SolarObservationRun& run)
    : CSolarObservation(kShotsLayout, run), m_job(job) {
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kStartOver, [this] { OnStartOver(); });
  OnClick(kMeasureAgain, [this] { OnMeasureAgain(); });
  OnClick(kUse, [this] { OnUse(); });
  OnClick(kBothFaces, [this] { OnChoiceChanged(); });
  OnSelect(kSets, [this] { OnChoiceChanged(); });
  OnSelect(kShots, [this] { OnSelection(); });
  // A shot can be left out by its check box or by the use button; both change the same flag and
  // end in a new computation.
  OnNotify(kShots, Notification::ItemCheck, [this] { OnCheck(); });
}

QString CSolarObservationShots::GetTabTitle() const {
  return Text(kShotsTab);
}

void CSolarObservationShots::DoDataExchange(CDataExchange& dx) {
  CSolarObservation::DoDataExchange(dx);
  DDX_ComboIndex(dx, kSets, m_run.setsIndex);
  DDX_Check(dx, kBothFaces, m_run.bothFaces);
}

void CSolarObservationShots::OnInitDialog() {
  auto& sets = Item<CCustomComboBox>(kSets);
  // The counts and columns are put in before the base class sets up the page and before BuildLines
  // adds rows.
  for (int count = 1; count <= kMostSets; ++count) sets.AddString(Format("%d", count));
  auto& list = Item<CEasyListCtrl>(kShots);
  // Column 0 carries only the check box, so the name is column 1 and ShowLine writes columns 2 to
  // 4.
  list.AddColumn(QStringLiteral(" "), ColumnAlign::Left);
  for (const TextId heading : {kNameColumn, kAzimuthColumn, kTimeColumn, kAngleColumn})
    list.AddColumn(Text(heading), ColumnAlign::Left);
  CSolarObservation::OnInitDialog();
  BuildLines();
}

void CSolarObservationShots::OnDialogShown() {
  CSolarObservation::OnDialogShown();
  // The almanac, the position or the corrections may have changed on the input page since the last
  // computation.
  Recompute(true);
  FocusDlgItem(kShots);
}

int CSolarObservationShots::Selected() const {
  return Item<CEasyListCtrl>(kShots).GetSelectedItem();
}

// Discards all lines and starts a new list: for each face one backsight, then its sun shots. Two
// sets in both faces give six lines, with backsights at 0 and 3. Callers ask the surveyor first
// when readings could be lost.
void CSolarObservationShots::BuildLines() {
  // The choices that the lines were built for, kept so that OnChoiceChanged can put the controls
  // back.
  m_shownSetsIndex = m_run.setsIndex;
  m_shownBothFaces = m_run.bothFaces;
  const int sets = m_run.setsIndex + 1;
  std::vector<SolarShotEntry>& shots = m_run.shots;
  shots.clear();
  for (int face = 0; face < (m_run.bothFaces ? 2 : 1); ++face) {
    SolarShotEntry backsight;
    backsight.backsight = true;
    backsight.face = face;
    shots.push_back(backsight);
    for (int set = 0; set < sets; ++set) {
      SolarShotEntry sun;
      sun.face = face;
      shots.push_back(sun);
    }
  }
  // m_current is the next line to measure. It stays on the last line when the list is done, so
  // m_allMeasured is needed to tell that state apart.
  m_current = 0;
  m_allMeasured = false;
  RefreshList();
  Item<CEasyListCtrl>(kShots).SelectItem(0);
  EnableDlgItem(kStartOver, false);
  EnableDlgItem(kMeasure, true);
  OnSelection();
}

void CSolarObservationShots::ShowLine(int line) {
  auto& list = Item<CEasyListCtrl>(kShots);
  const SolarShotEntry& shot = m_run.shots[line];
  QString azimuth;
  QString time;
  QString angle;
  // Failure is tested first, because a failed shot may also be marked as measured and would then
  // show figures. A line not yet measured falls through all the tests and stays blank.
  if (shot.failed) {
    azimuth = time = angle = Text(kFailed);
  } else if (shot.measured && shot.used) {
    azimuth = shot.backsight ? kNone : FormatAngle(shot.azimuth, kSettingsDecimals);
    time = shot.backsight ? kNone : ShownTime(shot);
    angle = FormatAngle(shot.horizontalAngle, kSettingsDecimals);
  } else if (shot.measured) {
    azimuth = time = shot.backsight ? kNone : kLeftOut;
    angle = shot.backsight ? FormatAngle(BacksightOf(m_run.observation, shot.face), kSettingsDecimals) : kLeftOut;
  }
  list.SetItemText(line, 2, azimuth);
  list.SetItemText(line, 3, time);
  list.SetItemText(line, 4, angle);
  list.SetCheck(line, shot.used);
}

void CSolarObservationShots::RefreshList() {
  auto& list = Item<CEasyListCtrl>(kShots);
  // Deleting the rows loses the selection, so it is noted here and restored below if the row still
  // exists.
  const int selected = list.GetSelectedItem();
  list.DeleteAllItems();
  int sunNumber = 0;
  for (std::size_t line = 0; line < m_run.shots.size(); ++line) {
    const SolarShotEntry& shot = m_run.shots[line];
    // Sun shots are numbered anew below each backsight, so the first one in face 2 is #1 again.
    if (shot.backsight) sunNumber = 0;
    const QString name = shot.backsight ? Text(shot.face == 1 ? kBacksightFace2 : kBacksightFace1)
                                        : Format("%s #%d", FaceWord(shot), ++sunNumber);
    list.AddRow({QString(), name, QString(), QString(), QString()});
    ShowLine(static_cast<int>(line));
  }
  if (selected >= 0 && selected < list.GetItemCount()) {
    list.SelectItem(selected);
    list.EnsureVisible(selected);
  }
}

// Brings the zone, the clock correction and the backsights into the observation before computing,
// since the dialogs change them outside the run. Call it after any change to a shot; `refreshList`
// is false where only the figures are needed.
void CSolarObservationShots::Recompute(bool refreshList) {
  SolarObservation& observation = m_run.observation;
  observation.hourOffset = ZoneOffset();
  observation.secondsOffset = ClockCorrection();
  observation.backsightFace1 = Backsights().face1;
  observation.backsightFace2 = Backsights().face2;
  if (CResultListControl* results = GetResultList()) {
    m_run.results = ComputeSolarResults(observation, m_run.shots, *results, false);
    results->AutoSizeColumns();
  } else {
    // Without a result list on screen the same computation writes to a local list, so
    // m_run.results is filled either way.
    ResultLines lines(GroundValuesOfTheOpenJob());
    m_run.results = ComputeSolarResults(observation, m_run.shots, lines, false);
  }
  // The rows are redrawn last, so they show the shots as they stand after the computation.
  if (refreshList) RefreshList();
}

bool CSolarObservationShots::AskToLoseReadings() {
  return MessageBoxByIdType(kLoseReadings, MessageStyle::OkCancel | MessageStyle::Question) == DialogResult::Ok;
}

void CSolarObservationShots::OnChoiceChanged() {
  // Readings are at stake once the first line is measured or the current line has moved on from
  // it.
  const bool started = m_run.shots.empty() || m_run.shots.front().measured || m_current > 0;
  if (started && !AskToLoseReadings()) {
    // The surveyor refused, so the old choices go back into the run and from there into the
    // controls, and the lines remain.
    m_run.setsIndex = m_shownSetsIndex;
    m_run.bothFaces = m_shownBothFaces;
    LoadControls();
    return;
  }
  if (!UpdateData()) return;
  BuildLines();
}

void CSolarObservationShots::OnStartOver() {
  if (AskToLoseReadings()) BuildLines();
}

void CSolarObservationShots::OnMeasure() {
  if (m_current >= static_cast<int>(m_run.shots.size())) return;
  auto& list = Item<CEasyListCtrl>(kShots);
  list.SelectItem(m_current);
  CSolarObservationShotDlg dialog(m_job.Document(), m_run.shots[m_current], m_run.observation, MayMeasure());
  // On Cancel the entry is untouched, so the same line stays current.
  if (dialog.DoModal() != DialogResult::Ok) return;
  Recompute(true);
  if (IsLastLine(m_current)) {
    EnableDlgItem(kMeasure, false);
    EnableDlgItem(kMeasureAgain, true);
    m_allMeasured = true;
  } else {
    ++m_current;
  }
  list.SelectItem(m_current);
  EnableDlgItem(kStartOver, true);
  // Sets the buttons for the selected line, so it has to follow the changes to m_current and
  // m_allMeasured.
  OnSelection();
}

// Makes the selected line current again. OnSelection enables the button only for the line measured
// last, so going back does not skip over later readings.
void CSolarObservationShots::OnMeasureAgain() {
  const int line = Selected();
  if (line < 0 || !AskToLoseReadings()) return;
  SolarShotEntry& shot = m_run.shots[line];
  // Only the flags are reset. The old angle stays in the entry, and the dialog opens with it.
  shot.measured = false;
  shot.used = true;
  m_current = line;
  m_allMeasured = false;
  EnableDlgItem(kMeasure, true);
  EnableDlgItem(kUse, false);
  SetDlgItemText(kUse, Text(kUseIt));
  EnableDlgItem(kMeasureAgain, false);
  Recompute(true);
}

void CSolarObservationShots::OnUse() {
  const int line = Selected();
  if (line < 0) return;
  SolarShotEntry& shot = m_run.shots[line];
  shot.used = !shot.used;
  Recompute(true);
  OnSelection();
}

// Compares each check box with its shot, because the notification does not say here which row
// changed. Only a sun shot that has been passed, or the last line once all are measured, may be
// left out.
void CSolarObservationShots::OnCheck() {
  auto& list = Item<CEasyListCtrl>(kShots);
  for (std::size_t line = 0; line < m_run.shots.size(); ++line) {
    SolarShotEntry& shot = m_run.shots[line];
    const bool checked = list.GetCheck(static_cast<int>(line));
    if (checked == shot.used) continue;
    const bool lastMeasured = IsLastLine(static_cast<int>(line)) && m_allMeasured;
    const bool earlierSun = !shot.backsight && static_cast<int>(line) < m_current;
    if (!lastMeasured && !earlierSun) {
      list.SetCheck(static_cast<int>(line), true);
      continue;
    }
    shot.used = checked;
  }
  Recompute(true);
  OnSelection();
}

void CSolarObservationShots::OnSelection() {
  const int line = Selected();
  if (line < 0) {
    // With nothing selected the current line is selected instead, so the buttons keep referring to
    // a row.
    if (m_current < static_cast<int>(m_run.shots.size())) Item<CEasyListCtrl>(kShots).SelectItem(m_current);
    return;
  }
  const SolarShotEntry& shot = m_run.shots[line];
  EnableDlgItem(kMeasure, line == m_current && !m_allMeasured);
  EnableDlgItem(kUse, shot.measured && !shot.backsight);
  SetDlgItemText(kUse, Text(shot.used ? kUseIt : kDoNotUse));
  EnableDlgItem(kMeasureAgain, line + 1 == m_current || (m_allMeasured && IsLastLine(line)));
}

// Leaving is the moment at which the notes are written, and it is never refused.
bool CSolarObservationShots::QueryCancel() {
  // The lines exist from the moment the page opens; an observation with no reading leaves the job as it was.
  const bool anyReading = std::ranges::any_of(m_run.shots, [](const SolarShotEntry& shot) { return shot.measured; });
  if (anyReading) WriteNotes();
  return true;
}

void CSolarObservationShots::WriteNotes() {
  // The notes must agree with the latest zone, clock correction and backsights. The rows are not
  // redrawn.
  Recompute(false);
  CCorvaneDoc& document = m_job.Document();
  const SolarObservation& observation = m_run.observation;
  const SolarAlmanac& almanac = observation.almanac;
  const QString title = Text(kTitle);
  // Signed, with a minus in the place of the hemisphere.
  const auto longitude = [](double value) { return FormatSignedAngle(value, kAngleDecimals); };
  const auto latitude = longitude;

  // The first note's id is handed to each later note, which ties the group together.
  const CDbId first = document.AddNoteGetId(
      NoteType::Program,
      Format("%s,GHA0:%s,GHA24:%s,Decl0:%s,Decl24:%s,%s:%s", title, longitude(almanac.hourAngleAt0h),
             longitude(almanac.hourAngleAt24h), latitude(almanac.declinationAt0h), latitude(almanac.declinationAt24h),
             Text(kSemiDiameterLabel), longitude(almanac.semiDiameter)),
      {});
  // The observation is stored; the notes only give the almanac and readings it came from.
  const auto note = [&](const QString& text) { std::ignore = document.AddNote(NoteType::Program, text, first); };
  const TextId edges[] = {kLeadingEdge, kCentre, kTrailingEdge};
  note(Format("%s,%s:%s,%s:%s,%s:%s", title, Text(kLatitudeLabel), latitude(observation.latitude),
              Text(kLongitudeLabel), longitude(observation.longitude), Text(kEdgeLabel),
              Text(edges[static_cast<int>(observation.edge)])));
  // The list is not empty here, as QueryCancel found at least one measured shot. The date comes
  // from the first line, a backsight, whose moment is stored although it is not shown.
  const SolarShotEntry& firstLine = m_run.shots.front();
  if (firstLine.measured && !firstLine.failed) {
    double year = 0, month = 0, day = 0;
    firstLine.time.GetDateParts(year, month, day);
    note(Format("%s,%s: %02d-%02d-%04d", title, Text(kDateLabel), static_cast<int>(month), static_cast<int>(day),
                static_cast<int>(year)));
  }
  for (const SolarShotEntry& shot : m_run.shots) {
    if (!shot.measured || shot.failed) continue;
    // Given in decimal hours, so 14:30 is written as 14.50000.
    if (!shot.backsight) note(Format("%s,%s:%02.5lf", title, Text(kTimeColumn), UniversalHours(observation, shot)));
    note(Format("%s,%s %s:%s", title, Text(shot.backsight ? kBacksightLabel : kSunLabel), FaceWord(shot),
                FormatAngle(shot.horizontalAngle, kSettingsDecimals)));
  }
  int number = 0;
  bool anySun = false;
  for (const SolarShotEntry& shot : m_run.shots) {
    if (shot.backsight) continue;
    anySun = true;
    // Counts every sun shot through both faces, measured or not, so a number keeps its place in
    // the list: if the second of three failed, the notes carry 1 and 3. Shots left out of the mean
    // are noted too.
    ++number;
    if (shot.measured && !shot.failed)
      note(FormatResourceStringValue(kShotAzimuth, number, FormatAngle(shot.azimuth, kSettingsDecimals)));
  }
  if (anySun && IsSet(m_run.results.meanAzimuth)) {
    note(FormatResourceStringValue(kMeanAzimuth, FormatAngle(m_run.results.meanAzimuth, kSettingsDecimals)));
    // The corrected mean is noted only when the convergence correction is switched on.
    if (observation.corrections.convergence)
      note(FormatResourceStringValue(kCorrectedMean,
                                     FormatAngle(m_run.results.correctedMeanAzimuth, kSettingsDecimals)));
  }
}

// The shot dialog.

CSolarObservationShotDlg::CSolarObservationShotDlg(const CCorvaneDoc& job, SolarShotEntry& entry,
                                                   SolarObservation& observation, bool mayMeasure)
    : CDialogCE(kShotLayout),
      m_job(job),
      m_entry(entry),
      m_observation(observation),
      m_copy(entry),
      m_mayMeasure(mayMeasure) {
  ShowOkCancelButtons();
  // The surveyor reads the sun at the moment announced: the start of the next minute.
  TakeMoment(LocalTimeNow().AddMinutes(1));
  // The inverse of the subtraction in OnDestroy; ZoneOffset keeps the index within 0 to 24.
  m_zoneIndex = ZoneOffset() + kZoneOfUniversalTime;
  const TextId caption = entry.backsight ? (entry.face == 1 ? kBacksightFace2Caption : kBacksightFace1Caption)
                                         : (entry.face == 1 ? kSunFace2Caption : kSunFace1Caption);
  SetWindowText(Text(kShotCaption) + Text(caption));
  OnClick(kShotMeasure, [this] { OnMeasure(); });
  OnClick(kNow, [this] { OnNow(); });
}

// Sets the stored moment and the plain integers that the edit fields work on together. Changing
// only one of them would show a time other than the one held.
void CSolarObservationShotDlg::TakeMoment(const CObservationTime& moment) {
  m_copy.time = moment;
  m_month = moment.month;
  m_day = moment.day;
  m_year = moment.year;
  m_hour = moment.hour;
  m_minute = moment.minute;
  m_second = moment.second;
  m_millisecond = moment.millisecond;
}

void CSolarObservationShotDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // Ties a field to its member and its range. `value` is a reference, so the exchange in the loop
  // reaches the member itself.
  struct Field {
    ControlId id;
    int& value;
    int least;
    int most;
  };
  for (const Field& field : {Field{kMonth, m_month, 1, 12}, Field{kDay, m_day, 1, 31}, Field{kYear, m_year, 1971, 2037},
                             Field{kHour, m_hour, 0, 23}, Field{kMinute, m_minute, 0, 59},
                             Field{kSecond, m_second, 0, 59}, Field{kMillisecond, m_millisecond, 0, 999}}) {
    DDX_TextInt(dx, field.id, field.value);
    if (dx.IsSaving()) DDV_MinMaxInt(dx, field.value, field.least, field.most);
  }
  // Skipped only while saving ahead of a measurement, when the angle field may still be empty.
  if (!dx.IsSaving() || !m_angleFromShot) DDX_Angle(dx, kHorizontalAngle, m_copy.horizontalAngle);
  DDX_ComboIndex(dx, kZone, m_zoneIndex);
  if (dx.IsSaving()) {
    // The fields were checked against their ranges above.
    CObservationTime& time = m_copy.time;
    time.year = static_cast<std::uint16_t>(m_year);
    time.month = static_cast<std::uint16_t>(m_month);
    time.day = static_cast<std::uint16_t>(m_day);
    time.hour = static_cast<std::uint16_t>(m_hour);
    time.minute = static_cast<std::uint16_t>(m_minute);
    time.second = static_cast<std::uint16_t>(m_second);
    time.millisecond = static_cast<std::uint16_t>(m_millisecond);
  }
}

void CSolarObservationShotDlg::OnInitDialog() {
  auto& zones = Item<CCustomComboBox>(kZone);
  // Entry 0 is -12 and entry 24 is 12. The list is filled before the base class sets up the
  // dialog, so the zone index has entries to refer to.
  for (int entry = 0; entry < kZoneEntries; ++entry) zones.AddString(Format("%d", entry - kZoneOfUniversalTime));
  CDialogCE::OnInitDialog();
  SetDlgItemText(kSecondsOffset, Format("%01.1f", ClockCorrection()));
  EnableDlgItem(kShotMeasure, m_mayMeasure);
  // The moment of a backsight cannot be edited, though it is still saved with the entry.
  if (m_entry.backsight) {
    EnableDlgItems({kNow, kMonth, kDay, kYear, kHour, kMinute, kSecond, kMillisecond}, false);
  }
}

void CSolarObservationShotDlg::OnDestroy() {
  // The zone is kept however the dialog closes, Cancel included, and Recompute then reads it
  // through ZoneOffset.
  RememberedSunShot().hoursToGmt = m_zoneIndex - kZoneOfUniversalTime;
  CDialogCE::OnDestroy();
}

void CSolarObservationShotDlg::OnMeasure() {
  if (!m_mayMeasure) return;
  // The moment typed so far is kept; the angle, which the measurement gives, need not be there yet.
  m_angleFromShot = true;
  const bool read = UpdateData();
  // Reset before the result is looked at. Left set after a bad field, it would make a later OK
  // ignore a typed angle.
  m_angleFromShot = false;
  if (!read) return;
  CShotData shot(kShotAngles);
  // Assigned on each attempt, so a failed repeat clears an earlier success and OK asks again.
  m_measured = CCorvaneApp::TakeShot(shot, false, true, false, true, m_job.GetNextPointName({}));
  if (!m_measured) return;
  m_copy.horizontalAngle = shot.m_reducedHorizontalAngle;
  // The field must show the new angle, because the next save reads the field back into m_copy.
  LoadControls();
}

void CSolarObservationShotDlg::OnNow() {
  // Saves what has been typed first, since reloading the controls would overwrite an angle or zone
  // not yet taken over. A bad field stops the button here.
  if (!UpdateData()) return;
  TakeMoment(LocalTimeNow());
  LoadControls();
}

void CSolarObservationShotDlg::OnOK() {
  if (!UpdateData()) return;
  // Asks only when an instrument could have measured and the last attempt gave no angle; keyed-in
  // work goes straight on.
  if (m_mayMeasure && !m_measured &&
      MessageBoxByIdType(kNotMeasured, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    EndDialog(DialogResult::Ok);
    return;
  }
  if (m_entry.backsight) {
    // The reading goes to the remembered backsights as well as to the observation. Stored in the
    // observation alone, it would be overwritten by the next Recompute.
    double& reading = m_entry.face == 1 ? Backsights().face2 : Backsights().face1;
    reading = m_copy.horizontalAngle;
    BacksightOf(m_observation, m_entry.face) = reading;
  }
  m_copy.measured = true;
  // The only place where the shared entry changes, so every other way out leaves the list as it
  // was.
  m_entry = m_copy;
  EndDialog(DialogResult::Ok);
}

// The correction dialog.

CSolarObservationCorrection::CSolarObservationCorrection(SolarCorrectionSettings& settings)
    : CDialogCE(kCorrectionLayout), m_target(settings), m_settings(settings) {
  // The fields work on m_settings, a copy, and m_target refers to the caller's settings until OK.
  ShowOkCancelButtons();
  OnClick(kConvergence, [this] {
    // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
    std::ignore = UpdateData();
    EnableFields();
  });
  OnClick(kUseFactor, [this] { EnableFields(); });
}

void CSolarObservationCorrection::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Check(dx, kDeclinationCurvature, m_settings.declinationCurvature);
  DDX_Check(dx, kConvergence, m_settings.convergence);
  DDX_Longitude(dx, kReferenceLongitude, m_settings.referenceLongitude, kAngleDecimals);
  DDX_Check(dx, kUseFactor, m_settings.useFactor);
  DDX_Real(dx, kFactor, m_settings.convergenceFactor, 6);
}

void CSolarObservationCorrection::OnInitDialog() {
  CDialogCE::OnInitDialog();
  EnableFields();
}

void CSolarObservationCorrection::EnableFields() {
  // Reads the boxes themselves and not m_settings, because a click on the factor box does not save
  // first. The factor needs both boxes ticked.
  const bool convergence = IsDlgButtonChecked(kConvergence);
  EnableDlgItem(kReferenceLongitude, convergence);
  EnableDlgItem(kUseFactor, convergence);
  EnableDlgItem(kFactor, convergence && IsDlgButtonChecked(kUseFactor));
}

void CSolarObservationCorrection::OnOK() {
  if (!UpdateData()) return;
  // Reached only when all fields passed, so the caller gets the whole set of values or none.
  m_target = m_settings;
  EndDialog(DialogResult::Ok);
}

void RunSolarObservation(const JobHandle& job) {
  // Declared before the pages, which keep references to it, so it outlives them.
  SolarObservationRun run;
  const RememberedSolarValues& remembered = Remembered();
  run.observation = remembered.observation;
  run.setsIndex = remembered.setsIndex;
  run.bothFaces = remembered.bothFaces;
  CSolarObservationInput input(run);
  CSolarObservationShots shots(job, run);
  RunSolutionShotsPages(input, shots);
  // Written back however the pages were closed. The shots are not among the values, so the next
  // run starts with unmeasured lines but the same almanac, position and choices.
  Remembered() = {run.observation, run.setsIndex, run.bothFaces};
}

}  // namespace corvane
