#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "geodesy/definition.h"

namespace platform {
class ByteReader;
class ByteWriter;
}  // namespace platform

namespace rtk {
struct CDatumRTCMParameters;
struct CDatumRTCMResGrid;
}  // namespace rtk

namespace corvane {

inline constexpr char kRtdFileExtension[] = ".RTD";

enum class RtdComponent : std::int32_t { Latitude = 1, Longitude = 2, Height = 3 };

/// The residuals of one component, in radians or metres, where the network has sent them. Rows count north and columns
/// east from the south-west corner of the area of validity, and may be negative.
class CRTDGrid {
 public:
  explicit CRTDGrid(RtdComponent component) : m_component(component) {}

  [[nodiscard]] RtdComponent GetComponent() const { return m_component; }
  /// Unset where there is none.
  [[nodiscard]] double GetValue(int row, int column) const;
  void SetValue(int row, int column, double value);
  void Clear() { m_rows.clear(); }

  void Write(platform::ByteWriter& writer) const;

 private:
  RtdComponent m_component;
  std::map<int, std::map<int, double>> m_rows;
};

/// What an RTD file holds of the RTCM messages 1021 or 1022, and of 1023. Radians and metres.
struct RtdHeader {
  static constexpr std::uint32_t kHelmertMessage = 1021;
  static constexpr std::uint32_t kRotationPointMessage = 1022;

  [[nodiscard]] bool HasResidualGrids() const { return (utilisedMessages & 1) != 0; }

  QString sourceName;
  QString targetName;
  std::uint32_t messageNumber = 0;
  std::uint8_t systemIdentification = 0;
  std::uint8_t utilisedMessages = 0;
  std::uint8_t plateNumber = 0;
  std::uint8_t computationIndicator = 0;
  std::uint8_t heightIndicator = 0;
  /// The centre of the area of validity, and its whole size.
  geodesy::LatLon origin;
  geodesy::LatLon extension;
  geodesy::SevenParameters parameters{.scale = 0};
  geodesy::Vector3 rotationPoint;
  geodesy::Ellipsoid sourceEllipsoid{0, 0};
  geodesy::Ellipsoid targetEllipsoid{0, 0};
  std::uint8_t horizontalQuality = 0;
  std::uint8_t verticalQuality = 0;

  // The residual grids.
  std::uint8_t horizontalShift = 0;
  std::uint8_t verticalShift = 0;
  geodesy::LatLon spacing;
  std::uint8_t horizontalInterpolation = 0;
  std::uint8_t verticalInterpolation = 0;
  std::uint8_t horizontalGridQuality = 0;
  std::uint8_t verticalGridQuality = 0;
  std::int32_t modifiedJulianDay = 0;
};

/// A transformation that a reference network broadcast, as it is kept in the geodata folder. The name of the file
/// follows from what is in it, so that the messages alone find it again.
class CRTDFile {
 public:
  enum class Merge { CompareOnly, Apply };

  void Reset() { *this = {}; }
  /// Fails for a damaged file, and for one that is not named for its contents.
  [[nodiscard]] bool Open(const QString& path);
  /// The residuals count only when the parameters announce them.
  [[nodiscard]] bool CreateFromRtcm(const CDatumRTCMParameters& parameters, const CDatumRTCMResGrid& residuals);
  /// Into the geodata folder.
  [[nodiscard]] bool Save() const;

  // Both say whether the message differs from the file. Residuals that cannot be placed change nothing.
  bool MergeParameters(const CDatumRTCMParameters& parameters, Merge merge);
  bool MergeResidualGrid(const CDatumRTCMResGrid& residuals, Merge merge);

  /// Empty when the area of validity is not known.
  [[nodiscard]] static std::optional<QString> BuildFileName(const RtdHeader& header);
  [[nodiscard]] static std::optional<QString> BuildFileName(const CDatumRTCMParameters& parameters,
                                                            int modifiedJulianDay);

  [[nodiscard]] bool IsLoaded() const { return !m_strName.isEmpty(); }
  /// Without the folder.
  [[nodiscard]] const QString& GetName() const { return m_strName; }
  [[nodiscard]] const RtdHeader& GetHeader() const { return m_header; }
  /// Whether a place on WGS 84 is in the area of validity, or on its edge.
  [[nodiscard]] bool Contains(const geodesy::LatLon& place) const;

  [[nodiscard]] const CRTDGrid* FindGrid(RtdComponent component) const;
  CRTDGrid& GetOrCreateGrid(RtdComponent component);

 private:
  static constexpr qsizetype kNameFieldSize = 32;
  /// A message can reach nine degrees at half a second of arc.
  static constexpr double kMaxGridIndex = 100'000;

  /// The index rounded down; empty when it is out of range or no number.
  static std::optional<int> GridIndex(double position);
  /// The name as a field of the header gives it back.
  static QString StoredName(const QString& name);

  bool Read(QByteArrayView contents);
  bool ReadGrids(platform::ByteReader& reader);
  /// The row and the column of the message's south-west point.
  std::optional<std::pair<int, int>> LocateBlock(const CDatumRTCMResGrid& residuals) const;

  RtdHeader m_header;
  QString m_strName;
  std::map<RtdComponent, CRTDGrid> m_grids;
};

/// How records and transformers come by the RTD file of a name. The engine installs its cache, so that they see what
/// is merged into a file; without a look-up the file is read from the geodata folder.
using RtdFileLookup = std::function<std::shared_ptr<const CRTDFile>(const QString& fileName)>;
void SetRtdFileLookup(RtdFileLookup lookup);
[[nodiscard]] std::shared_ptr<const CRTDFile> FindRtdFile(const QString& fileName);

}  // namespace corvane
