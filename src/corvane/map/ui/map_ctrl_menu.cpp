/*
 * Offers a context menu for the tapped place on the map and carries out the entry chosen. The
 * points and lines near the pixel are collected once as candidates; they decide which entries
 * appear, and an entry that needs one candidate out of several asks for it when it runs. Some
 * entries finish at once, in a dialog or by switching a view state, while others start a map
 * command that leaves its first operand, a prompt and a pick mask in the control for the next tap.
 * The staking entries first write their target into the shared stake handover and then post a
 * command to the main window, which takes it from there. Starting a command begins with
 * ResetMapCommand, so whatever belongs to the new command has to be set after that call.
 */
#include <QContextMenuEvent>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/editors/ui/note_dialog.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/stake_handover.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/generic_results_dialog.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

// The entries of the menu.
enum MenuEntry {
  // The values double as control ids: AppendItem gets them as the menu is built, and Menu::Choose
  // hands the chosen one back to RunMenuEntry.
  kSurveyButtons = 1,
  kInverseFromPoint = 2,
  kInversePointLocation = 3,
  kInverseLocations = 4,
  kPointToLine = 5,
  kLocationToLine = 6,
  kAngle = 7,
  kStakePoint = 8,
  kStakeLine = 9,
  kStakeLocation = 10,
  kAddPoint = 11,
  kShowResults = 12,
  kClearMarks = 13,
  kEditPoint = 14,
  kNote = 15,
  kDefaultView = 16,
  kFollow = 17,
};

struct EntryText {
  int entry;
  TextId text;
};

// An entry may have two texts, picked while the menu is built. kInversePointLocation, for example,
// reads kInversePointToLocationText where a point was hit and kInverseLocationToPointText on open
// ground.
constexpr TextId kHideSurveyButtonsText{1876};
constexpr TextId kShowSurveyButtonsText{6929};
constexpr TextId kInverseFromPointText{4129};
constexpr TextId kInversePointToLocationText{6930};
constexpr TextId kInverseLocationToPointText{6935};
constexpr TextId kInverseLocationsText{6936};
constexpr TextId kPointToLineText{4130};
constexpr TextId kLocationToThisLineText{6937};
constexpr TextId kLocationToLineText{6933};
constexpr TextId kAngleText{2030};
constexpr TextId kStakePointText{6931};
constexpr TextId kStakeLineText{1910};
constexpr TextId kStakeLocationText{6938};
constexpr TextId kAddPointText{6934};
constexpr TextId kShowResultsText{6932};
constexpr TextId kClearMarksText{6395};
constexpr TextId kEditPointText{6256};
constexpr TextId kNoteText{6827};
constexpr TextId kRememberViewText{7419};
constexpr TextId kForgetViewText{7420};
constexpr TextId kFollowText{7453};
constexpr TextId kStopFollowingText{7454};

// These prompts go into the message lines as a command starts and tell the surveyor what to tap
// next.
constexpr TextId kTapSecondPoint{6939};
constexpr TextId kTapLocation{6940};
constexpr TextId kTapPoint{6941};
constexpr TextId kTapSecondLocation{6942};
constexpr TextId kTapPointOrLine{6943};
constexpr TextId kTapVertex{6944};
constexpr TextId kNewPointDescription{5631};
/// What a row of feature codes shows while it holds more than one code.
constexpr QStringView kSeveralCodesText = u"+\u2026";
// This reason and the next take the point's name; the finished sentence is then put into
// kCannotEditPoint.
constexpr TextId kNotForExternalPoint{5275};
constexpr TextId kNotForTemporaryPoint{4295};
constexpr TextId kCannotEditPoint{1841};
constexpr TextId kTapSecondLinePoint{6945};
constexpr TextId kOccupiedPointRefused{2222};
constexpr TextId kOnTheOccupiedPoint{2586};
constexpr TextId kNoHorizontalPosition{2113};
constexpr TextId kStakedBefore{7591};

// The main window's stake-out commands, which take what the menu leaves in the stake handover.
constexpr ControlId kStakePointsCommand{32816};
// Serves both ways of giving a line: a polyline copied into the handover, or the names of two
// points.
constexpr ControlId kStakeToLineCommand{32817};
constexpr ControlId kDefineLocationCommand{32929};

