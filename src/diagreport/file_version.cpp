/*
 * Finds the version of a file and resolves a few paths of the system and the program.
 * GetFileVersionText maps the file and looks for a version block in its ELF sections; failing
 * that, it takes the numbers at the end of the file's real name. Either source yields the same
 * four packed numbers, which FormatVersionNumber turns into text. The optional results inside mean
 * "no version here" and become an error code only at the end.
 */
#include "diagreport/file_version.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr std::uint32_t kVersionSignature = 0xFEEF04BD;
constexpr char kVersionSection[] = ".corvane_version";

// Copied byte for byte from the file, right after the signature, so the order and width of these
// fields are part of the file format and must not change.
struct VersionNumbers {
  std::uint32_t fileMostSignificant = 0;
  std::uint32_t fileLeastSignificant = 0;
  std::uint32_t productMostSignificant = 0;
  std::uint32_t productLeastSignificant = 0;
};

template <typename Record>
std::optional<Record> ReadRecord(std::span<const uchar> bytes, std::uint64_t offset) {
  // The room left is found by subtraction after the first test, so a huge offset cannot overflow a
  // sum and pass. The copy with memcpy also serves records that are not aligned in the file.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(Record)) return std::nullopt;
  Record record;
  std::memcpy(&record, bytes.data() + offset, sizeof(Record));
  return record;
}

/// The version block of a 64-bit ELF file of this machine's byte order.
std::optional<VersionNumbers> ReadVersionSection(std::span<const uchar> bytes) {
  const auto header = ReadRecord<Elf64_Ehdr>(bytes, 0);
  // The section table is walked in steps of sizeof(Elf64_Shdr), which is right only if the file
  // states the same entry size.
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_shentsize != sizeof(Elf64_Shdr)) {
    return std::nullopt;
  }
  const auto names =
      ReadRecord<Elf64_Shdr>(bytes, header->e_shoff + std::uint64_t{header->e_shstrndx} * sizeof(Elf64_Shdr));
  if (!names) return std::nullopt;
  for (std::uint64_t index = 0; index < header->e_shnum; ++index) {
    const auto section = ReadRecord<Elf64_Shdr>(bytes, header->e_shoff + index * sizeof(Elf64_Shdr));
    if (!section) return std::nullopt;
    const std::uint64_t nameAt = names->sh_offset + section->sh_name;
    // The size includes the terminating zero, so the comparison below matches the whole name and
    // not just its beginning. A section whose name lies outside the file is passed over, while a
    // section header outside it ends the search.
    if (nameAt >= bytes.size() || bytes.size() - nameAt < sizeof(kVersionSection)) continue;
    if (std::memcmp(bytes.data() + nameAt, kVersionSection, sizeof(kVersionSection)) != 0) continue;
    const auto signature = ReadRecord<std::uint32_t>(bytes, section->sh_offset);
    const auto numbers = ReadRecord<VersionNumbers>(bytes, section->sh_offset + sizeof(std::uint32_t));
    // A section with the right name but another signature, or too short for the numbers, does not
    // end the search.
    if (signature == kVersionSignature && numbers) return numbers;
  }
  return std::nullopt;
}

/// The largest number that a field of a version block holds.
constexpr std::uint32_t kLargestVersionField = 0xFFFF;

