/*
 * Runs the enlarged road preview, in plan or in cross section, in which the surveyor walks over
 * the template stations and element edges of a road. Opening the dialog gathers the stations of
 * both sides into one sorted list; arrow keys, buttons and, in plan, taps then move the current
 * point. That point is kept as station, element and offset on the road record itself, so it
 * outlives the dialog and a later preview starts at the same station. Elements count outwards from
 * 0 on the alignment, negative to the left and positive to the right. Whatever moves the point
 * ends in ShowCurrentPoint, which each view implements by redrawing its items and handing its
 * texts to ShowTextLines.
 */
#include "corvane/roads/ui/road_preview.h"

#include <cmath>
#include <numbers>

#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/pick_mask.h"
#include "corvane/roads/road_record.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "geometry/rect.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21420};
constexpr ControlId kMap{4035};
constexpr ControlId kLeft{4070};
constexpr ControlId kNextStation{4071};
constexpr ControlId kPreviousStation{4072};
constexpr ControlId kRight{4073};
constexpr TextId kCrossSectionTitle{7581};
constexpr TextId kCentreline{3060};
constexpr TextId kOffset{3053};
constexpr TextId kElevation{5842};
constexpr TextId kNorthFirst{5800};
constexpr TextId kEastFirst{5801};
constexpr TextId kNorthFirstReversed{5993};
constexpr TextId kEastFirstReversed{5994};
constexpr TextId kEastFirstByAxis{5802};
constexpr TextId kNorthFirstByAxis{5803};
constexpr IconId kMarkerIcon{21444};

// Sent to the small map's parent in a fixed order: the question first, where an answer of 0
// refuses the preview, then opening, closed and done around the modal run.
constexpr MessageId kMsgMayOpenPreview{42792};
constexpr MessageId kMsgPreviewOpening{42784};
constexpr MessageId kMsgPreviewClosed{42785};
constexpr MessageId kMsgPreviewDone{42793};

constexpr ColorRef kBlack = MakeColor(0, 0, 0);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr ColorRef kBlue = MakeColor(0, 0, 255);
// Stations closer than this count as one when the list is built and when a template or the
// remembered station is looked up, so 100.0 and 100.00000005 share an entry.
constexpr double kSameStation = 1e-7;
constexpr double kSameOffset = 1e-12;

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

/// The marker's coordinates in the surveyor's order, named as the order and the job's grid name them: on a grid that
/// grows to the south and west the axes X and Y trade names.
[[nodiscard]] QString CoordinatesLine(const CLocation& marker) {
  // The two texts differ only in how they name the axes. The order of the values follows eastFirst
  // alone, so on a reversed grid the easting still comes first in an east-first order.
  struct Form {
    TextId normal;
    TextId reversed;
    bool eastFirst;
  };
  const Form form = [] {
    switch (GetCoordinateDisplayOrder()) {
      case CoordinateDisplayOrder::EastNorth:
        return Form{kEastFirst, kEastFirstReversed, true};
      case CoordinateDisplayOrder::EastNorthByAxis:
        return Form{kEastFirstByAxis, kNorthFirstByAxis, true};
      case CoordinateDisplayOrder::NorthEastByAxis:
        return Form{kNorthFirstByAxis, kEastFirstByAxis, false};
      case CoordinateDisplayOrder::NorthEast:
        break;
    }
    return Form{kNorthFirst, kNorthFirstReversed, false};
  }();
  const QString easting = FormatCoordinate(marker.x);
  const QString northing = FormatCoordinate(marker.y);
  const QString text = Text(IsGridReversed() ? form.reversed : form.normal);
  return form.eastFirst ? Format(text, easting, northing, FormatElevation(marker.z))
                        : Format(text, northing, easting, FormatElevation(marker.z));
}

