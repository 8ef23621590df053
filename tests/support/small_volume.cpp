/*
 * Mounts a tmpfs of the given size over a folder in the home folder, after giving the process a
 * private mount namespace. The constructor stops at the first step that fails and keeps its
 * reason; the destructor detaches what was mounted.
 */
#include "support/small_volume.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

#include "platform/files/home.h"

namespace test {
namespace {

QString LastError(const char* step) {
  return QString("%1: %2").arg(step, QString::fromUtf8(std::strerror(errno)));
}

/// Gives the process mount points of its own, once.
bool LeaveSharedMounts(QString& whyNot) {
  // The static runs both steps on the first call and keeps the outcome, so a later volume shares
  // the namespace or gets the first failure's text again.
  static const QString failure = [] {
    if (::unshare(CLONE_NEWNS) != 0) return LastError("a mount namespace of its own");
    // Mounts made from here on stay in this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return LastError("private mounts");
    return QString();
  }();
  whyNot = failure;
  return failure.isEmpty();
}

}  // namespace

SmallVolume::SmallVolume(const QString& folder, std::uint64_t bytes)
    : m_path(QDir(platform::HomeFolder()).filePath(folder) + '/') {
  if (!QDir().mkpath(m_path)) {
    m_whyNot = "cannot make " + m_path;
    return;
  }
  if (!LeaveSharedMounts(m_whyNot)) {
    m_whyNot = "No small volume can be mounted here (" + m_whyNot + ")";
    return;
  }
  // The size is in bytes: 64 * 1024 gives "size=65536,mode=0700".
  const QByteArray options = "size=" + QByteArray::number(static_cast<qulonglong>(bytes)) + ",mode=0700";
  if (::mount("corvane-test", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
    m_whyNot = "No small volume can be mounted here (" + LastError("mounting a tmpfs") + ")";
    return;
  }
  m_isMounted = true;
}

bool SmallVolume::MakeReadOnly() {
  return m_isMounted &&
         ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

SmallVolume::~SmallVolume() {
  // MNT_DETACH takes the volume off the folder at once, even while a file on it is open.
  if (m_isMounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

}  // namespace test
