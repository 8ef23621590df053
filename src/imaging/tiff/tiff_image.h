#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "imaging/image.h"
#include "imaging/tiff/geotiff.h"
#include "imaging/tiff/image_cache.h"
#include "imaging/tiff/tiff_directory.h"
#include "platform/files/file.h"

namespace imaging {

/// A TIFF or GeoTIFF image: the first image file directory of the file, georeferenced by its model tags or by a world
/// file, with its strips decoded into a line cache as the rows are read. Uncompressed, PackBits and CCITT Group 4
/// strips of bilevel, 4- and 8-bit grey or palette and 24-bit colour images; everything else is refused as unsupported.
/// Every size, count and offset from the file is checked against the file at open, so a damaged file fails to open
/// or fails a line read, and is never read outside.
class TIFFImage : public CImage {
 public:
  static constexpr std::size_t kDefaultCacheSize = 16384;

  TIFFImage();
  ~TIFFImage() override;

  [[nodiscard]] bool Open(const QString& path, bool computeHistogram) override;
  bool Close() override;
  bool IsOpen() const override { return m_file.IsOpen(); }
  unsigned GetNumColumns() const override { return m_columns; }
  unsigned GetNumRows() const override { return m_rows; }
  unsigned GetBitsPerPixel() const override { return m_bitsPerPixel; }
  unsigned GetNumComponents() const override { return m_samplesPerPixel; }
  QString GetFilePath() const override { return m_path; }
  QString GetFileName() const override;
  [[nodiscard]] bool GetImageToMapAffine(CAffine& affine) const override;
  PHOTOMETRIC_INTERPRETATION GetPhotometricInterpretation() const override;
  using CImage::ReadLine;
  [[nodiscard]] bool ReadLine(unsigned row, unsigned firstColumn, unsigned count,
                              std::span<std::uint8_t> buffer) override;
  [[nodiscard]] bool ReadLine(unsigned row, std::span<std::uint8_t> buffer) override;
  bool HasPixelAccess() const override { return m_bitsPerPixel > 7; }
  bool HasPyramid() const override { return false; }
  QString GetMapDescription() const override;
  /// Sets the plug-in's error code 4 for a compression or a sample layout that cannot be drawn.
  bool IsSupportedFormat() const override;
  COMPRESSION_TYPE GetCompressionType() const override { return COMPRESSION_TYPE(m_compression); }

  bool IsCompressed() const { return m_compression != std::uint32_t(COMPRESSION_TYPE::Uncompressed); }
  /// At least 16 bytes.
  [[nodiscard]] bool SetCacheSize(std::size_t bytes);
  bool HasToSwap() const { return IsOpen() && m_bigEndian; }
  std::endian ByteOrder() const { return m_bigEndian ? std::endian::big : std::endian::little; }
  std::uint32_t GetStripCount() const;
  /// The rows that the line cache holds now; for tests of the reading pattern.
  const ImageCache& GetCache() const { return m_cache; }
  const GeoTIFFInfo& GetGeoTIFFInfo() const { return m_geoInfo; }

 private:
  void Reset();
  [[nodiscard]] bool ReadHeaderAndDirectory(ImageFileDirectory& directory);
  [[nodiscard]] bool ApplyEntry(const IFDEntry& entry);
  [[nodiscard]] bool CheckSizes() const;
  /// A compression and sample layout that the rendering draws.
  bool IsSupportedLayout() const;

  // Value readers; each false for an entry that is refused or does not fit in the file.
  std::optional<std::uint32_t> ReadSingleInteger(const IFDEntry& entry) const;
  std::optional<std::vector<std::uint32_t>> ReadIntegerArray(const IFDEntry& entry) const;
  std::optional<std::vector<double>> ReadDoubleArray(const IFDEntry& entry) const;
  std::optional<double> ReadRational(const IFDEntry& entry) const;
  /// The bytes of the entry's values, wherever they lie.
  std::optional<QByteArray> EntryBytes(const IFDEntry& entry) const;
  [[nodiscard]] bool ReadColorMap(const IFDEntry& entry);
  [[nodiscard]] bool ReadKeyDirectory(const IFDEntry& entry);

  std::optional<QByteArray> ReadAt(std::uint64_t offset, std::uint64_t size) const;
  /// Decodes the block of lines that holds the row into the cache.
  [[nodiscard]] bool LoadBlock(std::uint32_t row);
  /// Uncompressed lines from the offset into the cache.
  [[nodiscard]] bool LoadLines(std::uint64_t offset, std::uint32_t firstLine, std::uint32_t lines);
  /// How many compressed bytes of a strip are read: its byte count where the file gives one, else as many as it may
  /// need, never beyond the end of the file.
  std::uint64_t CompressedStripBytes(std::uint32_t strip, std::uint64_t decodedSize) const;
  std::optional<QByteArray> CompressedStrip(std::uint32_t strip, std::size_t decodedSize) const;
  /// Whether the strip's compressed bytes can give its rows.
  [[nodiscard]] bool CanHoldStrip(std::uint32_t strip, std::uint64_t rows) const;
  std::uint32_t RowsPerStrip() const;
  [[nodiscard]] bool ComputeGeoreference(CAffine& affine) const;
  /// Takes the unit of the model's coordinates from the GeoTIFF keys.
  void ReadModelUnits();

  mutable platform::File m_file;
  QString m_path;
  std::int64_t m_fileSize = 0;
  bool m_bigEndian = false;
  std::uint32_t m_firstDirectoryOffset = 0;
  std::uint32_t m_columns = 0;
  std::uint32_t m_rows = 0;
  std::uint32_t m_photometric = 1;
  std::uint32_t m_resolutionUnit = 0;
  std::uint32_t m_compression = 0;
  double m_xResolution = 0;
  double m_yResolution = 0;
  std::uint32_t m_bitsPerSample = 1;
  std::uint32_t m_samplesPerPixel = 1;
  std::uint32_t m_rowsPerStrip = 0;
  std::uint32_t m_planarConfiguration = 1;
  std::int64_t m_currentStrip = -1;
  std::uint32_t m_bitsPerPixel = 0;
  std::size_t m_lineLength = 0;
  std::size_t m_cacheSize = kDefaultCacheSize;
  std::uint32_t m_fillOrder = 1;
  bool m_tiled = false;
  ImageCache m_cache;
  std::vector<std::uint32_t> m_stripOffsets;
  std::vector<std::uint32_t> m_stripByteCounts;
  std::vector<std::uint32_t> m_bitsPerSampleValues;
  std::vector<GeoKey> m_geoKeys;
  std::vector<double> m_doubleParams;
  std::vector<double> m_tiePoints;
  std::vector<double> m_pixelScale;
  std::vector<double> m_modelTransformation;
  QByteArray m_asciiParams;
  std::array<std::uint16_t, 4> m_keyDirectoryHeader{};
  GeoTIFFInfo m_geoInfo;
  /// Whether the keys place the model on a grid in a unit that is read: not in longitude and latitude.
  bool m_modelOnAGrid = true;
  /// Read once: a world file is not parsed again for every conversion.
  mutable std::optional<std::optional<CAffine>> m_georeference;
};

}  // namespace imaging
