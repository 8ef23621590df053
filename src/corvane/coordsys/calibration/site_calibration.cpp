#include "corvane/coordsys/calibration/site_calibration.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

using components::CoordinateKind;

const QString kOwnRecordName = QStringLiteral("Calibration Record");
const QString kOwnGroupName = QStringLiteral("CalibrationGroup");

/// Below these the pairs give no rotation and scale: squared metres, and the similarity's coefficients.
constexpr double kLeastSpread = 1e-12;
constexpr double kLeastCoefficient = 1e-15;
/// A rotation this small is none.
constexpr double kLeastRotation = 1e-12;
/// The plane's normal equations are singular when their determinant is this small against the square of the pairs'
/// spread (See + Snn)². That is the ratio of the smallest to the largest spread of the positions, free of the size of
/// the site: it covers the test against See·Snn and also a line along a grid axis, whose See is itself all rounding.
constexpr double kLeastRelativeDeterminant = 1e-12;

/// With one horizontal pair the solution is a translation; with two the similarity fits exactly.
constexpr int kMostMinimalHorizontalPairs = 2;
constexpr int kVerticalMinimumWithGeoid = 1;
constexpr int kVerticalMinimumForPlane = 3;

}  // namespace

/// The means of the projected and of the known positions, or those of the origin pair.
struct CHvnLocalizer::Centres {
  geodesy::GridPoint projected;
  geodesy::GridPoint known;
};

bool CalibrationHorizontal::IsComplete() const {
  return IsSet(originNorth) && IsSet(originEast) && IsSet(translationNorth) && IsSet(translationEast) &&
         IsSet(rotation) && IsSet(scale);
}

bool CalibrationVertical::IsComplete() const {
  return IsSet(originNorth) && IsSet(originEast) && IsSet(constant) && IsSet(slopeNorth) && IsSet(slopeEast);
}

CHvnLocalizer::CHvnLocalizer() {
  Reset();
}

CHvnLocalizer::CHvnLocalizer(const CHvnLocalizer& other) {
  *this = other;
}

CHvnLocalizer& CHvnLocalizer::operator=(const CHvnLocalizer& other) {
  if (this == &other) return *this;
  CopyOptionsAndPairs(other);
  CMorwickProjectionRecord record;
  if (other.GetRecordCopy(record)) {
    // The copy loads what the original loaded, which cannot fail; a failure would keep its error, as the load's.
    (void)LoadFromRecord(record);
  } else {
    m_transformer.Reset();
    m_record.ReleaseRecord();
  }
  // Solved again as the original was; a solution that fails keeps its error in the copy, as in the original.
  if (other.IsHorizontalEnabled() && other.IsHorizontalComplete()) (void)SolveHorizontal();
  // As the horizontal solution above.
  if (other.IsVerticalEnabled() && other.IsVerticalComplete()) (void)SolveVertical();
  return *this;
}

CHvnLocalizer::~CHvnLocalizer() = default;

void CHvnLocalizer::CopyOptionsAndPairs(const CHvnLocalizer& other) {
  m_bPairSource = other.m_bPairSource;
  m_bHorizontalManual = other.m_bHorizontalManual;
  m_bVerticalManual = other.m_bVerticalManual;
  m_bHorizontalEnabled = other.m_bHorizontalEnabled;
  m_bVerticalEnabled = other.m_bVerticalEnabled;
  m_strOriginPointName = other.m_strOriginPointName;
  m_bFixedScale = other.m_bFixedScale;
  m_bCheckUnusedWhenMinimal = other.m_bCheckUnusedWhenMinimal;
  m_bVerticalConstantWithGeoid = other.m_bVerticalConstantWithGeoid;
  m_pairs.clear();
  m_pairs.reserve(other.m_pairs.size());
  for (const auto& pair : other.m_pairs) m_pairs.push_back(pair.WithoutResiduals());
}

