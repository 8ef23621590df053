/*
 * Turns the bytes of one image file directory into entries. Parse reads the count, the entries and
 * the offset of the next directory, and relies on each entry's type and count to tell whether its
 * value field holds the value itself or a place in the file.
 */
#include "imaging/tiff/tiff_directory.h"

#include <QByteArrayView>

#include "platform/files/bytes.h"

namespace imaging {

unsigned IFDEntry::GetBytesPerElement() const {
  switch (TiffFieldType(m_type)) {
    case TiffFieldType::Byte:
    case TiffFieldType::Ascii:
    case TiffFieldType::SByte:
      return 1;
    case TiffFieldType::Short:
    case TiffFieldType::SShort:
      return 2;
    case TiffFieldType::Long:
    case TiffFieldType::SLong:
    case TiffFieldType::Float:
      return 4;
    case TiffFieldType::Rational:
    case TiffFieldType::SRational:
    case TiffFieldType::Double:
      return 8;
    case TiffFieldType::Undefined:
      break;
  }
  // A size of 0 makes the total 0 as well, so such an entry never counts as an offset, whatever
  // its count.
  return 0;
}

bool IFDEntry::IsSigned() const {
  const auto type = TiffFieldType(m_type);
  return type == TiffFieldType::SByte || type == TiffFieldType::SShort || type == TiffFieldType::SLong;
}

bool ImageFileDirectory::GetEntry(std::size_t index, IFDEntry& entry) const {
  if (index >= m_entries.size()) return false;
  entry = m_entries[index];
  return true;
}

bool ImageFileDirectory::Parse(const std::vector<std::uint8_t>& bytes, std::endian order) {
  constexpr qsizetype kEntryBytes = 12;
  m_entries.clear();
  platform::ByteReader reader(QByteArrayView(bytes.data(), qsizetype(bytes.size())), order);
  const auto count = reader.Read<std::uint16_t>();
  // On this failure the old entries are already gone, but the next offset keeps its earlier value.
  if (!reader.Expect(count, kEntryBytes)) return false;
  m_entries.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    IFDEntry entry;
    entry.m_tag = reader.Read<std::uint16_t>();
    entry.m_type = reader.Read<std::uint16_t>();
    entry.m_count = reader.Read<std::uint32_t>();
    const QByteArrayView field = reader.ReadBytes(4);
    std::copy(field.begin(), field.end(), entry.m_valueBytes.begin());
    // The field is read again at the type's own width, because a small value sits in its first
    // bytes. Big-endian 00 05 00 00 is 5 as a short but would be 327680 as a long.
    platform::ByteReader value(field, order);
    if (entry.IsOffset()) {
      entry.m_valueOffset = value.Read<std::uint32_t>();
    } else if (entry.GetBytesPerElement() == 1) {
      entry.m_valueOffset = value.Read<std::uint8_t>();
    } else if (entry.GetBytesPerElement() == 2) {
      entry.m_valueOffset = value.Read<std::uint16_t>();
    } else if (TiffFieldType(entry.m_type) == TiffFieldType::Long ||
               TiffFieldType(entry.m_type) == TiffFieldType::SLong) {
      entry.m_valueOffset = value.Read<std::uint32_t>();
    }
    // An inline Float matches no branch above and keeps a value of 0, with its raw bytes still in
    // `m_valueBytes`.
    m_entries.push_back(entry);
  }
  m_nextOffset = reader.Read<std::uint32_t>();
  // Entries stay stored even when this is false, so callers must look at the result before using
  // them.
  return reader.Ok();
}

}  // namespace imaging
