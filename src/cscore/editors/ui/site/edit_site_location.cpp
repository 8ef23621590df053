/*
 * Lets the surveyor give a site's location and its ground scale and offsets, and can work the
 * scale out from that location. Values go from the record into members when the page opens,
 * between members and controls as boxes are clicked, and back to the record in StorePage, which
 * relies on ValidatePage having passed. The computation takes the zone from the sheet and the
 * datum and geoid from their pages, so it follows choices that are not yet stored.
 */
#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/editors/ground_scale.h"
#include "cscore/editors/ui/site/edit_site_pages.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/ui/field_exchange.h"

namespace cscore {
namespace {

constexpr DialogId kLayout{2187};
constexpr ControlId kLatitude{1019};
constexpr ControlId kLongitude{1020};
constexpr ControlId kHeight{1021};
constexpr ControlId kComputeNow{1023};
constexpr ControlId kUseGround{1024};
constexpr ControlId kLocationDefined{1027};
constexpr ControlId kCompute{1028};
constexpr ControlId kScale{1012};
constexpr ControlId kFalseNorthingOffset{1013};
constexpr ControlId kFalseEastingOffset{1014};
constexpr ControlId kHeightLabel{1031};
constexpr ControlId kFalseNorthingLabel{1033};
constexpr ControlId kFalseEastingLabel{1034};

constexpr TextId kComputedScaleInvalid{344};
constexpr TextId kCalculationFailed{345};

// Fields and kinds run in the order of CheckSiteLocation's arguments, because the index in a range
// result picks from both arrays.
constexpr std::array kLocationFields{kLatitude, kLongitude, kHeight};
constexpr std::array kLocationKinds{tValueKind::Latitude, tValueKind::Longitude, tValueKind::Height};
// Same pairing for CheckGroundSettings. The scale must stay first, since ValidatePage takes index
// 0 to mean the scale.
constexpr std::array kGroundFields{kScale, kFalseNorthingOffset, kFalseEastingOffset};
constexpr std::array kGroundKinds{tValueKind::Plain, tValueKind::Distance, tValueKind::Distance};

/// A bad entry in one field is told of and leaves its value; the other fields are still read.
template <class Exchange>
void ExchangeOnItsOwn(Exchange exchange) {
  // Without the catch, a bad latitude would end DoDataExchange before the longitude and height
  // were read.
  try {
    exchange();
  } catch (const framework::DataExchangeFailure&) {
  }
}

}  // namespace

CEditSiteGroundScaleFactor::CEditSiteGroundScaleFactor(CEditSiteSheet& sheet) : CSitePropertyPage(kLayout, sheet) {
  for (const ControlId box : {kLocationDefined, kUseGround}) OnClick(box, [this] { OnLocationOrGround(); });
  OnClick(kCompute, [this] {
    ReadFields();
    ApplyCompute();
    LoadControls();
  });
  // Goes straight to OnCompute, so the scale saved by ApplyCompute is left alone.
  OnClick(kComputeNow, [this] {
    ReadFields();
    OnCompute();
    LoadControls();
  });
}

tZoneBasedSiteRecord* CEditSiteGroundScaleFactor::ZoneBasedSite() const {
  return dynamic_cast<tZoneBasedSiteRecord*>(Site());
}

void CEditSiteGroundScaleFactor::DoDataExchange(framework::CDataExchange& dx) {
  // The boxes come first because m_LocationDefined, as just read, decides below whether the
  // location fields take part. While it is false, the members keep their last location.
  framework::DDX_Check(dx, kLocationDefined, m_LocationDefined);
  framework::DDX_Check(dx, kUseGround, m_UseGround);
  framework::DDX_Check(dx, kCompute, m_Compute);
  ExchangeNumber(dx, kScale, m_Scale);
  ExchangeDistance(dx, kFalseNorthingOffset, m_FalseNorthingOffset);
  ExchangeDistance(dx, kFalseEastingOffset, m_FalseEastingOffset);
  if (!m_LocationDefined) return;
  ExchangeOnItsOwn([&] { ExchangeLatitude(dx, kLatitude, m_Latitude); });
  ExchangeOnItsOwn([&] { ExchangeLongitude(dx, kLongitude, m_Longitude); });
  ExchangeOnItsOwn([&] { ExchangeHeight(dx, kHeight, m_Height); });
}

void CEditSiteGroundScaleFactor::OnInitDialog() {
  if (const tZoneBasedSiteRecord* site = ZoneBasedSite()) {
    m_LocationDefined = !Sheet().IsNewSite() && site->m_HasSiteLocation;
    // The record has no flag for ground coordinates, so it is derived: scale 1.0002 with offsets 0
    // and 0 ticks the box, while 1, 0 and 0 leaves it clear. The exact comparison works because
    // StorePage writes exactly these values when the box is clear.
    m_UseGround = site->m_GroundScale != 1 || site->m_FalseNorthingOffset != 0 || site->m_FalseEastingOffset != 0;
    m_Scale = site->m_GroundScale;
    m_Latitude = site->m_SiteLatitude;
    m_Longitude = site->m_SiteLongitude;
    m_Height = site->m_SiteHeight;
    m_FalseNorthingOffset = site->m_FalseNorthingOffset;
    m_FalseEastingOffset = site->m_FalseEastingOffset;
    m_Compute = site->m_ComputeScaleFromLocation;
  }
  m_Computing = m_Compute;
  // A stored scale that was computed is not one the surveyor typed, so unticking the computation
  // then gives 1.0.
  m_SavedScale = m_Compute ? 1.0 : m_Scale;
  CSitePropertyPage::OnInitDialog();
  const auto& manager = GetAppManager();
  AppendUnitToLabel(*this, kHeightLabel, manager.GetHeightUnitLabel());
  AppendUnitToLabel(*this, kFalseNorthingLabel, manager.GetDistanceUnitLabel());
  AppendUnitToLabel(*this, kFalseEastingLabel, manager.GetDistanceUnitLabel());
  EnableControls();
  // Worked out afresh, since the zone, datum or geoid may have changed after the scale was stored.
  // On failure the record's scale stays.
  if (m_Compute && m_LocationDefined && m_UseGround && !ComputeScale()) Warn(kCalculationFailed);
  LoadControls();
}

void CEditSiteGroundScaleFactor::EnableControls() {
  if (IsReadOnly()) {
    EnableDlgItems({kLocationDefined, kUseGround, kComputeNow, kCompute, kScale, kFalseNorthingOffset,
                    kFalseEastingOffset, kLatitude, kLongitude, kHeight},
                   false);
    return;
  }
  // The computation needs a location to work from and ground coordinates to work for, so its
  // controls need both boxes.
  const bool both = m_LocationDefined && m_UseGround;
  EnableDlgItem(kCompute, both);
  EnableDlgItems({kLatitude, kLongitude, kHeight}, m_LocationDefined);
  EnableDlgItems({kFalseNorthingOffset, kFalseEastingOffset}, m_UseGround);
  EnableDlgItem(kComputeNow, m_Compute && both);
  // A computed scale is not typed.
  EnableDlgItem(kScale, m_UseGround && !m_Compute);
}

void CEditSiteGroundScaleFactor::ReadFields() {
  // Not quietly: the fields are written back afterwards, so a location that could not be read would otherwise
  // vanish from its field without a word.
  (void)UpdateData(true);
}

void CEditSiteGroundScaleFactor::OnLocationOrGround() {
  ReadFields();
  // Must come before ApplyCompute, which then sees the computation as ended and brings the typed
  // scale back.
  if (!(m_LocationDefined && m_UseGround)) m_Compute = false;
  ApplyCompute();
  LoadControls();
}

void CEditSiteGroundScaleFactor::ApplyCompute() {
  if (m_Compute && m_LocationDefined) {
    // Saved just on the change from typed to computed. With 1.0003 typed, the first pass saves
    // 1.0003 and m_Scale becomes the computed value; saving again on a later pass would replace
    // 1.0003 with that computed value.
    if (!m_Computing) m_SavedScale = m_Scale;
    m_Computing = true;
    EnableControls();
    OnCompute();
    return;
  }
  // With both flags clear, m_Scale is the surveyor's own and may be newer than m_SavedScale, so it
  // must not be replaced.
  if (m_Computing || m_Compute) {
    // The scale typed before the computation comes back.
    m_Scale = m_SavedScale;
    m_Computing = false;
  }
  EnableControls();
}

void CEditSiteGroundScaleFactor::OnCompute() {
  // A location out of range has already been reported by LocationIsValid, so the warning is kept
  // for a computation that fails.
  if (LocationIsValid() && !ComputeScale()) Warn(kCalculationFailed);
}

bool CEditSiteGroundScaleFactor::LocationIsValid() {
  const tRangeResult result = CheckSiteLocation(m_Latitude, m_Longitude, m_Height);
  if (result.IsValid()) return true;
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kLocationFields, kLocationKinds);
  return false;
}

