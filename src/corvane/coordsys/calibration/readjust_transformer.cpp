/*
 * Moves points between two coordinate systems by way of WGS 1984 and writes new coordinates, scale
 * factors, convergence and notes onto each point. The two record setters must run first, because
 * they build the transformers that all projected conversions go through. ConvertPoint then chains
 * ReferencePosition, which uses the old system, with NewPosition, which uses the new one, and
 * copies out only the sides the point is flagged for. ReadjustGroundScale takes a shorter way: it
 * reworks northing and easting arithmetically and calls ConvertPoint for heights alone. A failed
 * conversion leaves its error text on the point and comes back as false.
 */
#include "corvane/coordsys/calibration/readjust_transformer.h"

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using components::CoordinateKind;
using platform::IsSet;
using platform::kUnset;
using Flag = ReadjustFlag;

constexpr TextId kInvalidKind{17074};
// This text and the next are leads: Fail puts them in front of the error text of the transformer
// that failed.
constexpr TextId kOldSystemFailed{17075};
constexpr TextId kNewSystemFailed{17076};
constexpr TextId kFromWgs84{17077};
constexpr TextId kFromLocalGeodetic{17078};
constexpr TextId kFromGrid{17079};
// Serves twice in ConvertPoint: as an error when only the height was wanted, and as a plain note
// when the horizontal side can still be done.
constexpr TextId kNoHeight{17083};
constexpr TextId kInvalidTargetKind{17086};

/// The note of the target kind, by what was readjusted: both, horizontally only, vertically only.
struct TargetNotes {
  TextId both;
  TextId horizontal;
  TextId vertical;
};
// The values are positional, so they must keep the field order both, horizontal, vertical.
constexpr TargetNotes kToWgs84{TextId{17080}, TextId{17196}, TextId{17193}};
constexpr TargetNotes kToLocalGeodetic{TextId{17081}, TextId{17197}, TextId{17194}};
constexpr TargetNotes kToGrid{TextId{17082}, TextId{17198}, TextId{17195}};

/// The name that the clones are built under, so that no transformer takes them for a record of the database.
constexpr auto kTemporaryName = "TempRecord";

struct Factors {
  double combined = kUnset;
  double grid = kUnset;
  double convergence = kUnset;
};

/// Scale and convergence at a place on the local datum, each only once the one before is known.
std::optional<Factors> FactorsAt(CProjectionTransformer& transformer, const Coordinates& local) {
  Factors factors;
  // Only the combined factor takes the height; grid scale and convergence depend on latitude and
  // longitude alone.
  const auto combined = transformer.GetCombinedScaleFactor(local.first, local.second, local.third);
  if (!combined) return std::nullopt;
  factors.combined = *combined;
  const auto grid = transformer.GetGridScaleFactor(local.first, local.second);
  if (!grid) return std::nullopt;
  factors.grid = *grid;
  const auto convergence = transformer.GetConvergence(local.first, local.second);
  if (!convergence) return std::nullopt;
  factors.convergence = *convergence;
  return factors;
}

void SetOldFactors(CGeoCalcConvertPoint& point, const Factors& factors) {
  point.m_dOldCombinedScale = factors.combined;
  point.m_dOldGridScale = factors.grid;
  point.m_dOldConvergence = factors.convergence;
}

void SetNewFactors(CGeoCalcConvertPoint& point, const Factors& factors) {
  point.m_dNewCombinedScale = factors.combined;
  point.m_dNewGridScale = factors.grid;
  point.m_dNewConvergence = factors.convergence;
}

/// Converts to the local datum and takes the factors there; false when either fails.
bool TakeFactorsAt(CProjectionTransformer& transformer, CoordinateKind from, const Coordinates& position,
                   Factors& factors) {
  // A position that is already on the local datum is used as it stands; anything else is converted
  // first.
  const auto local = from == CoordinateKind::LocalGeodetic
                         ? std::optional<Coordinates>(position)
                         : transformer.Convert(from, position, CoordinateKind::LocalGeodetic);
  if (!local) return false;
  const auto found = FactorsAt(transformer, *local);
  if (!found) return false;
  // Written only when all three factors were found, so the caller's values stay as they were on
  // failure.
  factors = *found;
  return true;
}