void CHvnLocalizer::Reset() {
  m_bPairSource = false;
  ClearHorizontal();
  ClearVertical();
  m_transformer.Reset();
  m_record.ReleaseRecord();
  m_ground = {};
  m_bFixedScale = false;
  m_bCheckUnusedWhenMinimal = true;
  m_bVerticalConstantWithGeoid = false;
  m_bHorizontalEnabled = m_bVerticalEnabled = true;
  m_strOriginPointName.clear();
  m_bBuilderMark = true;
}

void CHvnLocalizer::ClearHorizontal() {
  m_bHorizontalManual = false;
  m_horizontal = {};
  for (auto& pair : m_pairs) pair.ClearHorizontalResiduals();
}

void CHvnLocalizer::ClearVertical() {
  m_bVerticalManual = false;
  m_vertical = {};
  for (auto& pair : m_pairs) pair.residualVertical = kUnset;
}

void CHvnLocalizer::ClearVerticalToZero() {
  m_vertical = {.originNorth = 0, .originEast = 0, .slopeNorth = 0, .slopeEast = 0, .constant = 0};
}

void CHvnLocalizer::UnsetHorizontalValues() {
  m_horizontal = {};
}

CCalibrationPoint* CHvnLocalizer::FindPair(const QString& name) {
  const auto found = std::ranges::find(m_pairs, name, &CCalibrationPoint::name);
  return found == m_pairs.end() ? nullptr : &*found;
}

int CHvnLocalizer::CountHorizontalPairs() const {
  return static_cast<int>(std::ranges::count(m_pairs, true, &CCalibrationPoint::useHorizontal));
}

int CHvnLocalizer::CountVerticalPairs() const {
  return static_cast<int>(std::ranges::count(m_pairs, true, &CCalibrationPoint::useVertical));
}

void CHvnLocalizer::GetHorizontalPairNames(QStringList& names) const {
  for (const auto* pair : HorizontalPairs()) names.append(pair->name);
}

void CHvnLocalizer::GetVerticalPairNames(QStringList& names) const {
  for (const auto* pair : VerticalPairs()) names.append(pair->name);
}

std::vector<const CCalibrationPoint*> CHvnLocalizer::HorizontalPairs() const {
  std::vector<const CCalibrationPoint*> pairs;
  for (const auto& pair : m_pairs) {
    if (pair.useHorizontal) pairs.push_back(&pair);
  }
  return pairs;
}

std::vector<const CCalibrationPoint*> CHvnLocalizer::VerticalPairs() const {
  std::vector<const CCalibrationPoint*> pairs;
  for (const auto& pair : m_pairs) {
    if (pair.useVertical) pairs.push_back(&pair);
  }
  return pairs;
}

bool CHvnLocalizer::IsHorizontalMinimal() const {
  return m_bHorizontalEnabled && CountHorizontalPairs() <= kMostMinimalHorizontalPairs;
}

bool CHvnLocalizer::IsVerticalMinimal() const {
  const int minimum = m_bVerticalConstantWithGeoid ? kVerticalMinimumWithGeoid : kVerticalMinimumForPlane;
  return m_bVerticalEnabled && CountVerticalPairs() <= minimum;
}

bool CHvnLocalizer::IsVerticalConstantFromGeoid() const {
  return m_bVerticalConstantWithGeoid && m_record.HasGeoid();
}

int CHvnLocalizer::VerticalMinimum() const {
  return IsVerticalConstantFromGeoid() ? kVerticalMinimumWithGeoid : kVerticalMinimumForPlane;
}

geodesy::GridPoint CHvnLocalizer::RawShift() const {
  return m_ground.RawOriginShift();
}

double CHvnLocalizer::GetHorizontalOriginNorth(bool grid) const {
  const double origin = m_horizontal.originNorth;
  return grid && IsSet(origin) ? origin - RawShift().northing : origin;
}

double CHvnLocalizer::GetHorizontalOriginEast(bool grid) const {
  const double origin = m_horizontal.originEast;
  return grid && IsSet(origin) ? origin - RawShift().easting : origin;
}

double CHvnLocalizer::GetVerticalOriginNorth(bool grid) const {
  const double origin = m_vertical.originNorth;
  return grid && IsSet(origin) ? origin - RawShift().northing : origin;
}

