#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/files/bytes.h"
#include "rtk/receiver_error.h"
#include "rtk/records/gps_time.h"
#include "rtk/records/output_data.h"
#include "rtk/records/rtk_position.h"

// The records of what a board with the parent maker's core answers and streams. Each knows when it was received
// and how long it stays current, so that repeated questions within its lifetime reuse the last answer.
namespace rtk {

/// The freshness of one reply record, with the lock held while it is filled or read. Ticks are milliseconds.
class CMorwickData {
 public:
  explicit CMorwickData(std::uint32_t lifetime = 0, std::uint32_t expiryOffset = 0)
      : m_lifetime(lifetime), m_expiryOffset(expiryOffset) {}
  virtual ~CMorwickData() = default;

  /// A record with a lifetime stays current until that long after the whole second in which it came.
  void MarkReceived();
  virtual void Clear() { m_receivedTick = 0; }
  [[nodiscard]] virtual bool IsValid() const { return m_receivedTick != 0; }
  [[nodiscard]] virtual bool IsCurrent() const;
  [[nodiscard]] std::uint32_t ReceivedTick() const { return m_receivedTick; }
  [[nodiscard]] std::uint32_t GetAge() const;
  [[nodiscard]] std::recursive_mutex& Lock() const { return m_lock; }

 protected:
  [[nodiscard]] std::uint32_t Lifetime() const { return m_lifetime; }

 private:
  mutable std::recursive_mutex m_lock;
  std::uint32_t m_receivedTick = 0;
  std::uint32_t m_expiryTick = 0;
  std::uint32_t m_lifetime;
  std::uint32_t m_expiryOffset;
};

/// 8-bit text of a fixed field, up to its first zero byte.
[[nodiscard]] QString ReadFixedText(platform::ByteReader& reader, qsizetype width);

/// The board's identity, as text sections "KEY,value,...;": product, the port the controller is on with its line,
/// versions, serial number and name.
struct CBreakret : CMorwickData {
  CBreakret() : CMorwickData(1000) {}
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  /// BadReply when the text lacks the product, the first version, the serial number or the port.
  rtkReceiverError Parse(QByteArrayView text);

  QString m_product;
  int m_port = -1;
  int m_baud = -1;
  std::array<int, 3> m_portValues{-1, -1, -1};
  int m_parity = -1;
  bool m_flow = false;
  std::array<QString, 4> m_versions;
  QStringList m_commList;
  QString m_serial;
  QString m_name;
};

/// The receiver's options, in up to three pages, as the board sends them byte for byte.
struct CRetopt : CMorwickData {
  static constexpr int kPageCount = 3;

  CRetopt() : CMorwickData(1000) {}
  void Clear() override;
  /// BadReply when the page's marker is wrong.
  rtkReceiverError ParsePage(int page, QByteArrayView data);

  [[nodiscard]] std::uint8_t Byte(int page, int index) const;
  [[nodiscard]] std::uint16_t Word16(int page, int index) const;
  [[nodiscard]] std::uint32_t Word32(int page, int index) const;
  [[nodiscard]] bool Bit(int page, int index, int bit) const { return (Byte(page, index) >> bit & 1) != 0; }