constexpr TextId kLinePointsCoincide{1141};
/// Two points closer than this make no line to stake.
constexpr double kCoincidentLinePoints = 0.001;

/// Where a menu's frame of the remembered view lies inside the map's edges.
constexpr int kViewFrameInset = 5;

QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// Whether the map's position can be followed in the operating mode.
bool FollowFitsMode(TrackSource source) {
  // Without an open job the answer is false in every mode. PositionReceiver is accepted in both
  // modes below, Instrument only in Conventional and Receiver only in Gnss.
  const CCorvaneDoc* job = GetJobDocument();
  switch (GetSettings().m_general.operatingMode) {
    case OperatingMode::Conventional:
      // The backsight orients the instrument; until it is known, the instrument's directions
      // cannot be placed on the grid.
      return job && job->GetCurrentSetup().IsBacksightKnown() &&
             (source == TrackSource::Instrument || source == TrackSource::PositionReceiver);
    case OperatingMode::Gnss: {
      CCorvaneDoc* document = GetJobDocument();
      if (!document || (source != TrackSource::Receiver && source != TrackSource::PositionReceiver)) return false;
      // The receiver's positions reach the grid only through a transformation.
      CHvnProjection& engine = document->GetCurrentSetup().GetProjectionEngine();
      return engine.IsTransformerReady() || engine.HasActiveTransformer();
    }
    default:
      return false;
  }
}

/// The stake-out routines register their commands with the main window; until they are there, the entries are greyed.
bool MainWindowRuns(ControlId command) {
  // Asked twice for a staking entry: once to grey it as the menu is built, and again as it runs,
  // because the menu stays open in between.
  const CCorvaneApp* app = GetApp();
  return app && app->GetMainFrame().GetCommands().Has(command);
}

/// The command comes to the main window as the program's own, marked as a hardware key's.
void PostStakeCommand(ControlId command) {
  // Without a main window nothing is posted, and what the caller wrote into the handover simply
  // stays there.
  if (Window* main = Window::FromHandle(framework::GetMainWindow())) {
    main->PostCommand({command, Notification::HardwareKey});
  }
}

/// Before staking from the map, the instrument must be ready: a total station needs its station set up, which the
/// surveyor may do on the spot.
bool InstrumentReadyToStake() {
  if (GetSettings().IsConventionalMode()) return EnsureStationSetup(false);
  // The survey's start knows when the rover is ready, and then asks nothing.
  return !CGpsEasyStartSurveyWizard::IsOpen() && StartGnssSurvey(JobHandle::OpenJob(), 0);
}

/// Why the point cannot be staked, or no text when it can. A total station cannot stake the point it stands on.
TextId StakePointRefusal(const CPointRecord& point) {
  // The occupied point is recognised first as the same record and then by equal horizontal
  // position. A second point stored under another name on the same spot is therefore refused too,
  // with a text of its own. In the other modes only a missing horizontal position refuses.
  if (GetSettings().IsConventionalMode()) {
    const CPointRecord* station = GetJobDocument()->GetCurrentSetup().GetOccupiedPoint();
    if (station == &point) return kOccupiedPointRefused;
    if (station && station->GetGridLocation().HorizontalEquals(point.GetGridLocation())) return kOnTheOccupiedPoint;
  }
  return point.HasHorizontal() ? TextId{} : kNoHorizontalPosition;
}

/// Tells the surveyor that a point of a reference file, or a temporary one, cannot be edited; true when it cannot.
bool RefusedForEditing(const CPointRecord& point) {
  if (!point.IsExternalReference() && !point.IsTemporary()) return false;
  // A point that is both external and temporary is given the external reason.
  const TextId reason = point.IsExternalReference() ? kNotForExternalPoint : kNotForTemporaryPoint;
  MessageBoxTextType(
      framework::FormatResourceToString(kCannotEditPoint, framework::FormatResourceToString(reason, point.GetName())),
      MessageStyle::Error);
  return true;
}

