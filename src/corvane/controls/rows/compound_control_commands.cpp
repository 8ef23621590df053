// The menu of an input row: what is on offer, and the commands that every row understands.
#include <algorithm>
#include <cmath>

#include "corvane/controls/calculator/calculator.h"
#include "corvane/controls/clever_edit.h"
#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/map/point_pickers.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/instrument_offset.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/scale_params.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/past_results.h"
#include "corvane/format/project_start_location.h"
#include "corvane/format/ui/arch_unit_conv.h"
#include "corvane/gnss/ui/survey/measure_gnss_point.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/ui/preview_dialog.h"
#include "corvane/routines/ui/past_results_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geometry/elements/shapes.h"
#include "jobfile/records/job_records.h"
#include "platform/text/numbers.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

using namespace row_command;

constexpr TextId kNoScaleInForce{1180};
constexpr TextId kOfferScaleSettings{3238};
constexpr TextId kPointNotInJob{1862};
constexpr TextId kNewPointDescription{5631};
constexpr TextId kPointsCoincide{2182};
constexpr TextId kPointOnMapTitle{2459};
constexpr TextId kAnglePrompt{2260};
constexpr TextId kNoRunForGrade{2606};
constexpr TextId kNoAngleAtPoints{3239};
constexpr TextId kApplyInstrumentOffset{5161};
constexpr TextId kInstrumentOffsetNote{5213};
constexpr TextId kHeightTooSmall{5593};
constexpr TextId kNegativeHeightTooSmall{5594};

/// Where a distance is scaled: none for the project point; nothing at all when no scaling may be done.
std::optional<std::optional<CLocation>> ScalePlace(Window& row, ScaleMode mode) {
  // The outer optional is filled and the inner one empty, so the caller goes on and hands the
  // engine no place.
  if (mode == ScaleMode::Fixed) return std::optional<CLocation>();
  // An empty outer optional makes ScaleGroundToGrid stop and leave the distance as it was read.
  // Only the three modes named in this function can get past this line.
  if (mode != ScaleMode::FixedWithElevation && mode != ScaleMode::Projection) return std::nullopt;
  CCpdCtrlScaleParams params;
  // The screen is asked to fill in the parameters. An answer of 0 means that it did not deal with
  // the request, so whatever the struct then holds is discarded. A row without a parent goes on
  // with the parameters as they were constructed.
  if (row.GetParent() && row.SendToParent(kMsgChildRequest, &params).As<int>() == 0) params.Reset();
  // The scale reference stands in for what the screen could not give: the height of a place in the automatic
  // projection scale, the sea-level reduction's project height with a full position.
  const bool needsReference =
      mode == ScaleMode::Projection ? !params.location.HasElevation() : params.location.HasPosition3D();
  // The row has no job of its own; without an open job there is no reference to ask for.
  if (needsReference && GetJobDocument() && !EnsureScaleReference(JobHandle::OpenJob())) return std::nullopt;
  // Both arms have the type std::optional<CLocation>, so the outer optional is filled either way.
  // A missing position therefore means "scale without a place" here, whereas std::nullopt in the
  // early returns above means "do not scale".
  return params.location.HasPosition() ? std::optional(params.location) : std::nullopt;
}

using Points = std::span<const CLocation>;

/// A point of a base map as a temporary point of the job at its grid position, named and described by the kind of
/// the base map's file: "$SHP", "$OSM" or "$DXF", or the next free name after it. Null for any other element.
CPointRecord* AddBasemapPoint(const geometry::CCADElement& element, const CBasemap& basemap) {
  // The cast filters the element: lines, areas and texts come out as null and end the function, as
  // does the lack of an open job.
  const auto* point = dynamic_cast<const geometry::CCADPoint*>(&element);
  CJobFileDoc* job = GetJobDocumentSettings();
  if (!point || !job) return nullptr;
  // DXF is the fallback: a file kind that the switch does not name keeps this value.
  QString kind = "DXF";
  switch (GetBasemapFileKind(basemap.GetFilePath())) {
    case BasemapFileKind::Shp:
      kind = "SHP";
      break;
    case BasemapFileKind::Osm:
      kind = "OSM";
      break;
    default:
      break;
  }
  // Only x and y go through the base map's transformation. The height is later copied from the
  // element as it stands.
  const geometry::CPoint2D grid = basemap.ToGround(point->m_Point);
  const QString name = job->GetNextControlPointName('$' + kind);
  // One call with both arguments replaces the two markers in a single pass. Two chained arg calls
  // would go wrong with a file name that itself contains "%1" or "%2".
  const QString description = QString("%1: \"%2\"").arg(kind, framework::GetFileNameFromPath(basemap.GetFilePath()));
  // The unique_ptr hands the record over to the database. The plain pointer returned is for use
  // only, and a caller must not delete it.
  return job->GetPointDatabase().AddPoint(
      std::make_unique<CTemporaryPointRecord>(name, description, CLocation(grid.x(), grid.y(), point->m_Point.z())));
}

