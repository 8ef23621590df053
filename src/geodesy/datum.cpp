/*
 * Moves geodetic positions between WGS 84 and a local datum by the method that Datum::Create
 * chooses. The seven-parameter method goes through cartesian coordinates both ways. The
 * Molodensky, regression and grid methods only give a shift at a local position: ShiftDatum adds
 * it on the way to WGS 84, and UndoShift finds the way back by iteration. Grids and polynomials
 * are loaded at creation, so a missing file shows there and not at the first position. Angles are
 * in radians, while the polynomials and grids give arc seconds that are converted before use.
 */
#include "geodesy/datum.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace geodesy {
namespace {

constexpr int kMaxShiftRounds = 10;
/// Of the derivatives of a shifted position, which are near 1 for any shift on earth.
constexpr double kSingularDeterminant = 1e-6;
// Halving from 1 down to this share allows seven trials in a round.
constexpr double kSmallestStepShare = 1.0 / 64;
constexpr int kMaxRegressionPower = 9;
/// No datum moves a point by a degree, nor its height by a kilometre: a grid's shift beyond these comes of damage.
constexpr double kLargestGridShiftSeconds = 3600;
constexpr double kLargestGridHeightShiftMetres = 1000;

using NewDatum = Result<std::unique_ptr<Datum>>;

// Converts to the base pointer at once, so that every method comes back as the same type.
template <class Method, class... Arguments>
NewDatum MakeMethod(const Arguments&... arguments) {
  return std::unique_ptr<Datum>(std::make_unique<Method>(arguments...));
}

class NoDatumShift : public Datum {
 public:
  Result<tGeodeticPosition> ToLocal(const tGeodeticPosition& wgs84) const override { return wgs84; }
  Result<tGeodeticPosition> ToWgs84(const tGeodeticPosition& local) const override { return local; }
};

// The Helmert transformation runs forward from local to WGS 84, so ToLocal needs its inverse. A
// cartesian point cannot be formed without a height, and a missing one is an error here rather
// than taken as 0.
class SevenParameterDatum : public Datum {
 public:
  SevenParameterDatum(const SevenParameters& toWgs84, const Ellipsoid& local) : m_helmert(toWgs84), m_local(local) {}

  Result<tGeodeticPosition> ToLocal(const tGeodeticPosition& wgs84) const override {
    if (!wgs84.height) return Status::SevenParameterNeedsHeight;
    return Landed(m_local, m_helmert.Inverse(kWgs84.ToCartesian(wgs84.Place(), *wgs84.height)), wgs84);
  }

  Result<tGeodeticPosition> ToWgs84(const tGeodeticPosition& local) const override {
    if (!local.height) return Status::SevenParameterNeedsHeight;
    return Landed(kWgs84, m_helmert.Forward(m_local.ToCartesian(local.Place(), *local.height)), local);
  }

 private:
  static Result<tGeodeticPosition> Landed(const Ellipsoid& on, const Vector3& point, const tGeodeticPosition& from) {
    auto position = csibCartesianToGeodetic(on, point);
    // The cartesian way yields a new ellipsoidal height but knows nothing of the elevation, which
    // is carried over from the input.
    if (position) position->elevation = from.elevation;
    return position;
  }

  Helmert m_helmert;
  Ellipsoid m_local;
};

/// A method whose shifts are given at the local position, so that the way from WGS 84 is an iteration.
class ShiftDatum : public Datum {
 public:
  Result<tGeodeticPosition> ToLocal(const tGeodeticPosition& wgs84) const final {
    // Each method brings its own status for a failed iteration, so the caller can tell which one
    // did not converge.
    return UndoShift([this](const tGeodeticPosition& local) { return ToWgs84(local); }, wgs84, m_noConvergence);
  }

  Result<tGeodeticPosition> ToWgs84(const tGeodeticPosition& local) const final {
    const auto shift = ShiftAt(local);
    if (!shift) return shift.GetStatus();
    tGeodeticPosition wgs84 = local;
    wgs84.latitude += shift->latitude;
    wgs84.longitude += shift->longitude;
    // A position without a height stays without one; the elevation is copied with the rest and not
    // shifted.
    if (wgs84.height) *wgs84.height += shift->height;
    return wgs84;
  }

 protected:
  // Radians, radians and metres, to be added to a local position; the longitude counts positive to
  // the east.
  struct Shift {
    double latitude = 0;
    double longitude = 0;
    double height = 0;
  };

  explicit ShiftDatum(Status noConvergence) : m_noConvergence(noConvergence) {}

  // UndoShift calls this many times for one position, at its estimates and at points close to
  // them, so it must work slightly away from the input and give the same answer for the same
  // place.
  virtual Result<Shift> ShiftAt(const tGeodeticPosition& local) const = 0;

