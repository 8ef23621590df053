#include "imaging/tiff/tiff_image.h"

#include <algorithm>
#include <cstring>

#include "imaging/image_errors.h"
#include "imaging/tiff/strip_decoding.h"
#include "platform/files/bytes.h"

namespace imaging {
namespace {

constexpr std::uint16_t kTiffVersion = 42;
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kSmallestCache = 16;
constexpr unsigned kBitsPerByte = 8;
constexpr std::uint32_t kSeparatePlanes = 2;
constexpr int kColorMapLevels = 255;
constexpr int kSixteenBitLevels = 65535;
constexpr std::size_t kTransformationValues = 16;
constexpr std::size_t kTiePointValues = 6;
/// The GeoTIFF raster type of pixels whose model positions are their centres (RasterPixelIsPoint).
constexpr std::uint32_t kRasterPixelIsPoint = 2;
constexpr double kHalfPixel = 0.5;
/// The GeoTIFF model types of longitude and latitude (ModelTypeGeographic) and of earth-centred coordinates
/// (ModelTypeGeocentric), neither of which lies on a grid.
constexpr std::uint32_t kModelTypeGeographic = 2;
constexpr std::uint32_t kModelTypeGeocentric = 3;

/// The unit that the GeoTIFF key of a projected model's linear units names, by its EPSG code; none for one that is
/// not read.
std::optional<LINEAR_UNITS> LinearUnitsOf(std::uint32_t code) {
  switch (code) {
    case 9001:
      return LINEAR_UNITS::Meters;
    case 9002:
      return LINEAR_UNITS::Feet;
    case 9003:
      return LINEAR_UNITS::USSurveyFeet;
    case 1025:
      return LINEAR_UNITS::Millimeters;
    case 9096:
      return LINEAR_UNITS::Yards;
    case 9093:
      return LINEAR_UNITS::Miles;
    case 9030:
      return LINEAR_UNITS::NauticalMiles;
    default:
      return std::nullopt;
  }
}
/// The most that one line, or one decoded block of lines, may take: a file that asks for more is refused.
constexpr std::uint64_t kLargestLine = std::uint64_t{1} << 28;
constexpr std::uint64_t kLargestBlock = std::uint64_t{1} << 30;
/// Without byte counts a compressed strip is read up to twice its decoded size, and a little more for PackBits runs.
constexpr std::size_t kSlackWithoutByteCounts = 1024;
/// The most a compressed strip can give: a PackBits run of two bytes repeats a byte 128 times, and a Group 4 line,
/// however wide, takes at least one bit.
constexpr std::uint64_t kMostPackBitsExpansion = 64;
constexpr std::uint64_t kLeastGroup4BitsALine = 1;
/// A white Group 4 line below a white one takes that one bit, so a blank strip gives as many bytes a byte as it is
/// pixels wide; past this width (an A0 sheet at 2,800 dots an inch) no scan reaches, and a file of a few hundred bytes
/// cannot ask for a gigabyte of white.
constexpr std::uint64_t kMostGroup4Expansion = std::uint64_t{1} << 17;

enum class TiffTag : std::uint16_t {
  ImageWidth = 256,
  ImageLength = 257,
  BitsPerSample = 258,
  Compression = 259,
  PhotometricInterpretation = 262,
  FillOrder = 266,
  StripOffsets = 273,
  SamplesPerPixel = 277,
  RowsPerStrip = 278,
  StripByteCounts = 279,
  XResolution = 282,
  YResolution = 283,
  PlanarConfiguration = 284,
  ResolutionUnit = 296,
  ColorMap = 320,
  TileWidth = 322,
  TileLength = 323,
  TileOffsets = 324,
  TileByteCounts = 325,
  ModelPixelScale = 33550,
  ModelTiepoint = 33922,
  ModelTransformation = 34264,
  GeoKeyDirectory = 34735,
  GeoDoubleParams = 34736,
  GeoAsciiParams = 34737,
};

/// Tags that are read past without a word: descriptions, dates, orientation and the like.
constexpr std::uint16_t kIgnoredTags[] = {254, 255, 263, 270, 271, 272, 274, 290, 291, 305, 306, 338, 33432};

bool IsIntegerType(const IFDEntry& entry) {
  switch (TiffFieldType(entry.m_type)) {
    case TiffFieldType::Byte:
    case TiffFieldType::SByte:
    case TiffFieldType::Short:
    case TiffFieldType::SShort:
    case TiffFieldType::Long:
    case TiffFieldType::SLong:
      return true;
    default:
      return false;
  }
}

std::uint32_t ReadElement(platform::ByteReader& reader, unsigned bytes) {
  switch (bytes) {
    case 1:
      return reader.Read<std::uint8_t>();
    case 2:
      return reader.Read<std::uint16_t>();
    default:
      return reader.Read<std::uint32_t>();
  }
}

}  // namespace

TIFFImage::TIFFImage() = default;

TIFFImage::~TIFFImage() {
  Close();
}

QString TIFFImage::GetFileName() const {
  return FileNameOf(m_path);
}

void TIFFImage::Reset() {
  SetDefaultParameters();
  m_path.clear();
  m_fileSize = 0;
  m_bigEndian = false;
  m_firstDirectoryOffset = 0;
  m_columns = m_rows = 0;
  m_photometric = 1;
  m_resolutionUnit = 0;
  m_compression = 0;
  m_xResolution = m_yResolution = 0;
  m_bitsPerSample = 1;
  m_samplesPerPixel = 1;
  m_rowsPerStrip = 0;
  m_planarConfiguration = 1;
  m_currentStrip = -1;
  m_bitsPerPixel = 0;
  m_lineLength = 0;
  m_fillOrder = 1;
  m_tiled = false;
  m_cache.Flush();
  m_stripOffsets.clear();
  m_stripByteCounts.clear();
  m_bitsPerSampleValues.clear();
  m_geoKeys.clear();
  m_doubleParams.clear();
  m_tiePoints.clear();
  m_pixelScale.clear();
  m_modelTransformation.clear();
  m_asciiParams.clear();
  m_keyDirectoryHeader = {};
  m_geoInfo.Clear();
  m_colorMap.clear();
  m_georeference.reset();
}

bool TIFFImage::Close() {
  const bool wasOpen = m_file.IsOpen();
  // The image is written whole before it is closed; a close loses nothing.
  if (wasOpen) (void)m_file.Close();
  Reset();
  return wasOpen;
}

bool TIFFImage::Open(const QString& path, bool computeHistogram) {
  if (IsOpen()) Close();
  Reset();
  if (!m_file.Open(path, platform::OpenMode::Read)) return false;
  m_path = path;
  m_fileSize = m_file.Size();

  ImageFileDirectory directory;
  bool sound = ReadHeaderAndDirectory(directory) && directory.GetNumEntries() > 0;
  for (std::size_t i = 0; sound && i < directory.GetNumEntries(); ++i) {
    IFDEntry entry;
    sound = directory.GetEntry(i, entry) && ApplyEntry(entry);
  }
  // An image that cannot be drawn stays open without its sizes checked, so that IsSupportedFormat can say why.
  const bool drawable = sound && IsSupportedLayout();
  if (drawable) {
    m_bitsPerPixel = m_bitsPerSample * m_samplesPerPixel;
    m_lineLength = (std::size_t{m_columns} * m_bitsPerPixel + 7) / kBitsPerByte;
    sound = CheckSizes();
  }
  if (!sound) {
    Close();
    return false;
  }

  ReadModelUnits();
  if (computeHistogram && drawable) (void)ComputeHistogram(GetHistogramStep());
  (void)ContrastTableLinear();
  return true;
}

void TIFFImage::ReadModelUnits() {
  // Without keys, or without the unit key, the model is in metres, as a world file is.
  const std::uint32_t code = m_geoInfo.Get(GeoTIFFInfo::ProjLinearUnits);
  const std::optional<LINEAR_UNITS> units = code == 0 ? LINEAR_UNITS::Meters : LinearUnitsOf(code);
  const std::uint32_t modelType = m_geoInfo.Get(GeoTIFFInfo::ModelType);
  m_modelOnAGrid = modelType != kModelTypeGeographic && modelType != kModelTypeGeocentric && units.has_value();
  SetLinearUnits(units.value_or(LINEAR_UNITS::Meters));
}

bool TIFFImage::ReadHeaderAndDirectory(ImageFileDirectory& directory) {
  const std::optional<QByteArray> header = ReadAt(0, kHeaderBytes);
  if (!header) return false;
  if (header->startsWith("II")) {
    m_bigEndian = false;
  } else if (header->startsWith("MM")) {
    m_bigEndian = true;
  } else {
    return false;
  }
  platform::ByteReader reader(*header, ByteOrder());
  reader.Skip(2);
  if (reader.Read<std::uint16_t>() != kTiffVersion) return false;
  m_firstDirectoryOffset = reader.Read<std::uint32_t>();

  const std::optional<QByteArray> countBytes = ReadAt(m_firstDirectoryOffset, 2);
  if (!countBytes) return false;
  const std::uint16_t count = platform::ByteReader(*countBytes, ByteOrder()).Read<std::uint16_t>();
  const std::optional<QByteArray> bytes = ReadAt(m_firstDirectoryOffset, 2 + count * kEntryBytes + 4);
  if (!bytes) return false;
  return directory.Parse(std::vector<std::uint8_t>(bytes->begin(), bytes->end()), ByteOrder());
}

// An entry whose values lie outside the file refuses the image; one of an unexpected type or count is passed over.
bool TIFFImage::ApplyEntry(const IFDEntry& entry) {
  if (std::ranges::find(kIgnoredTags, entry.m_tag) != std::end(kIgnoredTags)) return true;
  if (entry.IsOffset() && entry.GetValueOffset() + entry.GetTotalNumBytes() > std::uint64_t(m_fileSize)) {
    return false;
  }
  const auto single = [&](std::uint32_t& field) {
    if (const auto value = ReadSingleInteger(entry)) field = *value;
  };
  const auto integers = [&](std::vector<std::uint32_t>& field) {
    field.clear();
    if (auto values = ReadIntegerArray(entry)) field = std::move(*values);
  };
  const auto doubles = [&](std::vector<double>& field) {
    field.clear();
    if (auto values = ReadDoubleArray(entry)) field = std::move(*values);
  };
  switch (TiffTag(entry.m_tag)) {
    case TiffTag::ImageWidth:
      single(m_columns);
      break;
    case TiffTag::ImageLength:
      single(m_rows);
      break;
    case TiffTag::Compression:
      single(m_compression);
      break;
    case TiffTag::PhotometricInterpretation:
      single(m_photometric);
      break;
    case TiffTag::FillOrder:
      single(m_fillOrder);
      break;
    case TiffTag::SamplesPerPixel:
      single(m_samplesPerPixel);
      break;
    case TiffTag::RowsPerStrip:
      single(m_rowsPerStrip);
      break;
    case TiffTag::PlanarConfiguration:
      single(m_planarConfiguration);
      break;
    case TiffTag::ResolutionUnit:
      single(m_resolutionUnit);
      break;
    case TiffTag::BitsPerSample:
      integers(m_bitsPerSampleValues);
      if (!m_bitsPerSampleValues.empty()) m_bitsPerSample = m_bitsPerSampleValues.front();
      break;
    case TiffTag::StripOffsets:
      integers(m_stripOffsets);
      break;
    case TiffTag::StripByteCounts:
      integers(m_stripByteCounts);
      break;
    case TiffTag::XResolution:
      m_xResolution = ReadRational(entry).value_or(m_xResolution);
      break;
    case TiffTag::YResolution:
      m_yResolution = ReadRational(entry).value_or(m_yResolution);
      break;
    case TiffTag::ColorMap:
      return ReadColorMap(entry);
    case TiffTag::TileWidth:
    case TiffTag::TileLength:
    case TiffTag::TileOffsets:
    case TiffTag::TileByteCounts:
      m_tiled = true;
      break;
    case TiffTag::ModelPixelScale:
      doubles(m_pixelScale);
      break;
    case TiffTag::ModelTiepoint:
      doubles(m_tiePoints);
      break;
    case TiffTag::ModelTransformation:
      doubles(m_modelTransformation);
      break;
    case TiffTag::GeoDoubleParams:
      doubles(m_doubleParams);
      break;
    case TiffTag::GeoKeyDirectory:
      return ReadKeyDirectory(entry);
    case TiffTag::GeoAsciiParams:
      if (entry.m_count > 0) {
        const auto text = EntryBytes(entry);
        if (!text) return false;
        m_asciiParams = *text;
      }
      break;
  }
  return true;
}

std::uint32_t TIFFImage::RowsPerStrip() const {
  // A file without RowsPerStrip, or with more than its rows, has one strip.
  return m_rowsPerStrip == 0 || m_rowsPerStrip > m_rows ? m_rows : m_rowsPerStrip;
}

std::uint32_t TIFFImage::GetStripCount() const {
  const std::uint32_t perStrip = RowsPerStrip();
  return perStrip == 0 ? 0 : std::uint32_t((std::uint64_t{m_rows} + perStrip - 1) / perStrip);
}

// Sizes from the file are multiplied in 64 bits and compared with the file's length, so that no product overflows and
// no strip is looked for outside the file.
bool TIFFImage::CheckSizes() const {
  if (m_columns == 0 || m_rows == 0 || m_bitsPerSample == 0 || m_samplesPerPixel == 0) return false;
  const std::uint64_t lineBits = std::uint64_t{m_columns} * m_bitsPerSample * m_samplesPerPixel;
  if (lineBits > kLargestLine) return false;
  const std::uint64_t stripBytes = std::uint64_t{RowsPerStrip()} * m_lineLength;
  const bool oneUncompressedStrip = RowsPerStrip() == m_rows && !IsCompressed();
  if (!oneUncompressedStrip && stripBytes > kLargestBlock) return false;

  const std::uint32_t strips = GetStripCount();
  if (m_stripOffsets.size() < strips) return false;
  for (std::uint32_t strip = 0; strip < strips; ++strip) {
    const std::uint64_t offset = m_stripOffsets[strip];
    if (offset >= std::uint64_t(m_fileSize)) return false;
    const std::uint64_t rows = std::min<std::uint64_t>(RowsPerStrip(), m_rows - std::uint64_t{strip} * RowsPerStrip());
    if (!IsCompressed() && offset + rows * m_lineLength > std::uint64_t(m_fileSize)) return false;
    if (IsCompressed() && !CanHoldStrip(strip, rows)) return false;
  }
  // A palette image needs its colours, two at least.
  if (m_photometric == std::uint32_t(PHOTOMETRIC_INTERPRETATION::Palette) && GetColorMapNumColors() < 2) return false;
  return true;
}

// A strip's buffer is as large as its decoded lines, so a file of a few hundred bytes could ask for the largest block:
// one whose compressed bytes cannot give that many lines is damaged.
bool TIFFImage::CanHoldStrip(std::uint32_t strip, std::uint64_t rows) const {
  const std::uint64_t input = CompressedStripBytes(strip, rows * m_lineLength);
  switch (COMPRESSION_TYPE(m_compression)) {
    case COMPRESSION_TYPE::PackBits:
      return rows * m_lineLength <= input * kMostPackBitsExpansion;
    case COMPRESSION_TYPE::Group4:
      return rows * kLeastGroup4BitsALine <= input * kBitsPerByte &&
             rows * m_lineLength <= input * kMostGroup4Expansion;
    default:
      return true;
  }
}

bool TIFFImage::IsSupportedFormat() const {
  if (IsSupportedLayout()) return true;
  SetLastImageError(FFImageError::UnsupportedFormat);
  return false;
}

bool TIFFImage::IsSupportedLayout() const {
  const bool knownCompression = m_compression == std::uint32_t(COMPRESSION_TYPE::Uncompressed) ||
                                m_compression == std::uint32_t(COMPRESSION_TYPE::PackBits) ||
                                m_compression == std::uint32_t(COMPRESSION_TYPE::Group4);
  const bool sameSamples =
      std::ranges::all_of(m_bitsPerSampleValues, [&](auto bits) { return bits == m_bitsPerSample; });
  const bool interleaved = m_planarConfiguration != kSeparatePlanes || m_samplesPerPixel == 1;
  const bool knownColours = m_photometric <= std::uint32_t(PHOTOMETRIC_INTERPRETATION::Palette) &&
                            (m_photometric != std::uint32_t(PHOTOMETRIC_INTERPRETATION::RGB) || m_samplesPerPixel == 3);
  const bool bilevelForGroup4 =
      m_compression != std::uint32_t(COMPRESSION_TYPE::Group4) || (m_bitsPerSample == 1 && m_samplesPerPixel == 1);
  if (knownCompression && !m_tiled && sameSamples && interleaved && knownColours && bilevelForGroup4 &&
      IsDrawableLayout(m_bitsPerSample, m_samplesPerPixel)) {
    return true;
  }
  return false;
}

bool TIFFImage::SetCacheSize(std::size_t bytes) {
  if (bytes < kSmallestCache) return false;
  m_cacheSize = bytes;
  return true;
}

PHOTOMETRIC_INTERPRETATION TIFFImage::GetPhotometricInterpretation() const {
  return PHOTOMETRIC_INTERPRETATION(m_photometric);
}

std::optional<QByteArray> TIFFImage::ReadAt(std::uint64_t offset, std::uint64_t size) const {
  if (offset > std::uint64_t(m_fileSize) || size > std::uint64_t(m_fileSize) - offset) return std::nullopt;
  if (!m_file.Seek(std::int64_t(offset))) return std::nullopt;
  QByteArray bytes(qsizetype(size), Qt::Uninitialized);
  const auto got = m_file.Read({bytes.data(), std::size_t(bytes.size())});
  if (!got || std::uint64_t(*got) != size) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> TIFFImage::EntryBytes(const IFDEntry& entry) const {
  if (!entry.IsOffset()) {
    return QByteArray(reinterpret_cast<const char*>(entry.m_valueBytes.data()), qsizetype(entry.GetTotalNumBytes()));
  }
  return ReadAt(entry.GetValueOffset(), entry.GetTotalNumBytes());
}

std::optional<std::uint32_t> TIFFImage::ReadSingleInteger(const IFDEntry& entry) const {
  if (entry.m_count != 1 || !IsIntegerType(entry)) return std::nullopt;
  return entry.GetValueOffset();
}

std::optional<std::vector<std::uint32_t>> TIFFImage::ReadIntegerArray(const IFDEntry& entry) const {
  if (entry.m_count == 0 || !IsIntegerType(entry)) return std::nullopt;
  const std::optional<QByteArray> bytes = EntryBytes(entry);
  if (!bytes) return std::nullopt;
  platform::ByteReader reader(*bytes, ByteOrder());
  std::vector<std::uint32_t> values;
  values.reserve(entry.m_count);
  for (std::uint32_t i = 0; i < entry.m_count; ++i) values.push_back(ReadElement(reader, entry.GetBytesPerElement()));
  return values;
}

// Whatever the entry's type, the values are read as doubles, as the GeoTIFF tags hold them.
std::optional<std::vector<double>> TIFFImage::ReadDoubleArray(const IFDEntry& entry) const {
  constexpr std::uint64_t kDoubleBytes = 8;
  if (entry.m_count == 0 || entry.GetTotalNumBytes() < kDoubleBytes) return std::nullopt;
  const std::optional<QByteArray> bytes = ReadAt(entry.GetValueOffset(), entry.GetTotalNumBytes() / 8 * 8);
  if (!bytes) return std::nullopt;
  platform::ByteReader reader(*bytes, ByteOrder());
  std::vector<double> values;
  const std::uint64_t count = std::min<std::uint64_t>(entry.m_count, std::uint64_t(bytes->size()) / kDoubleBytes);
  values.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) values.push_back(reader.Read<double>());
  return values;
}

std::optional<double> TIFFImage::ReadRational(const IFDEntry& entry) const {
  if (entry.m_count != 1 || TiffFieldType(entry.m_type) != TiffFieldType::Rational) return std::nullopt;
  const std::optional<QByteArray> bytes = EntryBytes(entry);
  if (!bytes) return std::nullopt;
  platform::ByteReader reader(*bytes, ByteOrder());
  const auto numerator = reader.Read<std::uint32_t>();
  const auto denominator = reader.Read<std::uint32_t>();
  return denominator == 0 ? 0.0 : double(numerator) / denominator;
}

bool TIFFImage::ReadColorMap(const IFDEntry& entry) {
  m_colorMap.clear();
  if (entry.m_count == 0 || !IsIntegerType(entry)) return true;
  const std::optional<QByteArray> bytes = EntryBytes(entry);
  if (!bytes) return false;
  platform::ByteReader reader(*bytes, ByteOrder());
  const bool wide = entry.GetBytesPerElement() > 1;
  m_colorMap.reserve(entry.m_count);
  for (std::uint32_t i = 0; i < entry.m_count; ++i) {
    const std::uint32_t value = ReadElement(reader, entry.GetBytesPerElement());
    m_colorMap.push_back(wide ? std::uint32_t(std::uint64_t{value} * kColorMapLevels / kSixteenBitLevels) : value);
  }
  return true;
}

bool TIFFImage::ReadKeyDirectory(const IFDEntry& entry) {
  constexpr std::size_t kHeaderValues = 4;
  constexpr std::size_t kKeyValues = 4;
  const auto values = ReadIntegerArray(entry);
  if (!values || values->size() < kHeaderValues || (*values)[3] < 1) return true;
  for (std::size_t i = 0; i < kHeaderValues; ++i) m_keyDirectoryHeader[i] = std::uint16_t((*values)[i]);
  m_geoKeys.clear();
  const std::size_t keys = m_keyDirectoryHeader[3];
  // A directory that announces more keys than it holds is damaged.
  if (values->size() < kHeaderValues + keys * kKeyValues) return false;
  for (std::size_t key = 0; key < keys; ++key) {
    const auto at = values->begin() + std::ptrdiff_t(kHeaderValues + key * kKeyValues);
    const GeoKey geoKey{std::uint16_t(at[0]), std::uint16_t(at[1]), std::uint16_t(at[2]), std::uint16_t(at[3])};
    m_geoKeys.push_back(geoKey);
    m_geoInfo.Update(geoKey);
  }
  return true;
}

bool TIFFImage::GetImageToMapAffine(CAffine& affine) const {
  // An image is drawn on the grid as its model places it: one in longitude and latitude, or in a unit not read here,
  // would be drawn as if its numbers were metres, far from its place.
  if (!m_modelOnAGrid) {
    SetLastImageError(FFImageError::NotOnAGrid);
    return false;
  }
  if (!m_georeference) {
    CAffine computed;
    m_georeference.emplace();
    if (ComputeGeoreference(computed) && PlacesOnTheMap(computed)) *m_georeference = computed;
  }
  if (!*m_georeference) return false;
  affine = **m_georeference;
  ApplyUnitConversion(affine);
  return true;
}

bool TIFFImage::ComputeGeoreference(CAffine& affine) const {
  // Image positions are pixel corners. A file whose raster type says its pixels are points gives the position of
  // each pixel's centre, half a pixel on from its corner.
  const double shift = m_geoInfo.Get(GeoTIFFInfo::RasterType) == kRasterPixelIsPoint ? kHalfPixel : 0.0;
  if (m_modelTransformation.size() == kTransformationValues) {
    const auto& t = m_modelTransformation;
    Mat3x3 forward{{t[0], t[1], t[3] - shift * (t[0] + t[1]), t[4], t[5], t[7] - shift * (t[4] + t[5]), 0, 0, 1}};
    Mat3x3 reverse = forward;
    if (!reverse.Inverse()) reverse = Mat3x3::Identity();
    affine.SetToIdentity();
    affine.SetForward(forward);
    affine.SetReverse(reverse);
    return true;
  }
  const std::size_t ties = m_tiePoints.size() / kTiePointValues;
  if (ties >= 2) {
    std::vector<CGeorefPoint> points;
    for (std::size_t k = 0; k < ties; ++k) {
      const double* tie = &m_tiePoints[k * kTiePointValues];
      points.push_back({CPoint2D(tie[0] + shift, tie[1] + shift), CPoint2D(tie[3], tie[4])});
    }
    return affine.Compute(points);
  }
  if (ties == 1) {
    if (m_pixelScale.size() < 2 || m_pixelScale[0] == 0 || m_pixelScale[1] == 0) return false;
    const double sx = m_pixelScale[0];
    const double sy = m_pixelScale[1];
    const double* tie = m_tiePoints.data();
    return affine.SetScaleAndOffset(sx, -sy, tie[3] - sx * (tie[0] + shift), tie[4] + sy * (tie[1] + shift));
  }
  return ReadWorldFile(affine);
}

QString TIFFImage::GetMapDescription() const {
  QByteArray text = m_asciiParams;
  if (const qsizetype end = text.indexOf('\0'); end >= 0) text.truncate(end);
  QString description = QString::fromLatin1(text);
  description.replace(u'\n', QStringLiteral("\r\n"));
  description.replace(u'|', QStringLiteral("\r\n"));
  return description;
}

bool TIFFImage::ReadLine(unsigned row, std::span<std::uint8_t> buffer) {
  if (m_lineLength == 0 || row >= m_rows || buffer.size() < m_lineLength) return false;
  if (!m_cache.IsInCache(row) && !LoadBlock(row)) return false;
  const std::span<const std::uint8_t> line = m_cache.GetLinePtr(row);
  std::copy_n(line.begin(), m_lineLength, buffer.begin());
  return true;
}

bool TIFFImage::ReadLine(unsigned row, unsigned firstColumn, unsigned count, std::span<std::uint8_t> buffer) {
  if (m_lineLength == 0 || row >= m_rows || std::uint64_t{firstColumn} + count > m_columns) return false;
  const std::size_t start = (std::size_t{firstColumn} * m_bitsPerPixel + 7) / kBitsPerByte;
  const std::size_t bytes = (std::size_t{count} * m_bitsPerPixel + 7) / kBitsPerByte;
  if (buffer.size() < bytes || start + bytes > m_lineLength) return false;
  if (!m_cache.IsInCache(row) && !LoadBlock(row)) return false;
  const std::span<const std::uint8_t> line = m_cache.GetLinePtr(row);
  std::copy_n(line.begin() + std::ptrdiff_t(start), bytes, buffer.begin());
  return true;
}

bool TIFFImage::LoadLines(std::uint64_t offset, std::uint32_t firstLine, std::uint32_t lines) {
  if (m_file.Seek(std::int64_t(offset)) && m_cache.LoadFromFile(m_file, firstLine, lines, m_lineLength)) return true;
  NoteFileFailure();
  return false;
}

bool TIFFImage::LoadBlock(std::uint32_t row) {
  const std::uint32_t perStrip = RowsPerStrip();
  const std::uint32_t strip = row / perStrip;
  m_currentStrip = strip;
  if (strip >= m_stripOffsets.size()) return false;
  const std::uint64_t stripOffset = m_stripOffsets[strip];

  if (perStrip == m_rows && !IsCompressed()) {
    // One uncompressed strip: blocks of about the cache size, starting at the row.
    const auto lines = std::uint32_t(std::clamp<std::size_t>(m_cacheSize / m_lineLength, 1, m_rows - row));
    return LoadLines(stripOffset + std::uint64_t{row} * m_lineLength, row, lines);
  }

  const std::uint32_t first = strip * perStrip;
  const std::uint32_t lines = std::min(perStrip, m_rows - first);
  switch (COMPRESSION_TYPE(m_compression)) {
    case COMPRESSION_TYPE::Uncompressed:
      return LoadLines(stripOffset, first, lines);
    case COMPRESSION_TYPE::PackBits:
    case COMPRESSION_TYPE::Group4: {
      m_cache.SetMetrics(first, lines, m_lineLength);
      const std::span<std::uint8_t> output = m_cache.GetBuffer();
      const std::optional<QByteArray> input = CompressedStrip(strip, output.size());
      if (!input) NoteFileFailure();
      const std::span<const std::uint8_t> compressed =
          input ? std::span(reinterpret_cast<const std::uint8_t*>(input->constData()), std::size_t(input->size()))
                : std::span<const std::uint8_t>();
      const bool decoded =
          input && (COMPRESSION_TYPE(m_compression) == COMPRESSION_TYPE::PackBits
                        ? DecodePackBits(compressed, output)
                        : DecodeGroup4(compressed, m_columns, lines, FillOrder(m_fillOrder == 2 ? 2 : 1), output));
      if (!decoded) m_cache.Flush();
      return decoded;
    }
    default:
      return false;
  }
}

std::uint64_t TIFFImage::CompressedStripBytes(std::uint32_t strip, std::uint64_t decodedSize) const {
  const std::uint64_t offset = m_stripOffsets[strip];
  const std::uint64_t left = std::uint64_t(m_fileSize) - std::min<std::uint64_t>(offset, m_fileSize);
  const std::uint64_t size =
      strip < m_stripByteCounts.size() ? m_stripByteCounts[strip] : 2 * decodedSize + kSlackWithoutByteCounts;
  return std::min(size, left);
}

std::optional<QByteArray> TIFFImage::CompressedStrip(std::uint32_t strip, std::size_t decodedSize) const {
  return ReadAt(m_stripOffsets[strip], CompressedStripBytes(strip, decodedSize));
}

}  // namespace imaging
