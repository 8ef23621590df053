/*
 * Chooses the projection page of a coordinate system by the kind code of its record, and does the
 * work that the pages share: the projection's name and the orientation. One switch answers both
 * whether a page exists and how to make it, so the two cannot disagree. The orientation goes from
 * the zone's default parameters into the members when the dialog opens, between members and
 * controls in DoDataExchange, and back into the record in StorePage.
 */
#include "cscore/editors/ui/zone/edit_projection.h"

#include "cscore/editors/ui/zone/edit_grid_pages.h"
#include "cscore/editors/ui/zone/edit_projection_pages.h"
#include "cscore/entries/record_entry.h"
#include "cscore/records/zone_record.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr ControlId kProjectionName{1005};
constexpr ControlId kSouthAzimuth{1015};
constexpr ControlId kNorth{1105};
constexpr ControlId kSouth{1106};
constexpr ControlId kEast{1107};
constexpr ControlId kWest{1108};

using tPageMaker = std::unique_ptr<CEditProjection> (*)(CEditZoneSheet&);

// Gives each page class a function of the same signature, so that MakerOf can hand out a plain
// pointer and nothing is built until it is called.
template <class Page>
std::unique_ptr<CEditProjection> Make(CEditZoneSheet& sheet) {
  return std::make_unique<Page>(sheet);
}

// Null stands for a kind without a page. HasProjectionPage tests for it without making a page, so
// a new projection needs just one more case here.
tPageMaker MakerOf(tEntryKind kind) {
  switch (kind) {
    case tEntryKind::PlaneZone:
      return Make<CEditPlaneZone>;
    case tEntryKind::MercatorZone:
      return Make<CEditMercator>;
    case tEntryKind::TransverseMercatorZone:
      return Make<CEditTransverseMercator>;
    case tEntryKind::LambertOneParallelZone:
      return Make<CEditLambert1Parallel>;
    case tEntryKind::LambertTwoParallelZone:
      return Make<CEditLambert2Parallel>;
    case tEntryKind::ObliqueMercatorAngleZone:
      return Make<CEditObliqueMercatorAngle>;
    case tEntryKind::ObliqueMercatorTwoPointsZone:
      return Make<CEditObliqueMercatorTwoPoints>;
    case tEntryKind::ObliqueConformalCylindricalZone:
      return Make<CEditObliqueConformalCylindrical>;
    case tEntryKind::ObliqueStereographicZone:
      return Make<CEditObliqueStereographic>;
    case tEntryKind::PolarStereographicZone:
      return Make<CEditPolarStereographic>;
    case tEntryKind::RDStereographicZone:
      return Make<CEditRDStereographic>;
    case tEntryKind::AlbersZone:
      return Make<CEditAlbers>;
    case tEntryKind::CassiniZone:
      return Make<CEditCassini>;
    case tEntryKind::KrovakZone:
      return Make<CEditKrovak>;
    case tEntryKind::NZMapGridZone:
      return Make<CEditNZMapGrid>;
    case tEntryKind::UKNationalGridZone:
      return Make<CEditUKNationalGrid>;
    case tEntryKind::LatLongZone:
      return Make<CEditLatLongZone>;
    case tEntryKind::HungarianZone:
      return Make<CEditHungarian>;
    case tEntryKind::DenmarkZone:
      return Make<CEditDenmark>;
    case tEntryKind::DoubleStereographicZone:
      return Make<CEditDoubleStereographic>;
    case tEntryKind::GridProjectionZone:
      return Make<CEditGridProjection>;
    default:
      return nullptr;
  }
}

}  // namespace

bool HasProjectionPage(const CVARNURecord& zone) {
  return MakerOf(zone.GetKindCode()) != nullptr;
}

std::unique_ptr<CEditProjection> MakeProjectionPage(const CVARNURecord& zone, CEditZoneSheet& sheet) {
  const tPageMaker make = MakerOf(zone.GetKindCode());
  return make ? make(sheet) : nullptr;
}

CEditProjection::CEditProjection(DialogId layout, CEditZoneSheet& sheet, TextId projectionName)
    : CZonePropertyPage(layout, sheet), m_ProjectionName(projectionName) {}

void CEditProjection::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kSouthAzimuth, m_SouthAzimuth);
  // The member is the position within the radio group that starts at this control, so kNorthward
  // and kSouthward must keep the order of the buttons.
  framework::DDX_Radio(dx, kNorth, m_Northing);
  framework::DDX_Radio(dx, kEast, m_Easting);
}

void CEditProjection::OnInitDialog() {
  CZonePropertyPage::OnInitDialog();
  SetDlgItemText(kProjectionName, platform::LoadResource(m_ProjectionName));
  // Without a zone the members keep their defaults: north azimuth, northward and eastward.
  if (const tZoneRecord* zone = Zone()) {
    const tAziParameters& orientation = zone->GetDefaultParameters();
    m_SouthAzimuth = orientation.GetSouthAzimuth() != 0;
    m_Northing = orientation.GetNorthingSouth() != 0 ? kSouthward : kNorthward;
    m_Easting = orientation.GetEastingWest() != 0 ? kWestward : kEastward;
  }
  if (IsReadOnly()) EnableDlgItems({kSouthAzimuth, kNorth, kSouth, kEast, kWest}, false);
  // The members were filled after the base class had set up the dialog, so the controls must be
  // loaded from them now.
  LoadControls();
}

void CEditProjection::StorePage() {
  tZoneRecord* zone = Zone();
  if (!zone) return;
  // The three flags are changed in a copy that is then set as a whole, which keeps whatever else
  // the default parameters hold.
  tAziParameters orientation = zone->GetDefaultParameters();
  orientation.SetSouthAzimuth(m_SouthAzimuth ? 1 : 0);
  orientation.SetNorthingSouth(m_Northing == kSouthward ? 1 : 0);
  orientation.SetEastingWest(m_Easting == kWestward ? 1 : 0);
  zone->SetDefaultParameters(orientation);
}

}  // namespace cscore
