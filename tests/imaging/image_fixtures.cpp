/*
 * Makes the images the imaging tests read and runs the outside tools that convert or decode them.
 * TiffBuilder gathers directory entries and strips through chained calls, and nothing is laid out
 * until Bytes, which Write calls to store the file. Entry values are encoded as soon as they are
 * added, so the byte order has to be settled early in the chain. PatternPixels is a pure function
 * of its arguments, which lets a test compute the expected pixels again instead of keeping them.
 * The functions that use the TIFF library give an independent reading of the same files.
 */
#include "image_fixtures.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/files/bytes.h"
#include "support/test_kit.h"

namespace test {
namespace {

// Milliseconds, as QProcess::waitForFinished takes them.
constexpr int kProgramTimeout = 60000;

// Encodes one value in the width of its type. Byte and Short keep only the low bits, so 300 as a
// Byte becomes 44; types other than those two take four bytes.
QByteArray Field(std::uint16_t type, std::uint32_t value, bool big) {
  platform::ByteWriter writer(big ? std::endian::big : std::endian::little);
  switch (type) {
    case TiffBuilder::Byte:
      writer.Write<std::uint8_t>(std::uint8_t(value));
      break;
    case TiffBuilder::Short:
      writer.Write<std::uint16_t>(std::uint16_t(value));
      break;
    default:
      writer.Write<std::uint32_t>(value);
      break;
  }
  return writer.Bytes();
}

/// Where the program looks for its plug-ins: the library folder beside the programs.
QString PluginPath() {
  // applicationDirPath needs a QCoreApplication, so one has to exist before an ImagingPlugin is
  // made.
  return QCoreApplication::applicationDirPath() + "/../../lib/libHvnImaging.so";
}

}  // namespace

// The library is loaded before Bind, because Bind looks up its functions by name through resolve.
// A failure of either is recorded as a test failure but does not stop the constructor.
ImagingPlugin::ImagingPlugin() : m_library(PluginPath()) {
  EXPECT_TRUE(m_library.load()) << m_library.errorString().toStdString();
  EXPECT_TRUE(ff.Bind(imaging::FFUse::Raster, [this](const char* name) { return m_library.resolve(name); }));
}

imaging::FFHandle ImagingPlugin::Open(const QString& path) const {
  return ff.fileOpen(imaging::FFVariant::FromString(path));
}

// Takes ownership of the bitmap at once, so a failed read frees it. The handle has to come from a
// successful Open.
std::unique_ptr<QImage> ImagingPlugin::ReadWhole(imaging::FFHandle handle) const {
  const unsigned columns = ff.getNumColumns(handle);
  const unsigned rows = ff.getNumRows(handle);
  // Rows come before columns here and in the read below; swapping them would go unnoticed with a
  // square image.
  std::unique_ptr<QImage> bitmap(ff.createDIB(handle, nullptr, rows, columns, true));
  if (!bitmap) return nullptr;
  const int read =
      ff.readRectToDIBDouble(handle, bitmap.get(), 0, 0, rows, columns, 0, 0, rows, columns, 0, 0, nullptr);
  // Only 1 counts as success; another result discards the bitmap, even if part of it was filled.
  return read == 1 ? std::move(bitmap) : nullptr;
}

// Sets the least a plain image needs: size, sample layout, no compression (259 is 1) and the
// pattern as pixels. The strip offsets and byte counts are left to Bytes, which knows where the
// strips land.
TiffBuilder::TiffBuilder(std::uint32_t columns, std::uint32_t rows, std::uint16_t bitsPerSample,
                         std::uint16_t samplesPerPixel, std::uint16_t photometric) {
  Integers(256, Long, {columns});
  Integers(257, Long, {rows});
  // This tag holds one value per sample: three samples of 8 bits give 8, 8, 8, which is six bytes
  // and so lies outside the entry.
  Integers(258, Short, std::vector<std::uint32_t>(samplesPerPixel, bitsPerSample));
  Integers(259, Short, {1});
  Integers(262, Short, {photometric});
  Integers(277, Short, {samplesPerPixel});
  Pixels(PatternPixels(columns, rows, std::uint32_t{bitsPerSample} * samplesPerPixel));
}

// Decodes the integer entries from the opposite order and adds them again in the new one: a Long
// of 300 goes from 2C 01 00 00 to 00 00 01 2C. Entries made by Doubles and counts set by Count are
// not carried over, so those calls belong after this one.
TiffBuilder& TiffBuilder::BigEndian(bool big) {
  // Entries hold their values in the file's byte order, so the order is chosen before any is added.
  std::vector<Entry> entries = std::move(m_entries);
  // Set before the entries are added again, since Integers encodes with this member.
  m_bigEndian = big;
  m_entries.clear();
  for (Entry& entry : entries) {
    if (entry.type == Double) continue;
    std::vector<std::uint32_t> values;
    const int size = entry.type == Short ? 2 : entry.type == Long ? 4 : 1;
    platform::ByteReader reader(entry.values, big ? std::endian::little : std::endian::big);
    for (std::uint32_t i = 0; i < entry.count; ++i) {
      values.push_back(size == 2   ? reader.Read<std::uint16_t>()
                       : size == 4 ? reader.Read<std::uint32_t>()
                                   : reader.Read<std::uint8_t>());
    }
    if (entry.type == Ascii) {
      Text(entry.tag, entry.values);
    } else {
      Integers(entry.tag, Type(entry.type), values);
    }
  }
  return *this;
}

TiffBuilder& TiffBuilder::Pixels(QByteArray pixels) {
  m_strips = {std::move(pixels)};
  // Without a rows-per-strip entry TIFF takes the whole image as one strip, which is what a single
  // block of pixels is.
  Remove(278);
  return *this;
}

// Without byte counts, Bytes leaves tag 279 out unless it was added as an entry of its own.
TiffBuilder& TiffBuilder::Strips(std::uint32_t rowsPerStrip, std::vector<QByteArray> strips, bool withByteCounts) {
  m_strips = std::move(strips);
  m_byteCounts = withByteCounts;
  Integers(278, Long, {rowsPerStrip});
  return *this;
}

// Gives the entry of the tag, adding an empty one of type 0 when there is none. The reference is
// good only until the next entry is added or removed, as the vector may move its elements.
TiffBuilder::Entry& TiffBuilder::Find(std::uint16_t tag) {
  const auto at = std::ranges::find(m_entries, tag, &Entry::tag);
  if (at != m_entries.end()) return *at;
  m_entries.push_back({tag, 0, 0, {}, {}});
  return m_entries.back();
}

// Replaces type, count and values but leaves a count set by Count in place, so the two can be
// called in either order on an existing tag.
TiffBuilder& TiffBuilder::Integers(std::uint16_t tag, Type type, std::vector<std::uint32_t> values) {
  Entry& entry = Find(tag);
  entry.type = type;
  entry.count = std::uint32_t(values.size());
  entry.values.clear();
  for (const std::uint32_t value : values) entry.values += Field(type, value, m_bigEndian);
  return *this;
}

TiffBuilder& TiffBuilder::Doubles(std::uint16_t tag, std::vector<double> values) {
  Entry& entry = Find(tag);
  entry.type = Double;
  entry.count = std::uint32_t(values.size());
  platform::ByteWriter writer(m_bigEndian ? std::endian::big : std::endian::little);
  for (const double value : values) writer.Write<double>(value);
  entry.values = writer.Bytes();
  return *this;
}

// The count is the size of the text as given, so a closing NUL is written only if the caller puts
// it in the text.
TiffBuilder& TiffBuilder::Text(std::uint16_t tag, const QByteArray& text) {
  Entry& entry = Find(tag);
  entry.type = Ascii;
  entry.count = std::uint32_t(text.size());
  entry.values = text;
  return *this;
}

TiffBuilder& TiffBuilder::StripsLast() {
  m_stripsLast = true;
  return *this;
}

TiffBuilder& TiffBuilder::Count(std::uint16_t tag, std::uint32_t count) {
  // Changes only the number written in the directory. Where the values are placed still follows
  // from their real size, so the rest of the file stays well formed.
  Find(tag).writtenCount = count;
  return *this;
}

TiffBuilder& TiffBuilder::Remove(std::uint16_t tag) {
  std::erase_if(m_entries, [tag](const Entry& entry) { return entry.tag == tag; });
  return *this;
}

// Layout: header, strips, the values that do not fit in their entries, then the directory.
// Layout: header, strips, the values that do not fit in their entries, then the directory; or, with the strips last,
// header, values, directory and strips, so that a file cut short loses pixels rather than its directory.
QByteArray TiffBuilder::Bytes() const {
  const auto order = m_bigEndian ? std::endian::big : std::endian::little;
  // Works on a copy, so the entries added here do not stay in the builder and Bytes can be called
  // again after further changes.
  std::vector<Entry> entries = m_entries;
  // An entry the test added itself wins over the one made here, for the byte counts and likewise
  // for the offsets below, so a test can write deliberately false ones.
  const bool byteCounts = m_byteCounts && std::ranges::find(entries, 279, &Entry::tag) == entries.end();
  const bool ownOffsets = std::ranges::find(entries, 273, &Entry::tag) == entries.end();
  platform::ByteWriter file(order);
  file.WriteBytes(m_bigEndian ? "MM" : "II");
  file.Write<std::uint16_t>(42);
  file.Write<std::uint32_t>(0);  // the directory's offset, set below

  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> counts;
  // Records each strip's offset as it is written, so offsets stays empty until this has run.
  const auto writeStrips = [&] {
    for (const QByteArray& strip : m_strips) {
      offsets.push_back(std::uint32_t(file.Size()));
      file.WriteBytes(strip);
    }
  };
  for (const QByteArray& strip : m_strips) counts.push_back(std::uint32_t(strip.size()));
  if (!m_stripsLast) writeStrips();
  const auto setArray = [&](std::uint16_t tag, const std::vector<std::uint32_t>& values) {
    Entry entry{tag, Long, std::uint32_t(values.size()), {}, {}};
    for (const std::uint32_t value : values) entry.values += Field(Long, value, m_bigEndian);
    std::erase_if(entries, [tag](const Entry& old) { return old.tag == tag; });
    entries.push_back(entry);
  };
  // With the strips last their offsets are not known yet. Zeros of the same number hold the place,
  // so the directory's size and position do not change when the real ones are patched in.
  if (ownOffsets) setArray(273, m_stripsLast ? std::vector<std::uint32_t>(m_strips.size()) : offsets);
  if (byteCounts) setArray(279, counts);
  // TIFF requires the entries of a directory in ascending order of tag, whatever order the test
  // added them in.
  std::ranges::sort(entries, {}, &Entry::tag);

  std::vector<std::uint32_t> valueOffsets;
  for (const Entry& entry : entries) {
    // Recorded for small values too, so that the index matches the entry's in the loop below.
    valueOffsets.push_back(std::uint32_t(file.Size()));
    if (entry.values.size() > 4) {
      file.WriteBytes(entry.values);
      // Keeps the next value, or the directory, on an even offset, as TIFF asks.
      if (file.Size() % 2) file.Write<std::uint8_t>(0);
    }
  }
  const auto directory = std::uint32_t(file.Size());
  std::optional<qsizetype> offsetsAt;
  file.Write<std::uint16_t>(std::uint16_t(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    file.Write<std::uint16_t>(entry.tag);
    file.Write<std::uint16_t>(entry.type);
    file.Write<std::uint32_t>(entry.writtenCount.value_or(entry.count));
    // Taken after tag, type and count are written, so the current size is the position of the
    // value field. One strip has its offset there; three strips need 12 bytes, so theirs lie among
    // the outside values.
    if (entry.tag == 273 && ownOffsets) offsetsAt = entry.values.size() > 4 ? valueOffsets[i] : file.Size();
    if (entry.values.size() > 4) {
      file.Write<std::uint32_t>(valueOffsets[i]);
    } else {
      // Values of up to four bytes stand in the entry itself, from its first byte, in either byte
      // order.
      file.WritePadded(entry.values, 4);
    }
  }
  // A next-directory offset of zero ends the chain: the file has one image.
  file.Write<std::uint32_t>(0);
  if (m_stripsLast) writeStrips();
  QByteArray bytes = file.Bytes();
  const auto patch = [&](qsizetype at, std::uint32_t value) {
    const QByteArray field = Field(Long, value, m_bigEndian);
    std::copy(field.begin(), field.end(), bytes.begin() + at);
  };
  // For 4 by 2 grey pixels of 8 bits the strip takes bytes 8 to 15, so 16 is written here. With
  // the strip last the directory starts at 8 and its 102 bytes put the strip at 110.
  patch(4, directory);
  // With the strips first this writes the same offsets again; with the strips last it replaces the
  // zeros. Offsets given by the test leave offsetsAt empty and are not touched.
  for (std::size_t i = 0; offsetsAt && i < offsets.size(); ++i) patch(*offsetsAt + qsizetype(4 * i), offsets[i]);
  return bytes;
}

QString TiffBuilder::Write(const QString& name) const {
  return test::WriteFile(name, Bytes());
}

QByteArray PatternPixels(std::uint32_t columns, std::uint32_t rows, std::uint32_t bitsPerPixel, std::uint32_t seed) {
  // Lines are rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes.
  const std::size_t lineBytes = (std::size_t{columns} * bitsPerPixel + 7) / 8;
  QByteArray pixels(qsizetype(lineBytes * rows), '\0');
  // Unsigned arithmetic wraps, so each seed gives the same sequence on every platform.
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::size_t byte = 0; byte < lineBytes; ++byte) {
      // Advanced for gradient bytes too, so the noise in a row depends on all the bytes before it.
      state = state * 1664525u + 1013904223u;
      // Half of each line is a gradient, half noise, so that both runs and changes are coded.
      const auto value = byte < lineBytes / 2 ? std::uint8_t(row * 7 + byte * 3) : std::uint8_t(state >> 24);
      pixels[qsizetype(row * lineBytes + byte)] = char(value);
    }
  }
  return pixels;
}

