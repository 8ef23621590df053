/*
 * Runs the wizard in which a user picks a coordinate system, and turns the outcome into a system
 * key. The constructor seeds the choice from the caller's key or block, or else from the newest
 * usable recent system. As the user chooses, the pages behind the current one are dropped and new
 * ones appended, so the page order follows from the calls made here. The chosen system, datum,
 * geoid, separation and units live in the sheet, where the pages share them. Applying the pages
 * builds the key and stores it with the units as the newest recent system.
 */
#include "csselect/ui/load_geodetic_system_sheet.h"

#include <algorithm>

#include "components/database/csib.h"
#include "components/database/record.h"
#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/field_routines.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/entries/temporary_site_record.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/record_keys.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_record.h"
#include "csselect/ui/select_altitude_reference.h"
#include "csselect/ui/select_coordinate_system_page.h"
#include "csselect/ui/select_datum_page.h"
#include "csselect/ui/select_geoid_model.h"
#include "csselect/ui/select_mru_page.h"
#include "csselect/ui/select_plane_projection.h"
#include "csselect/ui/select_site_page.h"
#include "csselect/ui/select_system_type_page.h"

namespace csselect {
namespace {

constexpr TextId kCaption{103};
// The top byte of the flags carries the caller's units, four bits each: 0x21000000 means
// horizontal unit 2 and vertical unit 1.
constexpr unsigned kHorizontalUnitShift = 28;
constexpr unsigned kVerticalUnitShift = 24;
constexpr std::uint32_t kUnitMask = 0xF;
// A key with this prefix describes the system itself, so a temporary site is built from it instead
// of looking it up in the document.
constexpr QChar kKeyedInPrefix = u'$';

// The entry must already be owned by a shared pointer, as shared_from_this requires; null stays
// null.
CVARNURecordPtr ShareOf(CVARNURecord* entry) {
  return entry ? entry->shared_from_this() : nullptr;
}

bool IsSite(const CVARNURecord* entry) {
  return entry && entry->GetKindGroup() == tKindGroup::Site;
}

bool IsZone(const CVARNURecord* entry) {
  return entry && entry->GetKindGroup() == tKindGroup::Zone;
}

/// The record that stands for no geoid model, as the document has it.
CVARNURecord* NoGeoidEntry(const CVARNUDoc& document) {
  for (const auto& geoid : document.GetGeoidModels()) {
    if (geoid->GetKindCode() == tEntryKind::NoGeoid) return geoid.get();
  }
  return nullptr;
}

// Falls back on the shared record, so that a key can be built even when the document lists no such
// entry.
QByteArray NoGeoidKey(const CVARNUDoc& document) {
  const CVARNURecord* entry = NoGeoidEntry(document);
  return entry ? entry->BuildKey() : SharedNoGeoidRecord().GetKey();
}

}  // namespace

CLoadGeodeticSystemSheet::CLoadGeodeticSystemSheet(CVARNUDoc& document, const QString& initialKey,
                                                   const QByteArray& initialBlock, std::uint32_t flags, Window* owner)
    : CVARNUPropertySheet(kCaption, document, nullptr, false, owner), m_Flags(flags), m_CallerBlock(initialBlock) {
  SetWizardMode(true);
  // The caller's system must be looked up before the recent ones are considered, because the
  // newest recent system steps in only when neither a system nor a datum was found.
  FindInitialSystem(initialKey, initialBlock);
  LoadRecentSystems();
  if (m_RecentCount > 0) {
    if (!m_InitialSystem && !m_InitialDatum) {
      const RecentSystem& first = m_RecentSystems[0];
      m_InitialSystem = first.m_System;
      m_InitialDatum = first.m_Datum;
      m_InitialGeoid = first.m_Geoid;
      m_InitialSeparation = first.m_Separation;
      // The initial members keep what the wizard started from; this call also makes it the current
      // choice, units included.
      UseRecentSystem(0);
    }
    AppendPage(m_RecentPage);
  } else {
    AppendPage(m_SystemTypePage);
  }
}

CLoadGeodeticSystemSheet::~CLoadGeodeticSystemSheet() = default;

bool CLoadGeodeticSystemSheet::RunWizard() {
  return DoModal() == framework::DialogResult::Ok;
}

std::int32_t CLoadGeodeticSystemSheet::GetCallerHorizontalUnit() const {
  return static_cast<std::int32_t>((m_Flags >> kHorizontalUnitShift) & kUnitMask);
}

std::int32_t CLoadGeodeticSystemSheet::GetCallerVerticalUnit() const {
  return static_cast<std::int32_t>((m_Flags >> kVerticalUnitShift) & kUnitMask);
}

// No section means that recent systems are neither loaded nor saved.
std::optional<QString> CLoadGeodeticSystemSheet::GetSection() const {
  const auto& section = GetDocument().GetProfileSection();
  if (!section || section->isEmpty()) return std::nullopt;
  return section;
}

// --- The caller's system ---

void CLoadGeodeticSystemSheet::FindInitialSystem(const QString& initialKey, const QByteArray& initialBlock) {
  // A key takes precedence over a block, which is then not read at all.
  if (!initialKey.isEmpty()) return FindInitialSystem(initialKey);
  if (initialBlock.isEmpty()) return;
  // Every block version is read by the component; the key of what it describes is then looked up.
  components::CSIB reader;
  std::shared_ptr<components::Record> record;
  if (Failed(reader.CreateRecordFromCsib(initialBlock, record)) || !record) return;
  FindInitialSystem(record->GetKey());
}

void CLoadGeodeticSystemSheet::FindInitialSystem(const QString& key) {
  if (key.startsWith(kKeyedInPrefix)) {
    auto temporary = std::make_shared<CVARNUTemporarySiteRecord>(key, GetDocument());
    // An invalid key leaves all members unset, so the constructor can still start from a recent
    // system.
    if (!temporary->IsValid()) return;
    m_TemporarySystem = temporary;
    m_InitialSystem = temporary;
    m_ChosenSystem = temporary;
    return;
  }
  CVARNUDoc::tFoundSystem found;
  GetDocument().FindSystem(key.toLatin1(), found);
  m_InitialSystem = ShareOf(found.m_System);
  m_InitialDatum = ShareOf(found.m_Datum);
  m_InitialGeoid = ShareOf(found.m_Geoid);
  m_InitialSeparation = found.m_Separation;
  // Only the system becomes the current choice here; the datum, geoid and separation found with it
  // stay in the initial members.
  m_ChosenSystem = m_InitialSystem;
}

// --- Pages ---

template <class Page>
Page& CLoadGeodeticSystemSheet::PageOf(std::unique_ptr<Page>& slot) {
  // Pages are made on first use and then kept in their slot.
  if (!slot) slot = std::make_unique<Page>(*this);
  return *slot;
}

template <class Page>
void CLoadGeodeticSystemSheet::AppendPage(std::unique_ptr<Page>& slot) {
  // A page that is already in the sheet keeps its place, so appending it again does not move it to
  // the end.
  if (HasPage(slot)) return;
  AddPage(PageOf(slot));
}

template <class Page>
void CLoadGeodeticSystemSheet::RemovePageOf(std::unique_ptr<Page>& slot) {
  if (!HasPage(slot)) return;
  // The sheet must let go of the page before the slot destroys it.
  RemovePage(*slot);
  // A page that joins again starts afresh, as when its window was first made.
  slot.reset();
}

template <class Page>
bool CLoadGeodeticSystemSheet::HasPage(const std::unique_ptr<Page>& slot) const {
  // A filled slot is not enough: the page may exist without having joined the sheet, in which case
  // its index is negative.
  return slot && GetPageIndex(*slot) >= 0;
}

int CLoadGeodeticSystemSheet::CurrentIndex() const {
  // With no active page yet, the first one counts as current, so that removing the pages after it
  // leaves it in place.
  return std::max(GetActiveIndex(), 0);
}

void CLoadGeodeticSystemSheet::RemovePagesAfter(int index) {
  // Each index is asked for afresh, since a removal moves later pages forward. With index 1,
  // removing page 2 turns page 3 into page 2, which is still past the limit, so the order of the
  // calls below does not matter.
  const auto removeLater = [&](auto& slot) {
    if (slot && GetPageIndex(*slot) > index) RemovePageOf(slot);
  };
  removeLater(m_RecentPage);
  removeLater(m_SystemTypePage);
  removeLater(m_SitePage);
  removeLater(m_CoordinateSystemPage);
  removeLater(m_DatumPage);
  removeLater(m_GeoidPage);
  removeLater(m_AltitudePage);
  removeLater(m_UnitsPage);
  removeLater(m_PlanePage);
  removeLater(m_PlaneAdvancedPage);
  removeLater(m_TMPage);
}

bool CLoadGeodeticSystemSheet::IsLastPage(const CLoadGeodeticSystemBasePage& page) const {
  return GetPageIndex(page) == GetPageCount() - 1;
}

bool CLoadGeodeticSystemSheet::IsFirstPage(const CLoadGeodeticSystemBasePage& page) const {
  return GetPageIndex(page) == 0;
}

void CLoadGeodeticSystemSheet::CancelWizard() {
  // Ending the dialog goes through Defer rather than happening at once, so the page that asks can
  // finish its own call first.
  Defer([this] { EndDialog(framework::DialogResult::Cancel); });
}

// Starts a new path through the wizard: the pages after the current one and the earlier choices go
// first, then the pages for the type are appended in the order the user meets them. The clearing
// has to come before the switch, because MakeTemporarySystem fills the temporary and the chosen
// system anew.
void CLoadGeodeticSystemSheet::SetSystemType(tSystemType type) {
  RemovePagesAfter(CurrentIndex());
  m_TemporarySystem.reset();
  m_ChosenSystem.reset();
  m_ChosenDatum.reset();
  m_ChosenGeoid.reset();
  // An excluded type gives way to the next one. Plane becomes the default projection, and if that
  // is excluded as well, both end as geographic, which is not tested here.
  if (type == tSystemType::Plane && ExcludesPlane()) type = tSystemType::DefaultProjection;
  if (type == tSystemType::DefaultProjection && ExcludesDefaultProjection()) type = tSystemType::Geographic;
  bool askGeoid = true;
  switch (type) {
    case tSystemType::Zone:
      AppendPage(m_CoordinateSystemPage);
      askGeoid = AsksGeoid();
      break;
    case tSystemType::Site:
      AppendPage(m_SitePage);
      // A site brings its own geoid, so none is asked for unless its grid file turns out to be
      // unusable.
      askGeoid = false;
      break;
    case tSystemType::Plane:
      MakeTemporarySystem(true);
      AppendPage(m_PlanePage);
      AppendPage(m_PlaneAdvancedPage);
      break;
    case tSystemType::DefaultProjection:
      MakeTemporarySystem(false);
      AppendPage(m_TMPage);
      break;
    case tSystemType::Geographic:
      AppendPage(m_DatumPage);
      break;
    default:
      // An unknown type adds no pages, but the earlier choices are already cleared.
      return;
  }
  AddTrailingPages(askGeoid);
}

// Prefers the caller's block as the starting point, so that its values can be edited, and
// otherwise makes an empty site of the wanted kind on the document's default datum.
void CLoadGeodeticSystemSheet::MakeTemporarySystem(bool plane) {
  std::shared_ptr<CVARNUTemporarySiteRecord> temporary;
  if (!m_CallerBlock.isEmpty()) {
    temporary = std::make_shared<CVARNUTemporarySiteRecord>(m_CallerBlock, GetDocument(), !plane);
    // A block may describe another kind of system; it is dropped when, say, a plane is wanted and
    // it reads as a TM site.
    if (temporary->GetKindCode() != (plane ? tEntryKind::PlaneSite : tEntryKind::TMSite)) temporary.reset();
  }
  if (!temporary) {
    const CVARNUDatumMethodRecord* datum = GetDocument().FindDefaultDatum();
    std::unique_ptr<tLatLongSiteRecord> site;
    if (plane) {
      site = std::make_unique<tPlaneSiteRecord>();
    } else {
      site = std::make_unique<tTMSiteRecord>();
    }
    // Without a default datum the site starts with none.
    temporary = std::make_shared<CVARNUTemporarySiteRecord>(std::move(site), datum ? datum->GetDatumRecord() : nullptr);
  }
  m_TemporarySystem = temporary;
  m_ChosenSystem = temporary;
}

// Altitude, geoid and units follow in this order, since each page is appended at the end.
void CLoadGeodeticSystemSheet::AddTrailingPages(bool askGeoid) {
  if ((m_Flags & kAltitudePage) && askGeoid) AppendPage(m_AltitudePage);
  AddGeoidAndUnitsPages(askGeoid);
}

// The caller says whether the geoid is the user's to choose. Even when it is not, the page is
// added if the chosen system depends on a grid file that cannot be used. That check reads
// m_ChosenSystem, so the choice must be set before this call.
void CLoadGeodeticSystemSheet::AddGeoidAndUnitsPages(bool askGeoid) {
  bool needed = askGeoid;
  // Where geoids are ignored, a bad grid matters only to a site, which keeps its own geoid.
  if (!needed && m_ChosenSystem && m_ChosenSystem->GetDatabaseRecord() && (!IgnoresGeoid() || IsChosenSystemSite())) {
    // A geoid grid that cannot be read must be replaced before the system can be used.
    std::vector<const tGeolibDatabaseRecord*> used;
    // For a zone-based site only its own geoid is examined; other records list everything they
    // refer to.
    if (const auto* site = dynamic_cast<const tZoneBasedSiteRecord*>(m_ChosenSystem->GetDatabaseRecord())) {
      if (const tGeoidConversionRecord* geoid = site->GetGeoid()) used.push_back(geoid);
    } else {
      m_ChosenSystem->GetDatabaseRecord()->CollectReferences(used);
    }
    for (const tGeolibDatabaseRecord* record : used) {
      const CVARNURecord* entry = GetDocument().EntryOf(record);
      if (entry && entry->GetKindCode() == tEntryKind::GeoidGrid && !GeoidGridFileUsable(*entry)) needed = true;
    }
  }
  if (needed) AppendPage(m_GeoidPage);
  if (ReturnsUnits()) AppendPage(m_UnitsPage);
}

bool CLoadGeodeticSystemSheet::GeoidGridFileUsable(const CVARNURecord& geoid) {
  // Models of other kinds have no grid file to check, and the cast below relies on the kind tested
  // here.
  if (geoid.GetKindCode() != tEntryKind::GeoidGrid) return true;
  const QString fileName = static_cast<const CVARNUGeoidRecord&>(geoid).GetGridFileName();
  const QString path = GetAppManager().GetResourceFilePath(fileName);
  return IsPlainFile(path) && IsShortFileName(fileName);
}

void CLoadGeodeticSystemSheet::SelectSystemRecord(CVARNURecord* entry) {
  m_ChosenDatum.reset();
  m_ChosenGeoid.reset();
  // Choosing the same entry again clears the datum and geoid but leaves the pages as they are.
  if (entry == m_ChosenSystem.get()) return;
  const auto* zone = IsZone(entry) ? static_cast<CVARNUZoneRecord*>(entry)->GetZoneRecord() : nullptr;
  // A zone that names no datum needs one from the user, so the datum page goes in ahead of the
  // trailing pages.
  const bool needsDatum = zone && !zone->GetDatum();
  RemovePagesAfter(CurrentIndex());
  if (needsDatum) AppendPage(m_DatumPage);
  // Must be set before the trailing pages are added, because they depend on the chosen system's
  // grid files.
  m_ChosenSystem = ShareOf(entry);
  AddTrailingPages(IsZone(entry) && AsksGeoid());
}

// Puts the geoid page in front of the units page by taking the latter out and appending both
// again. The geoid page is added outright for a datum alone and, if geoids are asked for, for the
// temporary system or a zone; for any other system only an unusable grid file brings it in.
void CLoadGeodeticSystemSheet::EnsureGeoidPage() {
  if (HasPage(m_GeoidPage)) return;
  RemovePageOf(m_UnitsPage);
  const bool askGeoid = (!m_ChosenSystem && m_ChosenDatum) ||
                        (m_ChosenSystem && m_ChosenSystem == m_TemporarySystem && AsksGeoid()) ||
                        (IsZone(m_ChosenSystem.get()) && AsksGeoid());
  AddGeoidAndUnitsPages(askGeoid);
}

void CLoadGeodeticSystemSheet::RemoveGeoidPage() {
  RemovePageOf(m_GeoidPage);
}

void CLoadGeodeticSystemSheet::RestartWithNewSystem(bool append) {
  // The first page survives. If that is the system-type page itself, appending it below changes
  // nothing.
  RemovePagesAfter(0);
  if (append) AppendPage(m_SystemTypePage);
}

void CLoadGeodeticSystemSheet::SetChosenDatum(CVARNURecord* entry) {
  m_ChosenDatum = ShareOf(entry);
}

bool CLoadGeodeticSystemSheet::IsChosenSystemSite() const {
  return IsSite(m_ChosenSystem.get());
}

// Records either a geoid model or a constant separation: a given geoid makes the separation unset.
// Where geoids are ignored, both are cleared unless the chosen system is a site.
void CLoadGeodeticSystemSheet::SetChosenGeoid(CVARNURecord* geoid, double separation) {
  if (!IsChosenSystemSite() && IgnoresGeoid()) {
    m_ChosenGeoid.reset();
    m_ChosenSeparation = kUnset;
    return;
  }
  m_ChosenGeoid = ShareOf(geoid);
  m_ChosenSeparation = geoid ? kUnset : separation;
  // A temporary system holds its geoid in its own record, so the choice is written there too;
  // entries of the document are left unchanged.
  if (!m_ChosenSystem || !m_ChosenSystem->IsTemporary()) return;
  auto* site = dynamic_cast<tLatLongSiteRecord*>(m_ChosenSystem->GetDatabaseRecord());
  if (!site) return;
  if (geoid) {
    site->SetGeoid(dynamic_cast<tGeoidConversionRecord*>(geoid->GetDatabaseRecord()));
  } else {
    site->SetGeoid(nullptr);
    site->SetGeoidSeparation(m_ChosenSeparation);
  }
}

// Answers in two ways: a geoid entry with the separation unset for a zone that has a model, or
// null with the zone's constant separation. A site reports its separation through GetSiteGeoid.
CVARNURecord* CLoadGeodeticSystemSheet::SystemGeoid(double& separation) const {
  separation = kUnset;
  if (IsZone(m_ChosenSystem.get())) {
    const tZoneRecord* zone = static_cast<CVARNUZoneRecord&>(*m_ChosenSystem).GetZoneRecord();
    if (!zone) return nullptr;
    if (zone->GetGeoid()) return GetDocument().EntryOf(zone->GetGeoid());
    separation = zone->GetGeoidSeparation();
    return nullptr;
  }
  if (IsSite(m_ChosenSystem.get())) {
    const tGeoidConversionRecord* geoid = static_cast<CVARNUSiteRecord&>(*m_ChosenSystem).GetSiteGeoid(separation);
    return geoid ? GetDocument().EntryOf(geoid) : nullptr;
  }
  return nullptr;
}

// Null for a zone means that it names no datum, the case in which SelectSystemRecord adds the
// datum page.
CVARNURecord* CLoadGeodeticSystemSheet::SystemDatum() const {
  if (IsZone(m_ChosenSystem.get())) {
    const tZoneRecord* zone = static_cast<CVARNUZoneRecord&>(*m_ChosenSystem).GetZoneRecord();
    return zone && zone->GetDatum() ? GetDocument().EntryOf(zone->GetDatum()) : nullptr;
  }
  if (IsSite(m_ChosenSystem.get())) {
    const tDatumConversionRecord* datum = static_cast<CVARNUSiteRecord&>(*m_ChosenSystem).GetSiteDatum(GetDocument());
    return datum ? GetDocument().EntryOf(datum) : nullptr;
  }
  return nullptr;
}

QString CLoadGeodeticSystemSheet::BuildSystemKey() const {
  QByteArray key = m_ChosenSystem ? m_ChosenSystem->BuildKey() : QByteArray();
  if (m_ChosenDatum) key += '\n' + m_ChosenDatum->BuildKey();
  if (m_ChosenGeoid) {
    // The empty line keeps the geoid in third place when no datum was chosen: system, blank,
    // geoid. With a datum alone the first line is empty instead.
    if (!m_ChosenDatum) key += '\n';
    key += '\n' + m_ChosenGeoid->BuildKey();
  } else {
    key += '\n' + (IsSet(m_ChosenSeparation) ? SeparationKey(m_ChosenSeparation) : NoGeoidKey(GetDocument()));
  }
  return QString::fromLatin1(key);
}

void CLoadGeodeticSystemSheet::ApplyPages() {
  // The base class goes first, so that the key is built from what the pages leave in the sheet.
  CVARNUPropertySheet::ApplyPages();
  SaveRecentSystems(BuildSystemKey());
}

// --- Recent systems ---

void CLoadGeodeticSystemSheet::LoadRecentSystems() {
  m_RecentSystems = {};
  m_RecentCount = 0;
  const auto section = GetSection();
  if (!section) return;
  for (const QString& text : tRecentSystemList::Read(*section)) {
    if (m_RecentCount >= kRecentCapacity) break;
    // A slot is counted only once its value has loaded, so refused values leave no gap: if the
    // second of three is refused, the third lands at index 1. An index here can therefore differ
    // from the number of the stored value.
    RecentSystem& slot = m_RecentSystems[static_cast<std::size_t>(m_RecentCount)];
    slot = {};
    if (LoadRecentSystem(text, slot)) {
      ++m_RecentCount;
    } else {
      slot = {};
    }
  }
}

// Rebuilds one remembered choice and answers false when it no longer fits the document or what
// this caller allows. The slot may be partly filled by then, and LoadRecentSystems clears it.
bool CLoadGeodeticSystemSheet::LoadRecentSystem(const QString& text, RecentSystem& slot) const {
  const auto stored = tRecentSystemList::Parse(text);
  if (!stored) return false;
  slot.m_Units.SetHorizontalUnit(stored->m_HorizontalUnit);
  slot.m_Units.SetVerticalUnit(stored->m_VerticalUnit);
  slot.m_Units.SetHeightReference(stored->m_AltitudeReference);

  if (stored->m_Key.startsWith(kKeyedInPrefix)) {
    // With all three kinds excluded no keyed-in system can qualify, so none is built.
    if (ExcludesPlane() && ExcludesDefaultProjection() && ExcludesGeographic()) return false;
    auto temporary = std::make_shared<CVARNUTemporarySiteRecord>(stored->m_Key, GetDocument());
    const tEntryKind kind = temporary->GetKindCode();
    if (!temporary->IsValid() || (kind == tEntryKind::TMSite && ExcludesDefaultProjection()) ||
        (kind == tEntryKind::PlaneSite && ExcludesPlane()) ||
        (kind == tEntryKind::LatLongSite && ExcludesGeographic())) {
      return false;
    }
    slot.m_System = temporary;
    // A keyed-in system carries its datum and geoid in its own record; the separation is taken
    // over only when there is no geoid model.
    const auto* site = dynamic_cast<const tLatLongSiteRecord*>(temporary->GetDatabaseRecord());
    slot.m_Datum = ShareOf(site ? GetDocument().EntryOf(site->GetDatum()) : nullptr);
    const tGeoidConversionRecord* geoid = site ? site->GetGeoid() : nullptr;
    slot.m_Geoid = ShareOf(geoid ? GetDocument().EntryOf(geoid) : nullptr);
    if (!geoid && site) slot.m_Separation = site->GetGeoidSeparation();
  } else {
    CVARNUDoc::tFoundSystem found;
    GetDocument().FindSystem(stored->m_Key.toLatin1(), found);
    slot.m_System = ShareOf(found.m_System);
    slot.m_Datum = ShareOf(found.m_Datum);
    slot.m_Geoid = ShareOf(found.m_Geoid);
    slot.m_Separation = found.m_Separation;
    const bool entryFound = found.m_System || found.m_Datum;
    // For callers that ignore geoids, a remembered geoid or separation is replaced by the no-geoid
    // entry; sites keep their own.
    if (entryFound && IgnoresGeoid() && !IsSite(slot.m_System.get())) {
      slot.m_Separation = kUnset;
      slot.m_Geoid = ShareOf(NoGeoidEntry(GetDocument()));
    }
  }
  const auto hidden = [](const CVARNURecordPtr& entry) { return entry && entry->IsHidden(); };
  if (hidden(slot.m_System) || hidden(slot.m_Datum) || hidden(slot.m_Geoid)) return false;
  // Either a system or a datum must have been found. A datum alone is a geographic choice, so it
  // depends on whether those are allowed, whereas a system must suit the document's CSIB version.
  if (!slot.m_System && !slot.m_Datum) return false;
  if (slot.m_System) return slot.m_System->IsSupportedByVersion(GetDocument().GetCSIBVersion());
  return !ExcludesGeographic();
}

void CLoadGeodeticSystemSheet::SaveRecentSystems(const QString& key) {
  const auto section = GetSection();
  if (!section) return;
  // The units current at this moment are stored with the key, so reusing the entry brings them
  // back as well.
  const tRecentSystemList::tStoredValue value{key, m_Units.GetHorizontalUnit(), m_Units.GetVerticalUnit(),
                                              m_Units.GetHeightReference()};
  // Remembered choices only; the selection stands without them.
  (void)tRecentSystemList::Store(*section, tRecentSystemList::Format(value));
}

void CLoadGeodeticSystemSheet::UseRecentSystem(int index) {
  // An index outside the loaded entries leaves the current choice as it is.
  if (index < 0 || index >= m_RecentCount) return;
  const RecentSystem& slot = m_RecentSystems[static_cast<std::size_t>(index)];
  m_ChosenSystem = slot.m_System;
  m_ChosenDatum = slot.m_Datum;
  m_ChosenGeoid = slot.m_Geoid;
  m_ChosenSeparation = slot.m_Separation;
  m_Units = slot.m_Units;
}

}  // namespace csselect
