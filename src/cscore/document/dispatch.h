#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "cscore/entries/record_array.h"

namespace cscore {

class CVARNUDoc;

/// The members of the document's automation interface by the ids that clients and the selection library call them
/// by. Each id is the member's place in the interface, counted from 1: the order never changes.
enum class tDispatchId : std::int32_t {
  ResourceDirectory = 1,
  EditFile,
  EditFileAndWait,
  LoadFile,
  SelectLoadGeodeticSystem,
  SelectGeodeticSystem,
  LoadGeodeticSystem,
  CreateRecord,
  GetSiteNames,
  GetZoneGroupNames,
  GetDatumNames,
  GetGeoidNames,
  GetIDispatchForSite,
  GetIDispatchForZoneGroup,
  GetIDispatchForDatum,
  GetIDispatchForGeoid,
  CreateZCXFile,
  SelectLoadGeodeticSystemEx,
  GetIDispatchForDatumType,
  SetCSIBVersion,
};

/// The member of that name, compared without regard to case as clients look names up; none for another name.
[[nodiscard]] std::optional<tDispatchId> FindDispatchId(QStringView name);
/// The member's name as the interface spells it; empty for an id it does not have.
[[nodiscard]] QString DispatchName(tDispatchId id);

/// A variant's null, as distinct from its empty.
struct tDispatchNull {
  friend bool operator==(tDispatchNull, tDispatchNull) = default;
};

/// What crosses the interface: empty, null, a Boolean, a 32-bit integer, a double, a text (a null QString is a null
/// text), an array of texts, an array of bytes, or a record object (which may be null).
using tDispatchValue = std::variant<std::monostate, tDispatchNull, bool, std::int32_t, double, QString, QStringList,
                                    QByteArray, CVARNURecordPtr>;

/// How a member is called: as a method, by reading its property, or by writing it.
enum class tDispatchCall { Method, PropertyGet, PropertyPut };

/// The answer of a call. `m_Status` is the call's own outcome: 0 when the member ran, whatever the code it returns
/// in `m_Result`; else the interface's refusal of the call, or an exception whose code is `m_ExceptionCode`.
struct tDispatchReply {
  static constexpr auto kMemberNotFound = static_cast<std::int32_t>(0x80020003);
  static constexpr auto kTypeMismatch = static_cast<std::int32_t>(0x80020005);
  static constexpr auto kException = static_cast<std::int32_t>(0x80020009);
  static constexpr auto kBadParameterCount = static_cast<std::int32_t>(0x8002000E);
  /// The refusal of writing a property that can only be read.
  static constexpr auto kSetNotSupported = static_cast<std::int32_t>(0x800A017F);

  std::int32_t m_Status = 0;
  tDispatchValue m_Result;
  std::int32_t m_ExceptionCode = 0;
};

/// Calls a member of the document by its id, as a client of the interface does. The arguments are in the member's
/// order; those that the member gives back (a key, a name, a units word, a block) are written into their places.
/// A units word's place that holds nothing stands for a client that passes no place for it.
[[nodiscard]] tDispatchReply Invoke(CVARNUDoc& document, tDispatchId id, tDispatchCall call,
                                    std::span<tDispatchValue> arguments);

}  // namespace cscore
