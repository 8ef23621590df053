#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "imaging/namespace.h"

namespace imaging {

/// TIFF field types, numbered as in the file.
enum class TiffFieldType : std::uint16_t {
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SByte = 6,
  Undefined = 7,
  SShort = 8,
  SLong = 9,
  SRational = 10,
  Float = 11,
  Double = 12,
};

/// One 12-byte entry of an image file directory. The count keeps all 32 bits, so an image of many strips keeps them
/// all. The value field is kept as it stands in the file, so that several small values inside it can be read too.
struct IFDEntry {
  std::uint16_t m_tag = 0;
  std::uint16_t m_type = 0;
  std::uint32_t m_count = 0;
  std::uint32_t m_valueOffset = 0;
  std::array<std::uint8_t, 4> m_valueBytes{};

  unsigned GetBytesPerElement() const;
  /// In 64 bits, so that no count can overflow it.
  std::uint64_t GetTotalNumBytes() const { return std::uint64_t{GetBytesPerElement()} * m_count; }
  /// The values lie elsewhere in the file, at the value field's offset.
  bool IsOffset() const { return GetTotalNumBytes() > m_valueBytes.size(); }
  bool IsSigned() const;
  std::uint32_t GetValueOffset() const { return m_valueOffset; }
  void SetValueOffset(std::uint32_t value) { m_valueOffset = value; }
};

/// The entries of one image file directory and where the next one starts.
class ImageFileDirectory {
 public:
  std::size_t GetNumEntries() const { return m_entries.size(); }
  /// False when the index is not below the number of entries.
  bool GetEntry(std::size_t index, IFDEntry& entry) const;
  bool IsLast() const { return m_nextOffset == 0; }
  std::uint32_t GetNextOffset() const { return m_nextOffset; }

  /// Reads the entries from the directory's bytes (its count and all that follows); false when they are cut short.
  [[nodiscard]] bool Parse(const std::vector<std::uint8_t>& bytes, std::endian order);

 private:
  std::vector<IFDEntry> m_entries;
  std::uint32_t m_nextOffset = 0;
};

}  // namespace imaging