  [[nodiscard]] bool HasRtcmInput() const { return Byte(0, 20) != 0; }
  [[nodiscard]] bool HasRtcmOutput() const { return Byte(0, 22) != 0; }
  [[nodiscard]] bool HasQtrInput() const { return IsValid() && !Bit(0, 42, 5); }
  [[nodiscard]] bool HasQtrOutput() const { return IsValid() && !Bit(0, 42, 6); }
  [[nodiscard]] bool HasRoverCorrections() const { return HasQtrInput() || HasRtcmInput(); }
  [[nodiscard]] bool HasBaseCorrections() const { return HasQtrOutput() || HasRtcmOutput(); }
  [[nodiscard]] bool HasLogging() const { return Bit(0, 42, 0); }
  [[nodiscard]] bool HasLink5Option() const { return Bit(0, 42, 7); }
  [[nodiscard]] bool HasModemPower() const { return Bit(0, 45, 1); }
  [[nodiscard]] bool HasPortOutput() const { return Byte(0, 18) == 1; }
  [[nodiscard]] bool HasBaseWaitOption() const { return Bit(0, 21, 3) && Bit(0, 21, 4); }
  [[nodiscard]] bool HasPage1() const { return Bit(0, 48, 7); }
  [[nodiscard]] bool HasPage2() const { return HasPage1() && Byte(1, 1) > 1; }
  [[nodiscard]] int PortCount() const { return Byte(0, 7); }
  /// KB.
  [[nodiscard]] std::uint32_t GetMemorySize() const;
  /// KB; none when the share used that the options give is past the whole memory.
  [[nodiscard]] std::optional<std::uint32_t> GetFreeMemory() const;
  [[nodiscard]] bool HasNvq() const { return Bit(1, 31, 3); }
  /// The option words of page 1.
  [[nodiscard]] std::uint32_t OptionWord() const { return Word32(1, 12); }
  [[nodiscard]] std::uint32_t SecondOptionWord() const { return Word32(1, 16); }
  [[nodiscard]] bool HasGlonass() const { return (OptionWord() & 0x1) != 0; }
  [[nodiscard]] bool StopsRefresh() const { return (OptionWord() & 1U << 11) != 0; }
  [[nodiscard]] bool HasSbas() const { return (OptionWord() & 1U << 12) == 0; }
  [[nodiscard]] bool HasSystem2() const { return (OptionWord() & 1U << 20) != 0; }
  [[nodiscard]] bool HasSystem3() const { return (SecondOptionWord() & 1U << 2) != 0; }
  [[nodiscard]] bool HasSystem4() const { return (OptionWord() & 1U << 23) != 0; }

  std::array<QByteArray, kPageCount> m_pages;
};

/// The serial numbers and versions of the board.
struct CRserial : CMorwickData {
  CRserial() : CMorwickData(1000) {}
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  void Parse(QByteArrayView data);
  /// The long serial number when the board sent one, else the short one.
  [[nodiscard]] QString SerialNumber() const { return m_longSerial.isEmpty() ? m_shortSerial : m_longSerial; }

  QString m_shortSerial;
  QString m_modelName;
  std::array<QString, 3> m_versions;
  QString m_antennaSerial;
  QString m_antennaType;
  QString m_channels;
  QString m_l1Channels;
  QString m_longSerial;
};

/// The RTK status, from its pages 2 and 3.
struct CRetRtkStat : CMorwickData {
  CRetRtkStat() : CMorwickData(1000, 200) {}
  void Clear() override;
  rtkReceiverError ParsePage(int page, QByteArrayView data);
  [[nodiscard]] bool IsReceivingCorrections() const { return (m_page3[1] & 0x4) != 0; }
  /// 2 receiving corrections, 1 set up, 3 neither.
  [[nodiscard]] int GetRtkState() const;

  std::array<std::uint8_t, 3> m_page2{};
  std::array<std::uint8_t, 7> m_page3{};
  std::uint32_t m_statusTime = 0;
};

/// The survey status: whether the receiver logs, its session and the texts of its logging run.
struct CSurveyStatRet : CMorwickData {
  CSurveyStatRet() : CMorwickData(1000, 600) {}
  void Clear() override;
  rtkReceiverError Parse(QByteArrayView data);
  [[nodiscard]] bool IsLogging() const { return m_status[4] != 0; }
  [[nodiscard]] bool IsSessionActive() const {
    return m_sessionState == 1 || m_sessionState == 3 || m_sessionState == 4;
  }

  std::array<std::uint8_t, 6> m_status{};
  QString m_text1;
  /// The name of the file being logged.
  QString m_text2;
  /// Milliseconds.
  std::uint32_t m_loggingInterval = 0;
  std::uint8_t m_sessionState = 0;
  std::uint32_t m_stateWord = 0;
};

/// The logging interval of the board's data logger, from an application-file reply.
struct CAppFileDataLogger : CMorwickData {
  CAppFileDataLogger() : CMorwickData(1000, 600) {}
  /// BadReply unless the record is the data logger's.
  rtkReceiverError Parse(QByteArrayView data);
  /// Milliseconds.
  [[nodiscard]] std::uint32_t IntervalMs() const;

  std::uint16_t m_intervalWord = 0;
};

/// The receiver status; its battery percent.
struct CRecstat1 : CMorwickData {
  static constexpr int kFullCharge = 100;
  /// The charge when the reply gives none.
  static constexpr int kNoCharge = -1;

  CRecstat1() : CMorwickData(1000, 400) {}
  void Clear() override;
  void Parse(QByteArrayView data);