/// The summed widths and rises of the first `count` elements; none when the template has fewer.
[[nodiscard]] std::optional<std::pair<double, double>> EdgeOf(const CRoadTemplate& roadTemplate, int count) {
  // The count starts at 1 while the template's index starts at 0. With elements 3.5 and 1.5 wide,
  // a count of 2 asks for index 1 and gives 5.0, and a count of 3 gives none, which is how
  // stepping notices the outer edge.
  if (count < 1 || roadTemplate.GetSegmentCount() < count) return std::nullopt;
  double width = 0.0;
  double rise = 0.0;
  roadTemplate.GetCumulativeOffsetAndRise(count - 1, width, rise);
  return std::pair{width, rise};
}

/// Runs the preview, telling the small map's parent before and after.
/// The plan preview shows the job's records when the small map asks for them enlarged; a cross section has no place
/// for records of the plan.
template <class Preview>
bool RunRoadPreview(CMiniPreviewMapCtrl& mini, CRoadRecord* road, bool planView) {
  if (!road) return false;
  if (mini.SendToParent(kMsgMayOpenPreview, &mini).template As<int>() == 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  Preview preview(&mini);
  // The preview lives on this stack frame, so the pointer sent with the opening and closed
  // messages is good only until this function returns. The done message carries no pointer.
  mini.SendToParent(kMsgPreviewOpening, &mini, &preview);
  preview.GetMap().SetShowJobData(planView && mini.ShowsJobRecordsWhenEnlarged());
  // Must be set before DoModal, because OnInitDialog builds nothing when it finds no road.
  preview.m_pRoad = road;
  std::ignore = preview.DoModal();  // the screen keeps or drops its own work either way
  mini.SendToParent(kMsgPreviewClosed, &mini, &preview);
  mini.SendToParent(kMsgPreviewDone);
  return true;
}

}  // namespace

CViewRoadsPreview::CViewRoadsPreview(bool crossSection, Window* owner) : CDialogCE(kLayout, owner) {
  if (crossSection) {
    m_map.LinkToDocumentScale(true);
  } else {
    m_map.ShowPreviewOnly();
  }
  OnClick(kLeft, [this] { StepElement(-1); });
  OnClick(kRight, [this] { StepElement(1); });
  OnClick(kNextStation, [this] { StepStation(1); });
  OnClick(kPreviousStation, [this] { StepStation(-1); });
  // The notification also carries other pick codes, which are ignored here. The tolerances are
  // used as half the width and half the height of a box around the tap.
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    const auto& pick = *notify.As<const CMapCtrl::MapNotify*>();
    if (pick.code == CMapCtrl::PickCode::Location) {
      PickNearest(CLocation(pick.east, pick.north), pick.toleranceEast, pick.toleranceNorth);
    }
    return 0;
  });
}

CViewRoadsPreview::~CViewRoadsPreview() = default;

void CViewRoadsPreview::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kMap, m_map);
}

void CViewRoadsPreview::OnInitDialog() {
  if (m_map.IsProfileView()) SetWindowText(Text(kCrossSectionTitle));
  CDialogCE::OnInitDialog();
  if (!m_pRoad) return;
  // The stations come first, since both views draw from the list and the current entry.
  BuildTemplateStations();
  BuildPreview();
  ShowCurrentPoint();
}

bool CViewRoadsPreview::PreTranslateMessage(const KeyEvent& key) {
  // Only the key press is consumed, even when the step cannot move any further; releases go on to
  // the base class.
  if (key.down) {
    switch (key.key) {
      case VirtualKey::Left:
        StepElement(-1);
        return true;
      case VirtualKey::Right:
        StepElement(1);
        return true;
      case VirtualKey::Up:
        StepStation(1);
        return true;
      case VirtualKey::Down:
        StepStation(-1);
        return true;
      default:
        break;
    }
  }
  return CDialogCE::PreTranslateMessage(key);
}

