/*
 * Runs the page from which a sequence of GNSS points is logged: the surveyor picks a logging
 * method and its interval, and measuring opens the occupation screen on top of the page. The
 * members are the shared state; the data exchange and the method handler move them to and from the
 * controls, and the chosen method decides which member the single parameter field stands for. A
 * measurement reads the page, checks the receiver, remembers the values and runs the screen
 * modally. The screen fills a list of stored names, from which the results and the preview map are
 * then rebuilt. A survey must be started and the receiver port open before the page is created.
 */
#include "corvane/gnss/ui/survey/gps_feature_collection.h"

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/survey/remembered_gnss_values.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1982};
constexpr ControlId kMeasure{705};
constexpr ControlId kMethod{531};
constexpr ControlId kParameter{520};
constexpr ControlId kUnit{348};
constexpr ControlId kInfo{984};
constexpr ControlId kDescription{456};
constexpr ControlId kPoint{538};

constexpr TextId kTitle{7602};
constexpr TextId kSecondsUnit{3592};
constexpr TextId kInfoStart{1301};
constexpr TextId kInfoLayerAndAttributes{2738};
constexpr TextId kInfoLayer{2888};
constexpr TextId kInfoAttributes{3192};
constexpr TextId kInfoAutomatic{3048};
constexpr TextId kInfoKeepingCodes{2288};
constexpr TextId kInfoOnDemand{3047};
constexpr TextId kNoStatus{4919};
constexpr TextId kAnotherLogging{7614};
constexpr TextId kFiveHzRefused{1993};
constexpr TextId kTryAgain{3591};
constexpr TextId kLogSlower{1992};

/// The methods in the order of the list, with their names; the method that logs while level needs a level bubble.
struct MethodEntry {
  OccupationKind kind;
  TextId name;
};
// A kind added here must also be placed in IsTimed or IsByDistance, ExchangeParameter,
// TargetOfMethod and BuildInfoText where it applies. A kind that is timed but absent from
// ExchangeParameter, for instance, would show a parameter field that is never filled or read.
constexpr MethodEntry kMethods[] = {
    {OccupationKind::LogByTime, TextId{1640}},
    {OccupationKind::LogByHorizontalDistance, TextId{1639}},
    {OccupationKind::LogBySlopeDistance, TextId{1475}},
    {OccupationKind::LogByElevation, TextId{7603}},
    {OccupationKind::StopAndGo, TextId{4279}},
    {OccupationKind::LogByTimeWhileLevel, TextId{4820}},
    {OccupationKind::LogOnDemandKeepingCodes, TextId{3594}},
    {OccupationKind::LogOnDemand, TextId{3408}},
};

// Times are whole seconds. Each timed method has its own upper limit: this one for plain time
// logging, 10 for stop and go, 60 for logging while level.
constexpr int kMostSeconds = 9999;
constexpr int kLeastStopTime = 3;
constexpr int kMostStopTime = 10;
constexpr int kMostLevelInterval = 60;
// Both distance limits are in metres and are converted to the display unit only when the field is
// checked.
constexpr double kLeastDistance = 0.02;
constexpr double kMostDistance = 9999;
constexpr int kStatusReads = 3;
constexpr auto kStatusRetry = 50ms;
/// Collections of this type reserve no occupation name.
constexpr int kNoOccupation = 2;

// A query that fails counts as no support, so callers need no error handling of their own.
bool SupportsFiveHz() {
  bool supported = false;
  return rtkSupports5HzMode(ActiveReceiver(), supported) == rtkReceiverError::Ok && supported;
}

// Stop and go belongs here because its parameter is a time, although what triggers its points is
// the rover coming to rest.
bool IsTimed(OccupationKind kind) {
  return kind == OccupationKind::LogByTime || kind == OccupationKind::StopAndGo ||
         kind == OccupationKind::LogByTimeWhileLevel;
}

bool IsByDistance(OccupationKind kind) {
  return kind == OccupationKind::LogByHorizontalDistance || kind == OccupationKind::LogBySlopeDistance ||
         kind == OccupationKind::LogByElevation;
}

/// Base and correction station names are the receiver's, never a feature's.
}  // namespace