  int m_batteryPercent = kNoCharge;
};

/// The base whose corrections the rover uses: its reported position, Earth-centred, and an alternative one.
struct CRetbase : CMorwickData {
  void Clear() override;
  rtkReceiverError Parse(QByteArrayView data);
  [[nodiscard]] bool HasAlternativePosition() const { return (m_flags & 0x2) != 0; }

  QString m_name;
  std::uint8_t m_flags = 0;
  Vector3 m_position = kUnsetVector;
  double m_antennaHeight = 0;
  QString m_altName;
  Vector3 m_altPosition = kUnsetVector;
};

/// The channel control: which satellite systems the channels track.
struct CChanctrl : CMorwickData {
  CChanctrl() : CMorwickData(1000, 600) {}
  void Clear() override { CMorwickData::Clear(), m_channels = {}; }
  void Parse(QByteArrayView data);
  [[nodiscard]] bool TracksGlonass() const { return (m_channels[0] & 0x80) != 0; }
  [[nodiscard]] bool TracksSystem4() const { return (m_channels[2] & 0x01) != 0; }
  [[nodiscard]] bool TracksSystem2() const { return (m_channels[3] & 0x40) != 0; }
  [[nodiscard]] bool TracksSystem3() const { return (m_channels[4] & 0x04) != 0; }

  std::array<std::uint8_t, 7> m_channels{};
};

/// The SBAS control.
struct CWaasControl : CMorwickData {
  CWaasControl() : CMorwickData(1000, 600) {}
  void Clear() override { CMorwickData::Clear(), m_sbasMode = 0; }
  [[nodiscard]] bool IsSbasTracked() const { return m_sbasMode >= 3 && m_sbasMode <= 5; }

  std::uint8_t m_sbasMode = 0;
};

// The streamed output.

/// Record 1: time, satellites used and the flags that give the solution type.
struct CZwokPositionTime : CMorwickData {
  void Clear() override;
  [[nodiscard]] bool IsValid() const override { return CMorwickData::IsValid() && m_gpsWeek != 0; }
  void Parse(platform::ByteReader& reader);
  [[nodiscard]] CGpsTime GetGpsTime() const;
  [[nodiscard]] bool HasBaselineFlags() const { return (m_flags2 & 0x3) == 0x3; }
  [[nodiscard]] SolutionType GetSolutionType() const;

  std::uint32_t m_gpsMilliseconds = 0;
  std::uint16_t m_gpsWeek = 0;
  std::uint8_t m_svsUsed = 0;
  std::uint8_t m_flags1 = 0;
  std::uint8_t m_flags2 = 0;
  std::uint8_t m_initCounter = 0;
};

/// Record 2: latitude and longitude in radians, height in metres. Current for a second after it came.
struct CZwokLatLngHt : CMorwickData {
  CZwokLatLngHt() : CMorwickData(1000) {}
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  [[nodiscard]] bool IsCurrent() const override;
  void Parse(platform::ByteReader& reader);

  double m_latitude = kUnset;
  double m_longitude = kUnset;
  double m_height = kUnset;
};

/// Record 9: dilutions of precision.
struct CZwokPdopInfo : CMorwickData {
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  void Parse(platform::ByteReader& reader);

  double m_pdop = kUnset;
  double m_hdop = kUnset;
  double m_vdop = kUnset;
  double m_tdop = kUnset;
};

/// Record 6: the vector from the base, Earth-centred, metres.
struct CZwokEcefDelta : CMorwickData {
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  void Parse(platform::ByteReader& reader);

  double m_deltaX = kUnset;
  double m_deltaY = kUnset;
  double m_deltaZ = kUnset;
};

/// Record 11: the position's variances and covariances, Earth-centred.
struct CZwokPositionVcvInfo : CMorwickData {
  void Clear() override;
  void Parse(platform::ByteReader& reader);

  double m_positionRms = kUnset;
  double m_vcvXX = kUnset;
  double m_vcvXY = kUnset;
  double m_vcvXZ = kUnset;
  double m_vcvYY = kUnset;
  double m_vcvYZ = kUnset;
  double m_vcvZZ = kUnset;
  double m_unitVariance = kUnset;
  std::uint16_t m_epochs = 0;
};

/// Record 12: the position's sigmas east, north and up, metres.
struct CZwokPositionSigmaInfo : CMorwickData {
  void Clear() override;
  [[nodiscard]] bool IsValid() const override;
  void Parse(platform::ByteReader& reader);