void CViewRoadsPreview::BuildTemplateStations() {
  const framework::CWaitCursor wait;
  m_stations.clear();
  const auto& left = m_pRoad->Side(RoadSide::Left).templates;
  const auto& right = m_pRoad->Side(RoadSide::Right).templates;
  std::vector<double> stations;
  for (const auto* side : {&left, &right}) {
    for (const auto& roadTemplate : *side) stations.push_back(roadTemplate->GetStartStation());
  }
  // A station where the road applies templates, both of them interpolated, has no template of its own.
  if (const CSurveyFileRecordLnxRoad* record = m_pRoad->GetLnxRecord()) {
    for (const CSurveyFileLnxApplyTemplate& application : record->m_templateApplications) {
      stations.push_back(application.m_Station);
    }
  }
  // The comparison below takes a plain difference without its absolute value, so it holds only on
  // ascending stations.
  std::ranges::sort(stations);
  const auto [first, last] = std::ranges::unique(stations, [](double a, double b) { return b - a < kSameStation; });
  stations.erase(first, last);
  // Returns the side's own template at the station or, failing that, one made from the road's
  // cross section there. A station known from the left side alone gets its right half this way.
  // Null means that the road has neither, and users of the list check for it.
  const auto templateAt = [this](double station, RoadSide side) -> const CRoadTemplate* {
    for (const auto& roadTemplate : m_pRoad->Side(side).templates) {
      if (std::abs(roadTemplate->GetStartStation() - station) < kSameStation) return roadTemplate.get();
    }
    // No template is given here on that side: the road's cross section there stands for one.
    auto made = std::make_unique<CRoadTemplate>();
    if (!m_pRoad->GetTemplateAtStation(station, *made, side)) return nullptr;
    m_madeTemplates.push_back(std::move(made));
    // The pointer stays good while more templates are added, because the container holds owning
    // pointers and the templates themselves do not move. The stations only borrow them.
    return m_madeTemplates.back().get();
  };
  for (const double station : stations) {
    m_stations.push_back({station, templateAt(station, RoadSide::Left), templateAt(station, RoadSide::Right)});
  }
  m_current = 0;
  // With no remembered station, or one that is no longer in the list, the preview starts at the
  // first entry.
  const double remembered = m_pRoad->m_previewPosition.station;
  for (std::size_t index = 0; index < m_stations.size(); ++index) {
    if (IsSet(remembered) && std::abs(m_stations[index].station - remembered) < kSameStation) m_current = index;
  }
}

// Null when the road has no template stations. The pointer leads into m_stations, so it must not
// be kept across a rebuild of that list.
const TemplateStationListData* CViewRoadsPreview::Current() const {
  return m_current < m_stations.size() ? &m_stations[m_current] : nullptr;
}

const CRoadTemplate* CViewRoadsPreview::TemplateOnSide(int element) const {
  const TemplateStationListData* entry = Current();
  if (!entry) return nullptr;
  // Element 0 would fall to the right side, so callers deal with the alignment before they ask.
  return element < 0 ? entry->left : entry->right;
}

// Gives kUnset where the alignment has no elevation at the station. Callers test for that before
// adding a rise, or the sum would pass for a real height.
double CViewRoadsPreview::ProfileElevation(double station) const {
  const std::optional<ProfilePoint> profile = m_pRoad->GetAlignment().ElevationAtStation(station);
  return profile ? profile->elevation : kUnset;
}

// Moves one element across the road; from 1, two steps to the left lead over 0 to -1. With a first
// left element 3.5 wide that falls 0.07 and a profile at 100.00, stepping from 0 to -1 gives
// offset -3.5 and step elevation 99.93.
void CViewRoadsPreview::StepElement(int direction) {
  const TemplateStationListData* entry = Current();
  if (!entry) return;
  CRoadRecord::PreviewPosition& position = m_pRoad->m_previewPosition;
  const int element = position.element + direction;
  double offset = 0.0;
  if (element != 0) {
    const CRoadTemplate* roadTemplate = TemplateOnSide(element);
    const std::optional<std::pair<double, double>> edge =
        roadTemplate ? EdgeOf(*roadTemplate, std::abs(element)) : std::nullopt;
    // Past the outermost edge, or on a side without a template, the step ends before anything is
    // written, so the point stays where it was.
    if (!edge) return;
    offset = element < 0 ? -edge->first : edge->first;
    position.stepOffset = offset;
    const double profile = ProfileElevation(entry->station);
    position.stepElevation = IsSet(profile) ? profile + edge->second : kUnset;
  }
  position.element = element;
  position.offset = offset;
  ShowCurrentPoint();
}