/// Readies the codes of the row's text with their attributes for the point of that name, asking for the values where
/// they must be entered; a row that shows several codes gives those it holds. False when the surveyor cancels.
bool ReadyCodes(const QString& pointName, const CCompoundSmartDescCtrl& row, const QString& text,
                KdlFeatureCodeInfoList& codes) {
  CCorvaneDoc* job = GetJobDocument();
  // Nothing to ready counts as success and leaves the codes as they came, so an empty row does not
  // keep the surveyor from adding a point.
  if (!job || text.isEmpty()) return true;
  // The sign for several codes is not a code itself, so the row's own list says which ones are
  // meant. With an empty list the same text is treated as typed text below.
  if (text == kSeveralCodesText && !row.m_featureCodeInfos.empty()) {
    codes = row.m_featureCodeInfos;
    return job->FeatureRecords().PromptForCodeAttributes(pointName, false, codes);
  }
  // When ApplyCodeToItems returns false, the prompt is skipped and the result is still true: text
  // that yields no codes does not stop the caller. Only a prompt that returns false does.
  return !job->FeatureRecords().ApplyCodeToItems(text, codes) ||
         job->FeatureRecords().PromptForCodeAttributes(pointName, false, codes);
}

/// The row keeps the codes of the point for the next one, with their values to be entered again, and shows them: the
/// code where there is one, a sign of several where there are more, nothing where there are none.
void KeepCodesInRow(CCompoundSmartDescCtrl& row, const KdlFeatureCodeInfoList& codes) {
  // The list and the text must agree, because ReadyCodes turns to the list whenever it finds the
  // sign for several codes. After a point with three codes the row shows that sign, and the next
  // point gets the same three from the list.
  CopyKdlAttributeNames(row.m_featureCodeInfos, codes);
  if (codes.empty())
    row.SetDescriptionText({});
  else if (codes.size() == 1)
    row.SetDescriptionText(codes.front().userCode.trimmed());
  else
    row.SetDescriptionText(kSeveralCodesText.toString());
  row.RebuildMenuInFeatureMode();
}

}  // namespace

void CMapCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // The base class ignores the event by default, so with this menu turned off the parent widget
  // may still answer it.
  if (!m_bContextMenu) return QWidget::contextMenuEvent(event);
  ShowContextMenu(event->pos());
}

CPointRecord* CMapCtrl::FindNamedPoint(const QString& name) const {
  // An empty name gives null without a search, so a first point cleared by ResetMapCommand cannot
  // match a record.
  const CJobFileDoc* job = GetJob();
  return job && !name.isEmpty() ? job->GetPointDatabase().FindPointByName(name) : nullptr;
}

CLocation CMapCtrl::WorldAt(QPoint pixel) const {
  // DeviceToWorld gives the easting first and the northing second, which become x and y.
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  return {east, north};
}

// Ends whatever command is running and brings the control back to its resting state. Callers that
// start a command set its operand, prompt and mask after this call; set before, they would be
// wiped here. The marks and lines drawn over the map are not touched.
void CMapCtrl::ResetMapCommand(MapCommand command, bool clearSelection) {
  m_mapCommand = command;
  m_messageLines.clear();
  if (clearSelection) m_selection.Clear();
  m_locationA = m_locationB = CLocation::InitNull();
  m_firstPoint.clear();
  m_secondPoint.clear();
  m_pCommandLine = nullptr;
  // Commands overwrite m_pickMask to limit what the next tap can hit; this brings back the mask
  // that holds between commands.
  m_pickMask = m_savedPickMask;
  update();
}

int CMapCtrl::SetMessageLines(const QStringList& lines) {
  // Showing other lines also ends the running command and clears the selection. Since the reset
  // has emptied the list, the count returned is the number of lines now shown.
  ResetMapCommand(MapCommand::None, true);
  m_messageLines.append(lines);
  return static_cast<int>(lines.size());
}

void CMapCtrl::ClearMeasureMarks() {
  // The command, its messages and the selection are left alone, which is why kClearMarks calls
  // ResetMapCommand as well.
  m_previews.overlayLocations.clear();
  m_previews.overlayLines.clear();
  update();
}

