// The document's automation methods: what other programs ask of a database file.

#include <array>
#include <cstring>

#include "components/database/csib.h"
#include "components/database/database.h"
#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/field_routines.h"
#include "cscore/entries/group_entries.h"
#include "cscore/records/component_coordinate_system.h"
#include "cscore/records/csib_builder.h"
#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/record_export.h"
#include "cscore/records/records_from_block.h"
#include "cscore/records/site_record.h"

namespace cscore {
namespace {

using components::ResultCode;

// BuildBlock compares m_CSIBVersion with this by ==, so just this exact value leads to
// tCsibBuilder; 1.2, say, goes to the outside component.
constexpr double kOwnWriterVersion = 1.1;
/// Blocks of this version or later are read by the outside component only.
constexpr double kComponentBlockVersion = 1.4;
constexpr qsizetype kBlockVersionOffset = 8;
// Bits 4 and 5, the zone and site columns of kInsertionFailures. A kind's number serves both as
// its bit in the kinds argument and as its column in that table, so the two orders must stay the
// same.
constexpr std::int32_t kKindsForComponent = 0x10 | 0x20;
constexpr int kBlockKinds = 6;

// The units word of the selection calls.
constexpr std::uint32_t kUnitsGiven = 0x1;
constexpr std::uint32_t kHeightReferenceGiven = 0x2;
// Bits 2 to 21, which no field of the units word uses.
constexpr std::uint32_t kReservedUnitBits = 0x3FFFFC;
constexpr unsigned kHorizontalShift = 28;
constexpr unsigned kVerticalShift = 24;
constexpr unsigned kHeightReferenceShift = 22;
constexpr std::uint32_t kUnitMask = 0xF;
constexpr std::uint32_t kHeightReferenceMask = 0x3;
// A unit field has four bits and could hold 15, so the values 13 to 15 have to be refused by
// comparison.
constexpr std::uint32_t kLargestUnit = 12;
constexpr std::int32_t kAboveEllipsoid = 1;

constexpr auto Code(std::uint32_t code) {
  return static_cast<tAutomationResult>(code);
}

// What a failed insertion of each kind (the columns: ellipsoid, datum, geoid, group, zone, site) answers, by the
// insertion's result from 1 to 9; 0 where a kind cannot fail that way.
constexpr std::array<std::array<std::uint32_t, kBlockKinds>, 9> kInsertionFailures{{
    {0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B},
    {0x8100001C, 0x8100001D, 0x8100001E, 0x81000020, 0x81000021, 0x81000022},
    {0, 0x81000023, 0, 0, 0x81000025, 0x81000026},
    {0, 0, 0, 0, 0x81000028, 0x81000029},
    {0, 0, 0, 0, 0x8100002B, 0x8100002C},
    {0, 0, 0, 0, 0x8100002D, 0x8100002D},
    {0, 0, 0, 0, 0, 0x8100002E},
    {0x8100002F, 0x81000030, 0x81000031, 0x81000033, 0x81000034, 0x81000035},
    {0x81000036, 0x81000037, 0x81000038, 0x8100003A, 0x8100003B, 0x8100003C},
}};

tAutomationResult InsertionFailure(tBlockMatch match, int kind) {
  // A result of 0 wraps round to the largest size_t here, fails the size test below and so answers
  // Unexpected instead of reading outside the table.
  const auto row = static_cast<std::size_t>(match) - 1;
  const std::uint32_t code =
      row < kInsertionFailures.size() ? kInsertionFailures[row][static_cast<std::size_t>(kind)] : 0;
  // A 0 in the table becomes Unexpected as well: result 3 for a datum (kind 1) gives 0x81000023,
  // but result 3 for an ellipsoid (kind 0) gives Unexpected.
  return code ? Code(code) : tAutomationResult::Unexpected;
}

tAutomationResult FromAddFailure(ResultCode code) {
  switch (code) {
    case ResultCode::DuplicateEllipsoid:
      return Code(0x8100003C);
    case ResultCode::DuplicateDatum:
      return Code(0x8100003B);
    case ResultCode::DuplicateGeoid:
      return Code(0x81000037);
    case ResultCode::DuplicateZone:
      return Code(0x81000038);
    case ResultCode::DuplicateSite:
      return Code(0x81000036);
    default:
      return FromComponent(code);
  }
}

// Reads the double in bytes 8 to 15 of the block. A block shorter than 16 bytes counts as version
// 0, which is below kComponentBlockVersion, so such a block is never sent to the component on
// account of its own version.
double BlockVersion(const QByteArray& block) {
  double version = 0;
  if (block.size() >= kBlockVersionOffset + static_cast<qsizetype>(sizeof version)) {
    // Copied byte by byte because the block's data need not be aligned for a double.
    std::memcpy(&version, block.constData() + kBlockVersionOffset, sizeof version);
  }
  return version;
}

/// The units and height reference of a units word; none for a word of 0.
std::optional<tAziParameters> UnitsOfWord(std::uint32_t word) {
  if (word == 0) return std::nullopt;
  tAziParameters units;
  // A field is taken only if its "given" bit is set; otherwise the default of tAziParameters
  // stays. The word 0x12400003 gives horizontal unit 1, vertical unit 2 and height reference 1.
  if (word & kUnitsGiven) {
    units.SetHorizontalUnit(static_cast<std::int32_t>((word >> kHorizontalShift) & kUnitMask));
    units.SetVerticalUnit(static_cast<std::int32_t>((word >> kVerticalShift) & kUnitMask));
  }
  if (word & kHeightReferenceGiven) {
    units.SetHeightReference(static_cast<std::int32_t>((word >> kHeightReferenceShift) & kHeightReferenceMask));
  }
  return units;
}

// To be called before UnitsOfWord, which masks the fields but checks nothing. The word 0xD0000001
// fails, because its horizontal unit is 13; the units are checked even when kUnitsGiven is not
// set.
bool IsValidUnitsWord(std::uint32_t word) {
  if (word == 0) return true;
  return (word & kReservedUnitBits) == 0 && ((word >> kHorizontalShift) & kUnitMask) <= kLargestUnit &&
         ((word >> kVerticalShift) & kUnitMask) <= kLargestUnit;
}

// An empty list answers nullopt, not an empty QStringList, so callers must test the optional
// before they read the names.
std::optional<QStringList> NamesOf(const CVARNURecordArray& entries) {
  if (entries.IsEmpty()) return std::nullopt;
  QStringList names;
  for (const auto& entry : entries) names.append(entry->GetName());
  return names;
}

tEntryKind MethodKindOfType(std::int32_t type) {
  switch (type) {
    case 1:
      return tEntryKind::Molodensky;
    case 2:
      return tEntryKind::SevenParameter;
    case 3:
      return tEntryKind::MultipleRegression;
    case 4:
      return tEntryKind::DatumGrid;
    default:
      return tEntryKind::NoDatumTransformation;
  }
}

constexpr std::uint32_t kReservedSelectionFlag = 0x800;
constexpr unsigned kByteBits = 8;
constexpr std::uint32_t kByte = 0xFF;

}  // namespace

// Here the flags share one word with two unit fields in bits 24 to 31, which is why the units are
// checked along with the reserved flag 0x800. PrepareSelection calls this before it changes any
// setting.
tAutomationResult CVARNUDoc::CheckSelectionFlags(std::int32_t flags) {
  const auto word = static_cast<std::uint32_t>(flags);
  if (word == 0) return tAutomationResult::Ok;
  const bool unitsValid = ((word >> kHorizontalShift) & kUnitMask) <= kLargestUnit &&
                          ((word >> kVerticalShift) & kUnitMask) <= kLargestUnit;
  return (word & kReservedSelectionFlag) || !unitsValid ? tAutomationResult::InvalidArgument : tAutomationResult::Ok;
}

// Unpacks the client's units into the application's settings: byte 0 is the distance unit, byte 1
// the height unit, byte 2 the angle unit, and the two halves of byte 3 the angle format and the
// latitude/longitude format. For example, 0x21030201 sets distance 1, height 2, angle unit 3,
// angle format 1 and latitude/longitude format 2. This layout differs from that of the units word
// which LoadGeodeticSystem takes.
tAutomationResult CVARNUDoc::ApplyUnitsArgument(std::int32_t units) {
  const auto word = static_cast<std::uint32_t>(units);
  const auto distance = static_cast<std::int32_t>(word & kByte);
  const auto height = static_cast<std::int32_t>((word >> kByteBits) & kByte);
  // Tested before the first setter runs, so that a refused word leaves all the settings as they
  // were.
  if (distance > static_cast<std::int32_t>(kLargestUnit) || height > static_cast<std::int32_t>(kLargestUnit)) {
    return tAutomationResult::InvalidArgument;
  }
  CVARNUAppManager& settings = GetAppManager();
  settings.SetDistanceUnit(distance, false);
  settings.SetHeightUnit(height, false);
  settings.SetAngleUnit(static_cast<std::int32_t>((word >> (2 * kByteBits)) & kByte), false);
  settings.SetAngleFormat(static_cast<std::int32_t>((word >> (3 * kByteBits)) & kUnitMask), false);
  settings.SetLatLongFormat(static_cast<std::int32_t>((word >> (3 * kByteBits + 4)) & kUnitMask), false);
  return tAutomationResult::Ok;
}

QString CVARNUDoc::ResourceDirectory() const {
  return GetAppManager().GetResourceDirectory();
}

tAutomationResult CVARNUDoc::LoadFile(const QString& file) {
  // Only a null text is refused here; an empty text that is not null goes on to OpenForReading.
  if (file.isNull()) return tAutomationResult::InvalidArgument;
  m_OpenMode = tOpenMode::ForReading;
  SetModifiedFlag(false);
  return OpenForReading(file);
}

std::optional<QByteArray> CVARNUDoc::BuildBlock(const tGeolibDatabaseRecord& system,
                                                const tDatumConversionRecord* datum,
                                                const tGeoidConversionRecord* geoid, double separation,
                                                const tAziParameters* units, bool aboveEllipsoid) const {
  // The component is also used for version 1.1 when the ZCF loader is switched on. Only the
  // component is told m_CSIBVersion; tCsibBuilder gets no version.
  if (m_CSIBVersion == kOwnWriterVersion && !CVARNUAppManager::UsesZcfCsibLoader()) {
    tCsibBuilder builder(&system, datum, geoid, separation, ResourceDirectory());
    return aboveEllipsoid ? builder.CreateSystemBlockWithoutGeoid(units) : builder.CreateSystemBlock(units);
  }
  tComponentCoordinateSystem outside(&system, datum, geoid, separation);
  return aboveEllipsoid ? outside.RequestBlockWithoutGeoid(m_CSIBVersion, units)
                        : outside.RequestBlock(m_CSIBVersion, units);
}

tAutomationResult CVARNUDoc::LoadGeodeticSystem(const QString& file, const QString& systemKey, std::int32_t unitsWord,
                                                QByteArray& block) {
  // Cleared first, so that each failure below leaves the client an empty block and not the one
  // from an earlier call.
  block.clear();
  const auto word = static_cast<std::uint32_t>(unitsWord);
  if (file.isNull() || !IsValidUnitsWord(word)) return tAutomationResult::InvalidArgument;
  if (const tAutomationResult opened = OpenForReading(file); Failed(opened)) return opened;

  CVARNUDoc::tFoundSystem found;
  // An empty key asks for the default datum. No datum conversion or geoid is looked up in that
  // case, so the block is built from the datum's record with whatever separation a new
  // tFoundSystem holds.
  if (systemKey.isEmpty()) {
    found.m_System = FindDefaultDatum();
  } else if (systemKey.startsWith(u'$')) {
    // A keyed-in system is not in the database; clients have always been refused it so.
    return tAutomationResult::OutOfMemory;
  } else {
    FindSystem(systemKey.toLatin1(), found);
  }
  if (!found.m_System || !found.m_System->GetDatabaseRecord()) return tAutomationResult::NotFound;

  const std::optional<tAziParameters> units = UnitsOfWord(word);
  // The geoid is left out only if the word says that a height reference is given and its value is
  // 1. The word 0x00400002 meets both conditions; 0x00400000 has the value without the bit, so its
  // value is ignored.
  const bool aboveEllipsoid = units && (word & kHeightReferenceGiven) && units->GetHeightReference() == kAboveEllipsoid;
  const auto* datum =
      found.m_Datum ? dynamic_cast<const tDatumConversionRecord*>(found.m_Datum->GetDatabaseRecord()) : nullptr;
  const auto* geoid =
      found.m_Geoid ? dynamic_cast<const tGeoidConversionRecord*>(found.m_Geoid->GetDatabaseRecord()) : nullptr;
  const auto built = BuildBlock(*found.m_System->GetDatabaseRecord(), datum, geoid, found.m_Separation,
                                units ? &*units : nullptr, aboveEllipsoid);
  if (!built) return tAutomationResult::NoBlock;
  block = *built;
  return tAutomationResult::Ok;
}

tAutomationResult CVARNUDoc::CreateRecord(const QString& file, const QByteArray& block, std::int32_t kinds, bool strict,
                                          QString& name) {
  // One reason is enough: the version asked for, the version of the block itself, or the loader
  // setting.
  const bool newBlock = m_CSIBVersion >= kComponentBlockVersion || BlockVersion(block) >= kComponentBlockVersion ||
                        CVARNUAppManager::UsesZcfCsibLoader();
  // The component route is for strict requests that include a zone or a site. Other requests go to
  // the model even for a new block; there a block of version 1.4 is refused with NoBlock, while an
  // older block can still be added.
  if (newBlock && strict && (kinds & kKindsForComponent)) return CreateRecordThroughComponent(file, block, name);
  return CreateRecordInModel(file, block, kinds, strict, name);
}

// Works on a copy of the file that the component loads for itself, not on m_Database. The record
// is added to that copy, the copy is saved over the file, and the document then opens the file
// again to take in the result.
tAutomationResult CVARNUDoc::CreateRecordThroughComponent(const QString& file, const QByteArray& block, QString& name) {
  name.clear();
  std::shared_ptr<components::Record> record;
  // A read may succeed and still give no record; that case has no failure code to pass on and
  // becomes NoBlock.
  if (const ResultCode read = components::CSIB().CreateRecordFromCsib(block, record); Failed(read) || !record) {
    return Failed(read) ? FromComponent(read) : tAutomationResult::NoBlock;
  }
  const components::WorkAreaDatabase workArea;
  std::shared_ptr<components::Database> database;
  if (const ResultCode loaded = workArea.LoadFile(file, database); Failed(loaded)) return FromComponent(loaded);
  if (const ResultCode added = database->AddRecord(record); Failed(added)) return FromAddFailure(added);
  // A site based on a zone brings that zone with it, and the zone is added as a record of its own.
  // If the zone is refused, the method returns before SaveFile, so the site does not reach the
  // file either.
  if (const auto site = components::RecordAs<components::ZoneBasedSiteRecord>(record); site && site->GetZone()) {
    if (const ResultCode added = database->AddRecord(site->GetZone()); Failed(added)) return FromAddFailure(added);
  }
  if (const ResultCode saved = workArea.SaveFile(file, *database); Failed(saved)) return FromComponent(saved);
  // Set once the save has succeeded. If the reopening below fails, the client gets the failure
  // together with the name of a record that is already in the file.
  name = record->GetKey();
  return OpenForReading(file);
}

tAutomationResult CVARNUDoc::CreateRecordInModel(const QString& file, const QByteArray& block, std::int32_t kinds,
                                                 bool strict, QString& name) {
  if (BlockVersion(block) >= kComponentBlockVersion) return tAutomationResult::NoBlock;
  if (const tAutomationResult opened = OpenForWriting(file); Failed(opened)) return opened;
  // Goes through the kinds from the lowest bit up and ignores bits above 5. The name is
  // overwritten on each pass, so kinds of 0x12 adds the datum first, then the zone, and returns
  // the key of the zone.
  for (int kind = 0; kind < kBlockKinds; ++kind) {
    if (!(kinds & (1 << kind))) continue;
    QByteArray key;
    const tBlockMatch match = FindOrAddRecordFromBlock(block, ResourceDirectory(), *m_Database,
                                                       static_cast<tBlockRecordKind>(kind), strict, key);
    // The first kind that fails ends the call before OnSaveDocument, so kinds handled earlier are
    // not saved by this call.
    if (match != tBlockMatch::Found) return InsertionFailure(match, kind);
    name = QString::fromLatin1(key);
  }
  BuildRecordLists();
  SetModifiedFlag();
  return OnSaveDocument(m_PathName) ? tAutomationResult::Ok : tAutomationResult::CannotWriteFile;
}

std::optional<QStringList> CVARNUDoc::GetSiteNames() {
  CVARNURecordArray visible;
  GetVisibleRecords(m_Sites, visible, true);
  return NamesOf(visible);
}

std::optional<QStringList> CVARNUDoc::GetZoneGroupNames() {
  // Each group is given the current CSIB version before the visible groups are picked; keep this
  // order, since the version may have changed since the last call.
  for (const auto& group : m_ZoneGroups)
    (void)static_cast<CVARNUZoneGroupRecord&>(*group).SetCSIBVersion(m_CSIBVersion);
  CVARNURecordArray visible;
  GetVisibleRecords(m_ZoneGroups, visible, true);
  return NamesOf(visible);
}

std::optional<QStringList> CVARNUDoc::GetDatumNames() {
  CVARNURecordArray groups;
  GetVisibleDatumGroups(groups, false, true);
  CVARNURecordArray methods;
  for (const auto& group : groups) {
    // The names returned are those of the default methods, not of the groups. A group without a
    // default method for the current CSIB version is left out.
    CVARNUDatumMethodRecord* method = static_cast<CVARNUDatumGroupRecord&>(*group).GetDefaultMethod(m_CSIBVersion);
    if (method) methods.Add(method->shared_from_this());
  }
  return NamesOf(methods);
}

std::optional<QStringList> CVARNUDoc::GetGeoidNames() {
  CVARNURecordArray visible;
  GetVisibleRecords(m_GeoidModels, visible, true);
  CVARNURecordArray usable;
  for (const auto& geoid : visible) {
    // A grid geoid is listed only if its grid file is there as a plain file; other kinds of geoid
    // need no file and pass untested.
    if (geoid->GetKindCode() == tEntryKind::GeoidGrid &&
        !IsPlainFile(static_cast<const CVARNUGeoidRecord&>(*geoid).GetGridFileName())) {
      continue;
    }
    usable.Add(geoid);
  }
  return NamesOf(usable);
}

// Compares the display name exactly, including case, and returns the first match in list order.
// Null means that no entry matched.
CVARNURecordPtr CVARNUDoc::FindByDisplayName(const CVARNURecordArray& entries, const QString& name) {
  for (const auto& entry : entries) {
    if (entry->GetDisplayName() == name) return entry;
  }
  return nullptr;
}

CVARNURecordPtr CVARNUDoc::GetIDispatchForSite(const QString& name) const {
  return FindByDisplayName(m_Sites, name);
}

CVARNURecordPtr CVARNUDoc::GetIDispatchForZoneGroup(const QString& name) const {
  return FindByDisplayName(m_ZoneGroups, name);
}

CVARNURecordPtr CVARNUDoc::GetIDispatchForGeoid(const QString& name) const {
  return FindByDisplayName(m_GeoidModels, name);
}

// Takes the display name of the group, not the name of a method, and answers with a new object on
// each call, made from the group's default method for the current version.
CVARNURecordPtr CVARNUDoc::GetIDispatchForDatum(const QString& name) const {
  const auto group = std::static_pointer_cast<CVARNUDatumGroupRecord>(FindByDisplayName(m_DatumGroups, name));
  const CVARNUDatumMethodRecord* method = group ? group->GetDefaultMethod(m_CSIBVersion) : nullptr;
  return method ? std::make_shared<CVARNUDatumRecord>(*method) : nullptr;
}

CVARNURecordPtr CVARNUDoc::GetIDispatchForDatumType(const QString& name, std::int32_t type) const {
  const auto group = std::static_pointer_cast<CVARNUDatumGroupRecord>(FindByDisplayName(m_DatumGroups, name));
  const CVARNUDatumMethodRecord* method = group ? group->FindMethodOfKind(MethodKindOfType(type)) : nullptr;
  // FindMethodOfKind is not given a version, so the method it finds has to be checked against the
  // current one here.
  if (!method || !method->IsSupportedByVersion(m_CSIBVersion)) return nullptr;
  return std::make_shared<CVARNUDatumRecord>(*method);
}

tAutomationResult CVARNUDoc::CreateZCXFile(const QString& file, const QStringList& names) {
  if (file.isNull()) return tAutomationResult::InvalidArgument;
  // The records come from the database that is already open, so a file must have been opened
  // before this call.
  if (!m_Database) return tAutomationResult::NotFound;
  switch (CreateZcxFile(*m_Database, file, names, ResourceDirectory())) {
    case ResultCode::Ok:
      return tAutomationResult::Ok;
    case ResultCode::RecordNotFound:
      return tAutomationResult::NotFound;
    case ResultCode::InvalidValue:
      return tAutomationResult::InvalidArgument;
    default:
      return tAutomationResult::CannotWriteFile;
  }
}

// The value kNewestVersion is a request, not a version to store: the component is set to it and
// asked what version it then has, and that answer is kept. Other values are stored unchecked.
// BuildBlock, CreateRecord and the datum methods depend on the result.
tAutomationResult CVARNUDoc::SetCSIBVersion(double version) {
  if (version == components::CSIB::kNewestVersion) {
    components::CSIB outside;
    outside.SetVersion(components::CSIB::kNewestVersion);
    version = outside.GetVersion();
  }
  m_CSIBVersion = version;
  return tAutomationResult::Ok;
}

}  // namespace cscore