double CHvnLocalizer::GetVerticalOriginEast(bool grid) const {
  const double origin = m_vertical.originEast;
  return grid && IsSet(origin) ? origin - RawShift().easting : origin;
}

std::optional<geodesy::HorizontalAdjustment> CHvnLocalizer::GetHorizontalAdjustment() const {
  if (!IsHorizontalComplete()) return std::nullopt;
  const auto& h = m_horizontal;
  return geodesy::HorizontalAdjustment{.origin = {h.originNorth, h.originEast},
                                       .translation = {h.translationNorth, h.translationEast},
                                       .rotation = h.rotation,
                                       .scale = h.scale};
}

std::optional<geodesy::VerticalAdjustment> CHvnLocalizer::GetVerticalAdjustment() const {
  if (!IsVerticalComplete()) return std::nullopt;
  const auto& v = m_vertical;
  return geodesy::VerticalAdjustment{.origin = {v.originNorth, v.originEast},
                                     .constant = v.constant,
                                     .slopeNorth = v.slopeNorth,
                                     .slopeEast = v.slopeEast};
}

// The coordinate system.

bool CHvnLocalizer::GetRecordCopy(CMorwickProjectionRecord& copy) const {
  if (!m_record.HasRecord()) return false;
  copy = m_record.GetZoneRecord();
  return copy.HasRecord();
}

ResultCode CHvnLocalizer::LoadFromRecord(const CMorwickProjectionRecord& record) {
  // Without a record there is nothing to calibrate, which is a failure and not the "no" of a success.
  if (!record.HasRecord()) {
    Fail(ProjectionErrorKind::NoCoordinateSystem, ResultCode::Fail);
    return ResultCode::Fail;
  }
  m_record = record.GetZoneRecord();
  if (!m_record.HasRecord()) {
    Fail(ProjectionErrorKind::RecordNotBuilt, ResultCode::Fail);
    return ResultCode::Fail;
  }

  m_ground = m_record.GetGroundParameters().value_or(GroundParameters{});
  if (const auto horizontal = m_record.GetHorizontalAdjustment()) {
    m_horizontal = {horizontal->origin.northing,     horizontal->origin.easting, horizontal->translation.northing,
                    horizontal->translation.easting, horizontal->rotation,       horizontal->scale};
  }
  if (const auto vertical = m_record.GetVerticalAdjustment()) {
    m_vertical = {vertical->origin.northing, vertical->origin.easting, vertical->slopeNorth, vertical->slopeEast,
                  vertical->constant};
  }

  // These cannot fail: the record is a zone or a site here, and a zone becomes a site for them.
  (void)m_record.ClearHorizontalAdjustment();
  (void)m_record.ClearVerticalAdjustment();  // cannot fail, as above
  (void)m_record.ClearGroundSetup();         // cannot fail, as above
  NameOwnRecord();
  return Rebuild();
}

void CHvnLocalizer::NameOwnRecord() {
  // Fails only without a record, when the rebuild that follows fails too and keeps its error.
  (void)m_record.SetZoneGroupName(kOwnRecordName, kOwnGroupName);
}

void CHvnLocalizer::SetOwnGroundSetup() {
  // Fails only without a record, when the rebuild that follows fails too and keeps its error.
  (void)m_record.SetGroundSetup(m_ground.setup);
}

ResultCode CHvnLocalizer::Rebuild() {
  m_transformer.Reset();
  const ResultCode result = m_transformer.Initialize(m_record);
  if (Failed(result) || !m_transformer.HasTransformer()) FailFromTransformer();
  return result;
}

ResultCode CHvnLocalizer::PrepareWithoutAdjustments() {
  // These fail only without a record, when the rebuild below fails too and keeps its error.
  (void)m_record.ClearHorizontalAdjustment();
  (void)m_record.ClearVerticalAdjustment();  // as above: the rebuild reports
  SetOwnGroundSetup();
  NameOwnRecord();
  return Rebuild();
}

