#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QImage>
#include <QString>

#include "geometry/affine.h"
#include "imaging/histogram.h"
#include "imaging/namespace.h"

class QPainter;

namespace imaging {

/// The unit of an image's map coordinates.
enum class LINEAR_UNITS {
  Meters = 0,
  USSurveyFeet = 1,
  Feet = 2,
  Miles = 3,
  NauticalMiles = 4,
  Millimeters = 5,
  Yards = 6
};

/// How the contrast table was built.
enum class DISPLAY_TYPE { Linear = 0, AutoLinear = 1 };

/// How pixel values are to be read, numbered as in TIFF files.
enum class PHOTOMETRIC_INTERPRETATION { WhiteIsZero = 0, BlackIsZero = 1, RGB = 2, Palette = 3 };

/// The TIFF compression codes that the images know.
enum class COMPRESSION_TYPE { None = 0, Uncompressed = 1, Group4 = 4, PackBits = 32773 };

/// A colour that a host may treat as transparent. A copy keeps the value and the flag, not the colour bytes.
struct CPixel {
  std::uint32_t m_value = 0;
  std::uint8_t m_red = 0;
  std::uint8_t m_green = 0;
  std::uint8_t m_blue = 0;
  bool m_set = false;

  CPixel() = default;
  CPixel(const CPixel& other) : m_value(other.m_value), m_set(other.m_set) {}
  CPixel& operator=(const CPixel& other);
};

/// The six numbers of a world file. The rotation terms are kept but play no part in the georeference.
struct CWorldFileTransformation {
  double m_scaleX = 0;  // A
  double m_scaleY = 0;  // E
  double m_rotationD = 0;
  double m_rotationB = 0;
  double m_upperLeftX = 0;  // C
  double m_upperLeftY = 0;  // F
  bool m_set = false;

  /// Map x = A · column + C, map y = E · row + F; false when not set or when a scale is nearly zero.
  [[nodiscard]] bool GetImageToMapAffine(CAffine& affine) const;
};

/// A colour-table entry: blue, green, red, reserved.
struct RGBQUAD {
  std::uint8_t rgbBlue = 0;
  std::uint8_t rgbGreen = 0;
  std::uint8_t rgbRed = 0;
  std::uint8_t rgbReserved = 0;
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};
using ColorTable = std::vector<RGBQUAD>;

/// The base of every raster image that the plug-in opens: display settings, contrast table, histogram, colour map,
/// map unit and georeference, and the virtual line readers through which the rendering reaches any kind of image.
/// Not safe for two threads at once: the image table guards each image.
class CImage {
 public:
  using ProgressCallback = std::function<bool(const QString& text, int value)>;

  CImage();
  CImage(const CImage&) = delete;
  virtual ~CImage();

  /// A TIFF image for a path ending in ".TIF", a JPEG one for ".JPG" (either case), opened with its histogram; none for
  /// another extension, a file that does not open, or a format that is not supported.
  static std::unique_ptr<CImage> OpenImage(const QString& path);
  /// True for "TIF" and "JPG", in either case.
  static bool IsImageExtension(QStringView extension);

  [[nodiscard]] virtual bool Open(const QString& path, bool computeHistogram) = 0;
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual unsigned GetNumColumns() const = 0;
  virtual unsigned GetNumRows() const = 0;
  virtual unsigned GetBitsPerPixel() const = 0;
  /// Columns times bits per pixel: more than a packed line needs, so a buffer of this size always holds one.
  virtual std::size_t GetLineSizeInBytes() const;
  virtual unsigned GetNumComponents() const = 0;
  virtual QString GetFilePath() const = 0;
  virtual QString GetFileName() const = 0;
  /// False when the image has no georeference.
  [[nodiscard]] virtual bool GetImageToMapAffine(CAffine& affine) const = 0;
  virtual PHOTOMETRIC_INTERPRETATION GetPhotometricInterpretation() const = 0;

  // Line readers. Each writes the packed pixels of the asked columns of one row into the buffer, which must hold them.
  /// `factor` is the source columns per delivered pixel; always 1 here, and the step is not used.
  [[nodiscard]] virtual bool ReadLine(unsigned row, unsigned firstColumn, unsigned count, double step, int& factor,
                                      std::span<std::uint8_t> buffer);
  [[nodiscard]] virtual bool ReadLine(unsigned row, unsigned firstColumn, unsigned count,
                                      std::span<std::uint8_t> buffer) = 0;
  [[nodiscard]] virtual bool ReadLine(unsigned row, std::span<std::uint8_t> buffer) = 0;
  /// True when part of a row can be read on its own.
  virtual bool HasPixelAccess() const = 0;
  virtual bool HasPyramid() const = 0;