// Only the name and description are set here. The method and intervals wait for OnInitDialog,
// because whether a remembered method can be used depends on the list filled for the active
// receiver.
CGpsDataFeatureCollection::CGpsDataFeatureCollection(const JobHandle& job, const QString& pointName, Window* owner)
    : CSolutionInput(kLayout, owner),
      m_job(job),
      m_description(RememberedRowText(job.Document().NextNames(), RowTexts::Gnss)),
      m_pointRow(pointName),
      m_pointName(pointName) {
  ShowSettingsButton();
  m_descriptionRow.KeepApartFromInstrumentTexts();
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnSelect(kMethod, [this] { OnMethodChanged(); });
  OnClick(kIdSettings, [this] {
    CProgramSettings(m_job, settings_pages::kGpsMode | settings_pages::kSurveying | settings_pages::kFormat |
                                settings_pages::kCompass)
        .DoModal();
  });
}

CGpsDataFeatureCollection::~CGpsDataFeatureCollection() = default;

QString CGpsDataFeatureCollection::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CGpsDataFeatureCollection::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_pointEntryMode);
  DDX_Text(dx, kInfo, m_infoText);
  DDX_Text(dx, kUnit, m_unitText);
  // The method must be exchanged before the parameter: ExchangeParameter picks the member and
  // range by Method(), so in the other order a number could be read into the interval of the
  // method chosen before.
  DDX_ComboItemData(dx, kMethod, m_method);
  ExchangeParameter(dx);
}

// One field serves several members. Each timed method keeps its own number, so switching between
// them brings back the value of each, while the three distance methods share m_distance. On-demand
// methods exchange nothing.
void CGpsDataFeatureCollection::ExchangeParameter(CDataExchange& dx) {
  switch (Method()) {
    case OccupationKind::LogByTime:
      DDX_TextInt(dx, kParameter, m_timeInterval);
      DDV_MinMaxInt(dx, m_timeInterval, 1, kMostSeconds);
      break;
    case OccupationKind::StopAndGo:
      DDX_TextInt(dx, kParameter, m_stopTime);
      DDV_MinMaxInt(dx, m_stopTime, kLeastStopTime, kMostStopTime);
      break;
    case OccupationKind::LogByTimeWhileLevel:
      DDX_TextInt(dx, kParameter, m_levelInterval);
      DDV_MinMaxInt(dx, m_levelInterval, 1, kMostLevelInterval);
      break;
    case OccupationKind::LogByHorizontalDistance:
    case OccupationKind::LogBySlopeDistance:
    case OccupationKind::LogByElevation:
      DDX_NonZeroDistance(dx, kParameter, m_distance);
      // The value and both limits are converted alike, so the comparison is made in the unit the
      // surveyor typed. With feet as the unit, the least distance of 0.02 m becomes about 0.066.
      DDV_MinMaxDouble(dx, MetersToDisplayDistance(m_distance), MetersToDisplayDistance(kLeastDistance),
                       MetersToDisplayDistance(kMostDistance));
      break;
    default:
      break;
  }
}

void CGpsDataFeatureCollection::FillMethods() {
  auto& methods = Item<CCustomComboBox>(kMethod);
  const bool hasLevel = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
  for (const MethodEntry& entry : kMethods) {
    if (entry.kind == OccupationKind::LogByTimeWhileLevel && !hasLevel) continue;
    // The item carries the enum value, not its row. LogByElevation is the fourth entry but has
    // data 10, and rows shift when the level method is left out, so a selection must be read
    // through its item data.
    methods.AddStringWithData(entry.name, Param(static_cast<int>(entry.kind)));
  }
}

void CGpsDataFeatureCollection::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  FillMethods();
  const FeatureCollectionValues values = RememberedFeatureCollection();
  // A method that the list does not offer, as the one that needs a level bubble without one, starts the list again.
  const bool offered = Item<CCustomComboBox>(kMethod).FindItemData(Param(values.method)) >= 0;
  m_method = offered ? values.method : static_cast<int>(OccupationKind::LogByTime);
  m_distance = values.distanceInterval;
  m_timeInterval = values.timeInterval;
  m_levelInterval = values.levelBubbleInterval;
  m_stopTime = values.stopInterval;
  m_fiveHz = values.updateRate == 1;
  SwitchToFiveHz();
  LoadControls();
  OnMethodChanged();
}

void CGpsDataFeatureCollection::SwitchToFiveHz() {
  // The support test comes first so that a receiver without the mode is not asked to switch. The
  // flag ends up true only when the receiver has accepted the mode.
  m_fiveHz = SupportsFiveHz() && CheckRtkResult(rtkFiveHzMode(ActiveReceiver(), true), true);
}

