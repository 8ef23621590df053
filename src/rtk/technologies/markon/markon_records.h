#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include <QString>

#include "rtk/antennas/antenna.h"
#include "rtk/receiver_error.h"
#include "rtk/records/gps_time.h"
#include "rtk/records/output_data.h"
#include "rtk/records/rtk_position.h"
#include "rtk/technologies/rtk_technology.h"

// The records that a Markon, Flexon or GeoPocket receiver's "$PVTXR" replies and NMEA sentences fill. Each knows when
// it was filled and how long it stays fresh, so that values are withheld once the receiver stops sending them.
namespace rtk {

/// The freshness of one record, with the lock held while it is filled or read. Ticks are milliseconds.
class CMarkonData {
 public:
  explicit CMarkonData(std::uint32_t maxAge = 0) : m_maxAge(maxAge) {}
  virtual ~CMarkonData() = default;

  virtual void Reset() { m_fillTick = 0; }
  [[nodiscard]] virtual bool IsValid() const { return m_fillTick != 0; }
  [[nodiscard]] virtual bool IsFresh() const;
  void SetMaxAge(std::uint32_t milliseconds) { m_maxAge = milliseconds; }
  void MarkFilled();
  [[nodiscard]] std::uint32_t GetAge() const;
  [[nodiscard]] std::uint32_t GetFillTick() const { return m_fillTick; }
  [[nodiscard]] std::recursive_mutex& Lock() const { return m_lock; }

 private:
  mutable std::recursive_mutex m_lock;
  std::uint32_t m_fillTick = 0;
  std::uint32_t m_maxAge;
};

/// The receiver's identity from "$PVTXR,RID": its type, firmware, serial number and option letters.
struct CMarkonRID : CMarkonData {
  CMarkonRID() : CMarkonData(60000) {}
  void Reset() override;
  /// All four texts are needed.
  [[nodiscard]] bool IsValid() const override;
  /// Whether the option letters hold the letter; "P" and "G" count as one.
  [[nodiscard]] bool HasOption(char letter) const;

  QString m_receiverType;
  QString m_firmware;
  QString m_serialNumber;
  QString m_options;
};

/// The position from "$PVTXR,POS". Angles in radians, heights in metres, the age of corrections in seconds.
struct CMarkonPOS : CMarkonData {
  /// The position sentence's fields 13 to 18.
  static constexpr int kExtraValues = 6;

  CMarkonPOS() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return CMarkonData::IsValid() && !m_time.isEmpty(); }
  [[nodiscard]] bool HasPositionValues() const;
  /// The receiver interface's solution type.
  [[nodiscard]] int GetSolutionType() const;
  [[nodiscard]] CRtkPosition GetPosition() const;
  /// The value of a sentence field from 13 to 18.
  [[nodiscard]] double Extra(int field) const { return m_extra[static_cast<std::size_t>(field - 13)]; }

  int m_mode = 0;
  int m_satellitesUsed = 0;
  QString m_time;
  double m_latitude = kUnset;
  double m_longitude = kUnset;
  double m_height = kUnset;
  double m_correctionAge = 0;
  /// Counter-clockwise from east.
  double m_bearing = kUnset;
  std::array<double, kExtraValues> m_extra{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
};

/// The satellites in view from "$PVTXR,SAT".
struct CMarkonSAT : CMarkonData {
  static constexpr int kMaxSatellites = 40;

  CMarkonSAT() : CMarkonData(7500) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return CMarkonData::IsValid() && m_count > 0; }

  int m_count = 0;
  std::vector<CSvInfo> m_satellites;
};

/// The reference station's position, in radians and metres.
struct CMarkonCPDPOS : CMarkonData {
  CMarkonCPDPOS() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] CRtkPosition GetPosition() const;

  double m_latitude = kUnset;
  double m_longitude = kUnset;
  double m_height = kUnset;
};

/// The reference station's antenna height.
struct CMarkonCPDANT : CMarkonData {
  CMarkonCPDANT() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return CMarkonData::IsValid() && m_antenna.IsValidToReduce(); }
  [[nodiscard]] CAntenna GetAntenna() const { return m_antenna; }

  CAntenna m_antenna;
};

