/*
 * Runs the setup page on which the station is a known point. The station row names the point, and
 * ShowPoint looks that name up and derives from the record the coordinates shown, the
 * missing-point notice and m_keyInMode, which decides whether the action button keys the point in
 * or computes its elevation remotely. DoDataExchange moves the name, height and horizontal-only
 * choice between the controls and the wizard. A remote elevation stored from here is remembered by
 * id and point name in both page and wizard, so that Validate can ask about it when the station
 * has since become another point.
 */
#include "corvane/controls/rows/row_commands.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/routines/ui/remote_elevation.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/ui/station_setup_type.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kDescription{336};
constexpr ControlId kFirstValue{380};
constexpr ControlId kElevation{385};
constexpr ControlId kStation{427};
constexpr ControlId kSecondValue{512};
constexpr ControlId kHeight{2954};
constexpr ControlId kHorizontalOnly{3630};
constexpr ControlId kFirstLabel{3632};
constexpr ControlId kSecondLabel{3633};
constexpr ControlId kElevationLabel{2872};
constexpr ControlId kMissingPoint{3634};
constexpr ControlId kAction{3631};

constexpr TextId kNoValue{3906};
constexpr TextId kNoHorizontalPosition{4773};
constexpr TextId kElevationLabelText{5842};
constexpr TextId kZLabelText{5799};
constexpr TextId kKeyInText{6301};
constexpr TextId kRemoteElevationText{3140};
constexpr TextId kDeleteRemoteElevation{2845};
constexpr TextId kRemoteElevationOfOtherPoint{6811};
constexpr TextId kNotDeleted{8984};

struct CoordinateLine {
  QString label;
  double value;
};

/// The station's coordinates in the order of the regional settings. Their captions stand in the page's column of
/// captions, which carry no colon.
std::array<CoordinateLine, 2> CoordinatesInOrder(const CLocation& location) {
  // Each caption is paired with its own value: x goes with the easting or second axis name, y with
  // the northing or first. For a point at x 500, y 200, EastNorth puts 500 on the first line and
  // NorthEast puts 200 there.
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      return {{{GetEastingLabel(false), location.x}, {GetNorthingLabel(false), location.y}}};
    case CoordinateDisplayOrder::EastNorthByAxis:
      return {{{GetSecondCoordinateName(false), location.x}, {GetFirstCoordinateName(false), location.y}}};
    case CoordinateDisplayOrder::NorthEastByAxis:
      return {{{GetFirstCoordinateName(false), location.y}, {GetSecondCoordinateName(false), location.x}}};
    case CoordinateDisplayOrder::NorthEast:
      break;
  }
  return {{{GetNorthingLabel(false), location.y}, {GetEastingLabel(false), location.x}}};
}

/// The elevation's caption; its text ends in the colon that report lines use.
QString ElevationCaption(bool byAxis) {
  QString caption = LoadResourceString(byAxis ? kZLabelText : kElevationLabelText);
  if (caption.endsWith(':')) caption.chop(1);
  return caption;
}

/// A point that the job does not hold, unless the reference file offers it.
bool NeedsKeyIn(const CPointRecord* point) {
  // A null pointer counts as well, so the result of a failed lookup can be passed straight in. A
  // point stored in the job gives false.
  return !point || (point->IsTemporary() && !point->IsExternalReference());
}

bool UsesAxisNames() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

}  // namespace

CKnownPointTab::CKnownPointTab(CStationSetupWizard& wizard, DialogId layout) : SetupTypeTab(layout, wizard) {
  m_stationRow.SetOfferGnssPoint(true);
  OnClick(kHorizontalOnly, [this] {
    UpdateDataWithMode(false);
    ShowHeightRow();
    ShowPoint();
    // The focus moves last, after ShowHeightRow and ShowPoint have settled whether the height row
    // and the action button stay visible.
    if (Window* next = FindNextTabStop(GetDlgItem(kHorizontalOnly), true)) next->SetFocus();
  });
  OnClick(kAction, [this] { OnAction(); });
  OnMessage(kMsgRowPointChosen, [this] { ShowPoint(); });
  OnMessage(kMsgRowEdited, [this] { ShowPoint(); });
  OnMessage(kMsgRowPointCreated, [this] { ShowPoint(); });
}