ResultCode CHvnLocalizer::ApplyHorizontal() {
  // An incomplete adjustment is none: the transformer must not keep one from an earlier solution.
  const auto horizontal = GetHorizontalAdjustment();
  // These fail only without a record, when the rebuild below fails too and keeps its error.
  (void)(horizontal ? m_record.SetHorizontalAdjustment(*horizontal) : m_record.ClearHorizontalAdjustment());
  SetOwnGroundSetup();
  (void)m_record.ClearVerticalAdjustment();  // as above: the rebuild reports
  return Rebuild();
}

ResultCode CHvnLocalizer::ApplyAdjustments() {
  const auto horizontal = GetHorizontalAdjustment();
  // These fail only without a record, when the rebuild below fails too and keeps its error.
  (void)(horizontal ? m_record.SetHorizontalAdjustment(*horizontal) : m_record.ClearHorizontalAdjustment());
  SetOwnGroundSetup();
  const auto vertical = GetVerticalAdjustment();
  // As the horizontal adjustment above: the rebuild reports.
  (void)(vertical ? m_record.SetVerticalAdjustment(*vertical) : m_record.ClearVerticalAdjustment());
  return Rebuild();
}

bool CHvnLocalizer::Fail(ProjectionErrorKind kind, ResultCode result) {
  m_error = {kind, result};
  return false;
}

bool CHvnLocalizer::FailFromTransformer() {
  m_error = m_transformer.GetError();
  if (m_error.kind == ProjectionErrorKind::None) m_error = {ProjectionErrorKind::TransformerNotSetUp, ResultCode::Fail};
  return false;
}

std::optional<Coordinates> CHvnLocalizer::Project(double latitude, double longitude, double height, CoordinateKind to) {
  auto result = m_transformer.Convert(CoordinateKind::Wgs84, {latitude, longitude, height}, to, GeoidSwitch::Allowed);
  if (!result) FailFromTransformer();
  return result;
}

std::optional<Coordinates> CHvnLocalizer::ProjectPair(const CCalibrationPoint& pair, CoordinateKind to,
                                                      bool withHeight) {
  return Project(pair.latitude, pair.longitude, withHeight ? pair.height : 0.0, to);
}

bool CHvnLocalizer::ConvertToGrid(double latitude, double longitude, double height, double& northing, double& easting,
                                  double& elevation) {
  const auto grid = Project(latitude, longitude, height, CoordinateKind::Grid);
  if (!grid) return false;
  northing = grid->first;
  easting = grid->second;
  elevation = grid->third;
  return true;
}

// The horizontal solution.

bool CHvnLocalizer::SolveHorizontal() {
  ClearHorizontal();
  // A rebuild that fails leaves no transformer, which the check below reports.
  (void)PrepareWithoutAdjustments();
  if (!m_transformer.HasTransformer()) return FailFromTransformer();

  const auto pairs = HorizontalPairs();
  if (pairs.empty()) return Fail(ProjectionErrorKind::NoHorizontalPairs, ResultCode::Fail);
  const bool solved = pairs.size() == 1 ? SolveHorizontalFromOnePair(*pairs.front()) : SolveSimilarity(pairs);
  if (!solved) return false;

  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyHorizontal();
  return ComputeHorizontalResiduals(static_cast<int>(pairs.size()));
}

bool CHvnLocalizer::SolveHorizontalFromOnePair(const CCalibrationPoint& pair) {
  const auto projected = ProjectPair(pair, CoordinateKind::GridHorizontal);
  if (!projected) return false;
  const geodesy::GridPoint raw = geodesy::GridPoint{projected->first, projected->second} + RawShift();
  m_horizontal = {.originNorth = raw.northing,
                  .originEast = raw.easting,
                  .translationNorth = pair.northing - projected->first,
                  .translationEast = pair.easting - projected->second,
                  .rotation = 0,
                  .scale = 1};
  return true;
}

