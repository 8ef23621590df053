/*
 * Gives database records their common state and services: identity, handles, keys, references to
 * other records, and the base part of streams and outside objects. Each constructor here registers
 * the record in a map from handle to pointer, and the destructor removes it, so the handle of a
 * destroyed record finds nothing. A reference holds a pointer and an index, and that index is a
 * database position at one time and a handle at another, so each conversion must be undone by its
 * own counterpart. Derived classes add their fields to the common part handled here.
 */
#include "cscore/records/record.h"

#include <unordered_map>

#include "cscore/records/database.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

constexpr std::uint8_t kBaseVersion = 1;
/// Version 0 had no extra text.
constexpr std::uint8_t kBaseVersionWithoutExtraText = 0;
/// An export name of this length or more cannot be keyed.
constexpr qsizetype kKeyedNameLimit = 256;

/// The living records by handle. Records live on the manager's user-interface thread only.
std::unordered_map<std::int32_t, tGeolibDatabaseRecord*>& Handles() {
  static std::unordered_map<std::int32_t, tGeolibDatabaseRecord*> handles;
  return handles;
}

/// Handles start far above any position in a database, so that an index is never taken for a handle.
std::int32_t NextHandle() {
  constexpr std::int32_t kFirstHandle = 0x40000000;
  static std::int32_t last = kFirstHandle;
  // The increment comes first, so the first handle given out is 0x40000001. Handles are not used
  // again after a record dies.
  return ++last;
}

}  // namespace

bool IsSameRecord(const tGeolibDatabaseRecord* first, const tGeolibDatabaseRecord* second) {
  // Two null pointers count as the same record; one null pointer does not match a record.
  if (!first || !second) return first == second;
  if (first->IsSystem() != second->IsSystem()) return false;
  // System records are matched by id alone, so their names may differ. Others are matched by
  // export name, letter case included.
  if (first->IsSystem()) return first->GetSystemId() == second->GetSystemId();
  return first->GetExportName() == second->GetExportName();
}

tGeolibDatabaseRecord::tGeolibDatabaseRecord() {
  Register();
}

tGeolibDatabaseRecord::tGeolibDatabaseRecord(const tRecordIdentity& identity)
    : m_Name(identity.m_Name),
      m_ExportName(identity.m_ExportName),
      m_IsSystem(identity.m_IsSystem),
      m_SystemId(identity.m_SystemId) {
  Register();
}

tGeolibDatabaseRecord::tGeolibDatabaseRecord(const tGeolibDatabaseRecord& other)
    : m_Name(other.m_Name),
      m_ExportName(other.m_ExportName),
      m_IsSystem(other.m_IsSystem),
      m_IsHidden(other.m_IsHidden),
      m_SystemId(other.m_SystemId),
      m_ExtraText(other.m_ExtraText),
      m_MinimumVersion(other.m_MinimumVersion) {
  // The copy takes a handle of its own instead of the other's, since the map holds one pointer per
  // handle and the destructor erases by handle.
  Register();
}

tGeolibDatabaseRecord::tGeolibDatabaseRecord(tInputStream& stream) {
  // Registered before reading, so that a record whose stream fails has a handle too.
  Register();
  const std::uint8_t version = stream.ReadByte();
  if (version > kBaseVersion) stream.SetError();
  if (stream.Failed()) return;
  m_Name = stream.ReadWideString();
  m_ExportName = stream.ReadString();
  // The flags are stored as 32-bit integers; Write puts 0 or 1, and any non-zero value reads as
  // true.
  m_IsSystem = stream.ReadInt32() != 0;
  m_IsHidden = stream.ReadInt32() != 0;
  m_SystemId = stream.ReadInt32();
  if (version != kBaseVersionWithoutExtraText) m_ExtraText = stream.ReadWideString();
}

tGeolibDatabaseRecord::~tGeolibDatabaseRecord() {
  Handles().erase(m_Handle);
}

void tGeolibDatabaseRecord::Register() {
  m_Handle = NextHandle();
  Handles()[m_Handle] = this;
}

tGeolibDatabaseRecord* tGeolibDatabaseRecord::FromHandle(std::int32_t handle) {
  const auto found = Handles().find(handle);
  // Looks up without inserting, so that an unknown handle does not leave an entry in the map.
  return found == Handles().end() ? nullptr : found->second;
}

void tGeolibDatabaseRecord::WriteBasePart(tOutputStream& stream) const {
  stream.WriteByte(kBaseVersion);
  stream.WriteWideString(m_Name);
  stream.WriteString(m_ExportName);
  stream.WriteInt32(m_IsSystem ? 1 : 0);
  stream.WriteInt32(m_IsHidden ? 1 : 0);
  stream.WriteInt32(m_SystemId);
  stream.WriteWideString(m_ExtraText);
}