QString WriteLibraryTiff(const QString& name, std::uint32_t columns, std::uint32_t rows, std::uint16_t bitsPerSample,
                         std::uint16_t samplesPerPixel, std::uint16_t photometric, std::uint32_t rowsPerStrip) {
  // Writes an empty file first to learn its full path; the library then opens that path for
  // writing, with "l" forcing little-endian order.
  const QString path = test::WriteFile(name, {});
  TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "wl");
  EXPECT_NE(tiff, nullptr);
  if (!tiff) return path;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, columns);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samplesPerPixel);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  // The library takes the colour map's length from the bits per sample, so that field is set
  // before it. With 8 bits red rises by 257 a step, green falls as red rises, and blue jumps
  // about: 0, 40503, 15470.
  if (photometric == PHOTOMETRIC_PALETTE) {
    const int colours = 1 << bitsPerSample;
    std::vector<std::uint16_t> red(colours), green(colours), blue(colours);
    for (int i = 0; i < colours; ++i) {
      red[i] = std::uint16_t(i * 65535 / (colours - 1));
      green[i] = std::uint16_t(65535 - red[i]);
      blue[i] = std::uint16_t((i * 40503) & 0xFFFF);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  const std::uint32_t bits = std::uint32_t{bitsPerSample} * samplesPerPixel;
  const QByteArray pixels = PatternPixels(columns, rows, bits);
  const auto lineBytes = qsizetype((std::size_t{columns} * bits + 7) / 8);
  for (std::uint32_t row = 0; row < rows; ++row) {
    // A copy of the row, since the library takes a buffer it may write to.
    QByteArray line = pixels.mid(row * lineBytes, lineBytes);
    EXPECT_EQ(TIFFWriteScanline(tiff, line.data(), row, 0), 1);
  }
  TIFFClose(tiff);
  return path;
}

bool IsInstalled(const QString& program) {
  return !QStandardPaths::findExecutable(program).isEmpty();
}

QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  process.start(program, arguments);
  if (!input.isEmpty()) process.write(input);
  // Closed even without input, so that a program reading its standard input sees the end instead
  // of waiting until the timeout.
  process.closeWriteChannel();
  // False also when the program could not be started, so a missing program fails the test here.
  const bool finished = process.waitForFinished(kProgramTimeout);
  EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

QString Tiffcp(const QString& source, const QString& name, const QStringList& options) {
  const QString target = QFileInfo(source).absolutePath() + "/" + name;
  Run("tiffcp", options + QStringList{source, target});
  return target;
}

std::vector<QByteArray> DecodeWithTiffLibrary(const QString& path) {
  std::vector<QByteArray> rows;
  TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
  EXPECT_NE(tiff, nullptr);
  if (!tiff) return rows;
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  // One buffer serves all rows. Each stored row shares its data until data() is called again,
  // which detaches the buffer and leaves the stored row unchanged.
  QByteArray line(qsizetype(TIFFScanlineSize(tiff)), '\0');
  for (std::uint32_t row = 0; row < height; ++row) {
    EXPECT_EQ(TIFFReadScanline(tiff, line.data(), row, 0), 1);
    rows.push_back(line);
  }
  TIFFClose(tiff);
  return rows;
}

std::vector<QByteArray> RawStrips(const QString& path) {
  std::vector<QByteArray> strips;
  TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
  EXPECT_NE(tiff, nullptr);
  if (!tiff) return strips;
  for (tstrip_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
    // Sized from the strip's byte count in the file, not from its decoded size.
    QByteArray bytes(qsizetype(TIFFRawStripSize(tiff, strip)), '\0');
    EXPECT_EQ(TIFFReadRawStrip(tiff, strip, bytes.data(), bytes.size()), bytes.size());
    strips.push_back(bytes);
  }
  TIFFClose(tiff);
  return strips;
}

void WriteWorldFileBeside(const QString& imagePath, const QString& extension, const QByteArray& contents) {
  const QFileInfo image(imagePath);
  // completeBaseName drops only the last extension: "a.b.tif" with "tfw" gives "a.b.tfw".
  test::WriteFile(image.absolutePath() + "/" + image.completeBaseName() + "." + extension, contents);
}

QByteArray BitmapRow(const QImage& bitmap, int row, int columns) {
  // Leaves out the padding of the scan line: 45 pixels of 24 bits give 135 bytes, though QImage
  // pads its own lines to 136.
  const int bytes = (columns * bitmap.depth() + 7) / 8;
  return QByteArray(reinterpret_cast<const char*>(bitmap.constScanLine(row)), bytes);
}

}  // namespace test
