/*
 * Lets the surveyor see the job's level loops, open one of them, look at its level book or start a
 * new one. When the dialog opens, the loops are rebuilt from the job and listed by name, and each
 * change of selection shows a result list for a closed loop or a text for an open one. The chosen
 * loop travels as a name that is looked up again in the level run, so the dialog keeps no loop
 * pointer between events. A new loop comes from a two-page wizard: the first page checks the name
 * and benchmark, and the second reads both from it and creates the loop on finishing. Starting and
 * opening both end by selecting the current loop in the run, reporting success and closing with
 * OK.
 */
#include "corvane/levelling/ui/level_open_new.h"

#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/time_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/levelling/ui/level_notes_dialogs.h"
#include "corvane/levelling/ui/level_screen_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_checks.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/loop_totals.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using framework::FeedbackSound;
using framework::MessageStyle;
using platform::IsSet;
using platform::kUnset;

constexpr DialogId kOpenNewLayout{20637};
constexpr ControlId kNew{2726};
constexpr ControlId kOpen{2732};
constexpr ControlId kNotes{2714};
constexpr ControlId kLoops{2814};
constexpr ControlId kText{2733};
constexpr ControlId kSummary{695};

// The sole entry of an empty loop list, which OnLoopChanged recognises by its text, and also the
// words shown for an empty description.
constexpr TextId kNoLoops{4059};
constexpr TextId kStartANewLoop{4060};
constexpr TextId kLoopStarted{4319};
constexpr TextId kLoopOpened{4392};
// Both texts begin with date, time, description, start benchmark and its elevation; the long one
// goes on with the distance and five counts of names.
constexpr TextId kOpenLoopShort{4427};
constexpr TextId kOpenLoopLong{4428};
constexpr TextId kOutOfTolerance{7348};
constexpr TextId kMisclosure{4426};

/// The lines of a closed loop's summary, in order.
constexpr TextId kOpened{4410};
constexpr TextId kClosed{4411};
constexpr TextId kDescription{4412};
constexpr TextId kControlBenchmarks{4413};
constexpr TextId kBenchmarks{4414};
constexpr TextId kStakes{4415};
constexpr TextId kSideshots{4416};
constexpr TextId kTurningPoints{4417};
constexpr TextId kStartBenchmark{4418};
constexpr TextId kClosedOn{4419};
constexpr TextId kStartElevation{4420};
constexpr TextId kKnownElevation{4421};
constexpr TextId kComputedElevation{4422};
constexpr TextId kMisclosureValue{4423};
constexpr TextId kLoopLength{4424};
constexpr TextId kAllowedMisclosure{4425};

constexpr DialogId kSetupLayout{20635};
constexpr ControlId kLoopName{2728};
constexpr ControlId kBenchmark{2753};
constexpr TextId kBadLoopName{4569};
constexpr TextId kLoopExists{4067};
constexpr TextId kNoSuchBenchmark{4049};
constexpr TextId kBenchmarkNotKeyed{7331};
constexpr TextId kBenchmarkWithoutElevation{4050};

constexpr DialogId kCommitLayout{20636};
constexpr ControlId kNotesEdit{2698};
constexpr ControlId kLoopLine{2729};
constexpr ControlId kBenchmarkLine{2727};
constexpr TextId kLoopText{4068};
constexpr TextId kWizardTitle{4070};
// One of these six texts is picked by the display order and the grid direction. They share one
// argument list, in which only the two coordinates change places.
constexpr TextId kBenchmarkNorthingFirst{5788};
constexpr TextId kBenchmarkEastingFirst{5789};
constexpr TextId kBenchmarkNorthingFirstSouthWest{5997};
constexpr TextId kBenchmarkEastingFirstSouthWest{5998};
constexpr TextId kBenchmarkByAxis{5790};
constexpr TextId kBenchmarkByAxisSouthWest{5791};

// Longer names are cut, not refused: of 20 typed characters the first 16 are kept.
constexpr qsizetype kLongestLoopName = 16;