 private:
  Status m_noConvergence;
};

/// The standard formulas of DMA TR 8350.2, or the abridged ones for a position without a height. They differ from an
/// exact translation by up to 5 cm.
class MolodenskyDatum : public ShiftDatum {
 public:
  MolodenskyDatum(const Vector3& translation, const Ellipsoid& local)
      : ShiftDatum(Status::MolodenskyNoConvergence), m_translation(translation), m_local(local) {}

 private:
  static constexpr double kWgs84Flattening = 0.003352810664747;

  Result<Shift> ShiftAt(const tGeodeticPosition& local) const override {
    const auto [a, b] = m_local;
    // Both differences are WGS 84 minus local, which fits the direction of the shift; swapping
    // them would turn its sign.
    const double axisChange = kWgs84.a - a;
    const double flatteningChange = kWgs84Flattening - m_local.Flattening();
    const double sine = std::sin(local.latitude);
    const double cosine = std::cos(local.latitude);
    const double meridian = m_local.MeridianRadius(local.latitude);
    const double primeVertical = m_local.PrimeVerticalRadius(local.latitude);
    // The translation turned into the directions at the point: x to the east, y to the north and z
    // up, as their use below shows.
    const Vector3 move = LocalFrame(local.Place()) * m_translation;

    // Multiplied by sine * cosine below, the factor 2 of the abridged form makes the sine of twice
    // the latitude. The divisors then use a height of 0.
    const double shape = local.height ? axisChange * primeVertical * m_local.EccentricitySquared() / a +
                                            flatteningChange * (meridian * a / b + primeVertical * b / a)
                                      : 2 * (a * flatteningChange + m_local.Flattening() * axisChange);
    const double height = local.height.value_or(0);
    // Metres become angles by dividing by the radii. For the longitude the cosine makes that
    // radius the parallel's: at 60 degrees a metre to the east is twice the angle it is at the
    // equator. Its steep growth towards the poles is what makes the inverse hard there.
    return Shift{(move.y + shape * sine * cosine) / (meridian + height), move.x / ((primeVertical + height) * cosine),
                 move.z - axisChange * a / primeVertical + flatteningChange * b / a * primeVertical * Square(sine)};
  }

  Vector3 m_translation;
  Ellipsoid m_local;
};

class RegressionDatum : public ShiftDatum {
 public:
  explicit RegressionDatum(const RegressionPolynomials& polynomials)
      : ShiftDatum(Status::RegressionNoConvergence), m_set(polynomials) {}

 private:
  /// The first term is the constant, whatever its powers.
  static double Sum(std::span<const Term> terms, double u, double v) {
    return terms.empty() ? 0 : terms.front().coefficient + SumOfTerms(terms.subspan(1), u, v);
  }

  Result<Shift> ShiftAt(const tGeodeticPosition& local) const override {
    // An empty latitude polynomial switches off the whole shift, even if the other two have terms.
    if (m_set.latitudeSeconds.empty()) return Shift{};
    // An origin above 180 degrees counts longitudes from 0 to 360, so the point's must do the
    // same. With an origin of 200, a point at -170 becomes 190 and lies 10 degrees away instead of
    // 370.
    const double longitude = m_set.originLongitudeDegrees > 180 ? PositiveAngle(local.longitude) : local.longitude;
    // With a scale of 0.05, a point 10 degrees north of the origin has u = 0.5. The scale keeps
    // the high powers of u and v from growing out of hand.
    const double u = m_set.scale * (ToDegrees(local.latitude) - m_set.originLatitudeDegrees);
    const double v = m_set.scale * (ToDegrees(longitude) - m_set.originLongitudeDegrees);
    return Shift{Sum(m_set.latitudeSeconds, u, v) * kRadiansPerArcSecond,
                 Sum(m_set.longitudeSeconds, u, v) * kRadiansPerArcSecond, Sum(m_set.heightMetres, u, v)};
  }

  RegressionPolynomials m_set;
};

class GridDatum : public ShiftDatum {
 public:
  GridDatum(const GridPair& seconds, const tGridFile::Shared& heights)
      : ShiftDatum(Status::DatumGridNoConvergence), m_seconds(seconds), m_heights(heights) {}

 private:
  /// False for NaN too.
  static bool Within(double value, double largest) { return std::abs(value) <= largest; }

