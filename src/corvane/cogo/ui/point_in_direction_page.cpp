/*
 * Computes one point from an existing point, a direction, a distance and a height, and stores it
 * when asked. Solve settles the direction first, fills a CNewPointInDirection builder, and lets
 * JobPointStore work out the location, whether or not the point is to be kept. Report and the map
 * then read the results from the builder. The page's m_store decides what is asked, reported and
 * drawn, so it is switched off only at the very end.
 */
#include "corvane/cogo/ui/point_in_direction_page.h"

#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22310};
constexpr ControlId kFrom{631};
constexpr ControlId kFromBacksight{1254};
constexpr ControlId kBacksight{538};
constexpr ControlId kAngleRight{395};
constexpr ControlId kDirection{523};
constexpr ControlId kDistance{401};
constexpr ControlId kHeight{402};
constexpr ControlId kStore{551};

constexpr TextId kTitle{22310};
constexpr TextId kDescription{22311};
constexpr TextId kBacksightOnStation{22312};
constexpr TextId kNotComputed{22313};
constexpr TextId kDirectionLabel{22314};
constexpr TextId kBearingLabel{22315};
constexpr TextId kDistanceLabel{22316};
constexpr TextId kVerticalDistanceLabel{22317};
constexpr TextId kNewPoint{22318};
constexpr TextId kFromLabel{22319};
constexpr TextId kReplacesSource{22309};

}  // namespace

CPointInDirection::CPointInDirection(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  QString* names[] = {&m_storeName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kFromBacksight, [this] { ShowDirectionRows(); });
}

CPointInDirection::~CPointInDirection() = default;

void CPointInDirection::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kFrom, m_fromRow, m_fromName);
  DDX_Check(dx, kFromBacksight, m_fromBacksight);
  DDX_CompoundTextValue(dx, kBacksight, m_backsightRow, m_backsightName, m_backsightDirection, m_backsightIsPoint);
  DDX_CompoundDouble(dx, kAngleRight, m_angleRow, m_angleRight);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_direction);
  DDX_CompoundDouble(dx, kDistance, m_distanceRow, m_distance);
  DDX_CompoundElevationChoice(dx, kHeight, m_heightRow, m_height, m_isElevation);
  DDX_CompoundStorePoint(dx, kStore, m_storeRow, m_storeName, m_store);
}

void CPointInDirection::OnInitDialog() {
  CogoPage::OnInitDialog();
  ShowDirectionRows();
}

void CPointInDirection::ShowDirectionRows() {
  // The check box is read directly because a click changes it before any data exchange has brought
  // m_fromBacksight up to date.
  const bool fromBacksight = IsDlgButtonChecked(kFromBacksight);
  // A row that is not in use is neither shown nor read.
  for (const auto& [row, used] :
       {std::pair{kBacksight, fromBacksight}, {kAngleRight, fromBacksight}, {kDirection, !fromBacksight}}) {
    ShowDlgItem(row, used);
    EnableDlgItem(row, used);
  }
}

// With a backsight due north (pi/2) and an angle right of 90 degrees (pi/2), the result is 0, due
// east. The difference is not brought into a fixed range here: a backsight of 0 with the same
// angle gives -pi/2.
double CPointInDirection::Direction(const CPointRecord& from) const {
  if (!m_fromBacksight) return m_direction;
  double backsight = m_backsightDirection;
  if (m_backsightIsPoint) {
    const CPointRecord* point = PointWithPosition(m_backsightName);
    if (!point) return kUnset;
    // The inverse has no direction when the backsight lies on the station itself, and that case
    // ends here with its own message.
    backsight = from.GetGridLocation().InverseTo(point->GetGridLocation()).direction;
    if (!IsSet(backsight)) {
      MessageBoxById(kBacksightOnStation);
      return kUnset;
    }
  }
  // An angle right turns clockwise, against the sense of a direction.
  return backsight - m_angleRight;
}

// Returns false when the prompt does not succeed, and Solve then stops before anything is stored.
// The page itself is not changed; the answers go into the builder.
bool CPointInDirection::AskForPointDetails(CNewPointInDirection& builder) const {
  // The prompt of computed points asks for what the settings want besides the name; the elevation is given here.
  CNewCogoPoint prompt(builder.GetJob(), builder.m_name, builder.m_description);
  prompt.m_prompts.name = false;
  prompt.m_prompts.elevation = false;
  if (!JobPointStore(*GetJobDocument()).PromptForPointData(prompt)) return false;
  // Assigning through the base type copies only the CNewRecordData part of the answers. What
  // CNewPointInDirection adds to that base is kept as Solve set it.
  static_cast<CNewRecordData&>(builder) = prompt;
  return true;
}

bool CPointInDirection::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* from = PointWithPosition(m_fromName);
  if (!from) return false;
  // The new point is worked out from the other, so it cannot take that one's place.
  if (m_store && m_storeName.compare(from->GetName(), Qt::CaseInsensitive) == 0) {
    MessageBoxById(kReplacesSource);
    return false;
  }
  const double direction = Direction(*from);
  if (!IsSet(direction)) return false;

  CNewPointInDirection builder(*GetJobDocument(), m_storeName, LoadResourceString(kDescription));
  builder.m_storePoint = m_store;
  builder.m_sourcePoint = from;
  builder.m_azimuth = direction;
  builder.m_horizontalDistance = m_distance;
  builder.m_vdElevation = m_height;
  builder.m_isElevation = m_isElevation;
  if (m_store && !AskForPointDetails(builder)) return false;
  // This call is made for a preview too, because it is what works out builder.m_location;
  // m_storePoint tells it whether to keep the point. The page adds a message of its own only for a
  // preview.
  if (!JobPointStore(*GetJobDocument()).StorePoint(builder)) {
    if (!m_store) MessageBoxById(kNotComputed);
    return false;
  }

  Report(report, *from, builder);
  if (map) {
    // If the point was not kept, or cannot be found by name, the map falls back to the computed
    // location.
    const CPointRecord* stored = m_store ? builder.FindNamedPoint() : nullptr;
    if (stored) {
      DrawLegs(*map, {from, stored});
    } else {
      map->AddPreviewPoint(const_cast<CPointRecord&>(*from));
      DrawLabelledLocation(*map, builder.m_location, kNewPoint);
      DrawResultLine(*map, from->GetGridLocation(), builder.m_location);
    }
  }
  // This must follow the report and the drawing, which still read m_store. Switching it off means
  // that solving again only previews, until the surveyor asks to store under the newly proposed
  // name.
  if (m_store) {
    QString* names[] = {&m_storeName};
    ProposeStoreNames(Job().Document(), names);
    m_store = false;
    LoadControls();
  }
  return true;
}

void CPointInDirection::Report(ResultLines& report, const CPointRecord& from,
                               const CNewPointInDirection& builder) const {
  if (m_store) report.AddLine(kNewPoint, builder.m_name);
  report.AddCoordinatesLines({}, builder.m_location);
  report.AddBlankLine();
  report.AddLine(kFromLabel, from.GetName());
  report.AddDirectionLine(kDirectionLabel, kBearingLabel, builder.m_azimuth);
  report.AddDistanceLine(kDistanceLabel, builder.m_horizontalDistance);
  // When an elevation was given, m_vdElevation holds that elevation and not a height difference,
  // so it must not be listed as a distance.
  if (!m_isElevation) report.AddDistanceLine(kVerticalDistanceLabel, builder.m_vdElevation);
}

}  // namespace corvane