std::optional<CHvnLocalizer::Centres> CHvnLocalizer::FindCentres(const std::vector<const CCalibrationPoint*>& pairs) {
  // A name that matches no horizontal pair gives the centroid, as an empty one does: centres of 0 would leave the fit
  // without its translation.
  if (!m_strOriginPointName.isEmpty()) {
    const auto origin = std::ranges::find_if(pairs, [this](const CCalibrationPoint* pair) {
      return pair->name.compare(m_strOriginPointName, Qt::CaseInsensitive) == 0;
    });
    if (origin != pairs.end()) {
      const auto projected = ProjectPair(**origin, CoordinateKind::GridHorizontal);
      if (!projected) return std::nullopt;
      return Centres{{projected->first, projected->second}, {(*origin)->northing, (*origin)->easting}};
    }
  }
  Centres sums;
  for (const auto* pair : pairs) {
    const auto projected = ProjectPair(*pair, CoordinateKind::GridHorizontal);
    if (!projected) return std::nullopt;
    sums.projected = sums.projected + geodesy::GridPoint{projected->first, projected->second};
    sums.known = sums.known + geodesy::GridPoint{pair->northing, pair->easting};
  }
  const double count = static_cast<double>(pairs.size());
  return Centres{sums.projected * (1 / count), sums.known * (1 / count)};
}

bool CHvnLocalizer::SolveSimilarity(const std::vector<const CCalibrationPoint*>& pairs) {
  const auto centres = FindCentres(pairs);
  if (!centres) {
    ClearHorizontal();
    return false;
  }
  const geodesy::GridPoint rawOrigin = centres->projected + RawShift();
  m_horizontal.originNorth = rawOrigin.northing;
  m_horizontal.originEast = rawOrigin.easting;
  m_horizontal.translationNorth = centres->known.northing - centres->projected.northing;
  m_horizontal.translationEast = centres->known.easting - centres->projected.easting;

  double spread = 0;
  double alike = 0;
  double across = 0;
  for (const auto* pair : pairs) {
    const auto projected = ProjectPair(*pair, CoordinateKind::GridHorizontal);
    if (!projected) {
      ClearHorizontal();
      return false;
    }
    const double u = projected->second - centres->projected.easting;
    const double v = projected->first - centres->projected.northing;
    const double knownU = pair->easting - centres->known.easting;
    const double knownV = pair->northing - centres->known.northing;
    spread += u * u + v * v;
    alike += u * knownU + v * knownV;
    across += v * knownU - u * knownV;
  }
  if (std::abs(spread) < kLeastSpread) return Fail(ProjectionErrorKind::NoRotationAndScale, m_error.result);
  const double a = alike / spread;
  const double b = across / spread;
  if (std::abs(a) < kLeastCoefficient && std::abs(b) < kLeastCoefficient) {
    return Fail(ProjectionErrorKind::NoRotationAndScale, m_error.result);
  }
  m_horizontal.scale = m_bFixedScale ? 1.0 : std::hypot(a, b);
  m_horizontal.rotation = std::abs(b) < kLeastRotation ? 0.0 : std::atan2(b, a);
  return true;
}

bool CHvnLocalizer::ComputeHorizontalResiduals(int horizontalCount) {
  const bool minimal = horizontalCount <= kMostMinimalHorizontalPairs;
  for (auto& pair : m_pairs) {
    const bool computed = pair.useHorizontal ? !minimal : (m_bCheckUnusedWhenMinimal && minimal);
    if (!computed) continue;
    // At the pair's own height, as the fit used it: on a shifted datum height 0 moves the position by centimetres.
    const auto projected = ProjectPair(pair, CoordinateKind::GridHorizontal);
    if (!projected) {
      ClearHorizontal();
      return false;
    }
    pair.residualNorth = projected->first - pair.northing;
    pair.residualEast = projected->second - pair.easting;
  }
  return true;
}

// The vertical solution.

bool CHvnLocalizer::SolveVertical() {
  ClearVertical();
  // A rebuild that fails leaves no transformer, which the check below reports.
  (void)ApplyHorizontal();
  if (!m_transformer.HasTransformer()) return FailFromTransformer();

  const auto pairs = VerticalPairs();
  if (pairs.empty()) return Fail(ProjectionErrorKind::NoVerticalPairs, ResultCode::Fail);
  const bool constantOnly = IsVerticalConstantFromGeoid() || static_cast<int>(pairs.size()) < kVerticalMinimumForPlane;
  const bool solved = constantOnly ? SolveVerticalConstant(pairs) : SolveInclinedPlane(pairs);
  if (!solved) return false;

  // The adjustment is its values, which the caller sets on the job's record and checks there; a rebuild that fails
  // keeps its error here and leaves no transformer for the next conversion.
  (void)ApplyAdjustments();
  return ComputeVerticalResiduals(static_cast<int>(pairs.size()));
}