void CKnownPointTab::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kHorizontalOnly, m_wizard.m_horizontalOnly);
  // A horizontal-only station keeps the height it had, unseen.
  if (!dx.IsSaving() || !m_wizard.m_horizontalOnly)
    DDX_CompoundDouble(dx, kHeight, m_heightRow, m_wizard.m_instrumentHeight);
  DDX_CompoundText(dx, kStation, m_stationRow, m_wizard.m_occupiedName);
  if (!dx.IsSaving()) return;
  // The lookup depends on the exchange above having just written the row's name to m_occupiedName.
  // A name without a record passes here; a record without a horizontal position fails the
  // exchange, which makes UpdateData return false and stops the caller.
  const CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_occupiedName);
  if (point && !point->HasHorizontal()) {
    MessageBoxByIdType(kNoHorizontalPosition, MessageStyle::Error);
    dx.Fail();
  }
}

void CKnownPointTab::Refresh() {
  LoadControls();
  ShowHeightRow();
  ShowPoint();
}

bool CKnownPointTab::Validate() {
  // The order matters: the controls are saved first, because the later steps work on
  // m_occupiedName, and the first refusal ends the chain before a temporary station is stored.
  if (!UpdateData() || !ReleaseRemoteElevation(false) || !StoreTemporaryStation()) return false;
  if (!m_wizard.CheckOccupiedPoint()) return false;
  Refresh();
  return true;
}

bool CKnownPointTab::StoreTemporaryStation() {
  CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_wizard.m_occupiedName);
  // Unlike NeedsKeyIn, this takes in points of the reference file, since a station has to be a
  // point of the job itself. A missing or already stored point needs nothing and passes.
  if (!point || !(point->IsTemporary() || point->IsExternalReference())) return true;
  QString name = m_wizard.m_occupiedName;
  if (!KeyInPointWithDialog(m_wizard.Job(), point, name)) return false;
  // The dialog may hand back another name, so the wizard and the row both take it; otherwise the
  // next exchange would bring the old name back from the row.
  m_wizard.m_occupiedName = name;
  m_stationRow.SetPointName(name);
  return true;
}

void CKnownPointTab::OnAction() {
  // ShowPoint sets this flag together with the button's text, so a click does what the button
  // says.
  if (m_keyInMode)
    KeyInStation();
  else
    ComputeStationElevation();
}

void CKnownPointTab::KeyInStation() {
  // The name comes from the row rather than the wizard, because no exchange has to have run before
  // the button is pressed.
  const QString name = m_stationRow.GetPointName();
  CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(name);
  if (!point) {
    m_stationRow.SendCommand(row_command::kNewPoint);
  } else if (!point->HasHorizontal()) {
    MessageBoxByIdType(kNoHorizontalPosition, MessageStyle::Error);
    return;
  } else {
    QString stored = name;
    if (!KeyInPointWithDialog(m_wizard.Job(), point, stored)) return;
    m_stationRow.SetPointName(stored);
  }
  ShowPoint();
}

// True when no remote elevation stands in the way any more. With `asking` the old one must go
// before another is computed; without it, it may stay as long as the station is still its point.
// If it was computed for A and the row now says B, the second question is put, and a No returns
// false.
bool CKnownPointTab::ReleaseRemoteElevation(bool asking) {
  if (!m_remoteElevationId) return true;
  const auto agrees = [](const QString& question) {
    return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
  };
  if (asking) {
    if (!agrees(FormatResourceStringValue(kDeleteRemoteElevation, m_remoteElevationPoint))) return false;
    DeleteRemoteElevation();
  }
  if (!UpdateData()) return false;
  // The id is tested again because the branch above may have deleted the elevation and cleared it,
  // which spares the surveyor a second question.
  if (m_remoteElevationId && m_wizard.m_occupiedName != m_remoteElevationPoint) {
    if (!agrees(FormatResourceStringValue(kRemoteElevationOfOtherPoint, m_remoteElevationPoint, m_wizard.m_occupiedName,
                                          m_remoteElevationPoint)))
      return false;
    DeleteRemoteElevation();
  }
  return true;
}

