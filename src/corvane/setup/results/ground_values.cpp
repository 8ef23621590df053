#include "corvane/setup/results/ground_values.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"

namespace corvane {
namespace {

/// The open job's projection, quietly.
class JobGroundValues final : public GroundValues {
 public:
  [[nodiscard]] ScaleMode GetScaleMode() const override {
    CHvnProjection* engine = Engine();
    return engine ? static_cast<ScaleMode>(engine->GetScaleMode()) : ScaleMode::None;
  }

  [[nodiscard]] std::optional<double> GridToGroundDistance(double distance, const CLocation& start,
                                                           double heightDifference) const override {
    CHvnProjection* engine = Engine();
    if (!engine || !engine->GridToGroundDistance(distance, start, heightDifference)) return std::nullopt;
    return distance;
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
    return CLocation(grid->second, grid->first, grid->third);
  }

  [[nodiscard]] std::optional<QString> GetCoordinateKindPrefix() const override {
    CHvnProjection* engine = Engine();
    if (!engine) return QString();
    if (engine->IsTransformerReady() && !engine->GetRecordFlag()) return std::nullopt;
    return engine->GetStatusWord();
  }

  [[nodiscard]] bool HasGnssBasePoint() const override {
    CCorvaneDoc* document = GetJobDocument();
    return document && document->HasJob() && document->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  }

 private:
  [[nodiscard]] static CHvnProjection* Engine() {
    CCorvaneDoc* document = GetJobDocument();
    return document && document->HasJob() ? &document->GetCurrentSetup().GetProjectionEngine() : nullptr;
  }
};

}  // namespace

const GroundValues& GetJobGroundValues() {
  static const JobGroundValues values;
  return values;
}

}  // namespace corvane