void ShowSuccess(const QString& text) {
  framework::PlayFeedbackSound(FeedbackSound::Success);
  framework::MessageBoxTextType(text, MessageStyle::Information);
}

QString DateOf(const QDateTime& time) {
  return time.isValid() ? FormatDate(time.date()) : QString();
}

QString TimeOf(const QDateTime& time) {
  return time.isValid() ? FormatTimeOfDay(time.time()) : QString();
}

/// The date and time together, for the value column: the list's third column holds units.
QString MomentOf(const QDateTime& time) {
  // The validity is tested here as well, because joining two empty texts would leave a lone space
  // in the value column.
  return time.isValid() ? DateOf(time) + ' ' + TimeOf(time) : QString();
}

QString OrNoLoops(const QString& text) {
  return text.isEmpty() ? framework::LoadResourceString(kNoLoops) : text;
}

/// A loop name is also a file name where its book is exported.
bool IsUsableLoopName(const QString& name) {
  // Trimming serves only the test for a blank name. "A/B" and a name with a tab in it are refused,
  // as is one made of spaces alone.
  static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
  return !name.trimmed().isEmpty() &&
         std::ranges::none_of(name, [](QChar c) { return kForbidden.contains(c) || c < ' '; });
}

}  // namespace

CLevelOpenNewDlg::CLevelOpenNewDlg(const JobHandle& job) : CDialogCE(kOpenNewLayout), m_job(job) {
  ShowCancelButton();
  m_summary.SetBoldText(false);
  OnClick(kNew, [this] { OnNewLoop(); });
  OnClick(kOpen, [this] { OnOpenLoop(); });
  OnClick(kNotes, [this] { OnLoopNotes(); });
  OnSelect(kLoops, [this] { OnLoopChanged(); });
}

// The selection is known to the handlers only as the index m_selected, so they call UpdateData
// before they ask for the selected name.
void CLevelOpenNewDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLoops, m_loops);
  DDX_ComboIndex(dx, kLoops, m_selected);
  DDX_Text(dx, kText, m_text);
  DDX_ResultList(dx, kSummary, m_summary);
}

// Fills the list and shows the first selection. The base class comes first, so that the controls
// are connected before entries are added to them.
void CLevelOpenNewDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  CCorvaneDoc& job = m_job.Document();
  // The loops are rebuilt before the run is read, since the list below is filled from run.Loops().
  JobLevelRecords(job).RebuildLevelLoopsIfRequested();
  JobLevelRecords(job).RebuildLevelLoops();
  LevelRun& run = LevelRunOf(m_job);
  QString current;
  // With no current loop the name stays empty, nothing in the list matches it, and the first entry
  // remains selected.
  if (!run.Loops().empty() && !run.SelectCurrentLevelLoop(current)) current.clear();
  int selection = 0;
  // The listing ends at a null or unnamed loop and passes over peg tests and loops without an open
  // record. The selection therefore comes from the index AddString returns, not from the place in
  // the run: for a peg test, then A, then the current loop B, B is third in the run but has index
  // 1.
  for (const auto& loop : run.Loops()) {
    if (!loop) break;
    if (loop->m_pegTest || !loop->m_open) continue;
    const QString& name = loop->m_open->loopName;
    if (name.isEmpty()) break;
    const int index = m_loops.AddString(name);
    if (!current.isEmpty() && name.compare(current, Qt::CaseInsensitive) == 0) selection = index;
  }
  // The placeholder takes index 0, so the selection stays valid, and OnLoopChanged below brings up
  // the text that invites a new loop.
  if (m_loops.GetCount() == 0) {
    m_loops.AddString(kNoLoops);
    m_text = framework::LoadResourceString(kStartANewLoop);
    EnableDlgItems({kLoops, kOpen, kNotes}, false);
  }
  // The index has to reach the combo box before OnLoopChanged runs, because its UpdateData reads
  // m_selected back from the control.
  m_selected = selection;
  LoadControls();
  OnLoopChanged();
}