// The member pointer picks one of the two angles of the same corner, so the clockwise and the
// counterclockwise command share this function. The points count in the order in which they were
// picked. If no angle can be worked out, the surveyor gets a message and the row keeps its value.
void FillAngle(CCompoundControl& row, Points points, double CornerAngles::*side) {
  if (const auto angles = ComputeAnglesBetweenLines(points[0], points[1], points[2])) {
    row.SetAngle(*angles.*side);
  } else {
    MessageBoxById(kNoAngleAtPoints);
  }
}

void FillDirection(CCompoundControl& row, Points points) {
  const double direction = points[0].InverseTo(points[1]).direction;
  // After the message the function still goes on, and the row is handed the unset direction.
  // FillAngle and FillGrade, by contrast, leave the row alone when they fail.
  if (!IsSet(direction)) MessageBoxById(kPointsCoincide);
  row.SetDirection(direction);
}

double Run(Points points) {
  return points[0].HorizontalDistanceTo(points[1]);
}

double Rise(Points points) {
  return points[0].HeightDifferenceTo(points[1]);
}

// The grade is a plain ratio, not a percentage: a rise of 2 m over a run of 50 m gives 0.04. The
// check on the run comes first because a run near zero would make the division meaningless; the
// row then keeps its value.
void FillGrade(CCompoundControl& row, Points points) {
  if (Run(points) < kLengthTolerance) {
    MessageBoxByIdType(kNoRunForGrade, MessageStyle::Error);
  } else {
    row.SetGrade(Rise(points) / Run(points));
  }
}

void FillLocation(CCompoundControl& row, Points points) {
  // This command sets the member itself and then has the controls loaded from it, as a location
  // has no setter among the Set functions of the base class.
  row.m_location = points[0];
  row.LoadControls();
}

// Position accepts any point of the job, while Elevation asks for points with a full 3D position.
// The same choice decides whether a menu entry is enabled and what the pickers are told to
// require.
enum class Needs { Position, Elevation };

/// A value that is worked out from points, which the surveyor picks in either of two ways.
struct PointCommand {
  ControlId fromMap;
  // An empty id marks a command that can only be filled from the map; BindMenuCommands then binds
  // no second handler.
  ControlId byDescription;
  // The exact number of points that the fill function reads. The functions index the span without
  // a check, so this must not be smaller than the highest index they use plus one.
  int count;
  Needs needs;
  // A plain function pointer keeps the table constexpr, so a lambda in it cannot capture anything
  // and has to get the row as an argument.
  void (*fill)(CCompoundControl&, Points);
};

// This table drives binding, enabling, picking and filling alike, so a new point command needs
// only an entry here and its ids in a menu. For example, 32768 picks two points on the map and
// passes their horizontal distance to SetDistance; 32878 does the same with points picked by
// description.
constexpr PointCommand kPointCommands[] = {
    {ControlId{33121}, ControlId{33123}, 3, Needs::Position,
     [](CCompoundControl& row, Points points) { FillAngle(row, points, &CornerAngles::clockwise); }},
    {ControlId{33122}, ControlId{33124}, 3, Needs::Position,
     [](CCompoundControl& row, Points points) { FillAngle(row, points, &CornerAngles::counterClockwise); }},
    {ControlId{32836}, ControlId{32872}, 2, Needs::Position, FillDirection},
    {ControlId{32768}, ControlId{32878}, 2, Needs::Position,
     [](CCompoundControl& row, Points points) { row.SetDistance(Run(points)); }},
    {ControlId{32879}, ControlId{32880}, 2, Needs::Elevation,
     [](CCompoundControl& row, Points points) { row.SetDistance(Rise(points)); }},
    {ControlId{32780}, ControlId{32883}, 2, Needs::Position,
     [](CCompoundControl& row, Points points) { row.SetOffset(Run(points)); }},
    {ControlId{32881}, ControlId{32882}, 2, Needs::Elevation,
     [](CCompoundControl& row, Points points) { row.SetOffset(Rise(points)); }},
    {kElevationFromMap, kElevationByDescription, 1, Needs::Elevation,
     [](CCompoundControl& row, Points points) { row.SetElevation(points[0].z); }},
    {ControlId{32866}, ControlId{32867}, 2, Needs::Elevation, FillGrade},
    {ControlId{32884}, ControlId{32885}, 2, Needs::Elevation,
     [](CCompoundControl& row, Points points) { row.SetZenith(ZenithAngleTo(points[0], points[1])); }},
    {kLocationFromMap, ControlId{}, 1, Needs::Elevation, FillLocation},
};

