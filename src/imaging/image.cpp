#include "imaging/image.h"

#include <array>
#include <cmath>
#include <string_view>

#include "framework/text/string_tokenizer.h"
#include "imaging/jpeg/jpeg_file.h"
#include "imaging/tiff/tiff_image.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace imaging {
namespace {

constexpr int kWorldFileNumbers = 6;
constexpr qsizetype kExtensionLength = 3;
constexpr std::array kWorldFileExtensions{u"tfw", u"jgw", u"jpw"};
/// Farther than any map reaches from its origin, in any unit, as the drawing readers hold it.
constexpr double kFarthestReach = 1e12;
/// How far, in pixels, the rotation terms of a world file may move a corner of the image: the image is drawn north
/// up, and one turned by more would be drawn with every feature on it out of place.
constexpr double kNegligibleTurn = 0.5;

bool IsWithinReach(const CPoint2D& point) {
  return std::abs(point.x()) <= kFarthestReach && std::abs(point.y()) <= kFarthestReach;  // false for NaN
}

// International foot, statute mile, international nautical mile and yard are exact by definition; the US survey foot
// is 1200/3937 m.
double MetersPerUnit(LINEAR_UNITS units) {
  switch (units) {
    case LINEAR_UNITS::USSurveyFeet:
      return 1200.0 / 3937.0;
    case LINEAR_UNITS::Feet:
      return 0.3048;
    case LINEAR_UNITS::Miles:
      return 1609.344;
    case LINEAR_UNITS::NauticalMiles:
      return 1852.0;
    case LINEAR_UNITS::Millimeters:
      return 0.001;
    case LINEAR_UNITS::Yards:
      return 0.9144;
    case LINEAR_UNITS::Meters:
      break;
  }
  return 1.0;
}

/// Every number of every line, in file order; a piece that is not wholly a number ("-0.5m", "1e400") ends its line.
/// A text editor's UTF-8 mark is no part of the first line, which would otherwise be lost and leave a seventh number to
/// take its place; a lone carriage return ends a line as a line feed does.
std::vector<double> ReadWorldFileNumbers(QByteArray contents) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (contents.startsWith(QByteArrayView(kUtf8Mark))) contents.remove(0, qsizetype(kUtf8Mark.size()));
  contents.replace('\r', '\n');
  std::vector<double> numbers;
  for (const QByteArray& line : contents.split('\n')) {
    framework::CStringTokenizer pieces(QString::fromLatin1(line).trimmed(), QStringLiteral(","));
    while (!pieces.AtEnd()) {
      const std::optional<double> number = platform::ReadWholeDouble(pieces.GetNextToken().value_or(QString()));
      if (!number) break;
      numbers.push_back(*number);
    }
  }
  return numbers;
}

/// The first world file beside the image, whatever the case of its extension; `stem` is the path up to the dot.
std::optional<QByteArray> OpenWorldFile(const QString& stem) {
  for (const auto extension : kWorldFileExtensions) {
    if (auto contents = platform::ReadWholeFile(platform::ResolvePath(stem + QString::fromUtf16(extension)))) {
      return contents;
    }
  }
  return std::nullopt;
}

std::optional<CPoint2D> Forward(const CAffine& affine, double column, double row) {
  return affine.ForwardTransform(CPoint2D(column, row));
}

}  // namespace

CPixel& CPixel::operator=(const CPixel& other) {
  m_value = other.m_value;
  m_set = other.m_set;
  m_red = m_green = m_blue = 0;
  return *this;
}

bool CWorldFileTransformation::GetImageToMapAffine(CAffine& affine) const {
  // A world file names the centre of the upper-left pixel, and image positions are pixel corners, as GeoTIFF tie
  // points give them: column 0, row 0 lies half a pixel before that centre.
  return m_set &&
         affine.SetScaleAndOffset(m_scaleX, m_scaleY, m_upperLeftX - m_scaleX / 2, m_upperLeftY - m_scaleY / 2);
}

CImage::CImage() {
  SetDefaultParameters();
}

CImage::~CImage() = default;

