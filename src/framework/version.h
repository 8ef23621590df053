#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include <QString>

#include "framework/namespace.h"

namespace framework {

/// Major, minor and revision, compared in that order.
struct CVersionNumber {
  constexpr CVersionNumber(std::uint16_t majorPart, std::uint16_t minorPart, std::uint16_t revisionPart)
      : major(majorPart), minor(minorPart), revision(revisionPart) {}
  /// From "4.9.1"; a part that is missing or unreadable is 0, and a fourth is ignored.
  explicit CVersionNumber(const QString& text);

  friend constexpr auto operator<=>(const CVersionNumber&, const CVersionNumber&) = default;

  std::uint16_t major;
  std::uint16_t minor;
  std::uint16_t revision;
};

/// "FileVersion", "ProductVersion", "ProductName" or "CompanyName". The program and its libraries are built together,
/// so all modules have the same.
[[nodiscard]] std::optional<QString> GetVersionString(const QString& key);
/// "6.0.0", with a fourth part in a numbered test build.
[[nodiscard]] QString GetModuleFileVersion();
/// Whether the file version has no build part.
[[nodiscard]] bool IsReleaseBuild();

struct VersionAndBuild {
  QString version;
  QString build;
  bool operator==(const VersionAndBuild&) const = default;
};

/// "4.9.1.5" gives "4.9.1" and "5". A revision of 0 is left out: "4.9.0.123" gives "4.9" and "123".
[[nodiscard]] VersionAndBuild SplitVersion(const QString& fileVersion);

}  // namespace framework