// Counts down and stops at the first moment that enough points are found, so a large job is seldom
// walked to its end. With a count of 2 and three suitable points, the second one brings the count
// to 0 and the third is not visited. The count must be at least 1, as the test for 0 follows the
// decrement.
bool JobHasPoints(int count, Needs needs = Needs::Position) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  if (!job) return false;
  for (const CPointRecord* point : job->GetPointDatabase().Points()) {
    // The order of the conditions matters: the count goes down only for a point that has passed
    // the test on its left.
    if ((needs == Needs::Position || point->Has3DPosition()) && --count == 0) return true;
  }
  return false;
}

/// Unset unless a setup with a backsight is in force.
double BacksightDirection() {
  // Having no open job also gives the unset value, so PrepareMenu can grey the entry with a single
  // IsSet test.
  const CCorvaneDoc* job = GetJobDocument();
  return job && job->GetCurrentSetup().IsBacksightKnown() ? job->GetCurrentSetup().GetBacksightAzimuth() : kUnset;
}

/// Offers the angle that was keyed in last, in any row.
std::optional<double> AskForAngle() {
  // Being static, the angle is shared by all rows and lasts as long as the program runs. It starts
  // at zero.
  static double lastAngle = 0.0;
  CPrompter prompter(PromptKind::Angle);
  prompter.m_strPrompt = LoadResourceString(kAnglePrompt);
  prompter.m_dValue = lastAngle;
  // Cancelling returns before the assignment below, so the remembered angle stays as it was.
  if (prompter.DoModal() != DialogResult::Ok) return {};
  return lastAngle = prompter.m_dValue;
}

}  // namespace

MenuId GetAngleMenu() {
  // The unit is looked up at each call, so the answer follows the job that is open at that moment.
  return IsGradsJob() ? MenuId{1834} : MenuId{1804};
}

MenuId GetDirectionMenu() {
  return IsGradsJob() ? MenuId{1836} : MenuId{1806};
}

MenuId GetDistanceMenu(bool groundToGrid) {
  return groundToGrid ? MenuId{1802} : MenuId{20840};
}