// An index outside the list, such as the initial -1, gives an empty name. Showing and opening a
// loop stop at that; the level book takes it for the current loop.
QString CLevelOpenNewDlg::SelectedName() const {
  return m_selected >= 0 && m_selected < m_loops.GetCount() ? m_loops.GetLBText(m_selected) : QString();
}

void CLevelOpenNewDlg::OnLoopChanged() {
  UpdateData();
  const QString name = SelectedName();
  if (name.isEmpty()) return;
  // There is no loop behind the placeholder, so only starting a new one remains possible.
  if (name.compare(framework::LoadResourceString(kNoLoops), Qt::CaseInsensitive) == 0) {
    EnableDlgItems({kOpen, kNotes}, false);
    EnableDlgItem(kNew);
    ShowDlgItem(kText);
    ShowDlgItem(kSummary, false);
    LoadControls();
    return;
  }
  const CLevelLoopObject* loop = LevelRunOf(m_job).FindLevelLoopByName(name);
  // A loop that is not found, has no open record or is a peg test changes neither panel. Both Show
  // methods rely on this test when they dereference m_open.
  if (loop && loop->m_open && !loop->m_pegTest) loop->m_closed ? ShowClosedLoop(*loop) : ShowOpenLoop(*loop);
  LoadControls();
}

// Needs a close record and a summary shot besides the open record. They are fetched before the
// first control is touched, so a loop lacking one of them leaves the screen as it was.
void CLevelOpenNewDlg::ShowClosedLoop(const CLevelLoopObject& loop) {
  const LEV_LC_Loop_Close_Record* close = loop.GetCloseRecord();
  const LEV_Records_Other_Than_LL_node* summaryEntry = loop.GetSummaryEntry();
  const LEV_Shot_Record* summaryShot = summaryEntry ? summaryEntry->Shot() : nullptr;
  if (!close || !summaryShot || !summaryShot->summary) return;
  const LevelLoopSummary& summary = *summaryShot->summary;
  const CCorvaneDoc& job = m_job.Document();
  // A closed loop can be looked at in its level book but not opened for more work from here.
  EnableDlgItem(kOpen, false);
  EnableDlgItems({kNotes, kNew});
  ShowDlgItem(kText, false);
  ShowDlgItem(kSummary);
  m_summary.DeleteAllLines();

  const LEV_LL_Loop_Open_Record& open = *loop.m_open;
  m_summary.AddLine(kOpened, MomentOf(open.time));
  m_summary.AddLine(kClosed, MomentOf(close->time));
  m_summary.AddLine(kDescription, OrNoLoops(open.description));
  m_summary.AddLine(kControlBenchmarks, QString::number(loop.m_controlBenchmarks.GetLevelNameCount()));
  m_summary.AddLine(kBenchmarks, QString::number(loop.m_benchmarks.GetLevelNameCount()));
  m_summary.AddLine(kStakes, QString::number(loop.m_stakeouts.GetLevelNameCount()));
  m_summary.AddLine(kSideshots, QString::number(loop.m_sideshots.GetLevelNameCount()));
  m_summary.AddLine(kTurningPoints, QString::number(loop.m_turningPoints.GetLevelNameCount()));
  m_summary.AddLine(kStartBenchmark, GetPointNameById(job, open.benchmark));
  m_summary.AddLine(kClosedOn, GetPointNameById(job, close->closedOn));
  m_summary.AddConvertedDistanceLine(kStartElevation, open.elevation);
  const double known = KnownClosingElevation(job.GetPointDatabase(), summary);
  m_summary.AddConvertedDistanceLine(kKnownElevation, known);
  m_summary.AddConvertedDistanceLine(kComputedElevation, summary.computedClosingElevation);
  // Computed less known, so a positive value means the levelling came out too high: 100.012
  // against 100.000 gives 0.012. With either elevation unset the result is unset too, as kUnset
  // must not enter the subtraction.
  const double misclosure =
      IsSet(summary.computedClosingElevation) && IsSet(known) ? summary.computedClosingElevation - known : kUnset;
  m_summary.AddConvertedDistanceLine(kMisclosureValue, misclosure);
  // The length is unset only when both sums are. A single missing sum counts as zero: 120 of
  // backsights and no foresight sum give 120.
  double length = kUnset;
  if (IsSet(summary.backsightDistances) || IsSet(summary.foresightDistances)) {
    length = (IsSet(summary.backsightDistances) ? summary.backsightDistances : 0) +
             (IsSet(summary.foresightDistances) ? summary.foresightDistances : 0);
  }
  m_summary.AddDistanceLine(kLoopLength, length);
  const LevelMisclosureAllowance allowance =
      ComputeLoopMisclosureAllowance(m_job.Settings().m_level, length, misclosure);
  m_summary.AddLine(kAllowedMisclosure, allowance.allowedText, GetDistanceUnitName());
  // The mark needs both an excess and the check switched on in the settings; without the check the
  // misclosure is still listed, under its plain label.
  const bool flagged =
      ExceedsAllowedMisclosure(misclosure, allowance.allowed) && GetSettings().m_level.checkMaxLoopMisclosure;
  QString label = framework::LoadResourceString(kMisclosure);
  if (flagged) label = framework::LoadResourceString(kOutOfTolerance) + " " + label;
  m_summary.AddLine(label, allowance.misclosureText, GetDistanceUnitName());
  // Comes last, so that the widths take in every line added above.
  m_summary.AutoSizeColumns();
}