  virtual bool HasTransparentColor() const { return m_transparentColor.m_set; }
  virtual CPixel GetTransparentColor() const { return m_transparentColor; }
  virtual void SetTransparentColor(const CPixel& color) { m_transparentColor = color; }
  virtual QString GetMapDescription() const { return {}; }
  /// The box round the image's four corners on the map; without a georeference, false and the pixel extent.
  virtual bool GetMapRect(CRect2D& box) const;
  virtual bool GetMapRect(double& minX, double& minY, double& maxX, double& maxY) const;
  // Map units per pixel at the middle of the image, or 1 without a georeference.
  virtual double GetScaleX() const;
  virtual double GetScaleY() const;
  virtual double GetScale() const;
  virtual bool IsSupportedFormat() const { return true; }
  /// The folder of the image with its trailing separator, or empty.
  virtual QString GetFilePathOnly() const;
  virtual COMPRESSION_TYPE GetCompressionType() const { return COMPRESSION_TYPE::None; }
  virtual bool IsGeodetic() const { return false; }

  /// Opens the other image's file anew with its display settings and histogram (not its georeference or caches).
  bool OpenFrom(const CImage& other);

  void SetDefaultParameters();
  LINEAR_UNITS GetLinearUnits() const { return m_linearUnits; }
  void SetLinearUnits(LINEAR_UNITS units) { m_linearUnits = units; }
  double GetConversionToMeters() const;
  void SetShow(bool show) { m_shown = show; }
  bool IsShown() const { return IsOpen() && m_shown; }
  bool IsCompressed() const { return GetCompressionType() != COMPRESSION_TYPE::None; }
  void SetProgressCallback(ProgressCallback callback, int value);
  bool UpdateProgress(const QString& text, int value) const;
  bool ThreadTerminated() const { return m_terminated; }
  /// Whether the last ReadRectToDIB failed at the file itself, as a read that came short, rather than at a rectangle
  /// that cannot be drawn.
  [[nodiscard]] bool FileFailed() const { return m_fileFailed; }

  /// The world file beside the image ("tfw", then "jgw", then "jpw", whatever their case).
  [[nodiscard]] bool ReadWorldFile(CAffine& affine) const;
  /// Six lines: x scale, 0, 0, the negated y scale, x offset, y offset.
  [[nodiscard]] static bool WriteWorldFile(const QString& path, const CAffine& affine);

  // Contrast, histogram and colour map.
  [[nodiscard]] bool ComputeHistogram(int step);
  const CHistogram& GetHistogram() const { return m_histogram; }
  int GetHistogramStep() const { return m_histogramStep; }
  int GetContrast() const { return m_contrast; }
  void SetContrast(int value);
  int GetBrigthness() const { return m_brightness; }
  void SetBrigthness(int value);
  DISPLAY_TYPE GetDisplayType() const { return m_displayType; }
  void SetDisplayType(DISPLAY_TYPE type);
  [[nodiscard]] bool ContrastTableLinear();
  [[nodiscard]] bool ContrastTableAutoLinear();
  std::uint8_t TranslatePixelValue(int value) const;
  int ApplyContrastTable(int value) const;
  /// A new table of the size for the bit depth, and its largest value; none for a depth without a table.
  std::optional<std::vector<std::uint8_t>> CreateContrastTable(int& maximum) const;
  std::optional<std::vector<std::uint8_t>> CopyContrastTable(int& maximum) const;
  bool HasContrastTable() const { return m_contrastTable.has_value(); }
  /// `count` levels from black to white, or white to black when inverted; none for a count outside 2 to 256.
  static std::optional<ColorTable> CreateGrayScaleColorTable(int count, bool inverted);
  /// One entry per colour of the colour map; none for fewer than two colours.
  std::optional<ColorTable> CreateColorPallete() const;
  RGBQUAD GetColor(int index) const;
  bool HasColorMap() const { return !m_colorMap.empty(); }
  int GetColorMapSize() const { return static_cast<int>(m_colorMap.size()); }
  int GetColorMapNumColors() const { return GetColorMapSize() / 3; }
  std::uint32_t GetColorEntry(int index) const;