void CMapCtrl::ShowContextMenu(QPoint pixel) {
  CJobFileDoc* job = GetJob();
  if (!m_bContextMenu || !job) return;
  // paintEvent starts no base-map or record pass while this is set, so left true it would hold the
  // layers back for as long as the menu and its dialogs are open.
  m_bButtonDown = false;
  // The guard lasts until the method returns, so it covers the menu, the chosen entry and the
  // dialogs that the entry opens.
  const CLiveUpdatePauseGuard pause(OwnerDialog());
  // Base-map points and lines are offered as the job's are, as temporary records for as long as the menu needs them.
  MenuCandidates candidates{.points = CollectPointCandidates(pixel, m_pickMask),
                            .lines = CollectLineCandidates(pixel, m_pickMask)};
  const std::vector<CRecord*>& points = candidates.points;
  const std::vector<CRecord*>& lines = candidates.lines;
  // The test is a square around the drawn snap point, not a circle. With the snap point at pixel
  // (100, 100), a tap at (118, 85) is near, being 18 and 15 away, while (121, 100) is not.
  const bool nearSnapPoint = [&] {
    const CPointRecord* snap = GetSnapPoint();
    constexpr int kNearSnap = 20;
    if (!IsSnapping() || !snap || !snap->HasHorizontal()) return false;
    const QPoint drawn = m_view.WorldToDevice(snap->GetEasting(), snap->GetNorthing());
    return std::abs(drawn.x() - pixel.x()) <= kNearSnap && std::abs(drawn.y() - pixel.y()) <= kNearSnap;
  }();
  if (!nearSnapPoint) {
    // Only a clear hit is settled here: one point and no line, or one line and no point. Otherwise
    // both stay null, and the entry asks for a candidate when it needs one.
    if (points.size() == 1 && lines.empty()) candidates.point = AsPoint(points.front());
    if (points.empty() && lines.size() == 1) candidates.line = dynamic_cast<CPolyRecord*>(lines.front());
  }
  const CPointRecord* point = candidates.point;
  const CPolyRecord* line = candidates.line;

  Menu menu;
  const auto add = [&](int entry, TextId text) { menu.AppendItem(ControlId{entry}, Text(text)); };
  const auto addStake = [&](int entry, TextId text, ControlId command) {
    add(entry, text);
    menu.EnableItem(ControlId{entry}, MainWindowRuns(command));
  };
  if (m_bMapCommands && GetSettings().m_general.operatingMode != OperatingMode::Levelling) {
    add(kSurveyButtons, m_bSurveyButtons ? kHideSurveyButtonsText : kShowSurveyButtonsText);
    menu.addSeparator();
  }
  // The hits lead to one of four sets of entries. Two points without a line come here although no
  // point is settled yet; one point and one line fall through to the last set, which has entries
  // for both kinds.
  if (point || (points.size() > 1 && lines.empty())) {
    add(kAddPoint, kAddPointText);
    add(kEditPoint, kEditPointText);
    add(kNote, kNoteText);
    menu.addSeparator();
    add(kInverseFromPoint, kInverseFromPointText);
    add(kInversePointLocation, kInversePointToLocationText);
    add(kPointToLine, kPointToLineText);
    add(kAngle, kAngleText);
    menu.addSeparator();
    addStake(kStakePoint, kStakePointText, kStakePointsCommand);
    addStake(kStakeLine, kStakeLineText, kStakeToLineCommand);
  } else if (line || (lines.size() > 1 && points.empty())) {
    add(kAddPoint, kAddPointText);
    add(kPointToLine, kPointToLineText);
    add(kLocationToLine, kLocationToThisLineText);
    menu.addSeparator();
    addStake(kStakeLine, kStakeLineText, kStakeToLineCommand);
  } else if (points.empty() || lines.empty()) {
    // Reached when nothing was hit. A single point beside the snap point also comes here, since it
    // was deliberately not settled above, and the place itself is then what the entries work on.
    add(kAddPoint, kAddPointText);
    menu.addSeparator();
    add(kInversePointLocation, kInverseLocationToPointText);
    add(kInverseLocations, kInverseLocationsText);
    add(kLocationToLine, kLocationToLineText);
    menu.addSeparator();
    addStake(kStakeLocation, kStakeLocationText, kDefineLocationCommand);
  } else {
    add(kAddPoint, kAddPointText);
    add(kEditPoint, kEditPointText);
    add(kNote, kNoteText);
    menu.addSeparator();
    add(kInverseFromPoint, kInverseFromPointText);
    add(kInversePointLocation, kInversePointToLocationText);
    add(kPointToLine, kPointToLineText);
    add(kAngle, kAngleText);
    add(kLocationToLine, kLocationToThisLineText);
    menu.addSeparator();
    addStake(kStakePoint, kStakePointText, kStakePointsCommand);
    addStake(kStakeLine, kStakeLineText, kStakeToLineCommand);
  }
  menu.addSeparator();
  add(kDefaultView, GetMapViewState().hasFixedDefaultView ? kForgetViewText : kRememberViewText);
  // Where following does not fit the mode, the entry is left out altogether, unlike the staking
  // entries, which are greyed. Its text, like that of the view entry, names what choosing it will
  // do.
  if (FollowFitsMode(GetTrackSource())) add(kFollow, GetMapViewState().following ? kStopFollowingText : kFollowText);
  menu.addSeparator();
  add(kShowResults, kShowResultsText);
  if (!m_messageLines.isEmpty()) add(kClearMarks, kClearMarksText);

  // The menu is placed in screen coordinates, hence the mapping; dismissing it gives no value, and
  // then only the clean-up below runs.
  const std::optional<ControlId> chosen = menu.Choose(mapToGlobal(pixel));
  // The candidates go in by reference, so a point or line picked while the entry runs comes back
  // here and the discards below know which record was taken.
  if (chosen) RunMenuEntry(static_cast<int>(*chosen), pixel, candidates);
  // What the entry took stays, selected, until the idle clean-up finds it unselected.
  DiscardBasemapPoints(candidates.point);
  DiscardBasemapLines(candidates.line);
  update();
}