// ConvertPoint turns away points with neither flag, so a point that is not horizontal here is a
// vertical one.
QString NoteOf(const TargetNotes& notes, const CGeoCalcConvertPoint& point) {
  const bool horizontal = point.HasFlag(Flag::HorizontalReadjust);
  const bool vertical = point.HasFlag(Flag::VerticalReadjust);
  if (horizontal && vertical) return LoadResourceString(notes.both);
  return LoadResourceString(horizontal ? notes.horizontal : notes.vertical);
}

// Pass the transformer that made the failing call, since its own error text is appended to the
// lead.
void Fail(CGeoCalcConvertPoint& point, TextId lead, const CProjectionTransformer& transformer) {
  point.ClearResults();
  point.SetError(LoadResourceString(lead) + ' ' + transformer.GetErrorText());
}

/// The stored position in WGS 1984, through the old system, with the old factors at it when they are wanted.
std::optional<Coordinates> ToWgs84(CGeoCalcConvertPoint& point, CProjectionTransformer& transformer,
                                   CoordinateKind kind, const Coordinates& stored, bool factors, TextId note) {
  Factors old;
  const auto wgs84 = transformer.Convert(kind, stored, CoordinateKind::Wgs84);
  // The factors are tried only after the position converts, so the error text reported belongs to
  // the first step that failed.
  if (!wgs84 || (factors && !TakeFactorsAt(transformer, kind, stored, old))) {
    Fail(point, kOldSystemFailed, transformer);
    return std::nullopt;
  }
  // The factors wait in a local until both steps have succeeded, so a failing point never receives
  // old factors here.
  if (factors) SetOldFactors(point, old);
  point.AddMessage(LoadResourceString(note));
  return wgs84;
}

/// The ground form of a grid value and back, with the false offset f, the grid value o of the ground point and the
/// ground scale k.
double ToGround(double value, double offset, double origin, double scale) {
  // With origin 1000, scale 1.0005 and offset 200, a grid value of 3000 gives 1000 + 1.0005 * 2000
  // - 200 = 2801.
  return origin + scale * (value - origin) - offset;
}
double ToGrid(double value, double offset, double origin, double scale) {
  // Exact inverse of ToGround: 2801 with the same numbers gives 1000 + (2801 + 200 - 1000) /
  // 1.0005 = 3000. The offset has to be added back before dividing, and the scale must not be
  // zero.
  return origin + (value + offset - origin) / scale;
}

}  // namespace

// The calls are qualified because virtual dispatch no longer reaches a further derived class
// during destruction; naming the class makes plain which versions run.
CProjectionReadjustTransformer::~CProjectionReadjustTransformer() {
  CProjectionReadjustTransformer::ReleaseOldRecord();
  CProjectionReadjustTransformer::ReleaseNewRecord();
}

void CProjectionReadjustTransformer::ReleaseOldRecord() {
  m_oldTransformer.Reset();
  m_oldPlainTransformer.Reset();
  m_oldNoVerticalTransformer.Reset();
  CProjectionReadjustTransformerRules::ReleaseOldRecord();
}

void CProjectionReadjustTransformer::ReleaseNewRecord() {
  m_newTransformer.Reset();
  m_newPlainTransformer.Reset();
  CProjectionReadjustTransformerRules::ReleaseNewRecord();
}

