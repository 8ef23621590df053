#include "corvane/stakeout/ui/gnss/gps_staking_road_dialog.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/road/road_section_drawing.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr ControlId kSectionView{1335};
constexpr ControlId kDesignCaption{4044};
constexpr ControlId kReference{1160};
constexpr ControlId kReferenceIcon{965};
constexpr ControlId kReferenceLine{1161};
constexpr TextId kStationText{2305};
constexpr IconId kTargetIcon{21443};
constexpr IconId kRoverIcon{21444};
constexpr IconId kCentreIcon{15079};
constexpr ColorRef kGrey = MakeColor(192, 192, 192);
constexpr double kUp = 1.5707963267948966;

}  // namespace

CGpsStakingRoadDlg::CGpsStakingRoadDlg(const JobHandle& job, double station, const RoadStakeChoice& choice,
                                       const CLocation& design, Window* parent)
    : CGpsStakingDlg(job, kLayout, design, parent),
      m_station(station),
      m_choice(choice),
      m_sectionView(std::make_unique<CMiniPreviewMapCtrl>()) {
  m_sectionView->SetDisplayFlags(false, false);
  m_sectionView->SetCaption(false);
  // A design point with its elevation on a road with a profile is shown in a section drawn true to scale.
  const CRoadRecord* road = CurrentRoadOf(&job.Document());
  if (design.HasPosition3D() && road && !road->GetAlignment().HasNoVerticalSegments()) {
    m_sectionView->SetFixedScale(1.0);
  }
}

CGpsStakingRoadDlg::~CGpsStakingRoadDlg() = default;

void CGpsStakingRoadDlg::DoDataExchange(CDataExchange& dx) {
  CGpsStakingDlg::DoDataExchange(dx);
  DDX_Control(dx, kSectionView, *m_sectionView);
}

void CGpsStakingRoadDlg::OnInitDialog() {
  CGpsStakingDlg::OnInitDialog();
  // The section takes the place of the reference, which the road's direction gives.
  ShowDlgItems({kDesignCaption, kReference, kReferenceIcon, kReferenceLine}, false);
  ShowDlgItem(kSectionView, true);
}

void CGpsStakingRoadDlg::UpdateGuidance(bool updateControls) {
  CGpsStakingDlg::UpdateGuidance(updateControls);
  DrawSection();
}

void CGpsStakingRoadDlg::DrawSection() {
  CRoadRecord* road = CurrentRoadOf(&m_job.Document());
  if (!road || !IsWindow()) return;
  CMiniPreviewMapCtrl& view = *m_sectionView;
  view.ClearPreviewAndRedraw(true);
  RoadStakeChoice choice = m_choice;
  const std::optional<RoadStakeSection> section =
      ComputeRoadStakeTarget(*road, m_station, choice, GetSettings().m_stake.cutFillToOffsetNode);
  if (!section) return;
  // The station as the road page shows it: in its zone where the road has station equations.
  view.AddAnchorText(FormatResourceStringValue(kStationText, FormatStationWithZone(road, m_station)),
                     CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kTop);
  const CLocation& rover = m_currentLocation;
  const CLocation& design = DesignLocation();
  const bool hasRover = m_hasGridPosition && rover.HasPosition();
  // Without a rover, or with neither a design elevation nor a profile to stand the section on, the plan says more.
  if (!hasRover || (!design.HasPosition3D() && road->GetAlignment().HasNoVerticalSegments())) {
    DrawPlan(*section, hasRover);
    return;
  }
  const CLocation& target = section->sectionPoint;
  const bool heights = design.HasPosition3D() && rover.HasElevation();
  // The rover sits in the section as far across as it stands from the station's centreline, and as high above the
  // template as it stands above the design.
  const CLocation roverInSection(section->OffsetAcross(rover), heights ? rover.z - design.z + target.y : 0.0);
  const bool onFill = heights && rover.z < design.z;
  const bool withoutElevation = !design.HasElevation();
  const SideSlopes slopes{.fill = onFill || withoutElevation, .cut = !onFill || withoutElevation};
  DrawTemplateSide(view, section->left, true, slopes);
  DrawTemplateSide(view, section->right, false, slopes);
  DrawSectionCentreline(view);
  view.AddPreviewLocation(target, kTargetIcon);
  if (design.HasPosition3D()) {
    view.AddPreviewLocation(roverInSection, kRoverIcon);
  } else {
    view.AddPreviewInfiniteLine({roverInSection.x, 0}, kUp, true, kGrey, 1);
  }
  view.ZoomToPreviewExtents(false);
}

void CGpsStakingRoadDlg::DrawPlan(const RoadStakeSection& section, bool withRover) {
  CMiniPreviewMapCtrl& view = *m_sectionView;
  view.AddPreviewLocation(DesignLocation(), kTargetIcon);
  view.AddPreviewLocation(section.centreline, kCentreIcon);
  if (withRover) view.AddPreviewLocation(m_currentLocation, kRoverIcon);
  view.ZoomToPreviewExtents(false);
}

}  // namespace corvane