void CMapCtrl::RunMenuEntry(int entry, QPoint pixel, MenuCandidates& candidates) {
  const CLocation here = WorldAt(pixel);
  // These are copies of the pointers as the menu left them. resolvePoint and resolveLine write to
  // candidates only, so these two still tell what was settled before the entry ran.
  const CPointRecord* point = candidates.point;
  const CPolyRecord* line = candidates.line;
  const auto pointCount = candidates.points.size();
  const auto lineCount = candidates.lines.size();
  // Asks only when no point is settled yet and stores the answer in candidates. If none is chosen,
  // the result is null and the entries do nothing, except kAddPoint, which then uses the tapped
  // place.
  const auto resolvePoint = [&]() -> CPointRecord* {
    if (!candidates.point) candidates.point = ChoosePointCandidate(candidates.points);
    return candidates.point;
  };
  const auto resolveLine = [&]() -> const CPolyRecord* {
    if (!candidates.line) candidates.line = ChooseLineCandidate(candidates.lines);
    return candidates.line;
  };
  // For commands whose first operand is the tapped place. The reset sets m_locationA to null, so
  // the location is stored after it, and the mark shows the surveyor where the command began.
  const auto startAtLocation = [&](MapCommand command, TextId prompt, std::uint32_t mask) {
    ResetMapCommand(command, true);
    m_locationA = here;
    m_messageLines.append(Text(prompt));
    m_pickMask = mask;
    AddMark(here);
  };
  // m_pCommandLine points to the record itself, not to a copy. The line therefore has to stay
  // selected while the command needs it, as an unselected base-map line is dropped by the idle
  // clean-up.
  const auto startWithLine = [&](MapCommand command, TextId prompt, std::uint32_t mask) {
    const CPolyRecord* picked = resolveLine();
    if (!picked) return;
    ResetMapCommand(command, true);
    m_messageLines.append(Text(prompt));
    m_selection.SetSelected(const_cast<CPolyRecord&>(*picked), true);
    m_pCommandLine = picked;
    m_pickMask = mask;
  };
  const auto startWithPoint = [&](MapCommand command, TextId prompt, std::uint32_t mask) {
    // The point is resolved before the reset, so declining the choice leaves a running command and
    // its selection as they were.
    CPointRecord* first = resolvePoint();
    if (!first) return false;
    ResetMapCommand(command, true);
    m_messageLines.append(Text(prompt));
    m_selection.SetSelected(*first, true);
    m_firstPoint = first->GetName();
    m_pickMask = mask;
    return true;
  };
  constexpr std::uint32_t kPointMask = map_pick::kPoints | map_pick::kBasemapPoints;
  constexpr std::uint32_t kPointOrLineMask =
      kPointMask | map_pick::kPolylines | map_pick::kAlignments | map_pick::kBasemapLines;
  switch (entry) {
    case kSurveyButtons:
      ResetMapCommand(MapCommand::None, true);
      SetSurveyButtons(!m_bSurveyButtons);
      if (Window* parent = GetParent()) parent->PostMessage(kMsgSurveyButtonsShown, this);
      RedrawRecordsAndPreview();
      break;
    case kInverseFromPoint:
      startWithPoint(MapCommand::InverseFromPoint, kTapSecondPoint, kPointMask);
      break;
    case kInversePointLocation:
      if (point || pointCount > 1) {
        // A mask of 0 names no kind of record, so the next tap stands for a bare location even
        // where it falls on a point.
        startWithPoint(MapCommand::InversePointLocation, kTapLocation, 0);
      } else {
        startAtLocation(MapCommand::InversePointLocation, kTapPoint, kPointMask);
      }
      break;
    case kInverseLocations:
      startAtLocation(MapCommand::InverseLocations, kTapSecondLocation, 0);
      break;
    case kPointToLine:
      // Points go before lines here: with both under the pixel, the point is the first operand and
      // the line can be tapped next. kLocationToLine does the reverse and looks for a line first.
      if (point || pointCount > 0) {
        startWithPoint(MapCommand::PointToLine, kTapPointOrLine, kPointOrLineMask);
      } else {
        startWithLine(MapCommand::PointToLine, kTapPoint, kPointMask);
      }
      break;
    case kLocationToLine:
      if (line || lineCount > 0) {
        startWithLine(MapCommand::LocationToLine, kTapLocation, 0);
      } else {
        startAtLocation(MapCommand::LocationToLine, kTapPointOrLine, kPointOrLineMask);
      }
      break;
    case kAngle:
      startWithPoint(MapCommand::Angle, kTapVertex, kPointMask);
      break;
    case kStakePoint:
      if (MainWindowRuns(kStakePointsCommand)) {
        if (CPointRecord* chosen = resolvePoint()) StakePoint(*chosen);
      }
      break;
    case kStakeLine:
      if (MainWindowRuns(kStakeToLineCommand)) StakeLine(candidates);
      break;
    case kStakeLocation:
      if (MainWindowRuns(kDefineLocationCommand)) StakeLocation(here);
      break;
    case kAddPoint:
      // With points near the pixel, the new point starts at the position of the chosen one; a null
      // choice falls back to the pixel's own position.
      AddPointHere(pixel, pointCount > 0 ? resolvePoint() : nullptr);
      break;
    case kShowResults: {
      CGenericResultsDlg results(this);
      for (const CPastResultsItem& result : m_results.GetCache()) {
        results.GetList().AddLine(result.label, result.value, result.unit);
      }
      std::ignore = results.DoModal();  // the screen keeps or drops its own work either way
      break;
    }
    case kClearMarks:
      ResetMapCommand(MapCommand::None, true);
      ClearMeasureMarks();
      break;
    case kEditPoint:
      if (CPointRecord* chosen = resolvePoint()) EditPoint(*chosen);
      break;
    case kNote:
      if (CPointRecord* chosen = resolvePoint()) AddNoteTo(*chosen);
      break;
    case kDefaultView:
      ResetMapCommand(MapCommand::None, true);
      ToggleDefaultView();
      break;
    case kFollow:
      ToggleFollowing();
      break;
    default:
      break;
  }
}