// Puts the state of an unfinished loop into m_text; the text reaches the screen only with the
// LoadControls that OnLoopChanged calls afterwards.
void CLevelOpenNewDlg::ShowOpenLoop(const CLevelLoopObject& loop) {
  EnableDlgItems({kOpen, kNotes, kNew});
  ShowDlgItem(kText);
  ShowDlgItem(kSummary, false);
  m_summary.DeleteAllLines();
  const CCorvaneDoc& job = m_job.Document();
  LevelLoopTotals totals;
  const LevelPendingSetup* none = nullptr;
  const LevelTotalsResult result =
      ComputeLoopTotals(loop, job.GetPointDatabase(), totals, none, {}, kUnset, !loop.m_backsightTaken);
  const LEV_LL_Loop_Open_Record& open = *loop.m_open;
  const QString start = GetPointNameById(job, open.benchmark);
  switch (result) {
    case LevelTotalsResult::NoLoopOpen:
      return;
    // These results lack what the long text needs, so only the start of the loop is described,
    // with an empty text where the start elevation is unset.
    case LevelTotalsResult::NoClosingPoint:
    case LevelTotalsResult::NoBacksight:
    case LevelTotalsResult::NoForesight:
    case LevelTotalsResult::NoEntries:
      m_text = framework::FormatResourceStringValue(
          kOpenLoopShort, DateOf(open.time), TimeOf(open.time), OrNoLoops(open.description), start,
          IsSet(open.elevation) ? FormatElevation(open.elevation) : QString());
      break;
    case LevelTotalsResult::Complete:
    case LevelTotalsResult::ClosingPointWithoutElevation:
    // The closing point's elevation is not needed for this text, which gives the distance and
    // counts but no misclosure. That is why a closing point without elevation, or missing from the
    // job, is treated like a complete result.
    case LevelTotalsResult::ClosingPointNotInJob: {
      const double distance = (IsSet(totals.backsightDistances) ? totals.backsightDistances : 0) +
                              (IsSet(totals.foresightDistances) ? totals.foresightDistances : 0);
      m_text = framework::FormatResourceStringValue(
          kOpenLoopLong, DateOf(open.time), TimeOf(open.time), OrNoLoops(open.description), start,
          FormatElevation(open.elevation), FormatDistance(distance), loop.m_controlBenchmarks.GetLevelNameCount(),
          loop.m_benchmarks.GetLevelNameCount(), loop.m_sideshots.GetLevelNameCount(),
          loop.m_stakeouts.GetLevelNameCount(), loop.m_turningPoints.GetLevelNameCount());
      break;
    }
  }
}

