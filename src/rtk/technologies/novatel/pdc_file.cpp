#include "rtk/technologies/novatel/pdc_file.h"

#include <array>

#include <QtEndian>

#include "platform/unset.h"

namespace rtk {
namespace {

template <typename T>
void Put(QByteArray& bytes, T value) {
  std::array<char, sizeof(T)> raw{};
  qToLittleEndian(value, raw.data());
  bytes.append(raw.data(), static_cast<qsizetype>(raw.size()));
}

void PutText(QByteArray& bytes, const QString& text, qsizetype width) {
  bytes.append(text.toLatin1().left(width).leftJustified(width, '\0'));
}

/// A text of any length: its 16-bit length, then its 8-bit characters.
void PutCountedText(QByteArray& bytes, const QString& text) {
  constexpr qsizetype kLongest = 0xFFFF;
  const QByteArray latin = text.toLatin1().left(kLongest);
  Put<std::uint16_t>(bytes, static_cast<std::uint16_t>(latin.size()));
  bytes.append(latin);
}

}  // namespace

QByteArray CPdcGROUPDEF::Serialize() const {
  constexpr qsizetype kFirstReserved = 8;
  constexpr qsizetype kSecondReserved = 5;
  QByteArray bytes;
  PutText(bytes, m_groupName, kGroupNameWidth);
  bytes.append(kFirstReserved, '\0');
  PutText(bytes, m_antennaSerialNumber, kSerialWidth);
  PutText(bytes, m_antennaType, kTypeWidth);
  Put<float>(bytes, m_antennaHeight);
  Put<float>(bytes, m_elevationMask);
  Put<std::uint32_t>(bytes, m_value1);
  Put<std::uint32_t>(bytes, m_value2);
  for (const std::optional<double>& value : m_doubles) Put<double>(bytes, value.value_or(platform::kUnset));
  PutText(bytes, m_shortFileName, kShortNameWidth);
  PutText(bytes, m_longFileName, kLongNameWidth);
  Put<std::uint32_t>(bytes, m_value3);
  bytes.append(kSecondReserved, '\0');
  Put<std::uint32_t>(bytes, m_value4);
  Put<std::uint32_t>(bytes, static_cast<std::uint32_t>(m_logSpecs.size()));
  for (const CPdcLogSpec& spec : m_logSpecs) {
    Put<std::uint16_t>(bytes, spec.m_messageId);
    Put<std::uint32_t>(bytes, spec.m_trigger);
    Put<double>(bytes, spec.m_period);
  }
  return bytes;
}

CPdcFile::~CPdcFile() {
  // Closed by the logging before this, which reports; here only a file left open by a failure goes.
  std::ignore = Close();
}

rtkReceiverError CPdcFile::Open(const QString& name) {
  const std::lock_guard lock(m_lock);
  if (m_file.isOpen()) return rtkReceiverError::FileAlreadyOpen;
  m_file.setFileName(name);
  // A name already taken is never written over: the caller chose one that was free. Unbuffered, so that a record
  // that the disk cannot take fails as it is written, while the surveyor can still be told.
  if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return rtkReceiverError::Failed;
  QByteArray header(kMagic.data(), kMagic.size());
  Put<std::uint16_t>(header, kVersion);
  if (m_file.write(header) != header.size()) {
    m_file.close();
    return rtkReceiverError::Failed;
  }
  m_siteOpen = false;
  m_group.reset();
  return rtkReceiverError::Ok;
}

rtkReceiverError CPdcFile::Close() {
  const std::lock_guard lock(m_lock);
  if (!m_file.isOpen()) return rtkReceiverError::NoFileOpen;
  const rtkReceiverError ended = m_siteOpen ? EndSiteLocked() : rtkReceiverError::Ok;
  const bool flushed = m_file.flush();
  m_file.close();
  if (ended != rtkReceiverError::Ok) return ended;
  return flushed ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

bool CPdcFile::IsOpen() const {
  const std::lock_guard lock(m_lock);
  return m_file.isOpen();
}

QString CPdcFile::GetFileName() const {
  const std::lock_guard lock(m_lock);
  return m_file.isOpen() ? m_file.fileName() : QString();
}

rtkReceiverError CPdcFile::BeginSite(const QString& siteId, const QString& siteName, float antennaHeight,
                                     const QString& antennaType) {
  const std::lock_guard lock(m_lock);
  if (!m_file.isOpen()) return rtkReceiverError::NoFileOpen;
  if (m_siteOpen) return rtkReceiverError::Failed;
  QByteArray payload;
  PutCountedText(payload, siteId);
  PutCountedText(payload, siteName);
  Put<float>(payload, antennaHeight);
  PutCountedText(payload, antennaType);
  const rtkReceiverError error = WriteRecord(Record::SiteBegin, payload);
  if (error == rtkReceiverError::Ok) m_siteOpen = true;
  return error;
}

rtkReceiverError CPdcFile::EndSite() {
  const std::lock_guard lock(m_lock);
  if (!m_file.isOpen()) return rtkReceiverError::NoFileOpen;
  if (!m_siteOpen) return rtkReceiverError::Failed;
  return EndSiteLocked();
}

rtkReceiverError CPdcFile::EndSiteLocked() {
  m_siteOpen = false;
  return WriteRecord(Record::SiteEnd, {});
}

rtkReceiverError CPdcFile::WriteGroupDef(const CPdcGROUPDEF& group) {
  const std::lock_guard lock(m_lock);
  if (!m_file.isOpen()) return rtkReceiverError::NoFileOpen;
  m_group = group;
  return WriteRecord(Record::GroupDef, group.Serialize());
}

rtkReceiverError CPdcFile::WriteLog(const QByteArray& message) {
  const std::lock_guard lock(m_lock);
  if (!m_file.isOpen()) return rtkReceiverError::NoFileOpen;
  return WriteRecord(Record::Log, message);
}

rtkReceiverError CPdcFile::WriteRecord(Record tag, const QByteArray& payload) {
  QByteArray record(1, static_cast<char>(tag));
  Put<std::uint32_t>(record, static_cast<std::uint32_t>(payload.size()));
  record.append(payload);
  return m_file.write(record) == record.size() ? rtkReceiverError::Ok : rtkReceiverError::Failed;
}

}  // namespace rtk
