/*
 * Implements the rows for lengths, heights, grades and plain numbers. Most of them differ only in
 * their menu and in the field function that moves the value between the edit and the row, which
 * their data exchange picks afresh on each run. The geodetic height row can also take its value
 * from a point or a map element, going through the job's projection when only a grid position is
 * known. The interval row adds a switch, whose state has to be in place before its value is
 * exchanged.
 */
#include "corvane/controls/rows/distance_rows.h"

#include <cmath>
#include <optional>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/rows/instrument_offset.h"
#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geometry/elements/shapes.h"

namespace corvane {
namespace {

constexpr MenuId kVerticalDistanceMenu{1824};
constexpr MenuId kLengthMenu{1838};
constexpr MenuId kInstrumentHeightMenu{20695};
constexpr TextId kNoGeodeticHeight{1295};
constexpr TextId kMustNotBeZero{3271};

// The sign rule is looked up at each exchange, so a screen can change the row's flag after
// constructing it.
void ExchangeDistance(CDataExchange& dx, double& distance, bool isSigned) {
  isSigned ? DDX_SignedDistance(dx, kRowEdit, distance) : DDX_Distance(dx, kRowEdit, distance);
}

}  // namespace

CCompoundHorizontalDistanceControl::CCompoundHorizontalDistanceControl(bool groundToGrid)
    : CCompoundControl(kPlainRowLayout, GetDistanceMenu(groundToGrid), ScrollItemType::HorizontalDistance) {
  m_bShowLiveButton = true;
}

void CCompoundHorizontalDistanceControl::DoDataExchange(CDataExchange& dx) {
  ExchangeDistance(dx, m_dValue, m_bSigned);
}

CCompoundSlopeDistanceControl::CCompoundSlopeDistanceControl()
    : CCompoundControl(kPlainRowLayout, kLengthMenu, ScrollItemType::SlopeDistance) {
  m_bShowLiveButton = true;
}

void CCompoundSlopeDistanceControl::DoDataExchange(CDataExchange& dx) {
  DDX_SlopeDistance(dx, kRowEdit, m_dValue);
}

CCompoundVerticalDistanceControl::CCompoundVerticalDistanceControl()
    : CCompoundControl(kPlainRowLayout, kVerticalDistanceMenu, ScrollItemType::VerticalDistance) {
  m_bShowLiveButton = true;
}

void CCompoundVerticalDistanceControl::DoDataExchange(CDataExchange& dx) {
  DDX_VerticalDistance(dx, kRowEdit, m_dValue);
}

CCompound_HI_Control::CCompound_HI_Control() : CCompoundControl(kPlainRowLayout) {}

void CCompound_HI_Control::DoDataExchange(CDataExchange& dx) {
  // Set on each exchange rather than in the constructor, because the flag and the current
  // instrument can both change during the row's life. An empty menu id stands for neither
  // applying.
  SetMenu(m_bShowMenu || GetNotchRadius() ? kInstrumentHeightMenu : MenuId{});
  DDX_InstrumentHeight(dx, kRowEdit, m_dValue);
}

CCompoundDoubleControl::CCompoundDoubleControl(int decimals)
    : CCompoundControl(kPlainRowLayout, kNumberMenu), m_nDecimals(decimals) {}

void CCompoundDoubleControl::DoDataExchange(CDataExchange& dx) {
  DDX_Real(dx, kRowEdit, m_dValue, m_nDecimals);
}

CCompoundElevationControl::CCompoundElevationControl()
    : CCompoundControl(kPlainRowLayout, kElevationMenu, ScrollItemType::Elevation) {
  m_bShowLiveButton = true;
}

void CCompoundElevationControl::DoDataExchange(CDataExchange& dx) {
  m_bRequired ? DDX_RequiredElevation(dx, kRowEdit, m_dValue) : DDX_Elevation(dx, kRowEdit, m_dValue);
}

CCompoundGeodecticHeightControl::CCompoundGeodecticHeightControl() {
  // These two lines overrule what the elevation row's constructor has just set, so they must stay
  // in this body, which runs after it.
  m_bRequired = true;
  m_bShowLiveButton = false;
  OnClick(row_command::kElevationFromMap, [this] {
    CChooseFromMap picker(choose_mode::kOnePoint, /*withOkCancel=*/false);
    if (picker.DoModal() != DialogResult::Ok) return;
    // A picked point wins over a picked element. An element is of use only with its layer, which
    // is needed to turn its position into a grid position.
    if (picker.m_pPickedPoint) {
      TakeHeightOf(*picker.m_pPickedPoint);
    } else if (picker.m_pPickedElement && picker.m_pPickedElementLayer) {
      TakeHeightOf(*picker.m_pPickedElement, *picker.m_pPickedElementLayer);
    }
  });
  OnClick(row_command::kElevationByDescription, [this] {
    CSelectPointByDescription chooser;
    if (chooser.DoModal() != DialogResult::Ok) return;
    const CJobFileDoc* job = GetJobDocumentSettings();
    // With no job open the lookup is skipped, and a name that is not found leaves the row as it
    // was.
    if (const CPointRecord* point = job ? job->GetPointDatabase().FindPointByName(chooser.m_chosenName) : nullptr) {
      TakeHeightOf(*point);
    }
  });
}

void CCompoundGeodecticHeightControl::TakeHeightOf(const CPointRecord& point) {
  // A point that the map made of a base map's point holds only its grid position.
  if (dynamic_cast<const CTemporaryPointRecord*>(&point) && !IsSet(point.GetGeodeticHeight()) &&
      point.HasHorizontal()) {
    return TakeHeightAt(point.GetGridLocation());
  }
  const double height = point.GetGeodeticHeight();
  // The message does not end the method: the unset height is still shown and replaces what the row
  // held. TakeHeightAt differs, leaving the row untouched when it finds no height.
  if (!IsSet(height))
    MessageBoxTextType(FormatResourceToString(kNoGeodeticHeight, point.GetName()), MessageStyle::Error);
  SetElevation(height);
}

void CCompoundGeodecticHeightControl::TakeHeightOf(const geometry::CCADElement& element, const CBasemap& basemap) {
  const auto* point = dynamic_cast<const geometry::CCADPoint*>(&element);
  // An element that is not a point has no single position, so an empty one is passed on to get the
  // usual message.
  if (!point) return TakeHeightAt(std::nullopt);
  // Only the plan position goes through the base map's conversion; the elevation is carried over
  // as it is.
  const geometry::CPoint2D grid = basemap.ToGround(point->m_Point);
  TakeHeightAt(CLocation(grid.x(), grid.y(), point->m_Point.z()));
}

// Each condition that fails falls through to the one message at the end, so a missing position,
// elevation, job or transformer and a failed conversion all look the same to the surveyor. The
// message has no point name to give, hence the empty string.
void CCompoundGeodecticHeightControl::TakeHeightAt(const std::optional<CLocation>& grid) {
  CCorvaneDoc* job = GetJobDocument();
  // A base map's point drawn in plan alone has no elevation to convert.
  if (grid && IsSet(grid->z) && job) {
    CHvnProjection& engine = job->GetCurrentSetup().GetProjectionEngine();
    if (engine.IsTransformerReady() || engine.HasActiveTransformer()) {
      // The engine takes y before x: a position with x 2000, y 5000 and z 30 goes in as {5000,
      // 2000, 30}. The third number of the result is the height above the ellipsoid.
      const auto geodetic = engine.Convert(components::CoordinateKind::Grid, {grid->y, grid->x, grid->z},
                                           components::CoordinateKind::Wgs84);
      if (geodetic) {
        SetElevation(geodetic->third);
        return;
      }
    }
  }
  MessageBoxTextType(FormatResourceToString(kNoGeodeticHeight, QString()), MessageStyle::Error);
}

CCompoundVerticalDistanceElevationControl::CCompoundVerticalDistanceElevationControl()
    : CCompoundControl(kOptionRowLayout) {
  m_bShowLiveButton = true;
  UseOptionButton(m_btnOption);
}

void CCompoundVerticalDistanceElevationControl::DoDataExchange(CDataExchange& dx) {
  // The base exchange runs first; the option then decides how the number in the edit is read.
  CCompoundControl::DoDataExchange(dx);
  if (GetValueKind() == ScrollItemType::Elevation) {
    DDX_Elevation(dx, kRowEdit, m_dValue);
  } else {
    DDX_VerticalDistance(dx, kRowEdit, m_dValue);
  }
}

void CCompoundVerticalDistanceElevationControl::OnOptionChanged(ScrollItemType option) {
  SetMenu(option == ScrollItemType::Elevation ? kElevationMenu : kVerticalDistanceMenu);
  // A live value belongs to the option it was measured under, so it is cleared instead of being
  // shown as the other kind.
  if (IsLive()) ShowValue(kUnset);
}

void DDX_CompoundElevationChoice(CDataExchange& dx, ControlId id, CCompoundVerticalDistanceElevationControl& row,
                                 double& value, bool& isElevation) {
  isElevation = row.GetValueKind() == ScrollItemType::Elevation;
  DDX_CompoundDouble(dx, id, row, value);
}

CCompoundGradeControl::CCompoundGradeControl() : CCompoundControl(kPlainRowLayout, kGradeMenu) {}

void CCompoundGradeControl::DoDataExchange(CDataExchange& dx) {
  // The percent label is switched on here, as the layout is one that rows without a percentage
  // share.
  ShowDlgItem(kRowPercentLabel);
  DDX_Grade(dx, kRowEdit, m_dValue);
}

CCompoundIntervalControl::CCompoundIntervalControl() : SwitchedRow(kLengthMenu, true) {}

void CCompoundIntervalControl::DoDataExchange(CDataExchange& dx) {
  SwitchedRow::DoDataExchange(dx);
  ExchangeDistance(dx, m_dValue, m_bSigned);
  // The edit counts only when it is being read and is enabled, so an interval that is switched off
  // cannot fail the screen. With the sign allowed, -5 passes and 0 fails, as does anything closer
  // to zero than the tolerance.
  const bool read = dx.IsSaving() && Item(kRowEdit).IsWindowEnabled();
  if (read && m_bSigned && std::abs(m_dValue) < kLengthTolerance) FailDataExchange(dx, kMustNotBeZero);
}

void DDX_CompoundInterval(CDataExchange& dx, ControlId id, CCompoundIntervalControl& row, double& interval,
                          bool& used) {
  // The switch is set before the exchange, which passes it on to the row's controls, and is read
  // back afterwards, when a save has brought in the surveyor's choice.
  if (dx.IsLoading()) row.m_bChecked = used;
  DDX_CompoundDouble(dx, id, row, interval);
  used = row.m_bChecked;
}

}  // namespace corvane
