/*
 * Answers the questions of result lines from the engine's projection, but only while a job is
 * open. Nearly every query starts with Engine(), which checks the job again and gives null without
 * one; the query then returns the empty answer of its kind. The settings are handed out whether or
 * not a job is open. The object keeps references, so the engine and the settings must outlive it.
 */
#include "corvane/setup/results/ground_values.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"

namespace corvane {
namespace {

/// The engine's projection while its job is open, quietly.
class EngineGroundValues final : public GroundValues {
 public:
  EngineGroundValues(CHvnProjection& engine, const CSettings& settings) : m_engine(engine), m_settings(settings) {}

  [[nodiscard]] ScaleMode GetScaleMode() const override {
    CHvnProjection* engine = Engine();
    return engine ? static_cast<ScaleMode>(engine->GetScaleMode()) : ScaleMode::None;
  }

  [[nodiscard]] std::optional<double> GridToGroundDistance(double distance, const CLocation& start,
                                                           double heightDifference) const override {
    CHvnProjection* engine = Engine();
    // The by-value parameter doubles as the engine's in-out argument, so it is returned only after
    // the call reports success.
    if (!engine || !engine->GridToGroundDistance(distance, start, heightDifference)) return std::nullopt;
    return distance;
  }

  [[nodiscard]] std::optional<double> GridToGroundLineDistance(double distance, const CLocation& start,
                                                               const CLocation& end) const override {
    CHvnProjection* engine = Engine();
    // The subtraction needs both elevations; if either is missing the rise is passed as kUnset.
    const double rise = start.HasElevation() && end.HasElevation() ? end.z - start.z : kUnset;
    const auto factor = engine ? engine->GetLineCombinedScaleFactor(start, end, rise) : std::nullopt;
    // The zero test guards the division below. A grid distance of 999.6 with a factor of 0.9996
    // gives 1000 on the ground.
    if (!factor || *factor == 0) return std::nullopt;
    return distance / *factor;
  }

  [[nodiscard]] bool UsesGroundCoordinates() const override {
    CHvnProjection* engine = Engine();
    return engine && engine->UsesGroundCoordinates();
  }

  [[nodiscard]] std::optional<CLocation> GridToGround(const CLocation& grid) const override {
    CHvnProjection* engine = Engine();
    if (!engine || !engine->UsesGroundCoordinates()) return std::nullopt;
    return engine->GridToGround(grid);
  }

  [[nodiscard]] std::optional<components::Inverse3D> Inverse(const CPointRecord& from,
                                                             const CPointRecord& to) const override {
    CHvnProjection* engine = Engine();
    return engine ? engine->ComputeInverseBetweenPoints(from, to) : std::nullopt;
  }

  [[nodiscard]] std::optional<CLocation> GeodeticToGrid(const rtk::LatLngHt& position) const override {
    CHvnProjection* engine = Engine();
    if (!engine || !position.IsValid()) return std::nullopt;
    const auto grid = engine->ConvertWgs84ToGrid({position.latitude, position.longitude, position.height});
    if (!grid) return std::nullopt;
    // The engine's first two values change places: a result of (100, 200, 5) becomes
    // CLocation(200, 100, 5).
    return CLocation(grid->second, grid->first, grid->third);
  }

  [[nodiscard]] std::optional<QString> GetCoordinateKindPrefix() const override {
    CHvnProjection* engine = Engine();
    if (!engine) return QString();
    // There are three outcomes: an empty text without a job, nothing at all when the transformer
    // is ready and the record flag is clear, and otherwise the status word.
    if (engine->IsTransformerReady() && !engine->GetRecordFlag()) return std::nullopt;
    return engine->GetStatusWord();
  }

  [[nodiscard]] bool HasGnssBasePoint() const override {
    const ProjectionJob* job = OpenJob();
    return job && job->GetGnssBasePoint();
  }

  [[nodiscard]] const CSettings* Settings() const override { return &m_settings; }

 private:
  [[nodiscard]] const ProjectionJob* OpenJob() const {
    const ProjectionJob* job = m_engine.GetJob();
    return job && job->HasJob() ? job : nullptr;
  }
  // Looked up on each call and not stored, so one object follows the job as it opens and closes.
  [[nodiscard]] CHvnProjection* Engine() const { return OpenJob() ? &m_engine : nullptr; }

  CHvnProjection& m_engine;
  const CSettings& m_settings;
};

}  // namespace

std::unique_ptr<GroundValues> MakeEngineGroundValues(CHvnProjection& engine, const CSettings& settings) {
  return std::make_unique<EngineGroundValues>(engine, settings);
}

}  // namespace corvane
