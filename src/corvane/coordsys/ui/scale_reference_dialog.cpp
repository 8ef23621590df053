#include "corvane/coordsys/ui/scale_reference_dialog.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/ground_labels.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/basemaps/basemap.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geometry/elements/shapes.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

using Kind = components::CoordinateKind;
using Entry = CScaleReferenceDlg::Entry;

constexpr DialogId kLayout{21405};
constexpr ControlId kKindMenu{4038};
constexpr ControlId kFirstValue{875};
constexpr ControlId kSecondValue{876};
constexpr ControlId kThirdValue{1423};
constexpr ControlId kFirstLabel{4039};
constexpr ControlId kSecondLabel{4040};
constexpr ControlId kThirdLabel{4041};
constexpr ControlId kFromMap{474};
constexpr ControlId kFromList{473};
constexpr ControlId kWhy{3813};

constexpr TextId kNeedsCoordinateSystem{1269};
constexpr TextId kNoGeodeticPosition{1295};
constexpr TextId kElevationLabel{5929};
constexpr TextId kAxisHeightLabel{5799};
constexpr TextId kLatitudeLabel{2197};
constexpr TextId kLongitudeLabel{2937};
constexpr TextId kHeightLabel{2475};
constexpr TextId kWhyPosition{7994};
constexpr TextId kWhyHeight{7995};

constexpr int kAngleDecimals = 5;

struct KindEntry {
  Entry entry;
  Kind engineKind;
  ControlId command;
  TextId title;
  TextId description;
};

constexpr KindEntry kEntries[] = {
    {Entry::Grid, Kind::Grid, ControlId{57330}, TextId{3368}, TextId{6571}},
    {Entry::Wgs84, Kind::Wgs84, ControlId{57329}, TextId{3514}, TextId{6500}},
    {Entry::Local, Kind::LocalGeodetic, ControlId{57328}, TextId{3515}, TextId{6536}},
};
/// Described thus where the coordinates are named by axis.
constexpr TextId kGridByAxisDescription{6546};

const KindEntry& EntryOf(Entry entry) {
  for (const KindEntry& each : kEntries) {
    if (each.entry == entry) return each;
  }
  return kEntries[2];
}

std::optional<Coordinates> Convert(CHvnProjection& engine, Entry from, const Coordinates& values, Entry to) {
  if (!engine.HasUsableCoordinateSystem()) return std::nullopt;
  return engine.Convert(EntryOf(from).engineKind, values, EntryOf(to).engineKind);
}

std::optional<Coordinates> ConvertFromLocal(CHvnProjection& engine, const Coordinates& local, Entry to) {
  if (to == Entry::Local) return local;
  if (!engine.HasUsableCoordinateSystem()) return std::nullopt;
  return engine.Convert(Kind::LocalGeodetic, local, EntryOf(to).engineKind);
}

void ShowNoGeodeticPosition(const QString& name) {
  MessageBoxTextType(FormatResourceStringValue(kNoGeodeticPosition, name), MessageStyle::Error);
}

bool IsValidGeodeticPosition(const CLocation& position) {
  return IsSet(position.x) && IsSet(position.y) && std::abs(position.x) <= M_PI_2 && std::abs(position.y) <= M_PI;
}

}  // namespace

CScaleReferenceDlg::CScaleReferenceDlg(const JobHandle& job, Window* parent) : CDialogCE(kLayout, parent), m_job(job) {
  ShowOkCancelButtons();
  for (const KindEntry& entry : kEntries) {
    const bool byAxis = entry.entry == Entry::Grid && NamesCoordinatesByAxis();
    m_kindMenu.AddItem(entry.command, LoadResourceString(entry.title),
                       LoadResourceString(byAxis ? kGridByAxisDescription : entry.description));
    OnClick(entry.command, [this, kind = entry.entry] { SelectKind(kind); });
  }
  OnClick(kFromMap, &CScaleReferenceDlg::PickFromMap);
  OnClick(kFromList, &CScaleReferenceDlg::PickFromList);
}

CHvnProjection& CScaleReferenceDlg::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

void CScaleReferenceDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kKindMenu, m_kindMenu);
  if (!m_heightOnly) {
    if (m_kind != Entry::Grid) {
      DDX_Latitude(dx, kFirstValue, m_values[0], kAngleDecimals);
      DDX_Longitude(dx, kSecondValue, m_values[1], kAngleDecimals);
    } else if (EastingShownFirst()) {
      DDX_Easting(dx, kFirstValue, m_values[1]);
      DDX_Northing(dx, kSecondValue, m_values[0]);
    } else {
      DDX_Northing(dx, kFirstValue, m_values[0]);
      DDX_Easting(dx, kSecondValue, m_values[1]);
    }
  }
  DDX_RequiredElevation(dx, kThirdValue, m_values[2]);
}

void CScaleReferenceDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const ProjectionValues& last = RememberedProjection();
  if (!IsSet(m_latitude)) m_latitude = last.scaleReferenceLatitude;
  if (!IsSet(m_longitude)) m_longitude = last.scaleReferenceLongitude;
  if (!IsSet(m_height)) m_height = last.scaleReferenceHeight;
  // The dialog opens in the middle of other work, so it says what the position is for.
  SetDlgItemText(kWhy, m_heightOnly ? kWhyHeight : kWhyPosition);
  if (m_heightOnly) {
    ShowDlgItems({kFirstLabel, kSecondLabel, kFirstValue, kSecondValue}, false);
    m_kind = Entry::Grid;
  }
  SelectEntry(m_kind);
  const auto shown = ConvertFromLocal(Engine(), {m_latitude, m_longitude, m_height}, m_kind);
  if (shown && (m_kind == Entry::Local || (IsSet(m_latitude) && IsSet(m_longitude)))) {
    m_values = {shown->first, shown->second, shown->third};
  }
  if (m_heightOnly && !IsSet(m_values[2])) m_values[2] = m_height;
  ShowLabels();
  LoadControls();
}

void CScaleReferenceDlg::SelectEntry(Entry kind) {
  m_kindMenu.SelectItem(EntryOf(kind).command);
}

bool CScaleReferenceDlg::AllSet() const {
  return IsSet(m_values[0]) && IsSet(m_values[1]) && IsSet(m_values[2]);
}

void CScaleReferenceDlg::ShowLabels() {
  if (m_kind != Entry::Grid) {
    SetDlgItemText(kFirstLabel, kLatitudeLabel);
    SetDlgItemText(kSecondLabel, kLongitudeLabel);
    SetDlgItemText(kThirdLabel, kHeightLabel);
    return;
  }
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  const bool byAxis =
      order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
  QString first = byAxis ? GetFirstCoordinateName(true) : GetNorthAxisName(true);
  QString second = byAxis ? GetSecondCoordinateName(true) : GetEastAxisName(true);
  if (EastingShownFirst()) std::swap(first, second);
  SetDlgItemText(kFirstLabel, first);
  SetDlgItemText(kSecondLabel, second);
  SetDlgItemText(kThirdLabel, byAxis ? kAxisHeightLabel : kElevationLabel);
}

void CScaleReferenceDlg::SelectKind(Entry kind) {
  const bool touchesLocal = (kind == Entry::Local) != (m_kind == Entry::Local);
  CHvnProjection& engine = Engine();
  if (touchesLocal && !engine.HasUsableCoordinateSystem() && !engine.HasActiveTransformer()) {
    MessageBoxByIdType(kNeedsCoordinateSystem, MessageStyle::Error);
    SelectEntry(m_kind);
    return;
  }
  UpdateDataWithMode(false);
  if (kind != m_kind) {
    const auto converted = AllSet() ? Convert(Engine(), m_kind, {m_values[0], m_values[1], m_values[2]}, kind)
                                    : std::optional<Coordinates>();
    m_values = converted ? std::array{converted->first, converted->second, converted->third}
                         : std::array{kUnset, kUnset, kUnset};
  }
  m_kind = kind;
  SelectEntry(m_kind);
  ShowLabels();
  LoadControls();
}