void CMapCtrl::StakePoint(const CPointRecord& point) {
  // The instrument is readied before the refusal is looked for, because the station setup may only
  // now fix the occupied point that StakePointRefusal compares with.
  if (!InstrumentReadyToStake()) return RedrawRecordsAndPreview();
  ResetMapCommand(MapCommand::None, true);
  if (const TextId refusal = StakePointRefusal(point); refusal != TextId{}) {
    MessageBoxById(refusal);
    return;
  }
  // The tapped record may be a temporary one made from the base map, so whether the point was
  // staked is read from the job's point of the same name. The message only informs; staking goes
  // on after it.
  const CPointRecord* inJob = FindNamedPoint(point.GetName());
  if (GetSettings().m_stake.remindPointAlreadyStaked && inJob && inJob->IsStaked()) {
    MessageBoxByIdType(kStakedBefore, MessageStyle::Information);
  }
  GetStakeHandover().point = point.GetName();
  PostStakeCommand(kStakePointsCommand);
}

void CMapCtrl::StakeLine(MenuCandidates& candidates) {
  // Lines go before points. If lines were hit and the surveyor chooses none, the entry ends, even
  // where points were hit too; a point becomes the start of the line only where no line is at
  // hand.
  if (!candidates.line && !candidates.lines.empty()) {
    candidates.line = ChooseLineCandidate(candidates.lines);
    if (!candidates.line) return;
  }
  if (!candidates.line && !candidates.point) candidates.point = ChoosePointCandidate(candidates.points);
  const CPolyRecord* line = candidates.line;
  CPointRecord* point = candidates.point;
  if (!line && !point) return;
  if (!InstrumentReadyToStake()) return RedrawRecordsAndPreview();
  ResetMapCommand(MapCommand::None, true);
  if (line) {
    // The handover gets its own copy, since a base-map line is a temporary record that may be gone
    // by the time the command is handled.
    GetStakeHandover().polyline = std::make_unique<CPolyRecord>(*line);
    PostStakeCommand(kStakeToLineCommand);
    return;
  }
  // The line runs to the point tapped next.
  m_mapCommand = MapCommand::StakeLine;
  m_messageLines.append(Text(kTapSecondLinePoint));
  m_selection.SetSelected(*point, true);
  // Only the name is kept. OnTapStakeLineSecondPoint looks the point up again by it.
  m_firstPoint = point->GetName();
  m_pickMask = map_pick::kPoints | map_pick::kBasemapPoints;
  update();
}

