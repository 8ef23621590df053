#include "platform/files/file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "platform/files/file_changes.h"
#include "platform/files/paths.h"
#include "platform/system/interrupted_calls.h"
#include "platform/text/format.h"

namespace platform {
namespace {

constexpr qsizetype kReadChunk = 64 * 1024;

std::atomic<FileChangeObserver*> changeObserver{nullptr};

/// Tells the observer, if there is one, of a change that was made.
template <typename Tell>
void TellObserver(Tell tell) {
  if (FileChangeObserver* observer = changeObserver.load()) {
    const int error = errno;
    tell(*observer);
    errno = error;
  }
}

QByteArray NativePath(const QString& path) {
  return QFile::encodeName(ResolvePath(path));
}

QByteArray NativeOutputPath(const QString& path) {
  return QFile::encodeName(ResolveOutputPath(path));
}

bool CreatesFile(OpenMode mode) {
  return mode == OpenMode::OpenOrCreate || mode == OpenMode::Create || mode == OpenMode::CreateNew;
}

int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::ReadWrite:
      return O_RDWR;
    case OpenMode::OpenOrCreate:
      return O_RDWR | O_CREAT;
    case OpenMode::Create:
      return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew:
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

/// Renaming is only for regular files: a link is followed, and a device is written as it is.
QString ReplacementTarget(const QString& path) {
  const QFileInfo file(ResolveOutputPath(path));
  return file.exists() ? file.canonicalFilePath() : file.filePath();
}

}  // namespace

void SetFileChangeObserver(FileChangeObserver* observer) {
  changeObserver = observer;
}

QString UniqueNameBeside(const QString& path) {
  static std::atomic<unsigned> serial;
  return Format("%1.%2-%3.tmp", path, ::getpid(), ++serial);
}

namespace {

/// The files beside the path, named by UniqueNameBeside() with the ending, of processes that have ended.
QFileInfoList FindLeftByEndedProcesses(const QString& path, QStringView ending) {
  const QFileInfo target(path);
  const QString prefix = target.fileName() + u'.';
  static const QRegularExpression kNumbers(QStringLiteral(R"(^(\d+)-\d+$)"));
  QFileInfoList found;
  for (const QFileInfo& entry : target.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    const QString name = entry.fileName();
    if (!name.startsWith(prefix) || !name.endsWith(ending) || name.size() < prefix.size() + ending.size()) continue;
    const QRegularExpressionMatch match =
        kNumbers.match(QStringView(name).sliced(prefix.size(), name.size() - prefix.size() - ending.size()));
    if (!match.hasMatch()) continue;
    bool isNumber = false;
    const pid_t writer = static_cast<pid_t>(match.captured(1).toLong(&isNumber));
    // A process that runs, or that runs under another user, may still be writing it.
    if (!isNumber || writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    found.append(entry);
  }
  return found;
}

constexpr QStringView kLeftoverEnding = u".tmp";
constexpr QStringView kMovesEnding = u".moves";

/// A record of moves, named beside its file as "<file>.<process>-<serial>.moves".
const QRegularExpression& MovesRecordName() {
  static const QRegularExpression kRecord(QStringLiteral(R"(^(.+)\.(\d+)-\d+\.moves$)"));
  return kRecord;
}

/// Each finished file that a record names, with the file that it replaces.
using Moves = std::vector<std::pair<QString, QString>>;

/// A finished file that a record names, "<file it replaces>.<process>-<serial>.tmp".
const QRegularExpression& FinishedFileName() {
  static const QRegularExpression kFinished(QStringLiteral(R"(^(.+)\.(\d+)-\d+\.tmp$)"));
  return kFinished;
}

/// The names in a record that are files of the record's own process in its folder, each with the file it replaces:
/// the process wrote only those, and a name of another, such as one still writing its file, is none of its moves.
/// Nothing when the record cannot be read.
std::optional<Moves> MovesInRecord(const QFileInfo& record) {
  const QRegularExpressionMatch recordName = MovesRecordName().match(record.fileName());
  const std::optional<QByteArray> bytes = recordName.hasMatch() ? ReadWholeFile(record.filePath()) : std::nullopt;
  if (!bytes) return std::nullopt;
  Moves moves;
  for (const QString& name : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = FinishedFileName().match(name);
    if (!match.hasMatch() || PlainFileName(name) != name || match.captured(2) != recordName.captured(2)) continue;
    moves.emplace_back(name, match.captured(1));
  }
  return moves;
}

/// The files of the folder that records of moves still name, where the file that a record is kept beside is there:
/// a restore stopped among its moves is finished from them as its job is next opened, so that they are no leftovers
/// for the opening of another job of the folder to remove, which would leave the job restored without its library.
QSet<QString> HeldForMoves(const QDir& folder) {
  QSet<QString> held;
  for (const QFileInfo& record : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    const QRegularExpressionMatch name = MovesRecordName().match(record.fileName());
    if (!name.hasMatch() || !QFileInfo::exists(folder.filePath(name.captured(1)))) continue;
    for (const auto& [finished, replaced] : MovesInRecord(record).value_or(Moves{})) held.insert(finished);
  }
  return held;
}

}  // namespace

QString UniqueNameBesideKeepingExtension(const QString& path) {
  return UniqueNameBeside(path) + u'.' + QFileInfo(path).suffix();
}

std::optional<QString> LeftBesideWhat(const QString& name) {
  // "<file>.<process>-<serial>.tmp", or the same followed by the file's own extension.
  static const QRegularExpression kLeftBeside(QStringLiteral(R"(^(.+)\.\d+-\d+\.tmp(?:\.([^.]+))?$)"));
  const QRegularExpressionMatch match = kLeftBeside.match(name);
  if (!match.hasMatch()) return std::nullopt;
  const QString target = match.captured(1);
  if (match.hasCaptured(2) && match.captured(2) != QFileInfo(target).suffix()) return std::nullopt;
  return target;
}

void RemoveLeftoversBeside(const QString& path) {
  QFileInfoList leftovers = FindLeftByEndedProcesses(path, kLeftoverEnding);
  if (const QString extension = QFileInfo(path).suffix(); !extension.isEmpty()) {
    leftovers += FindLeftByEndedProcesses(path, QString(kLeftoverEnding.toString() + u'.' + extension));
  }
  if (leftovers.isEmpty()) return;
  const QSet<QString> held = HeldForMoves(QFileInfo(path).absoluteDir());
  for (const QFileInfo& entry : leftovers) {
    if (held.contains(entry.fileName())) continue;
    // A leftover that cannot go costs only its space, and is tried again next time.
    std::ignore = RemoveFile(entry.filePath());
  }
}

std::optional<MovesRecord> RecordMovesBeside(const QString& path, const QStringList& finished) {
  MovesRecord record{UniqueNameBeside(path), {}};
  record.path.chop(kLeftoverEnding.size());
  record.path += kMovesEnding;
  QStringList names;
  for (const QString& file : finished) names.append(QFileInfo(file).fileName());
  // Locked before it has its name, so that no other opening takes it for a record whose maker has ended.
  const QString temporary = UniqueNameBeside(record.path);
  const bool isWritten = record.held.Open(temporary, OpenMode::CreateNew) && record.held.TryLock() &&
                         record.held.Write((names.join(u'\n') + u'\n').toUtf8()) && record.held.Sync();
  if (isWritten && MoveFileOver(temporary, record.path)) return record;
  const int error = errno;
  // The record is given up, which the caller reports as the files that could not be replaced.
  std::ignore = record.held.Close();
  QFile::remove(temporary);
  errno = error;
  return std::nullopt;
}

void FinishMovesBeside(const QString& path) {
  // Only a finished file beside the one it replaces is moved, whatever a record brought on a card may name. The lock
  // tells whether the record's maker still runs, where a process of the same number after a restart, or one on another
  // machine, would mislead.
  const QFileInfo target(path);
  for (const QFileInfo& entry : target.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
    const QRegularExpressionMatch name = MovesRecordName().match(entry.fileName());
    if (!name.hasMatch() || name.captured(1) != target.fileName()) continue;
    File record;
    if (!record.Open(entry.filePath(), OpenMode::ReadWrite) || !record.TryLock()) continue;
    const std::optional<Moves> moves = MovesInRecord(entry);
    if (!moves) continue;
    for (const auto& [finished, replaced] : *moves) {
      const QFileInfo file(entry.dir().filePath(finished));
      // A link would put a file of another folder in the place of the job's.
      if (!file.isFile() || file.isSymLink()) continue;
      // One that cannot be moved is not tried again: the job opens as it stands, and is worked on from there.
      std::ignore = MoveFileOver(file.filePath(), entry.dir().filePath(replaced));
    }
    // A record that cannot go names only files that are gone, or that the next opening removes as leftovers.
    std::ignore = RemoveFile(entry.filePath());
  }
}

File::File(File&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

File& File::operator=(File&& other) noexcept {
  File old(std::move(*this));
  m_descriptor = std::exchange(other.m_descriptor, -1);
  return *this;
}

File::~File() {
  const int earlierError = errno;
  if (IsOpen()) ::close(m_descriptor);
  errno = earlierError;
}

bool File::Open(const QString& path, OpenMode mode, FileAccess access) {
  if (!Close()) return false;
  const QByteArray native = CreatesFile(mode) ? NativeOutputPath(path) : NativePath(path);
  const mode_t permissions = access == FileAccess::OwnerOnly ? 0600 : 0666;
  m_descriptor = RetryInterrupted([&] { return ::open(native.constData(), OpenFlags(mode) | O_CLOEXEC, permissions); });

  struct stat status {};
  if (IsOpen() && ::fstat(m_descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
    *this = File();
    errno = EISDIR;
  }
  if (IsOpen() && CreatesFile(mode)) {
    TellObserver(
        [&](FileChangeObserver& observer) { observer.Opened(m_descriptor, native, mode == OpenMode::Create); });
  }
  return IsOpen();
}

bool File::Close() {
  return !IsOpen() || ::close(std::exchange(m_descriptor, -1)) == 0;
}

std::optional<qsizetype> File::Read(std::span<char> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const auto count = RetryInterrupted([&] { return ::read(m_descriptor, &buffer[total], buffer.size() - total); });
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    total += count;
  }
  return total;
}

std::optional<QByteArray> File::ReadToEnd() {
  QByteArray bytes;
  for (qsizetype wanted = std::max<qsizetype>(Size() - Position(), 0) + 1;; wanted = kReadChunk) {
    const qsizetype start = bytes.size();
    bytes.resize(start + wanted);
    const auto count = Read(std::span(bytes.data() + start, wanted));
    if (!count) return std::nullopt;
    bytes.resize(start + *count);
    if (*count < wanted) return bytes;
  }
}

bool File::Write(QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const auto count = RetryInterrupted([&] { return ::write(m_descriptor, bytes.data(), bytes.size()); });
    if (count <= 0) return false;
    TellObserver([&](FileChangeObserver& observer) {
      observer.Written(m_descriptor, ::lseek(m_descriptor, 0, SEEK_CUR) - count, bytes.first(count));
    });
    bytes = bytes.sliced(count);
  }
  return true;
}

std::optional<qsizetype> File::ReadAt(std::int64_t position, std::span<char> buffer) {
  std::size_t total = 0;
  while (total < buffer.size()) {
    const auto count = RetryInterrupted(
        [&] { return ::pread(m_descriptor, &buffer[total], buffer.size() - total, position + std::int64_t(total)); });
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    total += count;
  }
  return total;
}

bool File::WriteAt(std::int64_t position, QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const auto count = RetryInterrupted([&] { return ::pwrite(m_descriptor, bytes.data(), bytes.size(), position); });
    if (count <= 0) return false;
    TellObserver([&](FileChangeObserver& observer) { observer.Written(m_descriptor, position, bytes.first(count)); });
    bytes = bytes.sliced(count);
    position += count;
  }
  return true;
}

bool File::Sync() {
  // EINVAL is a device or pipe saying that it has nothing to sync.
  const bool synced = RetryInterrupted([&] { return ::fdatasync(m_descriptor); }) == 0 || errno == EINVAL;
  if (synced) TellObserver([&](FileChangeObserver& observer) { observer.Synced(m_descriptor); });
  return synced;
}

void File::StartWriteback() {
  // Only a hint: where it fails, Sync() writes everything as it would have anyway.
  std::ignore = ::sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool File::Seek(std::int64_t position) {
  return ::lseek(m_descriptor, position, SEEK_SET) >= 0;
}

bool File::Resize(std::int64_t size) {
  if (RetryInterrupted([&] { return ::ftruncate(m_descriptor, size); }) != 0) return false;
  TellObserver([&](FileChangeObserver& observer) { observer.Resized(m_descriptor, size); });
  return true;
}

std::int64_t File::Position() const {
  return ::lseek(m_descriptor, 0, SEEK_CUR);
}

std::int64_t File::Size() const {
  struct stat status {};
  return ::fstat(m_descriptor, &status) == 0 ? status.st_size : -1;
}

bool File::TryLock() {
  return RetryInterrupted([&] { return ::flock(m_descriptor, LOCK_EX | LOCK_NB); }) == 0;
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  File file;
  if (!file.Open(path, OpenMode::Read)) return std::nullopt;
  return file.ReadToEnd();
}

bool ReplaceFile(const QString& path, QByteArrayView contents, FileAccess access) {
  const auto write = [&](const QString& name) {
    File file;
    return file.Open(name, OpenMode::Create, access) && file.Write(contents) && file.Sync() && file.Close();
  };

  const QString target = ReplacementTarget(path);
  if (const QFileInfo existing(target); existing.exists() && !existing.isFile()) return write(target);

  const QString temporary = UniqueNameBeside(target);
  if (write(temporary) && MoveFileOver(temporary, target)) return true;

  const int error = errno;
  QFile::remove(temporary);
  errno = error;
  return false;
}

bool MoveFileOver(const QString& source, const QString& target) {
  const QByteArray from = NativePath(source);
  const QByteArray to = NativeOutputPath(target);
  if (std::rename(from.constData(), to.constData()) != 0) return false;
  TellObserver([&](FileChangeObserver& observer) { observer.Renamed(from, to); });
  return SyncParentFolder(target);
}

bool SyncParentFolder(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(ResolvePath(path)).absolutePath());
  const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
  if (synced) TellObserver([&](FileChangeObserver& observer) { observer.FolderSynced(folder); });
  return ::close(descriptor) == 0 && synced;
}

bool RemoveFile(const QString& path) {
  const QByteArray native = NativePath(path);
  if (::unlink(native.constData()) != 0) return false;
  TellObserver([&](FileChangeObserver& observer) { observer.Removed(native); });
  return true;
}

int LastSystemError() {
  return errno;
}

QString SystemErrorText(int code) {
  const char* text = ::strerrordesc_np(code);
  return text ? QString::fromUtf8(text) : QString::number(code);
}

}  // namespace platform