  Result<Shift> ShiftAt(const tGeodeticPosition& local) const override {
    const auto seconds = m_seconds.Interpolate(local.latitude, local.longitude);
    if (!seconds) return seconds.GetStatus();
    if (!Within(seconds->northing, kLargestGridShiftSeconds) || !Within(seconds->easting, kLargestGridShiftSeconds))
      return Status::GridFileUnreadable;
    // Without a height grid the height shift is 0, while a failure to interpolate an existing one
    // fails the whole shift.
    const Result<double> height = m_heights ? m_heights->Interpolate(local.latitude, local.longitude) : 0.0;
    if (!height) return height.GetStatus();
    if (!Within(*height, kLargestGridHeightShiftMetres)) return Status::GridFileUnreadable;
    // The second grid counts seconds positive to the west, hence the minus sign in the shift: 36
    // seconds there move the longitude by -0.01 degrees.
    const auto [northward, westward] = *seconds * kRadiansPerArcSecond;
    return Shift{northward, -westward, *height};
  }

  GridPair m_seconds;
  tGridFile::Shared m_heights;
};

NewDatum MakeGridDatum(const DatumParameters& parameters, const FileLocator& locate) {
  const auto seconds = GridPair::Open(parameters.latitudeGrid, parameters.longitudeGrid, locate);
  if (!seconds) return seconds.GetStatus();
  // The height grid is optional, and its absence gives a null pointer that GridDatum understands.
  // One that is named but cannot be opened fails the datum.
  const auto heights = parameters.heightGrid ? tGridFile::Open(*parameters.heightGrid, locate) : tGridFile::Shared();
  if (!heights) return heights.GetStatus();
  return MakeMethod<GridDatum>(*seconds, *heights);
}

// Reads the numbers from exactly one line and ignores what follows them. A blank line, or none at
// the end of the file, fails. The classic locale keeps the decimal point a point whatever the
// program's locale is.
template <class... Numbers>
bool ReadLine(std::istream& file, Numbers&... numbers) {
  std::string line;
  std::getline(file, line);
  std::istringstream fields(line);
  fields.imbue(std::locale::classic());
  return !(fields >> ... >> numbers).fail();
}

bool ReadTerms(std::istream& file, std::vector<Term>& terms) {
  std::int16_t count = 0;
  if (!ReadLine(file, count)) return false;
  // The list grows only as lines are read, so a count larger than the file holds fails at the
  // first missing line. A count of 0 or less gives an empty polynomial and succeeds.
  while (std::ssize(terms) < count) {
    Term& term = terms.emplace_back();
    if (!ReadLine(file, term.coefficient, term.uPower, term.vPower)) return false;
  }
  return true;
}

std::optional<RegressionPolynomials> ReadRegressionFile(const std::string& name, const FileLocator& locate) {
  const auto path = locate(name);
  if (!path) return std::nullopt;
  std::ifstream file(*path);
  RegressionPolynomials set;
  // The && chain reads the parts in the order of the file and stops at the first that fails;
  // reordering it would give one polynomial the terms of another.
  const bool complete = ReadLine(file, set.scale, set.originLatitudeDegrees, set.originLongitudeDegrees) &&
                        ReadTerms(file, set.latitudeSeconds) && ReadTerms(file, set.longitudeSeconds) &&
                        ReadTerms(file, set.heightMetres);
  return complete ? std::optional(set) : std::nullopt;
}

// The first term is skipped because Sum ignores its powers. The test for an empty list must come
// first, as begin() + 1 would be invalid there.
bool HasValidPowers(const std::vector<Term>& terms) {
  return terms.empty() || std::all_of(terms.begin() + 1, terms.end(), [](const Term& term) {
           return std::min(term.uPower, term.vPower) >= 0 && std::max(term.uPower, term.vPower) <= kMaxRegressionPower;
         });
}

}  // namespace

Result<std::unique_ptr<Datum>> Datum::Create(const DatumParameters& parameters, const Ellipsoid& local,
                                             const FileLocator& locate) {
  switch (parameters.method) {
    case DatumMethod::None:
      return MakeMethod<NoDatumShift>();
    case DatumMethod::Molodensky:
      return MakeMethod<MolodenskyDatum>(parameters.helmert.translation, local);
    case DatumMethod::MultipleRegression: {
      const auto polynomials = LoadRegression(parameters, locate);
      return polynomials ? MakeMethod<RegressionDatum>(*polynomials) : polynomials.GetStatus();
    }
    case DatumMethod::SevenParameter:
      return MakeMethod<SevenParameterDatum>(parameters.helmert, local);
    case DatumMethod::Grid:
      return MakeGridDatum(parameters, locate);
    default:
      return Status::UnknownDatumMethod;
  }
}