bool CProjectionReadjustTransformer::SetOldRecord(const CMorwickProjectionRecord& record) {
  ReleaseOldRecord();
  m_oldRecord = record;
  if (!m_oldRecord.HasRecord()) return false;
  // A record that is not a full system is accepted without any transformer, which is why the WGS
  // 1984 cases test HasTransformer before asking for factors.
  if (!IsFullSystem(m_oldRecord)) return true;
  if (Failed(m_oldTransformer.Initialize(m_oldRecord))) return false;
  // Each transformer keeps its own clone, since it may give its geoid another file later.
  CMorwickProjectionRecord noVertical = m_oldRecord.GetZoneRecord();
  if (!noVertical.HasRecord() || Failed(noVertical.ClearVerticalAdjustment()) ||
      Failed(noVertical.SetName(kTemporaryName)) || Failed(m_oldNoVerticalTransformer.Initialize(noVertical))) {
    return false;
  }
  // Cloned from the copy above, so it already lacks the vertical adjustment and carries the
  // temporary name; only the horizontal adjustment is left to clear.
  CMorwickProjectionRecord plain = noVertical.GetZoneRecord();
  return plain.HasRecord() && Succeeded(plain.ClearHorizontalAdjustment()) &&
         Succeeded(m_oldPlainTransformer.Initialize(plain));
}

bool CProjectionReadjustTransformer::SetNewRecord(const CMorwickProjectionRecord& record) {
  ReleaseNewRecord();
  m_newRecord = record;
  if (!m_newRecord.HasRecord()) return false;
  if (!IsFullSystem(m_newRecord)) return true;
  if (Failed(m_newTransformer.Initialize(m_newRecord))) return false;
  // Cloned straight from the new record, unlike the old side's plain copy, so both adjustments and
  // the name have to be dealt with here.
  CMorwickProjectionRecord plain = m_newRecord.GetZoneRecord();
  return plain.HasRecord() && Succeeded(plain.ClearHorizontalAdjustment()) &&
         Succeeded(plain.ClearVerticalAdjustment()) && Succeeded(plain.SetName(kTemporaryName)) &&
         Succeeded(m_newPlainTransformer.Initialize(plain));
}

std::optional<Coordinates> CProjectionReadjustTransformer::ReferencePosition(CGeoCalcConvertPoint& point,
                                                                             bool factors) {
  // A missing height counts as 0 so that the horizontal conversion can still run; ConvertPoint
  // does not write a height computed from it.
  const double z = IsSet(point.GetZ()) ? point.GetZ() : 0;
  Factors old;
  switch (point.m_nSourceKind) {
    case CGeoCalcConvertPoint::kWgs84: {
      const Coordinates stored{point.m_dLatitude, point.m_dLongitude, z};
      // A WGS 1984 point is its own reference, so the old system is needed only for the factors.
      // Without a transformer the position still passes and no old factors are set.
      if (factors && m_oldTransformer.HasTransformer()) {
        if (!TakeFactorsAt(m_oldTransformer, CoordinateKind::Wgs84, stored, old)) {
          Fail(point, kOldSystemFailed, m_oldTransformer);
          return std::nullopt;
        }
        SetOldFactors(point, old);
      }
      point.AddMessage(LoadResourceString(kFromWgs84));
      return stored;
    }
    case CGeoCalcConvertPoint::kLocalGeodetic:
      return ToWgs84(point, m_oldTransformer, CoordinateKind::LocalGeodetic, {point.m_dLatitude, point.m_dLongitude, z},
                     factors, kFromLocalGeodetic);
    case CGeoCalcConvertPoint::kGrid: {
      // A grid point keeps its place on the bare zone, unless the zone itself is the calibration's.
      const bool full = IsLocalization() || Has(ReadjustRule::ForcedChangeB) || IsFullMode();
      return ToWgs84(point, full ? m_oldTransformer : m_oldPlainTransformer, CoordinateKind::Grid,
                     {point.m_dNorth, point.m_dEast, z}, factors, kFromGrid);
    }
    default:
      // No conversion was tried, so the error stands alone, without a transformer's text.
      point.SetError(LoadResourceString(kInvalidKind));
      return std::nullopt;
  }
}