std::unique_ptr<CImage> CImage::OpenImage(const QString& path) {
  std::unique_ptr<CImage> image;
  const QStringView extension = QStringView(path).right(kExtensionLength + 1);
  if (extension.compare(u".TIF", Qt::CaseInsensitive) == 0) {
    image = std::make_unique<TIFFImage>();
  } else if (extension.compare(u".JPG", Qt::CaseInsensitive) == 0) {
    image = std::make_unique<CJpegFile>();
  } else {
    return nullptr;
  }
  if (!image->Open(path, true) || !image->IsSupportedFormat()) return nullptr;
  return image;
}

bool CImage::IsImageExtension(QStringView extension) {
  return extension.compare(u"TIF", Qt::CaseInsensitive) == 0 || extension.compare(u"JPG", Qt::CaseInsensitive) == 0;
}

std::size_t CImage::GetLineSizeInBytes() const {
  return std::size_t{GetNumColumns()} * GetBitsPerPixel();
}

bool CImage::ReadLine(unsigned row, unsigned firstColumn, unsigned count, double /*step*/, int& factor,
                      std::span<std::uint8_t> buffer) {
  factor = 1;
  return ReadLine(row, firstColumn, count, buffer);
}

bool CImage::GetMapRect(CRect2D& box) const {
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
  if (!GetMapRect(minX, minY, maxX, maxY)) return false;
  box = CRect2D(minX, maxX, minY, maxY);
  return true;
}

bool CImage::GetMapRect(double& minX, double& minY, double& maxX, double& maxY) const {
  const double columns = GetNumColumns();
  const double rows = GetNumRows();
  CAffine affine;
  if (!GetImageToMapAffine(affine)) {
    minX = minY = 0;
    maxX = columns;
    maxY = rows;
    return false;
  }
  minX = minY = HUGE_VAL;
  maxX = maxY = -HUGE_VAL;
  for (const auto& [column, row] : {std::pair{0.0, 0.0}, {columns, 0.0}, {columns, rows}, {0.0, rows}}) {
    const std::optional<CPoint2D> corner = Forward(affine, column, row);
    if (!corner) return false;
    minX = std::min(minX, corner->x());
    maxX = std::max(maxX, corner->x());
    minY = std::min(minY, corner->y());
    maxY = std::max(maxY, corner->y());
  }
  return true;
}

// The map positions of the middle pixel and of its diagonal neighbour, or none without a georeference.
std::optional<std::pair<CPoint2D, CPoint2D>> CImage::MiddlePixelOnMap() const {
  CAffine affine;
  if (!GetImageToMapAffine(affine)) return std::nullopt;
  const double column = GetNumColumns() / 2;
  const double row = GetNumRows() / 2;
  const auto middle = Forward(affine, column, row);
  const auto next = Forward(affine, column + 1, row + 1);
  if (!middle || !next) return std::nullopt;
  return std::pair{*middle, *next};
}

double CImage::GetScaleX() const {
  const auto pixel = MiddlePixelOnMap();
  return pixel ? std::abs(pixel->second.x() - pixel->first.x()) : 1;
}

double CImage::GetScaleY() const {
  const auto pixel = MiddlePixelOnMap();
  return pixel ? std::abs(pixel->second.y() - pixel->first.y()) : 1;
}

double CImage::GetScale() const {
  const auto pixel = MiddlePixelOnMap();
  return pixel ? pixel->first.GetDistance(pixel->second) / std::sqrt(2.0) : 1;
}

QString CImage::GetFilePathOnly() const {
  const QString path = GetFilePath();
  const QString name = GetFileName();
  const qsizetype at = name.isEmpty() ? -1 : path.lastIndexOf(name);
  return at > 0 ? path.left(at) : QString();
}

bool CImage::OpenFrom(const CImage& other) {
  SetDefaultParameters();
  if (!other.IsOpen()) return false;
  (void)Open(other.GetFilePath(), false);
  m_histogram = other.m_histogram;
  m_contrast = other.m_contrast;
  m_brightness = other.m_brightness;
  m_maxPixelValue = other.m_maxPixelValue;
  m_histogramStep = other.m_histogramStep;
  m_displayType = other.m_displayType;
  m_contrastTable = other.m_contrastTable;
  return true;
}

void CImage::SetDefaultParameters() {
  m_contrastTable.reset();
  m_contrast = 50;
  m_brightness = 50;
  m_maxPixelValue = 255;
  m_displayType = DISPLAY_TYPE::Linear;
  m_histogramStep = 2;
  m_shown = true;
  m_linearUnits = LINEAR_UNITS::Meters;
}