/// "libz.so.1.2.13" gives 1.2.13.0. A name with a number that no field of a version block holds, such as a date in
/// "libabsl_base.so.20220623", gives none: the file is one without a version, rather than one with a wrapped number.
std::optional<VersionNumbers> VersionFromFileName(const QString& fileName) {
  // One to four numbers must end the name; with five there is no match. Groups that are absent are
  // captured as empty and leave their part at 0.
  static const QRegularExpression kNumbered(R"(\.so\.(\d+)(?:\.(\d+))?(?:\.(\d+))?(?:\.(\d+))?$)");
  const QRegularExpressionMatch match = kNumbered.match(fileName);
  if (!match.hasMatch()) return std::nullopt;
  std::uint32_t parts[4]{};
  for (int part = 0; part < 4; ++part) {
    const QString digits = match.captured(part + 1);
    if (digits.isEmpty()) continue;
    bool ok = false;
    parts[part] = digits.toUInt(&ok);
    if (!ok || parts[part] > kLargestVersionField) return std::nullopt;
  }
  // For 1.2.13 this packs 0x00010002 and 0x000D0000. The limit checked above keeps a part from
  // spilling into its neighbour. A file name has one version, so it serves for both file and
  // product.
  const std::uint32_t most = (parts[0] << 16) | parts[1];
  const std::uint32_t least = (parts[2] << 16) | parts[3];
  return VersionNumbers{most, least, most, least};
}

}  // namespace

HResult FormatVersionNumber(std::uint32_t mostSignificant, std::uint32_t leastSignificant, int capacity, QString& out) {
  if (capacity == 0) return kOk;
  const QString text = Format("%u.%u.%u.%u", mostSignificant >> 16, mostSignificant & 0xFFFFu, leastSignificant >> 16,
                              leastSignificant & 0xFFFFu);
  // With a capacity of 16, 15 characters fit: "65535.65535.1.1" passes and "10000.10000.1.10" is
  // refused.
  if (text.size() + 1 > capacity) return kInvalidArgument;
  out = text;
  return kOk;
}

HResult GetFileVersionText(const QString& path, QString& fileVersion, QString& productVersion) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that exists but does not open is reported as access denied. For the rest,
    // ResultFromErrno decides whether the file or its folder is missing.
    return QFileInfo::exists(path) ? kAccessDenied : ResultFromErrno(ENOENT, path);
  }
  std::optional<VersionNumbers> numbers;
  if (file.size() > 0) {
    // The mapping lasts as long as `file`; the numbers are copied out of it, so nothing points
    // into it afterwards. If mapping fails, the file name is still tried.
    const uchar* mapped = file.map(0, file.size());
    if (mapped) numbers = ReadVersionSection({mapped, static_cast<std::size_t>(file.size())});
  }
  if (!numbers) numbers = VersionFromFileName(QFileInfo(path).canonicalFilePath());
  if (!numbers) return kUnexpected;

  // The product text is written first, so it may already be changed when the file version then
  // fails to fit; callers have to go by the result.
  const HResult product = FormatVersionNumber(numbers->productMostSignificant, numbers->productLeastSignificant,
                                              kVersionTextCapacity, productVersion);
  if (Failed(product)) return product;
  return FormatVersionNumber(numbers->fileMostSignificant, numbers->fileLeastSignificant, kVersionTextCapacity,
                             fileVersion);
}

QString FileVersionOrQuestionMark(const QString& path) {
  QString version;
  QString productVersion;
  if (path.isEmpty() || Failed(GetFileVersionText(path, version, productVersion))) return QStringLiteral("?");
  return version;
}

QString SystemLibraryFolder() {
  Dl_info library{};
  // getpid serves only as an address inside the C library, from which dladdr finds the file that
  // was loaded.
  if (::dladdr(reinterpret_cast<const void*>(&::getpid), &library) == 0 || !library.dli_fname) return {};
  return QFileInfo(QFile::decodeName(library.dli_fname)).canonicalPath();
}

QString ProgramFilePath() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace diagreport

namespace diagreport {

HResult GetLongPathText(const QString& path, QString& out) {
  const QString full = QFileInfo(path).canonicalFilePath();
  // canonicalFilePath is empty for a path that does not exist. An empty `path` gives
  // kFileNotFound, as it has no folder to test, and `out` stays unchanged on failure.
  if (path.isEmpty() || full.isEmpty()) return ResultFromErrno(ENOENT, path);
  out = full;
  return kOk;
}

}  // namespace diagreport