void CViewRoadsPreview::StepStation(int direction) {
  if (m_stations.empty()) return;
  if (direction > 0 && m_current + 1 >= m_stations.size()) return;
  // The index is unsigned, so going below 0 would wrap to a huge value.
  if (direction < 0 && m_current == 0) return;
  m_current = direction > 0 ? m_current + 1 : m_current - 1;
  CRoadRecord::PreviewPosition& position = m_pRoad->m_previewPosition;
  // An offset stays where the next template has an element edge at the same distance.
  bool kept = false;
  if (position.offset != 0.0) {
    const CRoadTemplate* roadTemplate = TemplateOnSide(position.offset < 0 ? -1 : 1);
    const std::optional<std::pair<double, double>> edge =
        roadTemplate ? EdgeOf(*roadTemplate, std::abs(position.element)) : std::nullopt;
    // Only the edge with the same element number is compared. From element 2 at 5.0, the next
    // template's second edge must also lie at 5.0; otherwise the point returns to the alignment.
    kept = edge && std::abs(edge->first - std::abs(position.offset)) < kSameOffset;
  }
  if (!kept) {
    position.offset = 0.0;
    position.element = 0;
  }
  ShowCurrentPoint();
}

// Gathers candidates from all stations and takes the one closest to the tap. A tap that touches
// neither an alignment point nor a line across the road leaves the current point alone.
void CViewRoadsPreview::PickNearest(const CLocation& tap, double halfWidth, double halfHeight) {
  const auto inBox = [&](const CLocation& location) {
    return std::abs(location.x - tap.x) <= halfWidth && std::abs(location.y - tap.y) <= halfHeight;
  };
  const geometry::CRect2D tapBox(tap.x - halfWidth, tap.x + halfWidth, tap.y - halfHeight, tap.y + halfHeight);
  struct Candidate {
    double distance;
    std::size_t entry;
    int element;
    double offset;
  };
  std::optional<Candidate> best;
  const auto offer = [&](const Candidate& candidate) {
    // The strict comparison lets the earlier candidate win a tie: the lower station, and the
    // alignment before its sides.
    if (!best || candidate.distance < best->distance) best = candidate;
  };
  for (std::size_t index = 0; index < m_stations.size(); ++index) {
    const TemplateStationListData& entry = m_stations[index];
    const std::optional<StationPoint> onAlignment = m_pRoad->GetAlignment().LocationAtStation(entry.station);
    if (!onAlignment) continue;
    if (inBox(onAlignment->location)) offer({onAlignment->location.HorizontalDistanceTo(tap), index, 0, 0.0});
    for (const auto& [roadTemplate, sign] : {std::pair{entry.left, -1}, std::pair{entry.right, 1}}) {
      const int count = roadTemplate ? roadTemplate->GetSegmentCount() : 0;
      if (count == 0) continue;
      // A tap on the line across this side picks the edge nearest it: walking outwards, the first edge beyond which
      // the edges only get farther from the tap.
      geometry::CPoint2D from(onAlignment->location.x, onAlignment->location.y);
      // The count equals the template's segment count and is at least 1 here, so EdgeOf has a
      // value for it and for every smaller edge number used below.
      const CLocation outer = onAlignment->AtOffset(sign * EdgeOf(*roadTemplate, count)->first);
      geometry::CPoint2D to(outer.x, outer.y);
      if (!tapBox.ClipSegment(from, to)) continue;
      const auto edgeAt = [&](int k) { return onAlignment->AtOffset(sign * EdgeOf(*roadTemplate, k)->first); };
      // With edges at 3, 5 and 9 and a tap at 5.5, the distances are 2.5, 0.5 and 3.5, so the walk
      // stops at edge 2. Equal distances move on outwards, which carries it past an element of no
      // width.
      int nearest = 1;
      while (nearest < count &&
             edgeAt(nearest + 1).HorizontalDistanceTo(tap) <= edgeAt(nearest).HorizontalDistanceTo(tap))
        ++nearest;
      offer({edgeAt(nearest).HorizontalDistanceTo(tap), index, sign * nearest,
             sign * EdgeOf(*roadTemplate, nearest)->first});
    }
  }
  if (!best) return;
  m_current = best->entry;
  m_pRoad->m_previewPosition.element = best->element;
  m_pRoad->m_previewPosition.offset = best->offset;
  ShowCurrentPoint();
}

