#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "diagreport/error_codes.h"

// The mounted drives of the computer, by the kind of storage behind them.
namespace diagreport {

/// The system's kinds of drive; a mask of them chooses which drives a report lists.
enum class DriveType : std::uint8_t { Unknown = 0, Removable = 2, Fixed = 3, Network = 4, Ram = 6 };

[[nodiscard]] constexpr std::uint32_t DriveTypeBit(DriveType type) {
  return 1u << static_cast<unsigned>(type);
}
/// Removable drives are taken only when they hold a medium.
inline constexpr std::uint32_t kProbeRemovableMedia = 0x80000000u;
inline constexpr std::uint32_t kStandardDrives = kProbeRemovableMedia | 0x0C;  // removable and fixed
inline constexpr std::uint32_t kDetailedDrives = kProbeRemovableMedia | 0x5C;  // also network and RAM

/// A mounted drive, named by its mount point.
class DriveEntry {
 public:
  DriveEntry(QString rootPath, QString device, DriveType type)
      : m_rootPath(std::move(rootPath)), m_device(std::move(device)), m_type(type) {}

  [[nodiscard]] const QString& DisplayName() const { return m_rootPath; }
  [[nodiscard]] DriveType Type() const { return m_type; }
  /// kOk when a medium is in the drive.
  [[nodiscard]] HResult ProbeMedia() const;
  /// The bytes that the user may still write, the drive's size and its free bytes.
  [[nodiscard]] HResult GetFreeSpace(std::uint64_t* availableToCaller, std::uint64_t* total, std::uint64_t* free) const;

 private:
  QString m_rootPath;
  QString m_device;
  DriveType m_type;
};

class DriveList {
 public:
  /// The mounted drives whose type the mask selects, in the system's order.
  HResult Enumerate(std::uint32_t mask);
  [[nodiscard]] const std::vector<DriveEntry>& Drives() const { return m_drives; }

 private:
  std::vector<DriveEntry> m_drives;
};

/// The kind of drive of a file system type ("ext4", "nfs4", "tmpfs") and its device; Unknown for the system's own
/// file systems, which hold no files of the user.
[[nodiscard]] DriveType DriveTypeOf(const QByteArray& fileSystem, const QByteArray& device);

}  // namespace diagreport
