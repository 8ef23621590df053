#include "converter/library/file_types.h"

#include <array>
#include <optional>
#include <span>

#include <QStringDecoder>

#include "framework/files/buffered_file.h"
#include "jobfile/survey_file.h"

namespace converter {
namespace {

constexpr int kCurrentRelease = 570;
constexpr std::uint16_t kNewestKnownVersion = 799;
constexpr std::uint16_t kVersionsPerRelease = 100;
constexpr int kFirstRelease = 500;
constexpr int kReleaseStep = 10;

constexpr qsizetype kRinexBlock = 256;
constexpr qsizetype kIljBytes = 7;
constexpr qsizetype kIljMarkOffset = 2;
constexpr QLatin1StringView kIljMark{"JOBMO"};

std::optional<std::uint16_t> ReadFormatVersion(const QString& path) {
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return std::nullopt;
  const std::uint16_t version = file.GetVersion();
  // Opened for reading only.
  (void)file.Close();
  return version;
}

/// Whether the first line begins with the text; a shorter line fails.
bool FirstLineStartsWith(const QString& path, QStringView start) {
  CFileCE file;
  QString line;
  if (!file.Open(path, OpenMode::Read) || !file.ReadString(line)) return false;
  return line.size() >= start.size() && line.startsWith(start);
}

/// The encoding of a file that starts with the byte-order mark of UTF-16, which an 8-bit reading of its lines cannot
/// see into. Exchange and road files may be saved so; their XML parser reads them by the mark.
std::optional<QStringDecoder::Encoding> Utf16EncodingOf(QByteArrayView start) {
  if (start.startsWith("\xFF\xFE")) return QStringDecoder::Utf16LE;
  if (start.startsWith("\xFE\xFF")) return QStringDecoder::Utf16BE;
  return std::nullopt;
}

/// Decodes the file a block at a time, so that a large file is searched in little memory; the end of each block is
/// kept for a text that spans two.
bool Utf16TextContains(CFileCE& file, QStringDecoder::Encoding encoding, QStringView text) {
  constexpr qsizetype kBlock = 64 * 1024;
  QStringDecoder decode(encoding);
  QByteArray block(kBlock, '\0');
  QString window;
  for (qsizetype got = kBlock; got == kBlock;) {
    if (!file.Read(std::span<char>(block.data(), block.size()), got)) return false;
    window += decode(QByteArrayView(block.constData(), got));
    if (window.contains(text)) return true;
    window = window.right(text.size() - 1);
  }
  return false;
}

bool SomeLineContains(const QString& path, QStringView text) {
  CFileCE file;
  if (!file.Open(path, OpenMode::Read)) return false;
  std::array<char, 2> mark{};
  qsizetype got = 0;
  if (!file.Read(mark, got)) return false;
  if (const auto encoding = Utf16EncodingOf(QByteArrayView(mark.data(), got)))
    return Utf16TextContains(file, *encoding, text);
  if (!file.SeekToBegin()) return false;
  for (QString line; file.ReadString(line);)
    if (line.contains(text)) return true;
  return false;
}

std::optional<QByteArray> ReadStart(const QString& path, qsizetype count) {
  CFileCE file;
  if (!file.Open(path, OpenMode::Read)) return std::nullopt;
  QByteArray bytes(count, '\0');
  qsizetype got = 0;
  if (!file.Read(std::span<char>(bytes.data(), bytes.size()), got)) return std::nullopt;
  bytes.truncate(got);
  return bytes;
}

/// The fourth character of a RINEX extension, ".yyO" and its kin, names an observation, navigation or GLONASS file.
bool HasRinexExtension(const QString& upperPath) {
  const qsizetype dot = upperPath.lastIndexOf(u'.');
  constexpr qsizetype kKindCharacter = 3;
  if (dot < 0 || upperPath.size() <= dot + kKindCharacter) return false;
  const QChar kind = upperPath[dot + kKindCharacter];
  return kind == u'O' || kind == u'N' || kind == u'G';
}

struct ExtensionTest {
  QStringView extension;
  FileType type;
  bool (*test)(const QString& path);
};

// Tried in this order; the first extension that matches decides, whether its content test passes or not.
const std::array kExtensionTests{
    ExtensionTest{u".SURVEY", FileType::SurveyFile, IsSurveyFile},
    ExtensionTest{u".JOB", FileType::OlderJobFile, IsLegacyJobFile},
    ExtensionTest{u".ASJ", FileType::OlderJobFile, IsAsjJobFile},
    ExtensionTest{u".ASR", FileType::OlderJobFile, IsAsrFile},
    ExtensionTest{u".RAW", FileType::RawDataFile, IsRawDataFile},
    ExtensionTest{u".QWF", FileType::QwfJobFile, IsQwfJobFile},
    ExtensionTest{u".ILJ", FileType::PostProcessingFile, IsIljJobFile},
    ExtensionTest{u".CV1", FileType::PostProcessingFile, IsCv1File},
    ExtensionTest{u".CV2", FileType::PostProcessingFile, IsCv2File},
};

FileType TypeIf(bool passes, FileType type) {
  return passes ? type : FileType::None;
}

}  // namespace

FileType GetFileType(const QString& path) {
  const QString upper = path.toUpper();
  for (const ExtensionTest& test : kExtensionTests)
    if (upper.endsWith(test.extension)) return TypeIf(test.test(path), test.type);
  if (HasRinexExtension(upper)) return TypeIf(IsRinexFile(path), FileType::RinexFile);
  if (upper.endsWith(u".LNX")) return TypeIf(IsLnxRoadFile(path), FileType::LnxRoadFile);
  return FileType::None;
}

int GetSurveyFileReleaseCode(const QString& path) {
  const auto version = ReadFormatVersion(path);
  if (!version || *version == 0 || *version > kNewestKnownVersion) return 0;
  return kFirstRelease + (*version / kVersionsPerRelease) * kReleaseStep;
}

bool IsCurrentSurveyFile(const QString& path) {
  return GetSurveyFileReleaseCode(path) == kCurrentRelease;
}

bool IsSurveyFile(const QString& path) {
  const auto version = ReadFormatVersion(path);
  return version && *version >= 1 && *version <= kNewestKnownVersion;
}

bool IsQwfJobFile(const QString& path) {
  return SomeLineContains(path, u"JOBFile");
}

bool IsLnxRoadFile(const QString& path) {
  return SomeLineContains(path, u"MorwickRoad");
}

bool IsCv1File(const QString& path) {
  return FirstLineStartsWith(path, u"[PostprocessFile]");
}

bool IsCv2File(const QString& path) {
  return FirstLineStartsWith(path, u"Orvalis Precision");
}

bool IsRinexFile(const QString& path) {
  auto block = ReadStart(path, kRinexBlock);
  if (!block) return false;
  if (const qsizetype zero = block->indexOf('\0'); zero >= 0) block->truncate(zero);
  return block->contains("RINEX VERSION") && block->contains("TYPE");
}

bool IsLegacyJobFile(const QString& path) {
  return FirstLineStartsWith(path, u"Halvor Data Systems Job File");
}

bool IsAsjJobFile(const QString& path) {
  return FirstLineStartsWith(path, u"Orvalis Precision Job File  ");
}

bool IsRawDataFile(const QString& path) {
  return FirstLineStartsWith(path, u"JB,NM");
}

bool IsAsrFile(const QString& path) {
  return FirstLineStartsWith(path, u"FJ,NM");
}

bool IsIljJobFile(const QString& path) {
  const auto start = ReadStart(path, kIljBytes);
  return start && start->size() == kIljBytes &&
         QLatin1StringView(start->sliced(kIljMarkOffset, kIljMark.size())) == kIljMark;
}

}  // namespace converter