void CGpsDataFeatureCollection::OnDestroy() {
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  CSolutionInput::OnDestroy();
}

bool CGpsDataFeatureCollection::CanCloseAll(bool opening) {
  if (!opening) MoveNameToFree();
  return CSolutionInput::CanCloseAll(opening);
}

// The row was given its own copy of the name at construction, so member and row are changed
// together. When the name is still the next one to use, the row is left untouched.
void CGpsDataFeatureCollection::MoveNameToFree() {
  const QString next = m_job.Document().GetNextPointName(m_pointName);
  if (next == m_pointName) return;
  m_pointName = next;
  m_pointRow.SetPointName(next);
}

// Also called at the end of OnInitDialog, so that the unit, the info text and the visibility of
// the parameter field match the method restored there.
void CGpsDataFeatureCollection::OnMethodChanged() {
  auto& methods = Item<CCustomComboBox>(kMethod);
  // Without a selection the index is negative and the former method stays.
  if (methods.GetCurSel() >= 0) m_method = methods.GetItemData(methods.GetCurSel()).As<int>();
  const bool hasParameter = IsTimed(Method()) || IsByDistance(Method());
  if (IsTimed(Method())) {
    m_unitText = LoadResourceString(kSecondsUnit);
  } else if (IsByDistance(Method())) {
    m_unitText = GetDistanceUnitName();
  } else {
    m_unitText.clear();
  }
  ShowDlgItem(kParameter, hasParameter);
  ShowDlgItem(kUnit, hasParameter);
  m_infoText = BuildInfoText();
  // Only what the method changes is written, so that a name or description being typed stays.
  SetDlgItemText(kUnit, m_unitText);
  SetDlgItemText(kInfo, m_infoText);
  CDataExchange dx(*this, false);
  ExchangeParameter(dx);
}

// The pieces are joined in a fixed order, the sentence on the method last. With both prompts on,
// the text is start, layer-and-attributes, attributes, method; with only the layer prompt it is
// start, layer, method.
QString CGpsDataFeatureCollection::BuildInfoText() const {
  const SurveyingSettings& settings = m_job.Settings().m_surveying;
  QString text = LoadResourceString(kInfoStart);
  if (settings.promptLayer) text += LoadResourceString(settings.promptAttr ? kInfoLayerAndAttributes : kInfoLayer);
  if (settings.promptAttr) text += LoadResourceString(kInfoAttributes);
  if (Method() == OccupationKind::LogOnDemandKeepingCodes) {
    text += LoadResourceString(kInfoKeepingCodes);
  } else if (Method() == OccupationKind::LogOnDemand) {
    text += LoadResourceString(kInfoOnDemand);
  } else {
    text += LoadResourceString(kInfoAutomatic);
  }
  return text;
}

void CGpsDataFeatureCollection::RememberValues() const {
  RememberFeatureCollection({.method = m_method,
                             .distanceInterval = m_distance,
                             .timeInterval = m_timeInterval,
                             .levelBubbleInterval = m_levelInterval,
                             .stopInterval = m_stopTime,
                             .updateRate = m_fiveHz ? 1 : 0});
}

// A read counts only if both the call and the status it delivers report Ok. A single failed read
// is forgiven: up to three are made, with a pause before the second and third, so the pauses add
// at most 100 ms.
bool CGpsDataFeatureCollection::HasReceiverStatus() const {
  CRtkStatusOutputData status;
  for (int read = 0; read < kStatusReads; ++read) {
    if (read > 0) Clock::Sleep(kStatusRetry);
    if (ReadReceiverStatus(ActiveReceiver(), status) == rtkReceiverError::Ok && status.m_error == rtkReceiverError::Ok)
      return true;
  }
  return false;
}

// Asks for the mode again just before logging, and repeats for as long as the surveyor chooses to
// try again. Choosing to log slower clears the flag and remembers the values a second time, since
// OnMeasure stored them with the flag still set.
bool CGpsDataFeatureCollection::TurnOnFiveHzForLogging() {
  if (!SupportsFiveHz() || !m_fiveHz) return m_fiveHz;
  while (!CheckRtkResult(rtkFiveHzMode(ActiveReceiver(), true), true)) {
    if (MessageBoxByIds(kFiveHzRefused, MessageStyle::YesNo, kTryAgain, kLogSlower) == DialogResult::Yes) continue;
    m_fiveHz = false;
    RememberValues();
    break;
  }
  return m_fiveHz;
}