void CMapCtrl::StakeLocation(const CLocation& here) {
  if (!InstrumentReadyToStake()) return RedrawRecordsAndPreview();
  ResetMapCommand(MapCommand::None, true);
  GetStakeHandover().location = CLocation(here.x, here.y);
  PostStakeCommand(kDefineLocationCommand);
}

void CMapCtrl::OnTapStakeLineSecondPoint(QPoint pixel) {
  const CPointRecord* second = PickPointWithSnapping(pixel);
  const CPointRecord* first = FindNamedPoint(m_firstPoint);
  // On this return and the next the command is not reset, so its prompt stays and the surveyor can
  // tap again.
  if (!second || !first) return;
  // Tapping the first point again gives a distance of 0 and is refused here, as is 0.0004; exactly
  // 0.001 is accepted.
  if (first->GetGridLocation().HorizontalDistanceTo(second->GetGridLocation()) < kCoincidentLinePoints) {
    MessageBoxById(kLinePointsCoincide);
    return;
  }
  // The names are written before the command is posted, as its handler reads them from the
  // handover. The reset waits until both points are accepted, because it clears m_firstPoint.
  StakeHandover& handover = GetStakeHandover();
  handover.lineStart = first->GetName();
  handover.lineEnd = second->GetName();
  ResetMapCommand(MapCommand::None, true);
  PostStakeCommand(kStakeToLineCommand);
}

void CMapCtrl::ToggleFollowing() {
  if (m_bHoldRender) return;
  MapViewState& state = GetMapViewState();
  if (state.following) {
    state.following = false;
    // A recentring still pending is dropped as well; otherwise the map could jump once more after
    // following was switched off.
    state.recentreRequested = false;
    UpdateFollowCrosshair(false);
  } else {
    state.following = true;
    state.recentreRequested = true;
  }
  update();
}