// Binds the handlers for every command, whichever menu the row has; an entry missing from the menu
// simply leaves its handler unused. Most handlers read the row, change the value and show it
// again, and they do nothing further when the row cannot be read or a dialog is cancelled.
void CCompoundControl::BindMenuCommands() {
  OnClick(kAddHalfTurn, [this] { AddToAngle(kPi); });
  OnClick(kAddQuarterTurn, [this] { AddToAngle(kHalfPi); });
  OnClick(kSubtractQuarterTurn, [this] { AddToAngle(-kHalfPi); });
  // Passing no addend makes AddToAngle ask the surveyor for one.
  OnClick(kAddAngle, [this] { AddToAngle(std::nullopt); });
  // The angle on the other side is the rest of the full turn. A quarter turn, 1.5708, becomes
  // -1.5708, which mod2PI brings to 4.7124, three quarters of a turn.
  OnClick(kOtherSideAngle, [this] {
    if (ReadAngleOrZero()) ShowValue(mod2PI(-m_dValue));
  });
  // A half turn ends at the same direction whether it is added or subtracted, so the sign that
  // TurnDirection applies does not matter here.
  OnClick(kReverse, [this] { TurnDirection(kPi); });
  OnClick(kQuarterTurnRight, [this] { TurnDirection(kHalfPi); });
  OnClick(kQuarterTurnLeft, [this] { TurnDirection(-kHalfPi); });
  OnClick(kTurnRightByAngle, [this] { TurnDirection(std::nullopt); });
  OnClick(kBacksightDirection, [this] { SetDirection(BacksightDirection()); });
  OnClick(kPastResult, &CCompoundControl::EnterPastResult);
  OnClick(kInstrumentOffset, &CCompoundControl::CorrectInstrumentOffset);
  OnClick(kPointFromList, &CCompoundControl::ShowCompletionList);
  OnClick(kPointDetails, [this] {
    if (CPointRecord* point = FindNamedPoint()) CPointDetails(JobHandle::OpenJob(), point, this).DoModal();
  });
  OnClick(kNewPoint, [this] {
    // The row's name is only a proposal: the editor offers the next free name from it. The new point starts where
    // the named one lies, or where new jobs start.
    const CPointRecord* named = FindNamedPoint();
    const CLocation start = named ? named->GetGridLocation() : GetNewProjectStartLocation(GetJobUnits().distance);
    // Where descriptions take feature codes, a described "New point" would be read as two codes.
    const bool takesCodes = GetSettings().m_features.useKdlInsteadOfDesc;
    CTemporaryPointRecord proposal(GetPointName(), takesCodes ? QString() : LoadResourceString(kNewPointDescription),
                                   start);
    CEditPointDlg editor(JobHandle::OpenJob(), proposal, /*existing=*/false, /*locationLocked=*/false, this);
    // The record to take is the one that the editor stored. The proposal is a local object and is
    // gone when this handler ends.
    if (editor.DoModal() == DialogResult::Ok && editor.GetStoredPoint()) TakeNewPoint(*editor.GetStoredPoint());
  });
  OnClick(kMeasureGnssPoint, [this] {
    // The row's name is where numbering goes on from; an empty row goes on from the last GNSS point.
    const QString after = GetPointName();
    const QString measured = MeasureGnssPointForControl(
        JobHandle::OpenJob(), after.isEmpty() ? QString{} : GetJobDocument()->GetNextPointName(after),
        GetJobDocument()->NextNames().lastGnssDescription);
    CJobFileDoc* job = GetJobDocumentSettings();
    // The measuring function returns only a name, so the record has to be looked up. An empty name
    // or a missing job gives null: the || binds more tightly than the conditional operator and
    // covers both cases.
    if (CPointRecord* point = measured.isEmpty() || !job ? nullptr : job->GetPointDatabase().FindPointByName(measured))
      TakeNewPoint(*point);
  });
  OnClick(kCalculator, &CCompoundControl::EnterWithCalculator);
  OnClick(kFeetAndInches, &CCompoundControl::EnterFeetAndInches);
  OnClick(kGroundToGrid, &CCompoundControl::ScaleGroundToGrid);
  OnClick(kPointFromMap, &CCompoundControl::PickPointFromMap);
  OnClick(kRowMapButton, [this] {
    // The command is asked for at each press, so a derived row decides by its override. A location
    // goes through the table of point commands; any other answer picks a named point.
    if (GetMapButtonCommand() == kLocationFromMap) return FillFromPicked(kLocationFromMap);
    PickPointFromMap();
  });
  OnClick(kShowPointOnMap, &CCompoundControl::ShowPointOnMap);
  OnClick(kPreviewLocation, &CCompoundControl::PreviewLocation);
  OnClick(kPointByDescription, &CCompoundControl::PickPointByDescription);
  // Each handler keeps its own copy of the id. FillFromPicked uses it to find the entry again and
  // to tell the map from the description.
  for (const PointCommand& command : kPointCommands) {
    OnClick(command.fromMap, [this, id = command.fromMap] { FillFromPicked(id); });
    if (command.byDescription != ControlId{})
      OnClick(command.byDescription, [this, id = command.byDescription] { FillFromPicked(id); });
  }
}

ControlId CCompoundControl::GetMapButtonCommand() const {
  return kPointFromMap;
}

