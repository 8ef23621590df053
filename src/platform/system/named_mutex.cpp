/*
 * Builds a named lock out of flock on a small file in the user's runtime folder. A name becomes a
 * path, Create or Open turns the path into a descriptor, and TryLock or Wait locks it and passes
 * through TakeOver, which reads and renews the mark in the file. Release undoes both, and the
 * destructor calls it before closing.
 */
#include "platform/system/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QStandardPaths>

#include "platform/files/paths.h"
#include "platform/system/interrupted_calls.h"

namespace platform {
namespace {

constexpr mode_t kUserOnlyFolder = 0700;
constexpr mode_t kUserOnlyFile = 0600;
constexpr mode_t kOthersAccess = 077;
constexpr char kFolderName[] = "corvane";
constexpr char kMutexSuffix[] = ".mutex";
// What an owner leaves in the file while it holds the mutex; a clean release empties the file again.
constexpr char kHeldMark = '1';

// Uses lstat, so a symbolic link is judged as a link and fails the directory test. Mode 0700 & 077
// gives 0 and passes; 0750 leaves 050 and is refused.
bool IsUsersOwnFolder(const QByteArray& path) {
  struct stat status {};
  return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & kOthersAccess) == 0;
}

// An empty result means no usable folder or name; Create turns it into null, Open into ENOENT.
QString MutexPath(const QString& name) {
  const QString folder = UserRuntimeFolder();
  const QString plain = PlainFileName(name);
  return folder.isEmpty() || plain.isEmpty() ? QString() : JoinPath(folder, plain + kMutexSuffix);
}

}  // namespace

QString UserRuntimeFolder() {
  const QString session = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (session.isEmpty()) return {};
  const QString folder = JoinPath(session, kFolderName);
  const QByteArray native = QFile::encodeName(folder);
  // EEXIST is no failure here, but a folder that was already there must still pass the ownership
  // check below.
  if (::mkdir(native.constData(), kUserOnlyFolder) != 0 && errno != EEXIST) return {};
  return IsUsersOwnFolder(native) ? folder : QString();
}

std::unique_ptr<NamedMutex> NamedMutex::Create(const QString& name) {
  const QString path = MutexPath(name);
  if (path.isEmpty()) return nullptr;
  const QByteArray native = QFile::encodeName(path);
  // O_CLOEXEC matters for the lock itself: a program started by exec would otherwise inherit the
  // descriptor and keep the lock beyond its owner's end.
  const int descriptor = RetryInterrupted(
      [&] { return ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kUserOnlyFile); });
  return descriptor < 0 ? nullptr : std::unique_ptr<NamedMutex>(new NamedMutex(descriptor));
}

std::unique_ptr<NamedMutex> NamedMutex::Open(const QString& name, int& error) {
  const QString path = MutexPath(name);
  if (path.isEmpty()) {
    error = ENOENT;
    return nullptr;
  }
  const QByteArray native = QFile::encodeName(path);
  const int descriptor = RetryInterrupted([&] { return ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW); });
  if (descriptor < 0) {
    error = errno;
    return nullptr;
  }
  error = 0;
  return std::unique_ptr<NamedMutex>(new NamedMutex(descriptor));
}

NamedMutex::~NamedMutex() {
  Release();
  if (m_descriptor >= 0) ::close(m_descriptor);
}

NamedMutex::WaitResult NamedMutex::TryLock() {
  // Ownership does not count up: locking twice still needs one Release.
  if (m_owned) return WaitResult::Obtained;
  if (RetryInterrupted([&] { return ::flock(m_descriptor, LOCK_EX | LOCK_NB); }) != 0) {
    return errno == EWOULDBLOCK ? WaitResult::Timeout : WaitResult::Failed;
  }
  return TakeOver();
}

NamedMutex::WaitResult NamedMutex::Wait() {
  if (m_owned) return WaitResult::Obtained;
  if (RetryInterrupted([&] { return ::flock(m_descriptor, LOCK_EX); }) != 0) return WaitResult::Failed;
  return TakeOver();
}

NamedMutex::WaitResult NamedMutex::TakeOver() {
  // The lock goes with its owner's end, but the mark stays: an owner that did not release left it.
  struct stat status {};
  // The size must be read before the mark is rewritten, or this owner's own mark would look like
  // one left behind. Size 1 means abandoned, 0 a clean release.
  const bool abandoned = ::fstat(m_descriptor, &status) == 0 && status.st_size > 0;
  if (RetryInterrupted([&] { return ::ftruncate(m_descriptor, 0); }) != 0 ||
      RetryInterrupted([&] { return ::pwrite(m_descriptor, &kHeldMark, 1, 0); }) != 1) {
    (void)::flock(m_descriptor, LOCK_UN);
    return WaitResult::Failed;
  }
  m_owned = true;
  return abandoned ? WaitResult::Abandoned : WaitResult::Obtained;
}

// The file is emptied while the lock is still held; after unlocking, it could wipe the next
// owner's mark.
void NamedMutex::Release() {
  if (!m_owned) return;
  (void)RetryInterrupted([&] { return ::ftruncate(m_descriptor, 0); });
  (void)::flock(m_descriptor, LOCK_UN);
  m_owned = false;
}

}  // namespace platform