void CScaleReferenceDlg::EnterPickedPosition(double easting, double northing, double elevation) {
  if (m_kind == Entry::Grid) {
    m_values = {northing, easting, elevation};
    LoadControls();
    return;
  }
  if (const auto converted = Convert(Engine(), Entry::Grid, {northing, easting, elevation}, m_kind)) {
    m_values = {converted->first, converted->second, converted->third};
    LoadControls();
    return;
  }
  if (m_heightOnly && IsSet(elevation)) {
    m_values[2] = elevation;
    LoadControls();
    return;
  }
  ShowNoGeodeticPosition({});
}

void CScaleReferenceDlg::TakePickedPoint(const CPointRecord& point) {
  if (!IsValidGeodeticPosition(point.GetGeodeticPosition())) {
    ShowNoGeodeticPosition(point.GetName());
    return;
  }
  const CLocation grid = point.GetGridLocation();
  EnterPickedPosition(grid.x, grid.y, grid.z);
}

void CScaleReferenceDlg::PickFromMap() {
  CChooseFromMap picker(choose_mode::kOnePoint);
  if (picker.DoModal() != DialogResult::Ok) return;
  if (picker.m_pPickedPoint && !picker.m_pPickedElement) {
    TakePickedPoint(*picker.m_pPickedPoint);
    return;
  }
  const auto* point = dynamic_cast<const geometry::CCADPoint*>(picker.m_pPickedElement);
  if (point && !picker.m_pPickedPoint && picker.m_pPickedElementLayer) {
    // A base-map point lies on the grid where its base map is placed.
    const geometry::CPoint2D grid = picker.m_pPickedElementLayer->ToGround(point->m_Point);
    EnterPickedPosition(grid.x(), grid.y(), point->m_Point.z());
  }
}

void CScaleReferenceDlg::PickFromList() {
  CSelectPointByDescription chooser(this);
  if (chooser.DoModal() != DialogResult::Ok) return;
  if (const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(chooser.m_chosenName)) {
    TakePickedPoint(*point);
  }
}

void CScaleReferenceDlg::OnOK() {
  if (!UpdateData()) return;
  if (m_kind == Entry::Local) {
    m_latitude = m_values[0];
    m_longitude = m_values[1];
    m_height = m_values[2];
    EndDialog(DialogResult::Ok);
    return;
  }
  // In the height-only form the position is converted only when there is one.
  const auto local = AllSet() ? Convert(Engine(), m_kind, {m_values[0], m_values[1], m_values[2]}, Entry::Local)
                              : std::optional<Coordinates>();
  if (local) {
    m_latitude = local->first;
    m_longitude = local->second;
    m_height = local->third;
    EndDialog(DialogResult::Ok);
    return;
  }
  if (m_heightOnly && IsSet(m_values[2])) {
    m_height = m_values[2];
    EndDialog(DialogResult::Ok);
    return;
  }
  ShowNoGeodeticPosition({});
}

bool EnsureScaleReference(const JobHandle& job) {
  CCorvaneDoc& document = job.Document();
  if (!document.HasJob()) return true;
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  const auto mode = static_cast<ScaleMode>(engine.GetScaleMode());
  const Coordinates reference = engine.GetScaleOrigin();
  const bool needsHeight = mode == ScaleMode::FixedWithElevation && !IsSet(reference.third);
  // A position counts only when it is a place on the earth with a height.
  const bool needsPosition =
      mode == ScaleMode::Projection &&
      !(IsValidGeodeticPosition({reference.first, reference.second, reference.third}) && IsSet(reference.third));
  if (!needsHeight && !needsPosition) return true;

  CScaleReferenceDlg dialog(job);
  dialog.m_heightOnly = needsHeight;
  dialog.m_latitude = reference.first;
  dialog.m_longitude = reference.second;
  dialog.m_height = reference.third;
  if (dialog.DoModal() != DialogResult::Ok) return false;
  const double factor = engine.GetFixedScaleFactor().value_or(kUnset);
  if (needsHeight) {
    return document.CoordinateSystem().SetScaleFactor(mode, factor, kUnset, kUnset, dialog.m_height,
                                                      !engine.UsesGroundCoordinates());
  }
  return document.CoordinateSystem().SetScaleFactor(mode, kUnset, dialog.m_latitude, dialog.m_longitude,
                                                    dialog.m_height, !engine.UsesGroundCoordinates());
}

}  // namespace corvane