// Finds the table entry, lets the surveyor pick as many points as it needs, and leaves the
// calculation to FillFromPoints. An unknown command does nothing, and a picker that returns no
// points leaves the row unchanged.
void CCompoundControl::FillFromPicked(ControlId command) {
  const auto known = std::ranges::find_if(kPointCommands, [&](const PointCommand& entry) {
    return entry.fromMap == command || entry.byDescription == command;
  });
  if (known == std::end(kPointCommands)) return;
  const bool needElevation = known->needs == Needs::Elevation;
  // One entry serves both ways of picking, so the id itself decides which picker opens.
  const auto points = command == known->fromMap ? PickPointsFromMap(known->count, needElevation)
                                                : PickPointsByDescription(known->count, needElevation);
  if (points) FillFromPoints(command, *points);
}

void CCompoundControl::PickPointByDescription() {
  CSelectPointByDescription chooser;
  if (chooser.DoModal() != DialogResult::Ok) return;
  const CJobFileDoc* job = GetJobDocumentSettings();
  // The chooser hands over a name, not a record, so the point is looked up in the job. Nothing is
  // taken if there is no job or no such point.
  if (CPointRecord* point = job ? job->GetPointDatabase().FindPointByName(chooser.m_chosenName) : nullptr) {
    TakePickedPoint(*point);
  }
}

void CCompoundControl::PickPointFromMap() {
  CChooseFromMap picker(choose_mode::kOnePoint, /*withOkCancel=*/false);
  picker.m_bOfferSnapping = m_bMapPickBaseMaps;
  if (picker.DoModal() != DialogResult::Ok) return;
  // The picker can return a point of the job or an element of a base map. A point of the job comes
  // first; only without one is the element turned into a new temporary point.
  CPointRecord* point = picker.m_pPickedPoint;
  if (!point && picker.m_pPickedElement && picker.m_pPickedElementLayer) {
    point = AddBasemapPoint(*picker.m_pPickedElement, *picker.m_pPickedElementLayer);
  }
  // The pointer is still null if the element was not a point, and the row then stays as it is.
  if (point) TakePickedPoint(*point);
}

void CCompoundControl::ShowPointOnMap() {
  CPointRecord* point = FindNamedPoint();
  if (!point) {
    MessageBoxById(kPointNotInJob);
    return;
  }
  // The screen may show it on a map of its own.
  if (GetParent() && GetParent()->SendMessage(kMsgShowRowPointOnMap, point).As<int>() != 0) return;
  CChooseFromMap map(choose_mode::kShowOnly, /*withOkCancel=*/false);
  map.SetRecordToShow(*point);
  map.m_strTitle = FormatResourceToString(kPointOnMapTitle, point->GetName());
  map.DoModal();
}

void CCompoundControl::PreviewLocation() {
  // Brings m_location up to date from the edits before it is drawn. If they cannot be read, no
  // preview opens.
  if (!UpdateData()) return;
  CPreviewDialog preview;
  preview.GetMap().AddPreviewLocation(m_location, kSelectedPointIcon);
  preview.DoModal();
}

// Opens the menu under its button. It does nothing in a row without a menu, or while the button is
// missing or hidden.
void CCompoundControl::DropMenu() {
  const Window* button = GetDlgItem(kRowMenuButton);
  if (!m_menu || !button || !button->IsShown()) return;

  // The button takes no focus, so nothing has read what was just typed.
  UpdateDataWithMode(true);
  // The menu is built afresh at each opening, so entries that PrepareMenu greys, renames or
  // removes are back in their first state the next time.
  Menu menu(m_menu);
  PrepareMenu(menu);
  const QRect pressed(button->Widget().mapToGlobal(QPoint()), button->Widget().size());
  // Aligns the menu's right edge with the button's. For a button 40 pixels wide at x = 200, QRect
  // puts the right edge at 239, so a menu 150 wide opens at x = 89. The width is taken after
  // PrepareMenu because removing entries can change it.
  menu.TrackPopupMenu(pressed.bottomRight() - QPoint(menu.sizeHint().width(), 0), *this, pressed);
}

