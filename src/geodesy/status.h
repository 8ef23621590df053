/*
 * Carries either a computed value or the reason it is missing out of a calculation. Both
 * constructors convert implicitly, so a function returning a Result can simply return its value or
 * a Status. The caller tests the Result as a bool before dereferencing it, and reads GetStatus
 * when the test fails.
 */
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>

namespace geodesy {

/// The engine's result codes. The hundreds of a code name the method that failed.
enum class Status : std::int16_t {
  Ok = 0,

  // Codes from here to the first grid code have no hundreds, so they name no method.
  ContextNotOpen = -1,
  NoLocalHelmert = -2,
  NoProjection = -3,
  NoHorizontalAdjustment = -5,
  NoVerticalAdjustment = -6,
  MalformedBlock = -7,
  UnsupportedVersion = -8,
  UnknownDatumMethod = -10,
  UnknownProjectionKind = -12,
  UnknownGeoidMethod = -14,
  OutsideExtent = -18,
  NoFreeContext = -19,
  BadHandle = -20,
  ValueOutOfRange = -22,
  NoScaleFactor = -23,
  ScaleFactorMustBeMeasured = -24,
  CombinedFactorNeedsHeight = -26,
  ConversionNeedsHeight = -27,

  // From here on the last two digits tell the failure and the rest the method: -1603 and -1604 are
  // failures 3 and 4 of method 16.
  NotAGridFile = -101,
  GridHasNoName = -103,
  GridFileUnreadable = -104,
  GridTooLargeToEmbed = -107,
  OutsideGrid = -109,
  UnsupportedGridValueType = -110,

  MolodenskyNoConvergence = -203,
  RegressionMalformed = -305,
  RegressionNoConvergence = -306,
  SevenParameterNeedsHeight = -403,
  DatumGridNoConvergence = -503,

  AlbersNoConvergence = -603,
  AlbersLatitude = -604,
  CassiniLatitude = -703,
  KrovakLatitude = -801,
  LambertNoConvergence = -903,
  LambertLatitude = -904,
  MercatorNoConvergence = -1003,
  MercatorLatitude = -1004,
  NewZealandLatitude = -1101,
  ObliqueCylindricalNoConvergence = -1203,
  ObliqueCylindricalLatitude = -1204,
  ObliqueMercatorNoConvergence = -1303,
  ObliqueMercatorLatitude = -1304,
  ObliqueStereographicNoConvergence = -1403,
  ObliqueStereographicLatitude = -1404,
  PlaneLatitude = -1503,
  PolarStereographicNoConvergence = -1603,
  PolarStereographicLatitude = -1604,
  RdLatitude = -1701,
  TransverseMercatorLatitude = -1903,
  ShiftGridNoConvergence = -2003,
  LocalHelmertNeedsHeight = -2603,
  CartesianNoConvergence = -2801,
  CartesianNeedsHeight = -2802,
  DanishLatitude = -2903,
  DanishTablesMissing = -2905,
  HungarianLatitude = -3002,
  DoubleStereographicLatitude = -3102,
  GridProjectionNoConvergence = -3203,

  // The Danish polynomials report under two numbers that otherwise belong to the context.
  DanishRoundTripFailed = -1,
  // Equal in value to NoLocalHelmert, as DanishRoundTripFailed is to ContextNotOpen. A comparison
  // can't tell the two meanings apart, and a switch listing both names won't compile, so the
  // caller must know which method ran.
  OutsideDanishRegion = -2,
};

/// A value, or the code of the failure that kept it from being computed.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_value(std::move(value)) {}
  // Ok is refused because it would make a Result with neither a value nor a reason.
  Result(Status failure) : m_status(failure) { assert(failure != Status::Ok); }

  explicit operator bool() const { return m_value.has_value(); }
  Status GetStatus() const { return m_status; }

  // Dereferencing a failed Result is undefined behaviour; nothing here checks for it.
  T& operator*() { return *m_value; }
  const T& operator*() const { return *m_value; }
  T* operator->() { return &*m_value; }
  const T* operator->() const { return &*m_value; }

 private:
  std::optional<T> m_value;
  Status m_status = Status::Ok;
};

}  // namespace geodesy