void CViewRoadsPreview::ShowTextLines(const QString& edgeValue, const QStringList& extra) {
  const TemplateStationListData* entry = Current();
  if (!entry) return;
  CRoadRecord::PreviewPosition& position = m_pRoad->m_previewPosition;
  // The steps and picks change only the list index; the station reaches the road record here,
  // where the next opening of a preview looks for it.
  position.station = entry->station;
  QString element = Text(kCentreline);
  if (position.element != 0) {
    const CRoadTemplate* roadTemplate = TemplateOnSide(position.element);
    const CRoadTemplateSegment* segment =
        roadTemplate ? roadTemplate->GetSegment(std::abs(position.element) - 1) : nullptr;
    element = segment ? segment->GetName() : QString();
  }
  const QString kinds = m_pRoad->GetStationTypeText(entry->station);
  QString station;
  if (m_pRoad->HasStationEquations()) {
    const DisplayStation shown = m_pRoad->ToDisplayStation(entry->station);
    // The element name goes in last, together with the station kinds in a single substitution, so
    // a percent sign in a name is not taken for a placeholder.
    station = QString("%1:%2(%3) %4").arg(FormatStation(shown.station)).arg(shown.zone).arg(kinds, element);
  } else {
    station = QString("%1(%2) %3").arg(FormatStation(entry->station), kinds, element);
  }
  // The element number is shown without its sign; the side is carried by the signed offset.
  QString edge =
      QString("#%1 %2 %3").arg(std::abs(position.element)).arg(Text(kOffset), FormatDistanceNoUnit(position.offset));
  if (!edgeValue.isEmpty()) edge += u' ' + edgeValue;
  m_map.SetTitleLines(QStringList{station, edge} + extra);
  m_map.RedrawAll();
}

// ---- In plan ----

void CViewRoadsHorizontalPreview::BuildPreview() {
  const framework::CWaitCursor wait;
  // The items have to be on the map before it can zoom to their extents. The zoom happens only
  // here, so later steps leave the surveyor's view as it is.
  ShowCurrentPoint();
  m_map.ZoomToPreviewExtents(false);
  // PickNearest compares taps with plan coordinates, and so only the plan view asks for location
  // picks.
  m_map.SetPickMask(map_pick::kLocation);
}