// The unit follows the kind: seconds for the timed methods, metres for the others. On-demand
// methods fall into the default and carry m_distance too, although the page shows no parameter for
// them.
double CGpsDataFeatureCollection::TargetOfMethod() const {
  switch (Method()) {
    case OccupationKind::LogByTime:
      return m_timeInterval;
    case OccupationKind::StopAndGo:
      return m_stopTime;
    case OccupationKind::LogByTimeWhileLevel:
      return m_levelInterval;
    default:
      return m_distance;
  }
}

void CGpsDataFeatureCollection::OnMeasure() {
  if (!UpdateData()) return;
  ScrollItemType mode{};
  m_description = m_descriptionRow.GetDescriptionText(mode);
  if (!HasReceiverStatus()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoStatus, MessageStyle::Warning);
    return;
  }
  m_loggedNames.clear();
  // Remembered before the remaining checks, so the chosen method and intervals are kept even when
  // the measurement is then refused.
  RememberValues();
  if (GetGnssOccupationState().logging) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kAnotherLogging, MessageStyle::Error);
    return;
  }

  CGpsDataOccupy occupation(m_job, Method() == OccupationKind::LogByTimeWhileLevel, m_pointName, m_description, true,
                            &m_descriptionRow, this);
  occupation.m_measurementKind = static_cast<int>(m_pointEntryMode);
  CRtkInputData input;
  input.m_sessionKind = kNoOccupation;
  // Collection must be running before the screen opens. If it can't start, the page stays as it
  // was, with its point name unchanged.
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return;
  occupation.SetOccupationKind(Method());
  occupation.m_target = TargetOfMethod();
  occupation.SetFiveHz(TurnOnFiveHzForLogging());
  // The screen appends to this list through the pointer. The list is a member of the page, which
  // outlives the modal screen.
  occupation.m_storedNames = &m_loggedNames;
  std::ignore = occupation.DoModal();  // the screen keeps or drops its own work either way

  // The screen advances the name as it stores points, so its last name is taken back before a free
  // one is looked for.
  m_pointName = occupation.m_pointName;
  MoveNameToFree();
  ShowLoggedPoints();
}

// The old results and preview are cleared first, so a run that stored nothing leaves both empty
// and returns before the description or last point name is remembered. The result list and the map
// may each be absent, hence the separate checks.
void CGpsDataFeatureCollection::ShowLoggedPoints() {
  const CWaitCursor waiting;
  CResultListControl* results = GetResultList();
  CPreviewMapCtrl* map = GetMapCtrl();
  if (results) results->DeleteAllLines();
  if (map) map->ClearPreviewAndRedraw(true);
  if (m_loggedNames.isEmpty()) return;

  CCorvaneDoc& document = m_job.Document();
  if (map) {
    for (const QString& name : m_loggedNames) {
      if (CPointRecord* point = document.GetPointDatabase().FindPointByName(name)) map->AddPreviewPoint(*point);
    }
    map->ZoomToPreviewExtents(true);
  }
  if (results) {
    results->DeleteAllLines();
    results->AddStoredPointList(document, m_loggedNames);
  }
  if (m_job.Settings().m_descriptions.addNewDescription)
    document.GetDescriptionDatabase().AddDescription(m_description);
  if (results) results->AutoSizeColumns();
  NextPointNames& names = m_job.Document().NextNames();
  names.lastGnssPoint = m_pointName;
  RememberRowText(names, m_description, RowTexts::Gnss);
  m_pointName = m_job.Document().GetNextPointName(m_pointName);
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
  // Comes after the name and description are settled, because it writes the members to the
  // controls.
  LoadControls();
  FocusDlgItem(kPoint);
  if (m_descriptionRow.IsFeatureCodeMode()) m_descriptionRow.RebuildMenuInFeatureMode();
}

// Gives up without a page if the survey isn't started or a closed port can't be opened. The page
// queries the active receiver as soon as it is initialised, for its level bubble and its 5 Hz
// mode.
void RunGpsFeatureCollection(const JobHandle& job) {
  if (!StartGnssSurvey(job, 0)) return;
  if (!rtkPortIsOpen(ActiveReceiver()) && !OpenReceiverPort(GetSettings(), true)) return;
  std::ignore = RunSolutionPage(new CGpsDataFeatureCollection(job, GetGnssRoverStartName(job.Document())));
}

}  // namespace corvane