void CCompoundControl::PrepareMenu(Menu& menu) {
  for (const PointCommand& command : kPointCommands) {
    // Skipping the commands that this menu lacks also saves a walk through the job's points for
    // each of them.
    if (!menu.FindItem(command.fromMap)) continue;
    const bool possible = JobHasPoints(command.count, command.needs);
    menu.EnableItem(command.fromMap, possible);
    menu.EnableItem(command.byDescription, possible);
  }
  for (const ControlId command : {kPointFromList, kPointFromMap, kPointByDescription}) {
    menu.EnableItem(command, JobHasPoints(1));
  }
  for (const ControlId command : {kPointDetails, kShowPointOnMap})
    menu.EnableItem(command, FindNamedPoint() != nullptr);
  // The entry is looked for first because the test reads the whole row again, which is needless in
  // a menu that offers no preview.
  if (menu.FindItem(kPreviewLocation)) menu.EnableItem(kPreviewLocation, UpdateDataWithMode(true));
  menu.EnableItem(kBacksightDirection, IsSet(BacksightDirection()));
  // A live row goes on showing what the instrument measures, so a scaled distance would not last.
  menu.EnableItem(kGroundToGrid, !m_bLive);
  menu.EnableItem(kPastResult, !GetPastResults().GetResults().empty());
  // CorrectInstrumentOffset needs this radius and returns at once without it.
  menu.EnableItem(kInstrumentOffset, GetNotchRadius().has_value());
  // This entry is removed, not greyed. The flag is false by default, so only a row that sets it
  // offers the GNSS measurement.
  if (!m_offerGnssPoint) menu.RemoveItem(kMeasureGnssPoint);
}

// Also the way in for a screen that has the points already and needs no picker. A command that is
// not in the table, or a number of points other than the entry's count, is passed over silently.
void CCompoundControl::FillFromPoints(ControlId command, std::span<const CLocation> points) {
  for (const PointCommand& known : kPointCommands) {
    const bool named = command == known.fromMap || command == known.byDescription;
    // std::ssize gives a signed size, which compares cleanly with the int count. This test is what
    // allows the fill functions to index the points unchecked.
    if (named && std::ssize(points) == known.count) known.fill(*this, points);
  }
}

double CCompoundControl::ReadNumber(const QString& text) {
  return ToDouble(GetLocaleSettings().DelocalizeDecimal(text));
}

std::optional<double> CCompoundControl::ReadNumberForEntryAid() {
  // The row is read first, so that a text it refuses gives no number. The result then comes from
  // the text of the edit, not from m_dValue, so the calculator starts from the figure in the units
  // on show.
  if (!GetEdit() || !UpdateData()) return {};
  return ReadNumber(GetEdit()->GetWindowText());
}

/// An edit that is empty, or holds a zero that the row would refuse, counts as zero.
bool CCompoundControl::ReadAngleOrZero() {
  // The first attempt is quiet, because a failure here may still turn out to be an acceptable
  // zero.
  if (UpdateDataWithMode(true)) return true;
  // A number other than zero that was refused is a real error. Reading again in the normal way
  // lets the row report it.
  if (ReadNumber(GetDlgItemText(GetEditId())) != 0) return UpdateData();
  m_dValue = 0;
  return true;
}

/// Without an addend, asks for one.
void CCompoundControl::AddToAngle(std::optional<double> addend) {
  if (!ReadAngleOrZero()) return;
  // Copied before the prompt opens, so the sum rests on the value just read, even if the member
  // changes while the dialog is up.
  const double angle = m_dValue;
  if (!addend) addend = AskForAngle();
  // Still empty if the surveyor cancelled the prompt; the row then keeps its angle.
  if (addend) ShowValue(angle + *addend);
}

/// Without an angle, asks for one.
void CCompoundControl::TurnDirection(std::optional<double> clockwise) {
  if (!UpdateData()) return;
  if (!clockwise) clockwise = AskForAngle();
  // Directions grow counterclockwise here, so a clockwise turn is subtracted: a direction of
  // 1.5708 turned right by a quarter becomes 0. A negative angle turns left.
  if (clockwise) ShowValue(m_dValue - *clockwise);
}

