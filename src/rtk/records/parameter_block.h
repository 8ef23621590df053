#pragma once

#include <map>
#include <optional>
#include <variant>

#include "rtk/records/datum_messages.h"
#include "rtk/records/output_data.h"

namespace rtk {

/// What a receiver can ask its board for, with the type of each answer.
enum class RtkParameters {
  GpsTime = 0,                ///< CGpsTime
  TimeStamp = 1,              ///< std::uint32_t
  Position = 2,               ///< CRtkPosition
  DriverValue = 3,            ///< int
  SolutionType = 5,           ///< int
  Hdop = 6,                   ///< double
  Vdop = 7,                   ///< double
  Pdop = 8,                   ///< double
  HorizontalPrecision = 9,    ///< double
  VerticalPrecision = 10,     ///< double
  SatellitesUsed = 11,        ///< int
  SatellitesTracked = 12,     ///< int
  Satellites = 13,            ///< CRtkSvOutputData
  BasePosition = 15,          ///< CRtkPosition
  BaseAntenna = 16,           ///< CAntenna
  BaseType = 17,              ///< int
  BaseName = 18,              ///< QString
  Baseline = 19,              ///< CBaseLineRecord
  RangeLimit = 20,            ///< double
  CorrectionSource = 21,      ///< int
  ReceiverMode = 22,          ///< int
  Battery = 23,               ///< int
  FreeMemory = 24,            ///< std::int64_t
  LinkQuality = 25,           ///< int
  CorrectionAge = 26,         ///< double
  ReceivingCorrections = 27,  ///< bool
  Logging = 28,               ///< bool
  EpochCountValid = 29,       ///< bool
  LoggingInterval = 30,       ///< double
  LoggedEpochs = 31,          ///< int
  LoggingFile = 32,           ///< QString
  LoggingSecondsLeft = 33,    ///< int
  LoggingText = 34,           ///< QString
  CorrectionFormat = 35,      ///< int
  Storable = 36,              ///< bool
  DatumParameters = 37,       ///< CDatumRTCMParameters
  DatumResidualGrid = 38,     ///< CDatumRTCMResGrid
  TectonicPlate = 39,         ///< std::uint8_t
  NvqState = 40,              ///< int
  NvqDatum = 41,              ///< int
  Speed = 42,                 ///< double
  Heading = 43,               ///< double
  FirstTilt = 44,             ///< double
  SecondTilt = 45,            ///< double
};

/// The value of one parameter.
using CRtkParameter =
    std::variant<std::uint8_t, bool, int, std::uint32_t, std::int64_t, double, QString, CRtkPosition, CAntenna,
                 CQualityControl, CBaseLineRecord, CGpsTime, CRtkSvOutputData, CDatumRTCMParameters, CDatumRTCMResGrid>;

/// The answer to a request for one parameter, which may be none.
class CRtkParameterContainer {
 public:
  void SetParam(std::optional<CRtkParameter> value) { m_value = std::move(value); }

  /// Null when there is no value of that type.
  template <typename Value>
  [[nodiscard]] const Value* Get() const {
    return m_value ? std::get_if<Value>(&*m_value) : nullptr;
  }

 private:
  std::optional<CRtkParameter> m_value;
};

/// The values that a board hands to its receiver for one request, by key. One thread at a time.
class CRtkParameterBlock {
 public:
  void InitData() { m_values.clear(); }
  /// Replaces an earlier value of that key.
  void AddParameter(RtkParameters key, CRtkParameter value) { m_values[key].SetParam(std::move(value)); }
  void RemoveParameter(RtkParameters key) { m_values.erase(key); }

  /// Each fails, leaving `value` as it was, when the key has no value of exactly that type.
  rtkReceiverError LookupByte(RtkParameters key, std::uint8_t& value) const { return Lookup(key, value); }
  rtkReceiverError LookupBool(RtkParameters key, bool& value) const { return Lookup(key, value); }
  rtkReceiverError LookupInt(RtkParameters key, int& value) const { return Lookup(key, value); }
  rtkReceiverError LookupDword(RtkParameters key, std::uint32_t& value) const { return Lookup(key, value); }
  rtkReceiverError LookupInt64(RtkParameters key, std::int64_t& value) const { return Lookup(key, value); }
  rtkReceiverError LookupDouble(RtkParameters key, double& value) const { return Lookup(key, value); }
  rtkReceiverError LookupString(RtkParameters key, QString& value) const { return Lookup(key, value); }
  rtkReceiverError LookupRtkPosition(RtkParameters key, CRtkPosition& value) const { return Lookup(key, value); }
  rtkReceiverError LookupAntenna(RtkParameters key, CAntenna& value) const { return Lookup(key, value); }
  rtkReceiverError LookupQualityControl(RtkParameters key, CQualityControl& value) const { return Lookup(key, value); }
  rtkReceiverError LookupBaseLineRecord(RtkParameters key, CBaseLineRecord& value) const { return Lookup(key, value); }
  rtkReceiverError LookupGpsTime(RtkParameters key, CGpsTime& value) const { return Lookup(key, value); }
  rtkReceiverError LookupRtkSvOutputData(RtkParameters key, CRtkSvOutputData& value) const {
    return Lookup(key, value);
  }

 private:
  template <typename Value>
  rtkReceiverError Lookup(RtkParameters key, Value& value) const {
    const auto entry = m_values.find(key);
    const Value* found = entry == m_values.end() ? nullptr : entry->second.template Get<Value>();
    if (found == nullptr) return rtkReceiverError::Failed;
    value = *found;
    return rtkReceiverError::Ok;
  }

  std::map<RtkParameters, CRtkParameterContainer> m_values;
};

}  // namespace rtk