bool CEditSiteGroundScaleFactor::ComputeScale() {
  const CVARNURecord* zoneEntry = Sheet().GetChosenZone();
  const auto* zone = zoneEntry ? dynamic_cast<const tZoneRecord*>(zoneEntry->GetDatabaseRecord()) : nullptr;
  if (!zone) return false;
  tGivenRecord<tDatumConversionRecord> datum;
  // The flag in datum is set when the surveyor has departed from the system's own datum; otherwise
  // datum stays as constructed. The geoid below is handled alike.
  if (const CEditSiteDatum* page = Sheet().GetDatumPage(); page && !page->UsesDefaults()) {
    datum = {true, page->ChosenDatum()};
  }
  tGivenRecord<tGeoidConversionRecord> geoid;
  if (const CEditSiteGeoid* page = Sheet().GetGeoidPage(); page && !page->UsesDefaults()) {
    geoid = {true, page->ChosenGeoid()};
  }
  const auto scale = ComputeGroundScaleFactor(*zone, datum, geoid, m_Latitude, m_Longitude, m_Height,
                                              GetAppManager().GetResourceDirectory());
  if (!scale) return false;
  m_Scale = *scale;
  return true;
}

bool CEditSiteGroundScaleFactor::ValidatePage() {
  if (m_LocationDefined && !LocationIsValid()) return false;
  if (!m_UseGround) return true;
  // The location or zone may have changed since the last computation, so the scale is brought up
  // to date before it is checked and stored.
  if (m_LocationDefined && m_Compute && !ComputeScale()) {
    ReportFieldError(kComputeNow, kCalculationFailed);
    return false;
  }
  const tRangeResult result = CheckGroundSettings(m_Scale, m_FalseNorthingOffset, m_FalseEastingOffset);
  if (result.IsValid()) return true;
  // A computed scale cannot be corrected in its field, so it has a message of its own. An offset
  // out of range, index 1 or 2, goes on to the ordinary range report.
  if (m_Compute && result.m_Index == 0) {
    ReportFieldError(kScale, kComputedScaleInvalid);
    return false;
  }
  // It tells the surveyor; the control it gives is only for a caller that moves on to it.
  (void)ReportRangeError(*this, result, kGroundFields, kGroundKinds);
  return false;
}

void CEditSiteGroundScaleFactor::StorePage() {
  tZoneBasedSiteRecord* site = ZoneBasedSite();
  if (!site) return;
  site->m_HasSiteLocation = m_LocationDefined;
  site->m_SiteLatitude = m_LocationDefined ? m_Latitude : 0;
  site->m_SiteLongitude = m_LocationDefined ? m_Longitude : 0;
  site->m_SiteHeight = m_LocationDefined ? m_Height : 0;
  site->m_FalseNorthingOffset = m_UseGround ? m_FalseNorthingOffset : 0;
  site->m_FalseEastingOffset = m_UseGround ? m_FalseEastingOffset : 0;
  // A scale of 1 and offsets of 0 change nothing, and OnInitDialog reads them back as ground
  // coordinates switched off.
  site->m_GroundScale = m_UseGround ? m_Scale : 1.0;
  site->m_ComputeScaleFromLocation = m_Compute;
  site->UpdateMinimumVersion();
}

}  // namespace cscore
