#include "framework/files/legacy_job_file.h"

#include <algorithm>

#include <QDateTime>

#include "platform/files/bytes.h"

namespace framework {
namespace {

constexpr QByteArrayView kSignature = "Halvor Data Systems Job File";
constexpr qsizetype kSignatureBlockSize = 34;
constexpr qsizetype kBlockSizesSize = 8;
constexpr qsizetype kInfoBlockOffset = kSignatureBlockSize + kBlockSizesSize;
constexpr qsizetype kRecordHeadSize = 8;
constexpr std::uint32_t kDeletedFileType = 0;

struct RecordForm {
  LegacyRecordType type;
  std::uint32_t size;
  /// Where version 3 has a form of its own.
  std::uint32_t oldFileType = 0;
  std::uint32_t oldSize = 0;

  std::uint32_t FileType() const { return static_cast<std::uint32_t>(type); }
  bool HasOldForm() const { return oldSize != 0; }
};

using enum LegacyRecordType;

constexpr RecordForm kForms[] = {
    {Point, 100, 1, 92}, {Type14, 132, 2, 124}, {Type15, 88, 3, 80}, {Type16, 112, 8, 104}, {Type4, 72}, {Type7, 110},
    {Type9, 70},         {Type10, 88},          {Type11, 42},        {Type12, 0},           {Type17, 0}, {Type18, 542},
    {Type19, 556},       {Type20, 614},         {Type21, 96},        {Type22, 8},
};

RecordForm FormOf(std::uint32_t fileType) {
  for (const RecordForm& form : kForms) {
    if (form.FileType() == fileType || (form.HasOldForm() && form.oldFileType == fileType)) return form;
  }
  return {None, 0};
}

RecordForm FormOf(LegacyRecordType type) {
  return FormOf(static_cast<std::uint32_t>(type));
}

}  // namespace

std::uint32_t CJobFile::GetRecordSize(LegacyRecordType type) {
  return FormOf(type).size;
}

void CJobFile::Reset() {
  m_version = 0;
  m_headerSize = 0;
  m_infoSizeInFile = 0;
  m_coordinateSystemSizeInFile = 0;
  m_info = {};
  m_coordinateSystemBlock = DefaultLegacyCoordinateSystemBlock();
  m_version3Block = QByteArray(LegacyJobInfo::kVersion3BlockSize, '\0');
  m_fileType = kDeletedFileType;
  m_dataLength = 0;
}

bool CJobFile::Open(const QString& path, bool readOnly) {
  if (!m_file.Open(path, readOnly ? OpenMode::Read : OpenMode::ReadWrite, FileSharing::DenyWrite)) return false;
  Reset();
  if (ReadHeader()) return true;
  Close();
  return false;
}

bool CJobFile::ReadHeader() {
  const auto signatureBlock = m_file.ReadBytes(kSignatureBlockSize);
  if (!signatureBlock || !signatureBlock->startsWith(kSignature)) return false;
  ByteReader reader(*signatureBlock);
  reader.Skip(kSignature.size());
  m_version = reader.Read<std::uint16_t>();
  m_headerSize = reader.Read<std::uint32_t>();
  // Records begin where the head ends: a head said to reach past the file's end would leave a job of records empty.
  if (m_headerSize > m_file.GetLength()) return false;
  if (m_version < kOldVersion) return true;

  if (m_version < kCurrentVersion) {
    if (!m_file.Read(m_version3Block)) return false;
    m_info = LegacyJobInfo::FromVersion3Block(m_version3Block);
    return true;
  }

  const auto sizes = m_file.ReadBytes(kBlockSizesSize);
  if (!sizes) return false;
  reader = ByteReader(*sizes);
  m_infoSizeInFile = reader.Read<std::uint32_t>();
  m_coordinateSystemSizeInFile = reader.Read<std::uint32_t>();
  // The two blocks run from the sizes to the first record: sizes that damage changed would read one block from
  // inside the other.
  if (std::uint64_t{kInfoBlockOffset} + m_infoSizeInFile + m_coordinateSystemSizeInFile != m_headerSize) return false;

  QByteArray infoBlock = m_info.ToBlock();
  if (!ReadSizedBlock(infoBlock, m_infoSizeInFile)) return false;
  m_info = LegacyJobInfo::FromBlock(infoBlock);
  return ReadSizedBlock(m_coordinateSystemBlock, m_coordinateSystemSizeInFile);
}

/// A block that the file holds shorter keeps the rest of its defaults; of a longer one the excess is passed over.
bool CJobFile::ReadSizedBlock(QByteArray& block, std::uint32_t sizeInFile) {
  const auto bytes = m_file.ReadBytes(sizeInFile);
  if (bytes) std::copy_n(bytes->begin(), std::min(bytes->size(), block.size()), block.begin());
  return bytes.has_value();
}

bool CJobFile::CreateVersion(const QString& path, std::uint16_t version) {
  if (version != kOldVersion && version != kCurrentVersion) return false;
  if (!m_file.Open(path, OpenMode::Create, FileSharing::DenyWrite)) return false;
  if (m_file.Write(MakeHeader(version)) && m_file.WriteOut()) return true;
  Close();
  return false;
}

QByteArray CJobFile::MakeHeader(std::uint16_t version) {
  Reset();
  m_version = version;
  m_info.creationTime = LegacyTime::From(QDateTime::currentDateTime());

  ByteWriter blocks;
  if (version == kOldVersion) {
    m_info.scaleFactor = 0;  // a new version-3 block holds nothing but its time and its fixed fields
    m_info.StoreInVersion3Block(m_version3Block);
    blocks.WriteBytes(m_version3Block);
  } else {
    m_infoSizeInFile = LegacyJobInfo::kBlockSize;
    m_coordinateSystemSizeInFile = kLegacyCoordinateSystemBlockSize;
    blocks.Write<std::uint32_t>(m_infoSizeInFile);
    blocks.Write<std::uint32_t>(m_coordinateSystemSizeInFile);
    blocks.WriteBytes(m_info.ToBlock());
    blocks.WriteBytes(m_coordinateSystemBlock);
  }
  m_headerSize = static_cast<std::uint32_t>(kSignatureBlockSize + blocks.Size());

  ByteWriter header;
  header.WriteBytes(kSignature);
  header.Write<std::uint16_t>(m_version);
  header.Write<std::uint32_t>(m_headerSize);
  return header.Bytes() + blocks.Bytes();
}

bool CJobFile::SetDeferredWrite(bool deferred) {
  m_file.SetWriteFlag(!deferred);
  return deferred || m_file.Flush();
}

bool CJobFile::WriteInfoBlock(const LegacyJobInfo& info) {
  if (m_version == kOldVersion) {
    info.StoreInVersion3Block(m_version3Block);
    m_info = LegacyJobInfo::FromVersion3Block(m_version3Block);
    return m_file.SetPosition(kSignatureBlockSize) && m_file.Write(m_version3Block);
  }
  if (m_version != kCurrentVersion) return true;
  m_info = info;
  return m_file.SetPosition(kInfoBlockOffset) && m_file.Write(m_info.ToBlock().left(m_infoSizeInFile));
}

bool CJobFile::WriteCoordinateSystemBlock(const QByteArray& block) {
  if (m_version < kCurrentVersion || block.size() != kLegacyCoordinateSystemBlockSize) return false;
  m_coordinateSystemBlock = block;
  return m_file.SetPosition(kInfoBlockOffset + m_infoSizeInFile) &&
         m_file.Write(block.left(m_coordinateSystemSizeInFile));
}

bool CJobFile::SetCreationTime(const LegacyTime& time) {
  LegacyJobInfo info = m_info;
  info.creationTime = time;
  return WriteInfoBlock(info);
}

bool CJobFile::RepairCreationTime() {
  const bool hasFullBlocks =
      m_infoSizeInFile >= LegacyJobInfo::kBlockSize && m_coordinateSystemSizeInFile >= kLegacyCoordinateSystemBlockSize;
  if (!hasFullBlocks) return true;
  if (m_info.creationTime.ToDateTime().isValid()) return false;
  m_info.creationTime = LegacyTime::From(QDateTime::currentDateTime());
  return true;
}

std::optional<CJobFile::RecordHead> CJobFile::ReadRecordHead() {
  const std::int64_t position = GetPosition();
  const auto bytes = m_file.ReadBytes(kRecordHeadSize);
  if (!bytes) return std::nullopt;
  ByteReader reader(*bytes);
  m_fileType = reader.Read<std::uint32_t>();
  m_dataLength = reader.Read<std::uint32_t>();
  return RecordHead{.type = FormOf(m_fileType).type, .position = position, .length = m_dataLength};
}

bool CJobFile::IsDeletedRecord() const {
  return m_fileType == kDeletedFileType;
}

bool CJobFile::SkipRecordData() {
  return m_dataLength <= GetLength() - GetPosition() && m_file.Seek(m_dataLength, SeekOrigin::Current);
}

std::optional<QByteArray> CJobFile::ReadRecordData() {
  const RecordForm form = FormOf(m_fileType);
  const std::uint32_t sizeInFile = m_fileType == form.FileType() ? form.size : form.oldSize;
  const auto record = ReadRecordRaw();
  if (!record || sizeInFile == 0 || record->data.size() < sizeInFile) return std::nullopt;
  return record->data.left(sizeInFile).leftJustified(form.size, '\0');
}

std::optional<CJobFile::RawRecord> CJobFile::ReadRecordRaw() {
  auto data = m_file.ReadBytes(m_dataLength);
  if (!data) return std::nullopt;
  return RawRecord{.fileType = m_fileType, .data = std::move(*data)};
}

bool CJobFile::WriteRecord(LegacyRecordType type, QByteArrayView data) {
  const RecordForm form = FormOf(type);
  if (form.size == 0 || data.size() != form.size) return false;
  if (type == Type11 && m_version <= kOldVersion) return false;
  if (!form.HasOldForm() || m_version == kCurrentVersion) return WriteFramed(form.FileType(), data);
  return m_version == kOldVersion && WriteFramed(form.oldFileType, data.first(form.oldSize));
}

bool CJobFile::WriteRecordRaw(const RawRecord& record) {
  return m_version >= kCurrentVersion && !record.data.isEmpty() && WriteFramed(record.fileType, record.data);
}

bool CJobFile::WriteFramed(std::uint32_t fileType, QByteArrayView data) {
  ByteWriter record;
  record.Write<std::uint32_t>(fileType);
  record.Write<std::uint32_t>(static_cast<std::uint32_t>(data.size()));
  record.WriteBytes(data);
  return m_file.Write(record.Bytes());
}

bool CJobFile::DeleteRecord() {
  const auto head = ReadRecordHead();
  const auto record = head ? ReadRecordRaw() : std::nullopt;
  return record && SeekToRecord(head->position) && WriteFramed(kDeletedFileType, record->data);
}

bool CJobFile::IsFreeSlot(std::uint32_t length) const {
  return m_fileType == kDeletedFileType && m_dataLength == length;
}

bool CJobFile::FindFreeSlot(std::uint32_t length) {
  if (!GoToFirstRecord()) return false;
  while (GetPosition() < GetLength()) {
    const auto head = ReadRecordHead();
    if (head && IsFreeSlot(length)) return SeekToRecord(head->position);
    if (!head || !SkipRecordData()) return false;
  }
  return SeekToEndOfFile();
}

bool CJobFile::FindType4Record(std::uint32_t identifier, bool allowFreeSlot) {
  return FindRecord(Type4, identifier, allowFreeSlot);
}
bool CJobFile::FindType9Record(std::uint32_t identifier, bool allowFreeSlot) {
  return FindRecord(Type9, identifier, allowFreeSlot);
}

bool CJobFile::FindRecord(LegacyRecordType type, std::uint32_t identifier, bool allowFreeSlot) {
  while (GetPosition() < GetLength()) {
    const auto head = ReadRecordHead();
    if (!head) return false;
    if (allowFreeSlot && IsFreeSlot(GetRecordSize(type))) return SeekToRecord(head->position);

    const auto record = ReadRecordRaw();
    if (!record) return false;
    if (head->type == type && ByteReader(record->data).Read<std::uint32_t>() == identifier) {
      return SeekToRecord(head->position);
    }
  }
  return allowFreeSlot;
}

}  // namespace framework