void CViewRoadsHorizontalPreview::ShowCurrentPoint() {
  // Everything is drawn anew for each step, so the old items must go first or markers would pile
  // up.
  m_map.ClearPreviewItems();
  const CPolyRecord& alignment = m_pRoad->GetAlignment();
  // A line across the road at every template station, from edge to edge.
  for (const TemplateStationListData& entry : m_stations) {
    const std::optional<StationPoint> onAlignment = alignment.LocationAtStation(entry.station);
    if (!onAlignment) continue;
    const auto edge = [&](const CRoadTemplate* roadTemplate, double sign) {
      // A side without a template has width 0, and its half of the line ends on the alignment.
      const double width = roadTemplate ? roadTemplate->GetTotalWidth() : 0.0;
      return onAlignment->AtOffset(sign * width);
    };
    m_map.AddPreviewLine(std::make_unique<CLineSegment>(edge(entry.left, -1.0), edge(entry.right, 1.0)), kBlue, 1);
  }
  m_map.AddPreviewRoad(*m_pRoad, true, kRed, 2);
  const TemplateStationListData* entry = Current();
  if (!entry) return;
  const CRoadRecord::PreviewPosition& position = m_pRoad->m_previewPosition;
  std::optional<StationPoint> point = m_pRoad->GetTemplatePointLocation(entry->station, position.element);
  CLocation marker = point ? point->location : CLocation::InitNull();
  if (!point) {
    // Where the road gives no point, the marker stands on the alignment at the height the last step along the
    // elements reached.
    const std::optional<StationPoint> onAlignment = alignment.LocationAtStation(entry->station);
    if (onAlignment) marker = onAlignment->location;
    // A set stepOffset tells that a step has reached an edge and that stepElevation was written
    // with it.
    if (IsSet(position.stepOffset)) marker.z = position.stepElevation;
    // Has to come before ShowTextLines, which prints this offset, so that the text agrees with a
    // marker on the alignment.
    m_pRoad->m_previewPosition.offset = 0.0;
  }
  m_map.AddPreviewLocation(marker, kMarkerIcon);
  ShowTextLines({}, {CoordinatesLine(marker)});
}

// ---- In cross section ----

void CViewRoadsVerticalPreview::BuildPreview() {
  ShowCurrentPoint();
}

// Draws the section around an origin on the alignment at profile height: x is the signed offset
// and y the rise. The true elevation appears only in the text.
void CViewRoadsVerticalPreview::ShowCurrentPoint() {
  m_map.ClearPreviewItems();
  const TemplateStationListData* entry = Current();
  if (!entry) return;
  for (const auto& [roadTemplate, leftSide] : {std::pair{entry->left, true}, std::pair{entry->right, false}}) {
    if (!roadTemplate) continue;
    const double ditch = IsSet(roadTemplate->GetCutDitchWidth()) ? roadTemplate->GetCutDitchWidth() : 0.0;
    m_map.AddPreviewSetWithGrades(roadTemplate->BuildCrossSection(CLocation(0.0, 0.0, 0.0), leftSide, 1.0, 0.0), kBlack,
                                  1, leftSide, roadTemplate->GetCutSlope(), roadTemplate->GetFillSlope(), ditch);
  }
  m_map.AddPreviewInfiniteLine(CLocation(0.0, 0.0, 0.0), std::numbers::pi / 2, true, kRed, 1);
  const CRoadRecord::PreviewPosition& position = m_pRoad->m_previewPosition;
  CLocation marker(0.0, 0.0, 0.0);
  double elevation = ProfileElevation(entry->station);
  if (position.element != 0) {
    const CRoadTemplate* roadTemplate = TemplateOnSide(position.element);
    if (const auto edge = roadTemplate ? EdgeOf(*roadTemplate, std::abs(position.element)) : std::nullopt) {
      // For a left edge 3.5 out that falls 0.07, the marker stands at (-3.5, -0.07), and a profile
      // of 100.00 gives a shown elevation of 99.93.
      marker = CLocation(position.element < 0 ? -edge->first : edge->first, edge->second, edge->second);
      if (IsSet(elevation)) elevation += edge->second;
    }
  }
  m_map.AddPreviewLocation(marker, kMarkerIcon);
  // Unlike the plan, the section is fitted again on each redraw, as another station can bring
  // templates of another width.
  m_map.ZoomToPreviewExtents(false);
  ShowTextLines(QString("%1 %2").arg(Text(kElevation), FormatElevation(elevation)), {});
}

// ---- The small maps of the road viewer ----

bool CMiniHRoadPreviewMapCtrl::OpenPreviewDialog() {
  // Without a road this returns false before the parent is asked, so no messages are sent.
  return RunRoadPreview<CViewRoadsHorizontalPreview>(*this, m_pRoad, true);
}

bool CMiniVRoadPreviewMapCtrl::OpenPreviewDialog() {
  return RunRoadPreview<CViewRoadsVerticalPreview>(*this, m_pRoad, false);
}

}  // namespace corvane