  double m_positionRms = kUnset;
  double m_sigmaEast = kUnset;
  double m_sigmaNorth = kUnset;
  double m_covEastNorth = kUnset;
  double m_sigmaUp = kUnset;
  double m_semiMajor = kUnset;
  double m_semiMinor = kUnset;
  double m_orientation = kUnset;
  double m_unitVariance = kUnset;
  std::uint16_t m_epochs = 0;
};

/// The precision that the handheld works out from the board's dilutions and sigmas, with the firmware's own rule.
struct CHandRmsCalculator : CMorwickData {
  void Clear() override;
  /// All four values are set; the receipt tick is that of the sigma record last used.
  [[nodiscard]] bool IsValid() const override;
  /// Failed, keeping the last values, when a source record is not valid; Ok, unchanged, for the same sigma record.
  rtkReceiverError Compute(const CZwokPdopInfo& pdop, const CZwokPositionSigmaInfo& sigma, const QString& version,
                           SolutionType solution, bool statusBit3);

  double m_horizontalPrecision = kUnset;
  double m_verticalPrecision = kUnset;
  double m_varianceScale = kUnset;
  double m_errorScale = kUnset;

 private:
  std::uint32_t m_sigmaTick = 0;
};

/// e to the x by a table of powers of two, as the board's firmware computes it: within 0.4 %.
[[nodiscard]] double FastExp(double x);
/// The variance scale of the older firmware's precision rule.
[[nodiscard]] double GetVarianceScale(SolutionType solution, double pdop, double unitVariance, double ve, double vn,
                                      double vu);

/// Record 37: the battery and how many hours of logging the memory still holds.
struct CZwokBatteryMemoryInfo : CMorwickData {
  void Clear() override;
  void Parse(platform::ByteReader& reader);

  std::uint16_t m_batteryPercent = 0;
  double m_loggingHoursLeft = kUnset;
};

/// Record 38: the kind of solution, the correction age and the frame of a correction service; its later fields
/// come only in longer records.
struct CZwokPositionTypeInformation : CMorwickData {
  void Clear() override;
  void Parse(platform::ByteReader& reader, qsizetype length);
  /// 3 fixed and network, 1 and 2 one of them, 0 neither.
  [[nodiscard]] int GetSolutionClass() const;
  [[nodiscard]] bool IsNvqFrame() const;

  double m_errorScale = 0;
  std::uint8_t m_solutionFlags = 0;
  std::uint8_t m_rtkCondition = 0;
  double m_correctionAge = 0;
  std::uint8_t m_networkFlags = 0;
  std::uint8_t m_networkFlags2 = 0;
  std::uint8_t m_frameFlags = 0;
  std::uint16_t m_frameDate = 0;
  std::uint8_t m_plate = 0;
  std::uint32_t m_serviceMinutesLeft = 0;
};

/// One tracked satellite of records 14, 34 and 48.
struct CZwokSvInfo {
  [[nodiscard]] rtkSvSystem GetSystem() const;
  [[nodiscard]] int GetNumber() const;
  [[nodiscard]] bool IsUsed() const { return (m_flags1 & 0x40) != 0; }
  [[nodiscard]] CSvInfo ToSvInfo() const;

  std::uint8_t m_number = 0;
  std::uint8_t m_system = 0;
  std::uint8_t m_flags1 = 0;
  std::uint8_t m_flags2 = 0;
  std::uint8_t m_elevation = 0;
  std::uint16_t m_azimuth = 0;
  std::uint8_t m_snrL1 = 0;
  std::uint8_t m_snrL2 = 0;
  std::uint8_t m_snrL5 = 0;
};

/// The satellites of the latest satellite record.
struct CZwokSvInfoList {
  void Clear();
  [[nodiscard]] bool IsValid() const { return m_receivedTick != 0; }
  /// Record 14 (GPS only), 34, or 48 with its page byte.
  void Parse(int record, platform::ByteReader& reader);

  mutable std::mutex m_lock;
  std::vector<CZwokSvInfo> m_satellites;
  std::uint32_t m_receivedTick = 0;
  /// The page of record 48 that continues the list; 0 while none does, until a first page begins one.
  int m_nextPage = 0;
};

}  // namespace rtk