void CMapCtrl::ToggleDefaultView() {
  MapViewState& state = GetMapViewState();
  if (state.hasFixedDefaultView) {
    state.hasFixedDefaultView = false;
    state.showRememberedFrame = false;
  } else {
    // The frame is taken 5 pixels inside the map so that its outline can be seen at once. A map of
    // 400 by 300 pixels at (0, 0) gives an inner rectangle from (5, 5), 390 by 290 in size.
    const QRect inner = m_mapRect.adjusted(kViewFrameInset, kViewFrameInset, -kViewFrameInset, -kViewFrameInset);
    const auto corners = [&](const QRect& rect) {
      const auto [west, north] = m_view.DeviceToWorld(rect.topLeft());
      // QRect::right() and bottom() name the last pixel inside, one short of the edge, so the far
      // corner is worked out from the width and height: 400 rather than 399 for a map 400 wide
      // from 0.
      const auto [east, south] = m_view.DeviceToWorld(rect.left() + rect.width(), rect.top() + rect.height());
      return WorldWindow{west, east, north, south};
    };
    state.hasFixedDefaultView = true;
    // Both windows are kept in ground coordinates, so they hold the same piece of ground however
    // the map is moved or zoomed later. The full window is the view to return to; the inner one is
    // only drawn.
    state.fixedDefaultView = corners(m_mapRect);
    state.showRememberedFrame = true;
    state.rememberedFrame = corners(inner);
  }
  update();
}

void CMapCtrl::AddPointHere(QPoint pixel, CPointRecord* point) {
  // The reset comes first, so a running command ends even if the surveyor then cancels the codes
  // or the dialog.
  ResetMapCommand(MapCommand::None, true);
  const CLocation location = point ? point->GetGridLocation() : WorldAt(pixel);
  const QString name = ProposedPointName(*GetJob());
  QString description = Text(kNewPointDescription);
  const bool takesCodes = m_codeRow && m_codeRow->IsFeatureCodeMode();
  // What the surveyor has typed there, read or not.
  const QString rowText = m_codeRow ? m_codeRow->GetDlgItemText(kRowEdit) : QString();
  KdlFeatureCodeInfoList codes;
  // The codes are readied before the dialog opens, so cancelling their prompt ends the entry with
  // no point stored. The trimming lets the row's text match the sign for several codes despite
  // blanks around it.
  if (takesCodes && !ReadyCodes(name, *m_codeRow, rowText.trimmed(), codes)) return;
  // Outside feature code mode the row's text replaces the default description, even when it is
  // empty.
  if (m_codeRow && !takesCodes) description = rowText;
  // The description of the snap point goes before both the default and the row's text, but only
  // when the new point is placed on that very record.
  if (const CPointRecord* snap = GetSnapPoint(); snap && snap == point) description = snap->GetDescription();
  CTemporaryPointRecord proposal(name, description, location);
  CEditPointDlg dialog(JobHandle::OpenJob(), proposal, /*existing=*/false, /*locationLocked=*/false, this);
  if (takesCodes) dialog.StartWithCodes(codes, rowText);
  if (dialog.DoModal() != DialogResult::Ok) return;
  // The rows change only after the dialog ended with Ok; a cancelled one leaves the codes and the
  // proposed name for the next try.
  if (takesCodes) KeepCodesInRow(*m_codeRow, codes);
  if (m_nameRow) m_nameRow->ProposeNextFreeName();
  // Without a stored point there is nothing to select or report, but the map is redrawn all the
  // same.
  if (CPointRecord* stored = dialog.GetStoredPoint()) {
    m_selection.SetSelected(*stored, true);
    m_messageLines.append(Format("%1 : %2", Text(kAddPointText), stored->GetName()));
  }
  RedrawRecordsAndPreview();
}

void CMapCtrl::EditPoint(CPointRecord& point) {
  if (RefusedForEditing(point)) return;
  CEditPointDlg dialog(JobHandle::OpenJob(), point, /*existing=*/true, /*locationLocked=*/false, this);
  if (dialog.DoModal() != DialogResult::Ok) return;
  // The reset follows the dialog here, so cancelling the edit leaves a running command intact. The
  // point is selected after it because the reset clears the selection.
  ResetMapCommand(MapCommand::None, true);
  m_selection.SetSelected(point, true);
  m_messageLines.append(Format("%1 : %2", Text(kEditPointText), point.GetName()));
  RedrawRecordsAndPreview();
}

void CMapCtrl::AddNoteTo(CPointRecord& point) {
  if (RefusedForEditing(point)) return;
  // The note is tied to the point's metadata id rather than to its name. A running map command is
  // not ended by writing one.
  CRawNote note(JobHandle::OpenJob(), point.GetMetaDataId(), this);
  std::ignore = note.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