bool CHvnLocalizer::SetVerticalOriginFrom(const CCalibrationPoint& pair, CoordinateKind kind) {
  const auto projected = ProjectPair(pair, kind, false);
  if (!projected) return false;
  const geodesy::GridPoint raw = geodesy::GridPoint{projected->first, projected->second} + RawShift();
  m_vertical.originNorth = raw.northing;
  m_vertical.originEast = raw.easting;
  return true;
}

bool CHvnLocalizer::SolveVerticalConstant(const std::vector<const CCalibrationPoint*>& pairs) {
  if (!SetVerticalOriginFrom(*pairs.front(), CoordinateKind::GridHorizontal)) {
    ClearVertical();
    return false;
  }
  double differences = 0;
  for (const auto* pair : pairs) {
    const auto projected = ProjectPair(*pair, CoordinateKind::Grid);
    if (!projected) {
      ClearVertical();
      return false;
    }
    differences += pair->elevation - projected->third;
  }
  m_vertical.constant = differences / static_cast<double>(pairs.size());
  m_vertical.slopeNorth = m_vertical.slopeEast = 0;
  return true;
}

bool CHvnLocalizer::SolveInclinedPlane(const std::vector<const CCalibrationPoint*>& pairs) {
  if (!SetVerticalOriginFrom(*pairs.front(), CoordinateKind::Grid)) {
    ClearVertical();
    return false;
  }
  struct Projected {
    double north;
    double east;
    double difference;
  };
  std::vector<Projected> points;
  points.reserve(pairs.size());
  for (const auto* pair : pairs) {
    const auto projected = ProjectPair(*pair, CoordinateKind::Grid);
    if (!projected) {
      ClearVertical();
      return false;
    }
    points.push_back({projected->first, projected->second, pair->elevation - projected->third});
  }

  const double count = static_cast<double>(points.size());
  Projected mean{0, 0, 0};
  for (const auto& point : points) {
    mean.north += point.north / count;
    mean.east += point.east / count;
    mean.difference += point.difference / count;
  }
  double see = 0, snn = 0, sen = 0, sed = 0, snd = 0;
  for (const auto& point : points) {
    const double dn = point.north - mean.north;
    const double de = point.east - mean.east;
    const double dd = point.difference - mean.difference;
    see += de * de;
    snn += dn * dn;
    sen += de * dn;
    sed += de * dd;
    snd += dn * dd;
  }
  const double determinant = see * snn - sen * sen;
  if (std::abs(determinant) <= kLeastRelativeDeterminant * (see + snn) * (see + snn)) {
    return Fail(ProjectionErrorKind::NoInclinedPlane, ResultCode::Fail);
  }
  m_vertical.slopeEast = (sed * snn - snd * sen) / determinant;
  m_vertical.slopeNorth = (see * snd - sed * sen) / determinant;
  const geodesy::GridPoint& offset = m_ground.setup.offset;
  m_vertical.constant = mean.difference -
                        (mean.east - (m_vertical.originEast - offset.easting)) * m_vertical.slopeEast -
                        (mean.north - (m_vertical.originNorth - offset.northing)) * m_vertical.slopeNorth;
  return true;
}

bool CHvnLocalizer::ComputeVerticalResiduals(int verticalCount) {
  const bool minimal = verticalCount <= VerticalMinimum();
  for (auto& pair : m_pairs) {
    const bool computed = pair.useVertical ? !minimal : (m_bCheckUnusedWhenMinimal && minimal);
    if (!computed) continue;
    const auto projected = ProjectPair(pair, CoordinateKind::Grid);
    if (!projected) {
      ClearVertical();
      return false;
    }
    pair.residualVertical = projected->third - pair.elevation;
  }
  return true;
}

}  // namespace corvane