/// The NMEA GST statistics: metres, and degrees for the ellipse's orientation.
struct CMarkonGST : CMarkonData {
  CMarkonGST() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return CMarkonData::IsValid() && !m_time.isEmpty(); }

  QString m_time;
  double m_rms = kUnset;
  double m_semiMajor = kUnset;
  double m_semiMinor = kUnset;
  double m_orientation = kUnset;
  double m_latitudeDeviation = kUnset;
  double m_longitudeDeviation = kUnset;
  double m_heightDeviation = kUnset;
};

/// The power status and free memory, read on demand.
struct CMarkonStatus : CMarkonData {
  CMarkonStatus() : CMarkonData(30000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return CMarkonData::IsValid() && m_powerStatus >= 0; }

  int m_powerStatus = -1;
  std::int64_t m_freeMemory = 0;
};

/// Whether the receiver records and occupies, from "$PVTXR,REC", "OCC" and "DRI".
struct CMarkonPostProcessing : CMarkonData {
  CMarkonPostProcessing() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override { return true; }

  bool m_recording = false;
  bool m_occupying = false;
  /// Seconds.
  double m_interval = 0;
  QString m_occupationName = "????";
  int m_epochCount = 0;
};

/// The date and time of day from the NMEA ZDA sentence.
struct CMarkonZDA : CMarkonData {
  CMarkonZDA() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override;
  [[nodiscard]] CGpsTime GetGpsTime() const;

  QString m_time;
  int m_day = 0;
  int m_month = 0;
  int m_year = 0;
};

/// The vector from the reference station, with its deviations and correlations, from "$PVTXR,VEC".
struct CMarkonVEC : CMarkonData {
  CMarkonVEC() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override;

  QString m_time;
  std::array<double, 3> m_components{kUnset, kUnset, kUnset};
  std::array<double, 3> m_deviations{kUnset, kUnset, kUnset};
  std::array<double, 3> m_correlations{kUnset, kUnset, kUnset};
};

/// The differential status from "$PVTXR,DDS".
struct CMarkonDDS : CMarkonData {
  CMarkonDDS() : CMarkonData(1500) {}
  void Reset() override;
  [[nodiscard]] CorrectionFormat GetCorrectionFormat() const;

  QString m_field4;
  int m_differentialCount = -1;
  QString m_field6;
  QString m_formatWord;
  int m_field8 = 0;
  int m_field9 = 0;
};

/// The receiver's antenna from "$PVTXR,ANP,RCV".
struct CMarkonANPRCV : CMarkonData {
  CMarkonANPRCV() : CMarkonData(1000) {}
  void Reset() override;
  [[nodiscard]] bool IsValid() const override;

  QString m_name;
  std::array<double, 6> m_values{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
};

/// The Markon 200's A2D state: two values, of which the first is 1 when a rover may be set up.
struct CMarkonA2D : CMarkonData {
  CMarkonA2D() : CMarkonData(5000) {}
  void Reset() override;

  int m_first = -1;
  int m_second = -1;
};

// The parsers of the streamed sentences. Each resets its record first; BadReply, with the record not marked filled,
// when the leading fields are not the expected ones or a hemisphere letter is wrong.
rtkReceiverError ParsePositionSentence(const QString& sentence, CMarkonPOS& record);
rtkReceiverError ParseSatelliteSentence(const QString& sentence, CMarkonSAT& record);
rtkReceiverError ParseStatisticsSentence(const QString& sentence, CMarkonGST& record);
rtkReceiverError ParseTimeSentence(const QString& sentence, CMarkonZDA& record);
rtkReceiverError ParseVectorSentence(const QString& sentence, CMarkonVEC& record);
rtkReceiverError ParseDifferentialSentence(const QString& sentence, CMarkonDDS& record);

/// A ddmm.mmmm value in radians.
[[nodiscard]] double DegMinToRadians(double degreesMinutes);

/// The model that a receiver's name in its "$PVTXR,RCP,OWN" reply stands for, compared exactly; None for another.
[[nodiscard]] TechnologyModel MarkonModelNumberFromName(const QString& name);

/// The datums that a correction service may select, by index; empty for another index.
[[nodiscard]] QString NvqDatumToShortText(int index);
/// -1 for a name not in the table, compared exactly.
[[nodiscard]] int NvqDatumFromShortText(const QString& name);

}  // namespace rtk
