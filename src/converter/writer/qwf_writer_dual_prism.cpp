/*
 * Turns one dual prism offset record, where two prisms on a leaning pole fix the position of its
 * tip, into a point in the field book. It first gathers the station setup, the point with its
 * reduction, both prism shots and their targets, and gives up before writing if one is absent.
 * These then feed a solver that yields the distances along the pole. A target record for the tip
 * goes out ahead of the point, because the point refers to it by id. Last come the point's
 * references, the two circle observations and the pole distances, before the point is closed.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/dual_prism_solver.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

// Applies to the prism constants and pole distances; the readings of each shot take their decimals
// from WriteCircleObservation.
constexpr int kLengthDecimals = 4;
// Shared by the lookups of prism A and prism B, so the message alone does not tell which of the
// two is absent.
constexpr const char* kMissingObservation = "Missing observation record for dual prism offset";
constexpr const char* kMissingTarget = "Missing target record for dual prism offset";

}  // namespace

bool CQwfJobWriter::WriteDualPrismOffset(const Element& fieldBook,
                                         const CSurveyFileRecordConventionalDualPrismOffset& offset) {
  // The table holds the ids under which the setup was written, so an entry exists only once the
  // setup itself has been exported. The record lookup below is a separate condition: both the ids
  // and the setup's own data are needed.
  const CStationSetupIds* station = m_tables.m_stationEntries.Find(offset.m_setup.GetNumber());
  if (!station) return ReportRecordError("No station setup QWF ID for observation", offset);
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(offset.m_setup);
  if (!setup) return ReportRecordError("No station setup record for observation", offset);
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!metadata) return ReportRecordError("No point metadata for observation", offset);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for observation", offset);
  const auto* prismA = Lookup<CSurveyFileRecordRepetitionObservation>(offset.m_PrismAObservation);
  if (!prismA) return ReportRecordError(kMissingObservation, offset);
  const auto* prismB = Lookup<CSurveyFileRecordRepetitionObservation>(offset.m_PrismBObservation);
  if (!prismB) return ReportRecordError(kMissingObservation, offset);
  const auto* targetA = Lookup<CSurveyFileRecordConventionalTarget>(prismA->m_targetRecord);
  if (!targetA) return ReportRecordError(kMissingTarget, offset);
  const auto* targetB = Lookup<CSurveyFileRecordConventionalTarget>(prismB->m_targetRecord);
  if (!targetB) return ReportRecordError(kMissingTarget, offset);

  DualPrismSolver solver;
  InitDualPrismSolver(solver);
  // The solver works from positions, so the occupied point must lead to a reduction. A null point
  // skips the second lookup, and both cases end in the same test.
  const auto* stationPoint = Lookup<CSurveyFileRecordPointMetaData>(setup->m_occupyPoint);
  const auto* stationReduction = stationPoint ? LookupReduction(*stationPoint) : nullptr;
  if (!stationReduction) return false;
  solver.station = PositionOf(*stationReduction);
  // A setup that has an azimuth needs no backsight point, so its absence does no harm then.
  // Without an azimuth the direction has to come from the backsight's position, and a missing one
  // ends the export of this offset.
  if (!IsSet(setup->m_backsightAzimuth)) {
    const auto* backsightPoint = Lookup<CSurveyFileRecordPointMetaData>(setup->m_backsightPoint);
    const auto* backsightReduction = backsightPoint ? LookupReduction(*backsightPoint) : nullptr;
    if (!backsightReduction) return false;
    solver.backsight = PositionOf(*backsightReduction);
  }

  // The point is seen through a target of its own, which no other record shares.
  CSurveyFileRecordConventionalTarget poleTip;
  poleTip.SetTimeStamp(offset.GetTimeStamp());
  poleTip.m_measureMark = HeightMethod::TrueHeight;
  // Read before the target is written, since writing it uses the id up. If the coming id is 40,
  // the target becomes 40 and the point below refers to 40; read afterwards, it would be 41.
  const std::uint32_t targetId = ComingId();
  if (!WriteVerticalOffsetTarget(fieldBook, poleTip)) {
    return ReportRecordError("Failed to create target record for Dual Prism Offset", offset);
  }

  // The solver keeps plain pointers to the records, which therefore have to outlive it. The
  // station and backsight positions were set above and must also be in place before the solve.
  solver.offset = &offset;
  solver.setup = setup;
  solver.prismA = prismA;
  solver.prismB = prismB;
  solver.targetA = targetA;
  solver.targetB = targetB;
  // An unsolved pole is written all the same, with its distances left empty.
  (void)SolveDualPrism(solver);
  const DualPrismLengths lengths = DualPrismDistances(solver);

  // Filled in by CheckPointSource and handed on to the point's opening, so the check has to come
  // first.
  bool superseded = false;
  if (!CheckPointSource(*reduction, offset, *metadata, superseded)) return false;
  // From here on the ids come from a copy, so they do not depend on the table entry staying in
  // place while the point is opened.
  const CStationSetupIds ids = *station;
  const auto element = OpenConventionalPoint(fieldBook, {offset, *metadata, "DualPrismOffset", "Normal", superseded});
  if (!element) return false;
  InstrumentPrecisions precisions{};
  if (!GetInstrumentPrecisions(offset.m_setup, precisions)) {
    return ReportRecordError("No instrument precision for dual prism offset observation", offset);
  }
  WriteObservationReferences(*element, ids, targetId);
  {
    // The enclosing block ends this element before CloseConventionalPoint goes on with the point
    // that contains it.
    const Element prisms(element->GetFile(), element.get(), "DualPrismOffset");
    // The face is passed as 0, meaning not recorded, so WriteCircleObservation derives it from the
    // zenith angle. Slope distance and zenith angle are each passed twice, as the reading and as
    // the raw reading; the raw pair shows up only for robotic prism types.
    const auto writeShot = [&](const QString& name, const CSurveyFileRecordRepetitionObservation& shot,
                               const CSurveyFileRecordConventionalTarget& target) {
      const Element circle(prisms.GetFile(), &prisms, name);
      WriteCircleObservation(circle, {shot.m_angleRight, shot.m_zenithAngle, shot.m_slopeDistance, 0,
                                      static_cast<std::int32_t>(target.m_prismType), shot.m_slopeDistance,
                                      shot.m_zenithAngle, precisions.horizontalAngle, precisions.verticalAngle,
                                      EdmStandardError(shot.m_slopeDistance, precisions.distance, precisions.ppm)});
    };
    writeShot("PrismAObservation", *prismA, *targetA);
    writeShot("PrismBObservation", *prismB, *targetB);
    WriteNumber(prisms, "PrismConstantA", targetA->m_prismConstant, kLengthDecimals);
    WriteNumber(prisms, "PrismConstantB", targetB->m_prismConstant, kLengthDecimals);
    // An unsolved pole has no distance here, and kUnset turns that into an empty element instead
    // of a 0 that would read as a real length.
    const double prismToPrism = lengths.prismToPrism.value_or(kUnset);
    WriteNumber(prisms, "DistanceAB", prismToPrism, kLengthDecimals);
    WriteNumber(prisms, "DistanceBC", lengths.prismToTip.value_or(kUnset), kLengthDecimals);
    WriteNumber(prisms, "DistanceBC", DualPrismSolver::kShortestPrismSpacing, kLengthDecimals);
    WriteNumber(prisms, "CalculatedDistanceAB", prismToPrism, kLengthDecimals);
  }
  return CloseConventionalPoint(*element, offset);
}

}  // namespace converter