// The wizard has already created the loop when it returns OK; what is left is to select it and
// report it. The wizard object must live until the message is built, since the benchmark's name is
// read from its first page.
void CLevelOpenNewDlg::OnNewLoop() {
  CLevelNewWizard wizard(m_job);
  if (wizard.DoModal() != DialogResult::Ok) return;
  LevelRun& run = LevelRunOf(m_job);
  QString current;
  // The name goes in empty and is used below as the name of the loop, so the call is relied on to
  // fill it in.
  if (!run.SelectCurrentLevelLoop(current)) return;
  ShowSuccess(framework::FormatResourceStringValue(kLoopStarted, current, wizard.GetBenchmarkName()));
  CloseDialog(DialogResult::Ok);
}

void CLevelOpenNewDlg::OnOpenLoop() {
  UpdateData();
  QString name = SelectedName();
  LevelRun& run = LevelRunOf(m_job);
  if (name.isEmpty()) return;
  // The messages are shown to the surveyor; what kind they were of changes nothing in opening the loop.
  std::ignore = run.Messages().ShowLevelMessages(name, run.m_currentLoopName);
  // If the loop cannot be made current the dialog stays open, and no success is reported.
  if (!run.SelectCurrentLevelLoop(name)) return;
  ShowSuccess(framework::FormatResourceStringValue(kLoopOpened, name));
  CloseDialog(DialogResult::Ok);
}

void CLevelOpenNewDlg::OnLoopNotes() {
  UpdateData();
  CEditLevelNotesDlg notes(m_job.Document(), {}, SelectedName());
  notes.DoModal();
}

// The new loop wizard

CLevelNewSetup::CLevelNewSetup(const JobHandle& job) : CWizardCEPage(kSetupLayout), m_job(job) {}

// Checks the name only while saving, so that an empty field can be shown when the page first
// appears. A failed exchange makes UpdateData return false, which keeps OnWizardNext on this page.
void CLevelNewSetup::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kLoopName, m_loopName);
  if (dx.IsSaving()) {
    // Cutting comes before checking, so that the name which is tested is exactly the one the loop
    // will get.
    m_loopName = m_loopName.left(kLongestLoopName);
    if (!IsUsableLoopName(m_loopName)) {
      framework::PlayFeedbackSound(FeedbackSound::Error);
      framework::MessageBoxByIdType(kBadLoopName, MessageStyle::Error);
      dx.PrepareEditCtrl(kLoopName);
      dx.Fail();
    }
  }
  DDX_CompoundText(dx, kBenchmark, m_benchmark, m_benchmarkName);
}

// Works on the name last taken from the control, so UpdateData has to come first on this page. The
// tests end at the first failure, and the surveyor sees one message at a time: a point that was
// not keyed in is reported as such even if it has no elevation either.
bool CLevelNewSetup::CheckBenchmark() const {
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_benchmarkName);
  if (!point) {
    ShowLevelError(framework::FormatResourceStringValue(kNoSuchBenchmark, m_benchmarkName));
    return false;
  }
  if (!point->IsKeyedElevationPoint()) {
    ShowLevelError(framework::FormatResourceStringValue(kBenchmarkNotKeyed, m_benchmarkName));
    return false;
  }
  if (!point->HasElevation()) {
    ShowLevelError(framework::FormatResourceStringValue(kBenchmarkWithoutElevation, m_benchmarkName));
    return false;
  }
  return true;
}

PageChoice CLevelNewSetup::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  LevelRun& run = LevelRunOf(m_job);
  // Loops are found by name throughout this dialog, so a second loop of the same name could not be
  // told from the first.
  if (run.FindLevelLoopByName(m_loopName)) {
    ShowLevelError(framework::FormatResourceStringValue(kLoopExists, m_loopName));
    return kStayOnPage;
  }
  if (!CheckBenchmark()) return kStayOnPage;
  return PageChoice(kCommitLayout);
}