namespace {

/// How far the shift lands from the target, the longitude folded.
struct Miss {
  double latitude = 0;
  double longitude = 0;
};

Miss MissOf(const tGeodeticPosition& reached, const tGeodeticPosition& target) {
  // The remainder takes the short way round: reached at 179.999 and a target at -179.999 degrees
  // miss by -0.002, not by 359.998.
  return {reached.latitude - target.latitude, std::remainder(reached.longitude - target.longitude, kTwoPi)};
}

/// The step in latitude and longitude that Newton's method takes, the shift's derivatives taken by differences. Near a
/// pole the longitude's shift changes with the longitude itself by a good part of itself, where the plain fixed point
/// (the step equal to the miss) needs more than ten rounds within 0.2 degrees; Newton's needs three or four. The plain
/// step is kept where the derivatives cannot be had, as on the last row or column of a grid.
Miss NewtonStep(const std::function<Result<tGeodeticPosition>(const tGeodeticPosition&)>& shift,
                const tGeodeticPosition& estimate, const tGeodeticPosition& reached, const Miss& miss) {
  // In radians, about 0.6 m on the ground: small beside the distance over which shifts change, yet
  // far above the rounding of a double.
  constexpr double kDifferenceStep = 1e-7;
  tGeodeticPosition north = estimate;
  north.latitude += kDifferenceStep;
  tGeodeticPosition east = estimate;
  east.longitude += kDifferenceStep;
  const auto northReached = shift(north);
  // A failure to the north is copied, so the one test below covers both neighbours.
  const auto eastReached = northReached ? shift(east) : northReached;
  if (!eastReached) return miss;
  // These are measured from the estimate's own result and not from the target, so they hold only
  // what the small step changed.
  const Miss byLatitude = MissOf(*northReached, reached);
  const Miss byLongitude = MissOf(*eastReached, reached);
  const double a = byLatitude.latitude / kDifferenceStep, c = byLatitude.longitude / kDifferenceStep;
  const double b = byLongitude.latitude / kDifferenceStep, d = byLongitude.longitude / kDifferenceStep;
  // Solves the two equations by Cramer's rule. For a constant shift a and d are 1 and b and c are
  // 0, so the step equals the miss.
  const double determinant = a * d - b * c;
  if (!std::isfinite(determinant) || std::abs(determinant) < kSingularDeterminant) return miss;
  return Miss{(d * miss.latitude - b * miss.longitude) / determinant,
              (a * miss.longitude - c * miss.latitude) / determinant};
}

}  // namespace

Result<tGeodeticPosition> UndoShift(const std::function<Result<tGeodeticPosition>(const tGeodeticPosition&)>& shift,
                                    const tGeodeticPosition& target, Status noConvergence) {
  // The longitude counts by the distance it makes along the parallel, which vanishes at the poles.
  const double parallel = std::cos(target.latitude);
  const auto size = [parallel](const Miss& miss) { return std::hypot(miss.latitude, miss.longitude * parallel); };
  // Shifts are small, so the target itself is a close first guess. The copy also brings its
  // height, if any, and its elevation.
  tGeodeticPosition estimate = target;
  auto reached = shift(estimate);
  for (int round = 0; round < kMaxShiftRounds; ++round) {
    if (!reached) return reached;
    const Miss miss = MissOf(*reached, target);
    // Counts on the shift to return a height whenever it is given one, as ShiftDatum::ToWgs84
    // does.
    const double heightMiss = target.height ? *reached->height - *target.height : 0;
    if (std::abs(miss.latitude) < kAngleToleranceRadians &&
        std::abs(miss.longitude * parallel) < kAngleToleranceRadians && std::abs(heightMiss) < kLengthToleranceMetres) {
      return estimate;
    }
    const Miss step = NewtonStep(shift, estimate, *reached, miss);
    // Within a few shifts of a pole the shift turns longitudes by much of a turn, and a whole step can overshoot:
    // it is halved until it comes closer.
    tGeodeticPosition next;
    // If no share comes closer, the smallest one stands and the next round goes on from there.
    for (double share = 1; share >= kSmallestStepShare; share /= 2) {
      next = estimate;
      next.latitude -= share * step.latitude;
      next.longitude = std::remainder(estimate.longitude - share * step.longitude, kTwoPi);
      // The height is corrected by its whole miss whatever the share, since it takes no part in
      // the Newton step.
      if (next.height) *next.height -= heightMiss;
      // The result is kept for the next round, which tests it without calling the shift again. A
      // failed shift also ends the halving, and the next round returns its status.
      reached = shift(next);
      if (!reached || size(MissOf(*reached, target)) < size(miss)) break;
    }
    estimate = next;
  }
  return noConvergence;
}

Result<RegressionPolynomials> LoadRegression(const DatumParameters& parameters, const FileLocator& locate) {
  // Polynomials in the parameters win, and the file is then not looked for. A missing file, a
  // short one and powers outside 0 to 9 all end in the same status.
  const auto set = parameters.regression ? parameters.regression : ReadRegressionFile(parameters.fileName, locate);
  if (!set || !HasValidPowers(set->latitudeSeconds) || !HasValidPowers(set->longitudeSeconds) ||
      !HasValidPowers(set->heightMetres)) {
    return Status::RegressionMalformed;
  }
  return *set;
}

}  // namespace geodesy