  // Rendering.
  /// A bitmap of `rows` by `columns` in the image's pixel format, cleared; none for a size of zero or a format without
  /// a bitmap. With `align` the width grows until a line of the image's pixels fills whole 32-bit words.
  std::unique_ptr<QImage> CreateDIB(QPainter* surface, unsigned rows, unsigned columns, bool align) const;
  /// The bitmap's format and colour table for this image, or none.
  std::optional<std::pair<QImage::Format, ColorTable>> GetBITMAPINFO() const;
  /// Resamples `sourceRows` by `sourceColumns` from (`sourceRow`, `sourceColumn`) into `rows` by `columns` of the
  /// bitmap from (`row`, `column`), taking the nearest pixel. A step of 0 is the source size over the destination size.
  [[nodiscard]] bool ReadRectToDIB(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                                   double sourceRow, double sourceColumn, double sourceRows, double sourceColumns,
                                   double columnStep, double rowStep, void* context);
  [[nodiscard]] bool ReadRectToDIB(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                                   unsigned sourceRow, unsigned sourceColumn, unsigned sourceRows,
                                   unsigned sourceColumns);
  /// Draws the image into the window's area from (`x`, `y`), `scale` source pixels to a window pixel.
  void Preview(QPainter& window, const QRect& client, int y, int x, double sourceRow, double sourceColumn,
               double scale);
  void Preview(QPainter& window, const QRect& client, double sourceRow, double sourceColumn, double scale);

  /// Bilinear: the value at (x, y) between row lines 0 and 1; one channel, or three when `bytesPerPixel` is 3.
  static bool InterpolatePixel(double x, double y, std::span<const std::uint8_t> line0,
                               std::span<const std::uint8_t> line1, int bytesPerPixel, std::array<int, 3>& out);
  /// Cubic convolution over the four lines round row trunc(y); columns are clamped to the line's `width` pixels.
  static bool CubicInterpolatePixel(double x, double y, const std::array<std::span<const std::uint8_t>, 4>& lines,
                                    int bytesPerPixel, int width, std::array<int, 3>& out);
  /// The cubic convolution kernel with a = -0.5 at the distance t.
  static double GetCubicInterpolationFactor(double t);
  static void CopyBit(std::span<const std::uint8_t> source, std::size_t from, std::span<std::uint8_t> target,
                      std::size_t to);
  static void CopyNibble(std::span<const std::uint8_t> source, std::size_t from, std::span<std::uint8_t> target,
                         std::size_t to);

 protected:
  /// The georeference in the image's map unit, converted to metres when the unit is not metres.
  void ApplyUnitConversion(CAffine& affine) const;
  /// Whether a georeference places the image on a map: every corner at a finite place within reach of a drawing's
  /// origin, and every pixel a patch of ground rather than a point or a line, so that map positions lead back to
  /// pixels. A damaged tag or world file gives NaN, 1e300 or a matrix of zeros, which is no place.
  [[nodiscard]] bool PlacesOnTheMap(const CAffine& affine) const;
  std::optional<std::pair<CPoint2D, CPoint2D>> MiddlePixelOnMap() const;
  /// The name after the last separator, of either kind, since paths from a job may hold backslashes.
  static QString FileNameOf(const QString& path);
  /// The sample layout that the rendering draws: 1, 4 or 8 bits of one sample, or three samples of 8 bits.
  static bool IsDrawableLayout(unsigned bitsPerSample, unsigned samplesPerPixel);
  /// For the line readers: the file gave out under the line being read.
  void NoteFileFailure() { m_fileFailed = true; }

  std::vector<std::uint32_t> m_colorMap;

 private:
  bool ReadRectToDIB2(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns, double sourceRow,
                      double sourceColumn, double sourceRows, double sourceColumns, double columnStep, double rowStep);
  /// Sums the counts from `from` towards `to` and gives the first value at which the sum exceeds the threshold.
  int FirstValueBeyond(std::uint32_t threshold, int from, int to, int direction) const;

  ProgressCallback m_progressCallback;
  int m_progressValue = 0;
  int m_contrast = 50;
  int m_brightness = 50;
  int m_maxPixelValue = 255;
  std::optional<std::vector<std::uint8_t>> m_contrastTable;
  CHistogram m_histogram;
  DISPLAY_TYPE m_displayType = DISPLAY_TYPE::Linear;
  int m_histogramStep = 2;
  bool m_shown = true;
  LINEAR_UNITS m_linearUnits = LINEAR_UNITS::Meters;
  CPixel m_transparentColor;
  void* m_context = nullptr;
  bool m_terminated = false;
  bool m_fileFailed = false;
};

}  // namespace imaging
