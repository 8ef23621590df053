/*
 * Holds the coordinate system in force and answers conversions, scale factors and orientation
 * questions from it. A primary record and a secondary one each feed their own transformer, and the
 * horizontal mode decides whether the primary counts as a localization or a map projection.
 * Setting a record does not build the primary transformer: InitTransformer has to follow before
 * conversions can go through it, whereas SetSecondaryRecord builds its own at once. Conversions
 * pick one transformer and pass through ConvertThrough, which carries a failure over into the
 * shared m_error.
 */
#include "corvane/coordsys/projection_engine.h"

#include "corvane/coordsys/projection_job.h"

namespace corvane {

using components::CoordinateKind;

namespace {

// The mode is kept as a plain int, so that values outside the enumeration can be held; these
// constants let it be compared without a cast each time.
constexpr int kLocalization = static_cast<int>(HorizontalProjectionMode::Localization);
constexpr int kMapProjection = static_cast<int>(HorizontalProjectionMode::MapProjection);

}  // namespace

CProjectionEngine::CProjectionEngine() {
  Reset();
}

CProjectionEngine::CProjectionEngine(std::unique_ptr<ProjectionJob> job) : m_job(std::move(job)) {
  Reset();
}

CProjectionEngine::~CProjectionEngine() {
  ResetRecords();
}

// SetHorizontalMode is virtual, but when the constructors call this the version of this class
// runs, since a derived part does not exist yet. The last error and the scale origin are left as
// they were.
void CProjectionEngine::Reset() {
  ResetRecords();
  SetHorizontalMode(kLocalization);
  m_verticalMode = 0;
  SetScaleMode(static_cast<int>(ScaleMode::None), 1, {});
  m_adoptedGeoidName.clear();
  m_adoptedGeoidFileName.clear();
  m_bSouthAzimuth = m_bSouthGrid = m_bWestGrid = false;
}

// Touches records and transformers only: modes, scale, adopted geoid names and stored orientation
// survive.
void CProjectionEngine::ResetRecords() {
  m_primary.ReleaseRecord();
  m_primaryTransformer.Reset();
  m_secondary.ReleaseRecord();
  m_secondaryTransformer.Reset();
}

bool CProjectionEngine::SetSecondaryRecord(const CMorwickProjectionRecord& record) {
  m_secondary = record;
  m_secondaryTransformer.Reset();
  // An empty record is the way to remove the secondary system, and counts as success.
  if (!m_secondary.HasRecord()) return ClearError();
  if (Failed(m_secondaryTransformer.Initialize(m_secondary))) {
    // Record and transformer go together, so a record that failed to build is not left as the
    // secondary one.
    m_secondary.ReleaseRecord();
    return FailFrom(m_secondaryTransformer);
  }
  return ClearError();
}

// Call again after the record or the horizontal mode changes, as the old transformer is dropped
// first in every case.
bool CProjectionEngine::InitTransformer() {
  m_primaryTransformer.Reset();
  const bool knownMode = m_horizontalMode == kLocalization || m_horizontalMode == kMapProjection;
  if (!knownMode || !m_primary.HasRecord()) return ClearError();
  if (Failed(m_primaryTransformer.Initialize(m_primary))) {
    // Copied before ResetRecords, which resets the transformer that holds the error. That call
    // also drops the secondary record and its transformer.
    const auto error = m_primaryTransformer.GetError();
    ResetRecords();
    m_error = error;
    return false;
  }
  return ClearError();
}

// The records stay, so InitTransformer can build the primary transformer again; the secondary one
// needs SetSecondaryRecord.
void CProjectionEngine::ReleaseTransformer() {
  m_primaryTransformer.Reset();
  m_secondaryTransformer.Reset();
}

bool CProjectionEngine::HasMapProjection() const {
  return m_horizontalMode == kMapProjection && m_primary.HasRecord();
}

bool CProjectionEngine::HasLocalization() const {
  return m_horizontalMode == kLocalization && m_primary.HasRecord();
}

// A mode that is neither of the two known ones ends in HasMapProjection, which refuses it, so the
// answer is false even with a record.
bool CProjectionEngine::HasProjection() const {
  return m_horizontalMode == kLocalization ? HasLocalization() : HasMapProjection();
}

bool CProjectionEngine::HasUsableCoordinateSystem() const {
  if (m_primary.HasRtdReference()) return HasProjection() && m_primary.HasRtdFile();
  return HasProjection();
}

// Stricter than HasUsableCoordinateSystem for a localization: a record alone is not enough, it
// must be a site with a horizontal adjustment.
bool CProjectionEngine::IsCoordinateSystemDefined() const {
  if (m_horizontalMode == kLocalization) return HasLocalizationAdjustment();
  if (!m_primary.HasRecord()) return false;
  return m_primary.HasRtdReference() ? m_primary.HasRtdFile() : HasMapProjection();
}

bool CProjectionEngine::HasLocalizationAdjustment() const {
  return m_horizontalMode == kLocalization && m_primary.IsZoneBasedSite() && m_primary.HasHorizontalAdjustment();
}

// Asking clears the last error, so read GetError() before calling this, and set a new failure only
// afterwards.
bool CProjectionEngine::IsTransformerReady() {
  bool ready = false;
  if (m_horizontalMode == kLocalization) {
    ready = HasLocalizationAdjustment() && m_primaryTransformer.HasTransformer();
  } else if (m_horizontalMode == kMapProjection) {
    ready = m_primary.HasRecord() && m_primaryTransformer.HasTransformer();
  }
  ClearError();
  return ready;
}

bool CProjectionEngine::SetGeoid(const QString& name, const QString& fileName) {
  // Stored before the record is tried, so the names remain adopted even when the record refuses
  // the geoid.
  SetGeoidNames(name, fileName);
  if (!m_primary.HasRecord()) return ClearError();
  return ResultFrom(m_primary.SetGeoid(name, fileName));
}

void CProjectionEngine::SetGeoidNames(const QString& name, const QString& fileName) {
  m_adoptedGeoidName = name;
  m_adoptedGeoidFileName = fileName;
}

// A held record has the last word. If it has all three flags false and southAzimuth is asked for
// as true, the call fails with OrientationConflict and the stored flags stay unchanged.
bool CProjectionEngine::SetGridOrientation(bool southAzimuth, bool southGrid, bool westGrid) {
  const OrientationFlags wanted{southAzimuth, southGrid, westGrid};
  if (m_primary.HasRecord()) {
    const auto held = m_primary.GetOrientationFlags();
    if (!held) return Fail();
    if (*held != wanted) return Fail(ProjectionErrorKind::OrientationConflict);
  }
  m_bSouthAzimuth = southAzimuth;
  m_bSouthGrid = southGrid;
  m_bWestGrid = westGrid;
  return ClearError();
}

// While a record is held this can only confirm the azimuth direction the record already has.
bool CProjectionEngine::SetAzimuthMode(int mode) {
  const auto held = GetGridOrientation();
  if (!held) return false;
  return SetGridOrientation(mode != 0, held->southGrid, held->westGrid);
}

// Unlike SetGridOrientation, neither compares with the record nor touches the error.
void CProjectionEngine::StoreOrientation(const OrientationFlags& flags) {
  m_bSouthAzimuth = flags.southAzimuth;
  m_bSouthGrid = flags.southGrid;
  m_bWestGrid = flags.westGrid;
}

std::optional<OrientationFlags> CProjectionEngine::GetGridOrientation() {
  if (!m_primary.HasRecord()) {
    ClearError();
    return OrientationFlags{m_bSouthAzimuth, m_bSouthGrid, m_bWestGrid};
  }
  auto flags = m_primary.GetOrientationFlags();
  if (!flags) {
    Fail();
    return std::nullopt;
  }
  ClearError();
  return flags;
}

bool CProjectionEngine::IsSouthWestGrid() {
  // Without a projection in the current mode the stored flags answer, even if a record is held.
  if (!HasProjection()) return m_bSouthGrid && m_bWestGrid;
  const auto flags = GetGridOrientation();
  return flags && flags->southGrid && flags->westGrid;
}

// The flag is read relative to the grid: with southAzimuth set, a north-east grid gives true and a
// south-west grid gives false. Grids with only one axis turned, and an orientation that cannot be
// read, give false.
bool CProjectionEngine::GetAzimuthFormat() {
  const auto flags = GetGridOrientation();
  if (!flags) return false;
  if (flags->southGrid && flags->westGrid) return !flags->southAzimuth;
  if (!flags->southGrid && !flags->westGrid) return flags->southAzimuth;
  return false;
}

bool CProjectionEngine::IsSouthAzimuth() {
  if (!HasProjection()) return false;
  const auto flags = GetGridOrientation();
  return flags && flags->southAzimuth;
}

void CProjectionEngine::SetScaleMode(int mode, double scale, const Coordinates& origin) {
  switch (static_cast<ScaleMode>(mode)) {
    case ScaleMode::Fixed:
      m_scaleFactor = scale;
      break;
    case ScaleMode::FixedWithElevation:
      m_scaleFactor = scale;
      m_origin = origin;
      break;
    case ScaleMode::Projection:
      // The factor depends on the place in this mode, so none is known until one is computed.
      m_scaleFactor = kUnset;
      m_origin = origin;
      break;
    default:
      // An unknown mode is rewritten, so m_scaleMode holds only values handled here.
      mode = static_cast<int>(ScaleMode::None);
      m_scaleFactor = 1;
      break;
  }
  m_scaleMode = mode;
}

std::optional<Coordinates> CProjectionEngine::ConvertThrough(CProjectionTransformer& transformer, CoordinateKind from,
                                                             const Coordinates& position, CoordinateKind to) {
  auto result = transformer.Convert(from, position, to);
  if (!result) {
    FailFrom(transformer);
    return std::nullopt;
  }
  ClearError();
  return result;
}

std::optional<Coordinates> CProjectionEngine::Convert(CoordinateKind from, const Coordinates& position,
                                                      CoordinateKind to) {
  // Once a primary transformer exists its failure is final; the secondary one is not tried.
  if (m_primaryTransformer.HasTransformer()) {
    auto result = ConvertThrough(m_primaryTransformer, from, position, to);
    // A conversion may have moved to another geoid file, so the adopted names are read again from
    // the transformer's record to stay in step with it.
    if (result && m_primaryTransformer.TakeGeoidFileSwitched()) {
      const CMorwickProjectionRecord record(m_primaryTransformer.GetRecordObject());
      SetGeoidNames(record.GetGeoidName(), record.GetGeoidFileName());
    }
    return result;
  }
  if (m_secondaryTransformer.HasTransformer()) return ConvertThrough(m_secondaryTransformer, from, position, to);
  Fail(ProjectionErrorKind::TransformerNotSetUp);
  return std::nullopt;
}

// Differs from Convert when a primary transformer exists but is not ready, as in a localization
// without adjustment: here the secondary one is used.
std::optional<Coordinates> CProjectionEngine::ConvertPreferPrimary(CoordinateKind from, const Coordinates& position,
                                                                   CoordinateKind to) {
  if (IsTransformerReady()) return Convert(from, position, to);
  if (m_secondaryTransformer.HasTransformer()) return ConvertThrough(m_secondaryTransformer, from, position, to);
  Fail(ProjectionErrorKind::TransformerNotSetUp);
  return std::nullopt;
}

std::optional<Coordinates> CProjectionEngine::ConvertWgs84ToGrid(const Coordinates& wgs84) {
  auto& transformer = IsTransformerReady() ? m_primaryTransformer : m_secondaryTransformer;
  if (!transformer.HasTransformer()) {
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return std::nullopt;
  }
  return ConvertThrough(transformer, CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid);
}

// The factor queries from here on use the primary transformer alone, with no fallback to the
// secondary one.
std::optional<ScaleAndConvergence> CProjectionEngine::GetGridScaleFactorAt(double latitude, double longitude) {
  if (!m_primaryTransformer.HasTransformer()) {
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return std::nullopt;
  }
  auto factors = m_primaryTransformer.GetGridScaleAndConvergence(latitude, longitude);
  factors ? ClearError() : FailFrom(m_primaryTransformer);
  return factors;
}

std::optional<double> CProjectionEngine::GetCombinedScaleFactorAt(double latitude, double longitude, double height) {
  if (!m_primaryTransformer.HasTransformer()) {
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return std::nullopt;
  }
  auto factor = m_primaryTransformer.GetCombinedScaleFactor(latitude, longitude, height);
  factor ? ClearError() : FailFrom(m_primaryTransformer);
  return factor;
}

std::optional<components::Inverse3D> CProjectionEngine::ComputeInverse3D(const Coordinates& from,
                                                                         const Coordinates& to) {
  if (!m_primaryTransformer.HasTransformer()) {
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return std::nullopt;
  }
  auto inverse = m_primaryTransformer.ComputeInverse3D(from, to);
  inverse ? ClearError() : FailFrom(m_primaryTransformer);
  return inverse;
}

bool CProjectionEngine::UsesGroundCoordinates() {
  if (!HasMapProjection()) return false;
  return m_primary.HasGroundSetup();
}

std::optional<GroundParameters> CProjectionEngine::GetGroundParameters() const {
  if (!HasMapProjection()) return std::nullopt;
  return m_primary.GetGroundParameters();
}

// Returns true, as the failure helpers return false, so that callers can set the error state and
// return in one statement.
bool CProjectionEngine::ClearError() {
  m_error = {};
  return true;
}

bool CProjectionEngine::Fail(ProjectionErrorKind kind) {
  // A result code that already reports failure is kept and only the kind is replaced; the general
  // code fills in when there was none.
  if (!Failed(m_error.result)) m_error.result = ResultCode::Fail;
  m_error.kind = kind;
  return false;
}

bool CProjectionEngine::ResultFrom(ResultCode result) {
  if (Succeeded(result)) return ClearError();
  m_error = {ProjectionErrorKind::General, result};
  return false;
}

bool CProjectionEngine::FailFrom(const CProjectionTransformer& transformer) {
  m_error = transformer.GetError();
  return false;
}

}  // namespace corvane