QByteArray tGeolibDatabaseRecord::BaseKey() const {
  // System records are keyed by id as eight upper-case hexadecimal digits: id 26 gives "00000" and
  // "0000001A". The cast to unsigned makes a negative id fit too, -1 giving "FFFFFFFF".
  if (m_IsSystem)
    return "00000" + QByteArray::number(static_cast<std::uint32_t>(m_SystemId), 16).rightJustified(8, '0').toUpper();
  // The length below has two hexadecimal digits, so 255, or FF, is the longest that fits. An empty
  // key means that there is none.
  if (m_ExportName.size() >= kKeyedNameLimit) return {};
  QByteArray key = "00001";
  // The length goes before the name: ABC gives "0000103ABC". Without a name the key is just
  // "00001".
  if (!m_ExportName.isEmpty())
    key += QByteArray::number(m_ExportName.size(), 16).rightJustified(2, '0').toUpper() + m_ExportName;
  return key;
}

QByteArray tGeolibDatabaseRecord::KindKey(char kind, char subKind) const {
  QByteArray key = BaseKey();
  // Needed before the writes below, which change characters that an empty key lacks.
  if (key.isEmpty()) return key;
  // Positions 2 and 3 are placeholders in the base key, and position 4 tells system records from
  // others. Kind '3' with sub-kind '1' turns "0000103ABC" into "0031103ABC".
  key[2] = kind;
  key[3] = subKind;
  return key;
}

void tGeolibDatabaseRecord::ReferencesToIndices(const tGeolibDatabase& database) {
  for (tRecordReference* reference : References()) database.IndexReference(*reference);
}

void tGeolibDatabaseRecord::IndicesToReferences(const tGeolibDatabase& database) {
  for (tRecordReference* reference : References()) {
    // A position outside the database becomes no reference, with the index reset as well, so that
    // pointer and index agree.
    const bool inside = reference->m_Index >= 0 && reference->m_Index < database.GetRecordCount();
    reference->m_Record = inside ? database.GetRecord(reference->m_Index) : nullptr;
    if (!inside) reference->m_Index = tRecordReference::kNone;
  }
}

void tGeolibDatabaseRecord::ReferencesToHandles() {
  // Handles can outlive the pointers: if the target is destroyed before HandlesToReferences runs,
  // the lookup there gives null instead of a dangling pointer.
  for (tRecordReference* reference : References())
    reference->m_Index = reference->m_Record ? reference->m_Record->GetHandle() : tRecordReference::kNone;
}

void tGeolibDatabaseRecord::HandlesToReferences() {
  for (tRecordReference* reference : References())
    reference->m_Record = reference->m_Index == tRecordReference::kNone ? nullptr : FromHandle(reference->m_Index);
}

void tGeolibDatabaseRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  // The cast is there because this method is const and References is called on a non-const object;
  // the loop only reads. Just direct references are collected, and a record referred to twice is
  // added twice.
  for (const tRecordReference* reference : const_cast<tGeolibDatabaseRecord*>(this)->References()) {
    if (reference->m_Record) records.push_back(reference->m_Record);
  }
}

bool tGeolibDatabaseRecord::IsAvailableInVersion(double version) const {
  return version >= m_MinimumVersion;
}

ResultCode tGeolibDatabaseRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  // GetProgId is virtual, so the derived class decides which outside class is created, and its own
  // export then casts the object to the matching interface.
  object = CreateOutside<components::Record>(GetProgId());
  if (!object) return ResultCode::Fail;
  object->SetName(m_Name);
  object->SetShortName(platform::DecodeText(m_ExportName));
  object->SetNotes(m_ExtraText);
  object->SetHidden(m_IsHidden);
  object->SetSystem(m_IsSystem);
  // The cast keeps the low 16 bits, and import reads them back as signed: a system id of -1 goes
  // out as 65535 and returns as -1.
  object->SetSystemId(m_IsSystem ? static_cast<std::uint16_t>(m_SystemId) : components::Record::kNoSystemId);
  return ResultCode::Ok;
}

ResultCode tGeolibDatabaseRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase&) {
  m_Name = object.GetName();
  m_ExportName = platform::EncodeText(object.GetShortName());
  m_IsHidden = object.IsHidden();
  m_IsSystem = object.IsSystem();
  // The component carries system ids as 16-bit values; -1 is none.
  m_SystemId = m_IsSystem ? static_cast<std::int16_t>(object.GetSystemId()) : kNoSystemId;
  m_ExtraText = object.GetNotes();
  return ResultCode::Ok;
}

}  // namespace cscore