double CImage::GetConversionToMeters() const {
  return MetersPerUnit(m_linearUnits);
}

void CImage::SetProgressCallback(ProgressCallback callback, int value) {
  m_progressCallback = std::move(callback);
  m_progressValue = value;
}

bool CImage::UpdateProgress(const QString& text, int value) const {
  return m_progressCallback ? m_progressCallback(text, value) : true;
}

bool CImage::ReadWorldFile(CAffine& affine) const {
  const QString path = GetFilePath();
  if (path.size() < kExtensionLength + 1) return false;
  const std::optional<QByteArray> contents = OpenWorldFile(path.chopped(kExtensionLength));
  if (!contents) return false;

  const std::vector<double> numbers = ReadWorldFileNumbers(*contents);
  if (numbers.size() != kWorldFileNumbers) return false;
  CWorldFileTransformation world;
  world.m_scaleX = numbers[0];
  world.m_rotationD = numbers[1];
  world.m_rotationB = numbers[2];
  world.m_scaleY = numbers[3];
  world.m_upperLeftX = numbers[4];
  world.m_upperLeftY = numbers[5];
  world.m_set = true;
  const bool turned = std::abs(world.m_rotationB) * GetNumRows() > kNegligibleTurn * std::abs(world.m_scaleX) ||
                      std::abs(world.m_rotationD) * GetNumColumns() > kNegligibleTurn * std::abs(world.m_scaleY);
  if (turned) return false;
  return world.GetImageToMapAffine(affine);
}

bool CImage::WriteWorldFile(const QString& path, const CAffine& affine) {
  if (path.isEmpty()) return false;
  // The y scale goes as it stands, negative for an image whose rows run south: negated, the file would turn the map
  // about its top edge for whatever reads it, this plug-in included. The file names the upper-left pixel's centre.
  QByteArray text;
  const double scaleX = affine.GetScaleX();
  const double scaleY = affine.GetScaleY();
  for (const double value :
       {scaleX, 0.0, 0.0, scaleY, affine.GetOffsetX() + scaleX / 2, affine.GetOffsetY() + scaleY / 2}) {
    text += QString::asprintf("%f\r\n", value).toLatin1();
  }
  return platform::ReplaceFile(path, text);
}

bool CImage::PlacesOnTheMap(const CAffine& affine) const {
  const double columns = GetNumColumns();
  const double rows = GetNumRows();
  for (const auto& [column, row] : {std::pair{0.0, 0.0}, {columns, 0.0}, {columns, rows}, {0.0, rows}}) {
    const std::optional<CPoint2D> corner = Forward(affine, column, row);
    if (!corner || !IsWithinReach(*corner)) return false;
    const std::optional<CPoint2D> back = affine.ReverseTransform(*corner);
    if (!back || !std::isfinite(back->x()) || !std::isfinite(back->y())) return false;
  }
  // The area of a pixel on the map, from the matrix's linear part.
  const auto& m = affine.GetForward().elements;
  const double pixelArea = m[0] * m[4] - m[1] * m[3];
  return std::isfinite(pixelArea) && pixelArea != 0;
}

void CImage::ApplyUnitConversion(CAffine& affine) const {
  if (m_linearUnits == LINEAR_UNITS::Meters || !affine.IsSet()) return;
  // The whole transformation is scaled, its turn with it: a turned image whose turn was dropped here would be drawn
  // north up, askew from its place, where one in metres is refused for its turn.
  const double factor = GetConversionToMeters();
  CAffine toMetres;
  if (toMetres.SetScaleAndOffset(factor, factor, 0, 0) && toMetres.CombineWith(affine)) affine = toMetres;
}

QString CImage::FileNameOf(const QString& path) {
  return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

bool CImage::IsDrawableLayout(unsigned bitsPerSample, unsigned samplesPerPixel) {
  constexpr unsigned kByte = 8;
  constexpr unsigned kColourSamples = 3;
  if (samplesPerPixel == 1) return bitsPerSample == 1 || bitsPerSample == 4 || bitsPerSample == kByte;
  return samplesPerPixel == kColourSamples && bitsPerSample == kByte;
}

}  // namespace imaging
