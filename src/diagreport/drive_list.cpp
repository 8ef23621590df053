/*
 * Sorts mounted volumes into kinds of drive, keeps those that a mask selects and measures their
 * space. DriveList::Enumerate passes each volume that Qt reports through DriveTypeOf, tests the
 * kind against the mask and stores a DriveEntry for it. An entry holds just the mount point,
 * device and type, so its space and the presence of a medium are asked of the system at the time
 * of the call.
 */
#include "diagreport/drive_list.h"

#include <sys/statvfs.h>

#include <array>
#include <cerrno>
#include <string_view>

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace diagreport {
namespace {

constexpr std::array<std::string_view, 3> kRamFileSystems{"tmpfs", "ramfs", "devtmpfs"};
constexpr std::array<std::string_view, 8> kNetworkFileSystems{"nfs",   "nfs4", "cifs",       "smb3",
                                                              "smbfs", "afs",  "fuse.sshfs", "9p"};

template <std::size_t Count>
bool IsAmong(const std::array<std::string_view, Count>& names, const QByteArray& name) {
  for (const std::string_view known : names) {
    if (name == QByteArray(known.data(), static_cast<qsizetype>(known.size()))) return true;
  }
  return false;
}

/// Whether the block device says that its medium can be taken out.
bool IsRemovableDevice(const QByteArray& device) {
  if (!device.startsWith("/dev/")) return false;
  // Links are resolved first, so a link to /dev/sdb1 also ends as "sdb" and leads to
  // /sys/block/sdb/removable. A flag that cannot be opened counts as not removable.
  QString name = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath().section('/', -1);
  while (!name.isEmpty() && name.back().isDigit()) name.chop(1);  // sdb1 is a part of sdb
  QFile flag("/sys/block/" + name + "/removable");
  return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

}  // namespace

DriveType DriveTypeOf(const QByteArray& fileSystem, const QByteArray& device) {
  // Both name tables go before the device test, so a listed type keeps its kind whatever its
  // device text says.
  if (IsAmong(kRamFileSystems, fileSystem)) return DriveType::Ram;
  if (IsAmong(kNetworkFileSystems, fileSystem)) return DriveType::Network;
  if (device.startsWith("/dev/")) return IsRemovableDevice(device) ? DriveType::Removable : DriveType::Fixed;
  // An overlay or a container's root holds the user's files too; the system's own file systems have no device.
  if (fileSystem == "overlay" || fileSystem == "btrfs" || fileSystem == "zfs") return DriveType::Fixed;
  return DriveType::Unknown;
}

HResult DriveEntry::ProbeMedia() const {
  return QStorageInfo(m_rootPath).isReady() ? kOk : ResultOf(SystemError::PathNotFound);
}

HResult DriveEntry::GetFreeSpace(std::uint64_t* availableToCaller, std::uint64_t* total, std::uint64_t* free) const {
  struct statvfs space {};
  // On failure the three outputs keep the values that the caller gave them.
  if (::statvfs(QFile::encodeName(m_rootPath).constData(), &space) != 0) return ResultFromErrno(errno, m_rootPath);
  // The counts are in units of f_frsize and are widened to 64 bits before the product. f_bavail
  // leaves out the blocks reserved for privileged users, which f_bfree includes.
  if (availableToCaller) *availableToCaller = std::uint64_t{space.f_bavail} * space.f_frsize;
  if (total) *total = std::uint64_t{space.f_blocks} * space.f_frsize;
  if (free) *free = std::uint64_t{space.f_bfree} * space.f_frsize;
  return kOk;
}

HResult DriveList::Enumerate(std::uint32_t mask) {
  m_drives.clear();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const DriveType type = DriveTypeOf(volume.fileSystemType(), volume.device());
    // Unknown is turned away by name because it has a bit too, 1 << 0, which a mask could contain.
    // Fixed is 3, so its bit is 0x08, part of the 0x0C in kStandardDrives.
    if (type == DriveType::Unknown || (mask & DriveTypeBit(type)) == 0) continue;
    DriveEntry entry(volume.rootPath(), QString::fromLocal8Bit(volume.device()), type);
    if (type == DriveType::Removable && (mask & kProbeRemovableMedia) != 0 && Failed(entry.ProbeMedia())) continue;
    m_drives.push_back(std::move(entry));
  }
  return kOk;
}

}  // namespace diagreport