std::optional<Coordinates> CProjectionReadjustTransformer::NewPosition(CGeoCalcConvertPoint& point,
                                                                       const Coordinates& reference, bool factors) {
  Factors found;
  switch (point.m_nTargetKind) {
    case CGeoCalcConvertPoint::kWgs84:
      // The reference is already the result for this target; the new system contributes only
      // factors, and only if it has a transformer.
      if (factors && m_newTransformer.HasTransformer()) {
        if (!TakeFactorsAt(m_newTransformer, CoordinateKind::Wgs84, reference, found)) {
          Fail(point, kNewSystemFailed, m_newTransformer);
          return std::nullopt;
        }
        SetNewFactors(point, found);
      }
      point.AddMessage(NoteOf(kToWgs84, point));
      return reference;
    case CGeoCalcConvertPoint::kLocalGeodetic: {
      const auto local = m_newTransformer.Convert(CoordinateKind::Wgs84, reference, CoordinateKind::LocalGeodetic);
      // The freshly converted local position is handed on, so TakeFactorsAt does not convert a
      // second time.
      if (!local || (factors && !TakeFactorsAt(m_newTransformer, CoordinateKind::LocalGeodetic, *local, found))) {
        Fail(point, kNewSystemFailed, m_newTransformer);
        return std::nullopt;
      }
      if (factors) SetNewFactors(point, found);
      point.AddMessage(NoteOf(kToLocalGeodetic, point));
      return local;
    }
    case CGeoCalcConvertPoint::kGrid: {
      // The bare zone is used only from grid to grid, outside a localization and full mode. Unlike
      // the choice in ReferencePosition, ForcedChangeB plays no part, so under that rule alone a
      // grid point leaves through the full old system and enters the plain new one.
      const bool full = point.m_nSourceKind != CGeoCalcConvertPoint::kGrid || IsLocalization() || IsFullMode();
      CProjectionTransformer& transformer = full ? m_newTransformer : m_newPlainTransformer;
      const auto grid = transformer.Convert(CoordinateKind::Wgs84, reference, CoordinateKind::Grid);
      // The factors are taken from the reference and not from the grid result, through the same
      // transformer that gave the grid position, so both describe the same system.
      if (!grid || (factors && !TakeFactorsAt(transformer, CoordinateKind::Wgs84, reference, found))) {
        Fail(point, kNewSystemFailed, transformer);
        return std::nullopt;
      }
      if (factors) SetNewFactors(point, found);
      point.AddMessage(NoteOf(kToGrid, point));
      return grid;
    }
    default:
      point.SetError(LoadResourceString(kInvalidTargetKind));
      return std::nullopt;
  }
}

bool CProjectionReadjustTransformer::ConvertPoint(CGeoCalcConvertPoint& point) {
  const bool horizontal = point.HasFlag(Flag::HorizontalReadjust);
  const bool vertical = point.HasFlag(Flag::VerticalReadjust);
  // A point that already has an error, or that follows neither side, is left untouched and counts
  // as success, so it does not turn the caller's overall result false.
  if (point.m_bError || (!horizontal && !vertical)) return true;
  const bool hasHeight = IsSet(point.GetZ());
  if (!hasHeight && !horizontal) {
    point.SetError(LoadResourceString(kNoHeight));
    return false;
  }
  // Comes after the early exits, so points that are not readjusted keep the factors they have.
  point.ResetFactors();

  const bool factors = ComputesFactors();
  const auto reference = ReferencePosition(point, factors);
  if (!reference) return false;
  const auto position = NewPosition(point, *reference, factors);
  if (!position) return false;

  const bool toGrid = point.m_nTargetKind == CGeoCalcConvertPoint::kGrid;
  if (horizontal) {
    // Grid triples run northing, easting; the results easting, northing.
    point.m_dNewX = toGrid ? position->second : position->first;
    point.m_dNewY = toGrid ? position->first : position->second;
  }
  if (vertical && hasHeight) {
    // A grid elevation is kept as it was measured or keyed in.
    const bool keepsElevation = point.m_nSourceKind == CGeoCalcConvertPoint::kGrid || toGrid;
    point.m_dNewZ = keepsElevation ? point.m_dElevation : position->third;
  } else if (vertical) {
    // Reached only when the horizontal side was wanted too; the missing height is then a note and
    // the point still succeeds.
    point.m_dNewZ = kUnset;
    point.AddMessage(LoadResourceString(kNoHeight));
  }
  return true;
}

