#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QLibrary>
#include <QString>
#include <QStringList>

#include "imaging/format_plugin.h"

// Images for the imaging tests, made in the test: TIFF files written field by field or by the TIFF library and
// converted with tiffcp, GeoTIFFs from gdal_translate, JPEGs from cjpeg; and the plug-in module loaded as the program
// loads it.
namespace test {

/// The plug-in library, loaded by path with local symbol scope and bound for raster use.
class ImagingPlugin {
 public:
  ImagingPlugin();
  imaging::FFFunctions ff;

  /// Opens the path through FF_FileOpen.
  imaging::FFHandle Open(const QString& path) const;
  /// The whole image, read at full size into a bitmap made by the plug-in; null when either fails.
  std::unique_ptr<QImage> ReadWhole(imaging::FFHandle handle) const;

 private:
  QLibrary m_library;
};

/// A TIFF written entry by entry, with one uncompressed strip of the given bytes unless strips are given.
class TiffBuilder {
 public:
  enum Type : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Double = 12 };

  TiffBuilder(std::uint32_t columns, std::uint32_t rows, std::uint16_t bitsPerSample = 8,
              std::uint16_t samplesPerPixel = 1, std::uint16_t photometric = 1);

  TiffBuilder& BigEndian(bool big = true);
  TiffBuilder& Pixels(QByteArray pixels);
  /// Strips of `rowsPerStrip` rows, each as given (already compressed, when the compression says so).
  TiffBuilder& Strips(std::uint32_t rowsPerStrip, std::vector<QByteArray> strips, bool withByteCounts = true);
  /// Replaces or adds an entry.
  TiffBuilder& Integers(std::uint16_t tag, Type type, std::vector<std::uint32_t> values);
  TiffBuilder& Doubles(std::uint16_t tag, std::vector<double> values);
  TiffBuilder& Text(std::uint16_t tag, const QByteArray& text);
  TiffBuilder& Remove(std::uint16_t tag);
  /// Puts the pixels after the directory.
  TiffBuilder& StripsLast();
  /// Writes another count than the entry's values, as a damaged file does.
  TiffBuilder& Count(std::uint16_t tag, std::uint32_t count);

  QByteArray Bytes() const;
  /// Written into the test's home; the path.
  QString Write(const QString& name) const;

 private:
  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    QByteArray values;  // in the file's byte order
    std::optional<std::uint32_t> writtenCount;
  };
  Entry& Find(std::uint16_t tag);

  bool m_bigEndian = false;
  std::vector<Entry> m_entries;
  std::vector<QByteArray> m_strips;
  bool m_byteCounts = true;
  bool m_stripsLast = false;
};

/// Rows of pixels that change in both directions, so that a shifted or repeated row shows.
QByteArray PatternPixels(std::uint32_t columns, std::uint32_t rows, std::uint32_t bitsPerPixel, std::uint32_t seed = 1);

/// Writes an uncompressed little-endian TIFF with the TIFF library, `rowsPerStrip` rows a strip.
QString WriteLibraryTiff(const QString& name, std::uint32_t columns, std::uint32_t rows, std::uint16_t bitsPerSample,
                         std::uint16_t samplesPerPixel, std::uint16_t photometric, std::uint32_t rowsPerStrip);

/// Runs a program and fails the test when it does not exit with 0; its standard output.
QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input = {});
bool IsInstalled(const QString& program);

/// tiffcp from `source` to a new file named `name` in the test's home, with the given options.
QString Tiffcp(const QString& source, const QString& name, const QStringList& options);

/// Each row of the image as the TIFF library decodes it, packed.
std::vector<QByteArray> DecodeWithTiffLibrary(const QString& path);

/// The strips of a TIFF as they lie in the file, still compressed.
std::vector<QByteArray> RawStrips(const QString& path);

/// A world file beside the image: the image's path with the extension replaced.
void WriteWorldFileBeside(const QString& imagePath, const QString& extension, const QByteArray& contents);

/// The bytes of a bitmap row that hold its first `columns` pixels.
QByteArray BitmapRow(const QImage& bitmap, int row, int columns);

}  // namespace test