// The setup page is kept by reference and must outlive this one; its name and benchmark are read
// from there each time, so changes made after going back are picked up.
CLevelNewCommit::CLevelNewCommit(const JobHandle& job, CLevelNewSetup& setup)
    : CWizardCEPage(kCommitLayout), m_job(job), m_setup(setup) {}

void CLevelNewCommit::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kNotesEdit, m_notes);
  DDX_Text(dx, kLoopLine, m_loopText);
  DDX_Text(dx, kBenchmarkLine, m_benchmarkText);
}

// Composes both lines anew whenever the page is asked for, and refuses the page, after a message,
// if the benchmark is no longer found.
bool CLevelNewCommit::IsPageAvailable(bool /*forward*/) {
  m_loopText = framework::FormatResourceStringValue(kLoopText, m_setup.m_loopName);
  const CCorvaneDoc& job = m_job.Document();
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(m_setup.m_benchmarkName);
  if (!point) {
    ShowLevelError(framework::FormatResourceStringValue(kNoSuchBenchmark, m_setup.m_benchmarkName));
    return false;
  }
  const QString layer = job.GetLayerDatabase().GetLayerName(point->GetLayerId());
  // Each figure with its unit: the benchmark may be in feet while the last job was in metres.
  const QString northing = FormatDistance(point->GetNorthing(), kWithUnit);
  const QString easting = FormatDistance(point->GetEasting(), kWithUnit);
  const bool southWest = IsGridReversed();
  // This flag must agree with the text chosen below, because it decides which coordinate fills the
  // first of the two places.
  bool eastingFirst = false;
  TextId format = southWest ? kBenchmarkNorthingFirstSouthWest : kBenchmarkNorthingFirst;
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      eastingFirst = true;
      format = southWest ? kBenchmarkEastingFirstSouthWest : kBenchmarkEastingFirst;
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      eastingFirst = true;
      format = southWest ? kBenchmarkByAxisSouthWest : kBenchmarkByAxis;
      break;
    // The by-axis texts are picked the other way round from the east-first case: north first on a
    // reversed grid uses the same text as east first on one that is not reversed.
    case CoordinateDisplayOrder::NorthEastByAxis:
      format = southWest ? kBenchmarkByAxis : kBenchmarkByAxisSouthWest;
      break;
    default:
      break;
  }
  m_benchmarkText = framework::FormatResourceStringValue(
      format, point->GetName(), point->GetDescription(), FormatElevation(point->GetElevation(), kWithUnit),
      eastingFirst ? easting : northing, eastingFirst ? northing : easting, layer, point->GetCodesText());
  // Without a window the texts simply wait in their members for a later exchange.
  if (IsWindow()) LoadControls();
  return true;
}

// Saves the notes typed so far, so that they are still there when the surveyor comes forward
// again.
PageChoice CLevelNewCommit::OnWizardBack() {
  UpdateData();
  return CWizardCEPage::OnWizardBack();
}

// Tests the benchmark once more just before the loop is created from it. Any failure returns
// false, and the wizard is not finished.
bool CLevelNewCommit::OnWizardFinish() {
  if (!UpdateData() || !m_setup.CheckBenchmark()) return false;
  CLevelLoopObject* loop =
      JobLevelRecords(m_job.Document())
          .CreateLevelLoop(LevelRunOf(m_job), m_setup.m_loopName, m_notes, m_setup.m_benchmarkName);
  if (!loop) return false;
  // The loop starts out standing on its control benchmark.
  loop->m_currentPointName = m_setup.m_benchmarkName;
  return true;
}

// The setup page is declared before the commit page, so it is built before the page that refers to
// it and destroyed after it.
CLevelNewWizard::CLevelNewWizard(const JobHandle& job) : m_setup(job), m_commit(job, m_setup) {
  SetTitle(framework::LoadResourceString(kWizardTitle));
  ShowCancelButton();
  AddPage(m_setup);
  AddPage(m_commit);
}

}  // namespace corvane