// Makes sure that a scale is in force, finds the place to scale at, and lets the engine convert
// the distance. Each step can end the command, and the controls are loaded only after all have
// succeeded.
void CCompoundControl::ScaleGroundToGrid() {
  CCorvaneDoc* job = GetJobDocument();
  if (!job || !UpdateData()) return;
  // A reference, not a copy, so the second check below sees what the surveyor changed on the
  // settings page.
  CHvnProjection& engine = job->GetCurrentSetup().GetProjectionEngine();
  if (!engine.UsesProjection()) {
    if (MessageBoxByIdType(kOfferScaleSettings, MessageStyle::YesNo) != DialogResult::Yes) return;
    // The scale factor has a settings page of its own; there the surveyor can put one in force.
    CProgramSettings(JobHandle::OpenJob(), settings_pages::kScaleFactor).DoModal();
    if (!engine.UsesProjection()) {
      MessageBoxById(kNoScaleInForce);
      return;
    }
  }
  const std::optional<std::optional<CLocation>> place =
      ScalePlace(*this, static_cast<ScaleMode>(engine.GetScaleMode()));
  // Tests the outer optional only. A filled one with nothing inside goes on, and the engine gets
  // no place.
  if (!place) return;
  // The engine says why a factor cannot be had, and the distance stays as it was keyed in.
  if (!engine.GroundToGridDistance(m_dValue, *place, kUnset, FailureNotice::Show)) return;
  LoadControls();
}

void CCompoundControl::EnterWithCalculator() {
  const std::optional<double> number = ReadNumberForEntryAid();
  if (!number) return;
  CCalculator calculator(*number, this);
  // The result goes in as text through SetText, so the row reads it as if it had been typed.
  if (calculator.DoModal() == DialogResult::Ok) SetText(calculator.GetResultText());
}

void CCompoundControl::EnterFeetAndInches() {
  // The row must be readable before the converter opens, although the converter then works from
  // the text of the edit and not from m_dValue.
  if (!GetEdit() || !UpdateData()) return;
  CArchUnitConv converter(CArchUnitConv::ReadFieldLength(GetEdit()->GetWindowText()), this);
  if (converter.DoModal() == DialogResult::Ok) SetText(CArchUnitConv::GetResultText());
}

void CCompoundControl::EnterPastResult() {
  FocusDlgItem(GetEditId());  // The dialog writes into whichever edit has the focus.
  CPastResultsDlg results;
  if (results.DoModal() == DialogResult::Ok) SetText(results.GetValue());
}

// Corrects a taped instrument height by the radius from GetNotchRadius, asks before applying it,
// and records the change as a note in the job. Until the surveyor agrees, neither the row nor the
// job is changed.
void CCompoundControl::CorrectInstrumentOffset() {
  const std::optional<double> radius = GetNotchRadius();
  if (!radius || !UpdateData()) return;

  // Kept apart because the question and the note both show the taped height beside the corrected
  // one.
  const double taped = m_dValue;
  const std::optional<double> corrected = CorrectHeightToNotch(taped, *radius);
  if (!corrected) {
    PlayFeedbackSound(FeedbackSound::Error);
    // Negative heights are accepted as input; the sign selects the wording that fits when the
    // correction cannot be made.
    const TextId message = taped < 0 ? kNegativeHeightTooSmall : kHeightTooSmall;
    MessageBoxTextType(FormatResourceToString(message, FormatDistance3Decimals(*radius, kWithUnit)),
                       MessageStyle::Error);
    return;
  }
  // Question and note name the same two figures in the same order, the taped one first. Only the
  // text and the form of the numbers differ.
  const auto describe = [&](TextId text, TextForm form) {
    return FormatResourceToString(text, FormatDistance3Decimals(taped, form),
                                  FormatDistance3Decimals(*corrected, form));
  };
  PlayFeedbackSound(FeedbackSound::SecondError);
  if (MessageBoxTextType(describe(kApplyInstrumentOffset, kWithUnit), MessageStyle::YesNo) != DialogResult::Yes) return;

  PlayFeedbackSound(FeedbackSound::Success);
  // The note needs an open job, but the correction does not: without one the value below is still
  // applied.
  if (CJobFileDoc* job = GetJobDocumentSettings())
    // A history note; the corrected value is what the surveyor keeps.
    std::ignore = job->AddNote(NoteType::Program, describe(kInstrumentOffsetNote, {}), {});
  ShowValue(*corrected);
  // Brings the focus back to the row after the message box.
  SetFocus();
}

void CCompoundControl::ShowCompletionList() {
  // Only a CCleverEdit has a list to show. In a row with another kind of edit, or with none, the
  // cast gives null and the command does nothing.
  if (auto* edit = dynamic_cast<CCleverEdit*>(GetEdit())) edit->ShowList();
}

}  // namespace corvane
