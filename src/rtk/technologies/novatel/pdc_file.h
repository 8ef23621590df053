#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "rtk/receiver_error.h"

namespace rtk {

/// One log that a group of the file is said to hold.
struct CPdcLogSpec {
  std::uint16_t m_messageId = 0;
  std::uint32_t m_trigger = 0;
  double m_period = 0;
};

/// What the file's group definition record says of the receiver, its antenna and the logs. Texts are stored as
/// 8-bit characters in fields of fixed width, cut to fit and filled with zeros.
struct CPdcGROUPDEF {
  static constexpr qsizetype kGroupNameWidth = 12;
  static constexpr qsizetype kSerialWidth = 16;
  static constexpr qsizetype kTypeWidth = 16;
  static constexpr qsizetype kShortNameWidth = 8;
  static constexpr qsizetype kLongNameWidth = 32;

  QString m_groupName;
  QString m_antennaSerialNumber;
  QString m_antennaType;
  float m_antennaHeight = 0;
  float m_elevationMask = 0;
  std::uint32_t m_value1 = 4;
  std::uint32_t m_value2 = 0;
  std::optional<double> m_doubles[3];
  QString m_shortFileName;
  QString m_longFileName;
  std::uint32_t m_value3 = 10;
  std::uint32_t m_value4 = 0;
  std::vector<CPdcLogSpec> m_logSpecs;

  /// The record's bytes, little-endian.
  [[nodiscard]] QByteArray Serialize() const;
};

/// Writes a post-processing data file: a header, then tagged records, each a tag byte, a 32-bit length and that many
/// bytes. Sites nest inside the file, and logs are written as the board sent them. Every operation takes the
/// writer's own lock, so the file may be written from one thread and closed from another.
class CPdcFile {
 public:
  enum class Record : char { GroupDef = 'G', SiteBegin = 'S', SiteEnd = 'E', Log = 'L' };
  static constexpr QByteArrayView kMagic = "PDC\x1a";
  static constexpr std::uint16_t kVersion = 1;

  CPdcFile() = default;
  ~CPdcFile();
  CPdcFile(const CPdcFile&) = delete;
  CPdcFile& operator=(const CPdcFile&) = delete;

  /// Creates the file and writes its header: FileAlreadyOpen when a file is open, Failed when it cannot be made.
  rtkReceiverError Open(const QString& name);
  /// Ends an open site first: NoFileOpen when there is no file.
  rtkReceiverError Close();
  [[nodiscard]] bool IsOpen() const;
  [[nodiscard]] QString GetFileName() const;
  /// Failed when a site is open already or no file is.
  rtkReceiverError BeginSite(const QString& siteId, const QString& siteName, float antennaHeight,
                             const QString& antennaType);
  /// Failed when no site is open.
  rtkReceiverError EndSite();
  rtkReceiverError WriteGroupDef(const CPdcGROUPDEF& group);
  /// One binary log, header, body and CRC as received.
  rtkReceiverError WriteLog(const QByteArray& message);

 private:
  rtkReceiverError WriteRecord(Record tag, const QByteArray& payload);
  rtkReceiverError EndSiteLocked();

  mutable std::mutex m_lock;
  QFile m_file;
  bool m_siteOpen = false;
  std::optional<CPdcGROUPDEF> m_group;
};

}  // namespace rtk