void CKnownPointTab::DeleteRemoteElevation() {
  // The surveyor agreed to its going; one that stays would still give the point its elevation.
  if (!JobRepetitionRecords(m_wizard.Job().Document()).DeleteRemoteElevation(m_remoteElevationId))
    MessageBoxByIdType(kNotDeleted, MessageStyle::Error);
  // The wizard may hold the elevation of another id, which is left alone. The comparison has to
  // come before the page's own id is cleared below.
  if (m_wizard.m_remoteElevationId == m_remoteElevationId) {
    m_wizard.m_remoteElevationId = {};
    m_wizard.m_remoteElevationPoint.clear();
  }
  m_remoteElevationId = {};
  m_remoteElevationPoint.clear();
}

void CKnownPointTab::ComputeStationElevation() {
  // The exchange comes first, as the parameter block below is filled from the wizard's name and
  // height.
  if (!UpdateData() || !ReleaseRemoteElevation(true)) return;
  StationSetupParameterBlock block;
  block.m_occupiedPointName = m_wizard.m_occupiedName;
  block.m_instrumentHeight = HeightOfInstrument(m_wizard.m_instrumentHeight);
  block.m_refractionCoefficient = m_wizard.MakeParameterBlock().m_refractionCoefficient;
  if (GetSettings().m_surveying.promptForPpmInStationSetupWizard &&
      m_wizard.m_ppmValues.m_state == PpmState::AppliedByProgram)
    block.m_ppm.SetPpm(m_wizard.m_ppmValues.m_ppm, true);
  CRemoteElevationForStationSetup dialog(m_wizard.Job(), block, this);
  if (dialog.DoModal() != DialogResult::Ok) return;
  // The height may have been changed in the dialog, so it is taken back before Refresh loads the
  // controls from the wizard.
  m_wizard.m_instrumentHeight = dialog.m_engine.m_setup.m_instrumentHeight.GetHeight();
  // Without a stored id there is no record that would have to be released later, so the page and
  // the wizard keep what they had.
  if (dialog.m_storedId) {
    m_wizard.m_remoteElevationId = m_remoteElevationId = dialog.m_storedId;
    m_wizard.m_remoteElevationPoint = m_remoteElevationPoint = m_wizard.m_occupiedName;
  }
  Refresh();
}

void CKnownPointTab::ShowHeightRow() {
  // This reads the check box, not m_horizontalOnly, so the box must be loaded or clicked before
  // the call.
  ShowDlgItem(kHeight, !IsDlgButtonChecked(kHorizontalOnly));
}

void CKnownPointTab::ShowPoint() {
  const CPointRecord* point = m_wizard.Job().Document().GetPointDatabase().FindPointByName(m_stationRow.GetPointName());
  ShowDlgItem(kMissingPoint, !point);
  m_keyInMode = NeedsKeyIn(point);
  SetDlgItemText(kAction, LoadResourceString(m_keyInMode ? kKeyInText : kRemoteElevationText));
  // Keying in is offered for any missing point, but a remote elevation only when heights count: a
  // stored point with horizontal-only checked hides the button.
  ShowDlgItem(kAction, m_keyInMode || !IsDlgButtonChecked(kHorizontalOnly));

  // The null location merely lets the captions be built without a point; the values below are then
  // replaced by the `none` text.
  const CLocation location = point ? point->GetGridLocation() : CLocation::InitNull();
  const auto lines = CoordinatesInOrder(location);
  SetDlgItemText(kFirstLabel, lines[0].label);
  SetDlgItemText(kSecondLabel, lines[1].label);
  SetDlgItemText(kElevationLabel, ElevationCaption(UsesAxisNames()));
  const QString none = LoadResourceString(kNoValue);
  SetDlgItemText(kFirstValue, point ? FormatCoordinate(lines[0].value, kWithUnit) : none);
  SetDlgItemText(kSecondValue, point ? FormatCoordinate(lines[1].value, kWithUnit) : none);
  SetDlgItemText(kElevation, point ? FormatElevation(location.z, kWithUnit) : none);
  SetDlgItemText(kDescription, point ? point->GetDescription() : none);
}

}  // namespace corvane