// Works on the stored northing and easting without projecting: old ground to grid, then grid to
// new ground. If either record gives no ground parameters it returns false before touching a
// point. The result is also false when a height conversion fails, but the remaining points are
// still processed.
bool CProjectionReadjustTransformer::ReadjustGroundScale(ReadjustPointList& points) {
  const auto oldGround = m_oldRecord.GetGroundParameters();
  const auto newGround = m_newRecord.GetGroundParameters();
  if (!oldGround || !newGround) return false;
  const bool oldHasGround = m_oldRecord.HasGroundSetup();
  const bool newHasGround = m_newRecord.HasGroundSetup();
  const double oldScale = oldGround->setup.scale;
  const double newScale = newGround->setup.scale;

  // A system without a ground setup has its values taken as grid already, so that half of the step
  // drops out. From such a system to one with origin 1000, scale 1.0005 and offset 0, 3000 becomes
  // 3001.
  const auto north = [&](double value) {
    const double grid = oldHasGround
                            ? ToGrid(value, oldGround->setup.offset.northing, oldGround->groundPoint.northing, oldScale)
                            : value;
    return newHasGround ? ToGround(grid, newGround->setup.offset.northing, newGround->groundPoint.northing, newScale)
                        : grid;
  };
  const auto east = [&](double value) {
    const double grid =
        oldHasGround ? ToGrid(value, oldGround->setup.offset.easting, oldGround->groundPoint.easting, oldScale) : value;
    return newHasGround ? ToGround(grid, newGround->setup.offset.easting, newGround->groundPoint.easting, newScale)
                        : grid;
  };

  bool allConverted = true;
  for (const auto& entry : points) {
    CGeoCalcConvertPoint& point = *entry;
    // Read before the flag is switched off below. A point lacking northing or easting loses its
    // horizontal readjust for good, as this value is written back.
    const bool horizontal = point.HasFlag(Flag::HorizontalReadjust) && IsSet(point.m_dNorth) && IsSet(point.m_dEast);
    if (point.HasFlag(Flag::VerticalReadjust)) {
      // With the flag off, ConvertPoint writes only the height and picks the vertical note; the
      // horizontal values come from the ground arithmetic instead.
      point.SetFlag(Flag::HorizontalReadjust, false);
      // ConvertPoint stands first in the condition so that it runs even after an earlier point has
      // failed.
      allConverted = ConvertPoint(point) && allConverted;
      // Drops the projection factors that ConvertPoint may have stored, since the ground values
      // below replace them.
      point.ResetFactors();
    }
    point.SetFlag(Flag::HorizontalReadjust, horizontal);
    // Set after ConvertPoint, whose failure path clears the point's results, so a failed height
    // does not wipe the horizontal values.
    point.m_dNewX = horizontal ? east(point.m_dEast) : kUnset;
    point.m_dNewY = horizontal ? north(point.m_dNorth) : kUnset;
    // Here the combined scale is the ground scale itself, or 1 without a ground setup. Convergence
    // is 0 on both sides because scaling and shifting do not rotate.
    point.m_dOldCombinedScale = oldHasGround ? oldScale : 1;
    point.m_dNewCombinedScale = newHasGround ? newScale : 1;
    point.m_dOldConvergence = 0;
    point.m_dNewConvergence = 0;
  }
  return allConverted;
}

}  // namespace corvane
