#pragma once

#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "components/database/record.h"
#include "geodesy/definition.h"

namespace components {

/// The names of zone parameters.
namespace parameter {

inline constexpr char kCentralLatitude[] = "Central Latitude";
inline constexpr char kCentralLongitude[] = "Central Longitude";
inline constexpr char kFalseNorthing[] = "False Northing";
inline constexpr char kFalseEasting[] = "False Easting";
inline constexpr char kScaleFactor[] = "Scale Factor";
inline constexpr char kNorthernParallel[] = "Northern Parallel";
inline constexpr char kSouthernParallel[] = "Southern Parallel";
inline constexpr char kFerroConstant[] = "Ferro Constant";
inline constexpr char kAzimuth[] = "Azimuth";
inline constexpr char kFirstPointLatitude[] = "Point One Latitude";
inline constexpr char kFirstPointLongitude[] = "Point One Longitude";
inline constexpr char kSecondPointLatitude[] = "Point Two Latitude";
inline constexpr char kSecondPointLongitude[] = "Point Two Longitude";
inline constexpr char kRotationAboutOrigin[] = "Rotation About Origin";
inline constexpr char kHeightAboveEllipsoid[] = "Height Above Ellipsoid";
inline constexpr char kHeightAboveGeoid[] = "Height Above Geoid";

/// A flag.
inline constexpr char kRectified[] = "Rectified";

// Codes.
/// 0: the azimuth is given at the centre of the projection; 1: at the equator.
inline constexpr char kAzimuthType[] = "Azimuth Type";
/// 0: coordinates count from the equator; 1: from the centre of the projection.
inline constexpr char kOriginType[] = "Origin Type";
/// 0: Jutland; 1: Zeeland; 2: Bornholm.
inline constexpr char kSystemType[] = "System Type";
/// 0: yes; 1: the latitude and longitude files are used.
inline constexpr char kUsesCombinedGridFile[] = "Uses Combined Grid File";

// Texts.
inline constexpr char kNorthShiftGridFile[] = "North Shift Grid File Name";
inline constexpr char kEastShiftGridFile[] = "East Shift Grid File Name";
inline constexpr char kLatitudeGridFile[] = "Latitude Grid File Name";
inline constexpr char kLongitudeGridFile[] = "Longitude Grid File Name";
inline constexpr char kCombinedGridFile[] = "Combined Projection Grid File Name";

}  // namespace parameter

/// One named value of a zone: a number, a flag, a code or a text. A getter of another type than the parameter's gives
/// nothing, and such a setter fails.
class ZoneParameter {
 public:
  using Value = std::variant<double, bool, std::int32_t, QString>;

  ZoneParameter(const char* name, Value value, bool readOnly = false, std::span<const char* const> choices = {})
      : m_name(name), m_value(std::move(value)), m_readOnly(readOnly), m_choices(choices) {}

  QLatin1String GetName() const { return m_name; }
  /// The origin and scale of a national grid are fixed.
  bool IsReadOnly() const { return m_readOnly; }

  std::optional<double> GetNumber() const { return Get<double>(); }
  std::optional<bool> GetFlag() const { return Get<bool>(); }
  std::optional<std::int32_t> GetCode() const { return Get<std::int32_t>(); }
  /// A text, or the wording of a code.
  std::optional<QString> GetText() const;

  [[nodiscard]] ResultCode SetNumber(double number) { return SetValue(number); }
  [[nodiscard]] ResultCode SetFlag(bool flag) { return SetValue(flag); }
  /// Any code is kept; one that is not among the choices acts as 0.
  [[nodiscard]] ResultCode SetCode(std::int32_t code) { return SetValue(code); }
  [[nodiscard]] ResultCode SetText(const QString& text) { return SetValue(text); }
  /// Refuses a number that is no number or infinite, and a scale factor that no zone can apply.
  [[nodiscard]] ResultCode SetValue(Value value);
  /// Whether a zone can project with this value.
  bool CanHold(const Value& value) const;

 private:
  friend class ZoneParameters;

  template <class Type>
  std::optional<Type> Get() const {
    const Type* value = std::get_if<Type>(&m_value);
    return value ? std::optional(*value) : std::nullopt;
  }

  QLatin1String m_name;
  Value m_value;
  bool m_readOnly;
  std::span<const char* const> m_choices;
};

/// The parameters that a kind of zone has.
class ZoneParameters {
 public:
  explicit ZoneParameters(RecordKind kind);

  /// Null when the kind has no such parameter.
  ZoneParameter* GetParameter(const QString& name);
  const ZoneParameter* GetParameter(const QString& name) const;
  std::span<const ZoneParameter> GetAll() const { return m_parameters; }
  QString GetProjectionName() const;

  /// The zone as the geodetic engine takes it. The false origin of the Hungarian grid is the surveyor's, north first.
  geodesy::ProjectionParameters ToProjection() const;
  /// The other way, for every parameter that is not read-only.
  void SetFromProjection(const geodesy::ProjectionParameters& projection);

  void Transfer(RecordArchive& archive);

 private:
  RecordKind m_kind;
  std::vector<ZoneParameter> m_parameters;
};

/// The kind of zone that holds such a projection; None when there is no such kind.
RecordKind ZoneKindOf(const geodesy::ProjectionParameters& projection);

}  // namespace components
