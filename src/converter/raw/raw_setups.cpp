/*
 * Writes the station lines that observations depend on, and leaves out those that would repeat the
 * current state. WriteStationSetupRecord sends resections to their own writer and queues other
 * setups in m_pendingSetups. The queue is emptied when an observation calls
 * WriteSetupForObservation, which leads to WriteStationSetup. The m_last... texts hold what was
 * written last and are compared with new text, so they must be updated along with the output.
 * Sideshots are remembered in two lists, chosen by whether the setup counter is even or odd, and
 * one can return as a TR line when its point becomes the station.
 */
#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Station setups: the OC, BK and LS lines ahead of the observations, the target and instrument comments, and the
// sideshots that come back as traverse lines when their point is occupied.
namespace converter {
namespace {

constexpr double kMillimetresPerMetre = 1000;

QString PrismName(PrismType prism) {
  switch (prism) {
    case PrismType::Prism360:
      return QStringLiteral("Morwick 360");
    case PrismType::Tracking:
      return QStringLiteral("Morwick Veloran");
    case PrismType::TrackingPassive:
      return QStringLiteral("Morwick Passive Veloran");
    case PrismType::TrackingActive:
      return QStringLiteral("Morwick Active Veloran");
    default:
      return QStringLiteral("Generic");
  }
}

// An unlisted target type gives an empty text, and the comment then has nothing between "Target"
// and the colon. An unlisted prism type is still named, as generic.
QString TargetKindText(const CSurveyFileRecordConventionalTarget& target) {
  switch (target.m_targetType) {
    case TargetType::Prism:
      return PrismName(target.m_prismType) + QStringLiteral(" Prism");
    case TargetType::Reflectorless:
      return QStringLiteral("Reflectorless");
    case TargetType::LongRange:
      return QStringLiteral("Long Range Target");
    default:
      return {};
  }
}

bool IsTwoDimensional(const CSurveyFileRecordStationSetup& setup) {
  return setup.m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
}

}  // namespace

// Without a projection, azimuths are not treated as south based.
bool CRawWriter::IsSouthAzimuth() const {
  return m_projection && m_projection->IsSouthAzimuth();
}

// Stores pointers to the setup in m_currentSetup and in the queue, so the record must stay in
// place until both are done with it.
CRawWriter::RecordOutcome CRawWriter::WriteStationSetupRecord(const Setup& setup) {
  m_setupMet = true;
  m_currentSetup = &setup;
  WriteModeLine(IsSouthAzimuth(), m_projection->m_surveyScaleFactor);
  // Two lists serve all setups by parity. At counter 4, RememberSideshot adds to list 0, while
  // this call empties list (4 + 1) % 2 = 1. WriteTraverseFromSideshot is called with the same
  // offset, so it finds a line only if the counter's parity has changed since the line was
  // remembered.
  ClearSideshotList(m_setupCounter + 1);
  // A setup whose station was resected, or is missing, states its readings to the known points instead.
  if (setup.m_setupFlags.testFlag(SetupFlag::Resection) || !LookupStationPoint(setup))
    return WriteResectionSetup(setup) ? RecordOutcome::Written : RecordOutcome::Failed;
  // No station lines are written yet, because the heights line needs a target and the setup does
  // not name one for its observations.
  m_pendingSetups.push_back(&setup);
  return m_writeFailed ? RecordOutcome::Failed : RecordOutcome::Written;
}

const CSurveyFileRecordPointMetaData* CRawWriter::LookupStationPoint(const Setup& setup) {
  const auto* station = LookupRecord<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint);
  if (!station) ReportError("No station meta data for station record", setup);
  return station;
}

// Collects the records that the setup lines need and reports the first one missing. Only the
// instrument may be null: the target comment is then written without an activation line.
bool CRawWriter::WriteSetupForObservation(const CSurveyFileRecordConventionalObservation& shot) {
  const auto* setup = LookupRecord<Setup>(shot.m_setupRecord);
  if (!setup) return ReportError("No setup record for observation", shot);
  const auto* instrument = LookupRecord<Instrument>(setup->m_instrument);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* stationReduction = LookupRecord<CSurveyFileRecordPointReduction>(station->m_reduction);
  if (!stationReduction) return ReportError("No point reduction for station", *station);
  const auto* target = LookupRecord<Target>(shot.m_targetRecord);
  if (!target) return ReportError("No target record for observation", shot);
  return WriteStationSetup(*setup, instrument, *station, *stationReduction, *target);
}

// Builds the text without writing it, so that callers can compare it with what was written last.
// `texts` is filled only on success, and neither text ends in a line break.
bool CRawWriter::BuildSetupTexts(const Setup& setup, const CSurveyFileRecordPointMetaData& station,
                                 const CSurveyFileRecordPointReduction& stationReduction, const Target& target,
                                 SetupTexts& texts) {
  // These values stay when the setup has neither a backsight point nor an azimuth. A backsight
  // point takes precedence: its direction is computed from coordinates, and a stored azimuth is
  // then ignored.
  QString backsightName = QStringLiteral("0");
  QString bearing = QStringLiteral("0.0000");
  if (!setup.m_backsightPoint.IsNone()) {
    const auto* backsight = LookupRecord<CSurveyFileRecordPointMetaData>(setup.m_backsightPoint);
    if (!backsight) return ReportError("No backsight point record for station setup", setup);
    const auto* backsightReduction = LookupRecord<CSurveyFileRecordPointReduction>(backsight->m_reduction);
    if (!backsightReduction) return ReportError("No point reduction for backsight point", *backsight);
    backsightName = GetRawPointName(backsight);
    // A backsight on the station itself has no direction, and leaves the field empty.
    const double direction = DirectionBetween(stationReduction.m_currentEast, stationReduction.m_currentNorth,
                                              backsightReduction->m_currentEast, backsightReduction->m_currentNorth);
    bearing = IsSet(direction) ? m_format.FormatAzimuth(direction, IsSouthAzimuth()) : QString();
  } else if (IsSet(setup.m_backsightAzimuth)) {
    bearing = m_format.FormatAzimuth(setup.m_backsightAzimuth, IsSouthAzimuth());
  }
  const QString name = GetRawPointName(&station);
  // A two-dimensional setup has no usable height, so its elevation is passed on as unset.
  const double elevation = IsTwoDimensional(setup) ? kUnset : stationReduction.m_currentElevation;
  texts.stationAndBacksight =
      Format("OC,OP%s,N %s,E %s,EL%s,--%s\nBK,OP%s,BP%s,BS%s,BC%s", name,
             m_format.FormatDistance6(stationReduction.m_currentNorth),
             m_format.FormatDistance6(stationReduction.m_currentEast), m_format.FormatDistance6(elevation),
             CommentText(station.m_pointDescription), name, backsightName, bearing,
             m_format.FormatAngle(setup.GetCorrectedInstrumentCircle(), 4));
  texts.heights = HeightsText(setup, target);
  return true;
}

QString CRawWriter::HeightsText(const Setup& setup, const Target& target) const {
  double instrumentHeight = 0;
  double targetHeight = 0;
  // Both heights are given or neither is: if the instrument height or the rod height is missing,
  // both are written as zero, rather than one real height next to a zero.
  if (!IsTwoDimensional(setup) && IsSet(setup.m_heightOfInstrumentMeasured) && IsSet(target.m_userHeightOfRod)) {
    instrumentHeight = InstrumentHeight(setup);
    targetHeight = TargetHeight(target);
  }
  return Format("LS,HI%s,HR%s", m_format.FormatDistance(instrumentHeight, 3), m_format.FormatDistance(targetHeight, 3));
}

bool CRawWriter::WriteStationSetup(const Setup& setup, const Instrument* instrument,
                                   const CSurveyFileRecordPointMetaData& station,
                                   const CSurveyFileRecordPointReduction& stationReduction, const Target& target) {
  SetupTexts texts;
  if (!BuildSetupTexts(setup, station, stationReduction, target, texts)) return false;
  // False can also mean that there was no sideshot for this station, so only m_writeFailed tells a
  // real failure. The TR line has to come before the OC line of the station it leads to.
  if (!WriteTraverseFromSideshot(m_setupCounter + 1, GetRawPointName(&station)) && m_writeFailed) return false;
  // Waiting setups go out before this one, keeping the order of the job. The comparisons with the
  // last texts must come after this call, because it changes those texts.
  WritePendingStationSetups(&setup);

  const auto* fixedTarget = LookupRecord<Target>(setup.m_FixedTargetId);
  const TargetCommentMode mode = fixedTarget               ? TargetCommentMode::FixedBacksight
                                 : IsTwoDimensional(setup) ? TargetCommentMode::TwoDimensional
                                                           : TargetCommentMode::Normal;
  const Target& commented = fixedTarget ? *fixedTarget : target;
  const bool newStation = texts.stationAndBacksight != m_lastStationText;
  const bool newHeights = texts.heights != m_lastHeightsText;
  // A new station writes OC, BK and LS, while a change of heights alone writes only LS. If both
  // texts match the last ones, neither the target comment nor these lines are repeated.
  if (newStation || newHeights) {
    if (!WriteTargetComment(mode, commented, instrument)) return false;
    if (newStation) {
      if (!WriteLine(texts.stationAndBacksight + u'\n')) return false;
      m_lastStationText = texts.stationAndBacksight;
    }
    if (!WriteLine(texts.heights + u'\n')) return false;
  }
  if (HasPendingNotes(setup) && !WriteNotes(setup)) return false;
  m_lastHeightsText = texts.heights;
  return !m_writeFailed;
}

void CRawWriter::WritePendingStationSetups(const Setup* current) {
  while (!m_pendingSetups.empty()) {
    const Setup* pending = m_pendingSetups.front();
    m_pendingSetups.pop_front();
    // The current setup leaves the queue without being written, because WriteStationSetup writes
    // it right after with the observation's own target.
    if (pending == current) continue;
    // A waiting setup has no observation to supply a target, so the next target record after it in
    // the job is used. The cast relies on the search returning only that record type. If none
    // follows, the setup is dropped without output.
    const auto* target = static_cast<const Target*>(
        FindNextRecordOfType(pending->GetId().GetNumber() + 1, RecordType::ConventionalTarget));
    // A failed line sets m_writeFailed, which the export reports at its end.
    if (target) (void)WritePendingStationSetup(*pending, target);
  }
}

bool CRawWriter::WritePendingStationSetup(const Setup& setup, const Target* target) {
  if (!target || target->IsDeleted()) return false;
  const auto* station = LookupStationPoint(setup);
  if (!station) return false;
  const auto* instrument = LookupRecord<Instrument>(setup.m_instrument);
  // A setup that names no instrument is accepted, but one that names an instrument which cannot be
  // found is an error.
  if (!setup.m_instrument.IsNone() && !instrument) return ReportError("No instrument record for observation", setup);
  const auto* stationReduction = LookupRecord<CSurveyFileRecordPointReduction>(station->m_reduction);
  if (!stationReduction) return false;
  SetupTexts texts;
  if (!BuildSetupTexts(setup, *station, *stationReduction, *target, texts)) return false;
  const QString setupText = texts.stationAndBacksight + u'\n' + texts.heights;
  // The same setup text as the last one written from the queue is not written again and counts as
  // success.
  if (setupText == m_lastSetupText) return true;
  const TargetCommentMode mode =
      IsTwoDimensional(setup) ? TargetCommentMode::TwoDimensional : TargetCommentMode::Normal;
  if (!WriteTargetComment(mode, *target, instrument) || !WriteLine(setupText + u'\n')) return false;
  // Updated only after the write has succeeded. The station and heights texts are stored too, so
  // that an observation from this same setup does not bring the lines out a second time.
  m_lastSetupText = setupText;
  m_lastHeightsText = texts.heights;
  m_lastStationText = texts.stationAndBacksight;
  return true;
}

bool CRawWriter::WriteTargetComment(TargetCommentMode mode, const Target& target, const Instrument* instrument) {
  const double rod = OrZero(target.m_userHeightOfRod);
  const double offset = OrZero(target.m_userEnteredVerticalOffset);
  // The stored constant is scaled by 1000 for the mm in the text, so -0.034 is printed as -34.0mm.
  // Unset values count as zero here and in the heights.
  const double constant = OrZero(target.m_prismConstant) * kMillimetresPerMetre;
  const QString kind = TargetKindText(target);
  QString text;
  switch (mode) {
    case TargetCommentMode::TwoDimensional:
      text =
          Format("-- 2D Station Setup\n--Target %s: \"%s\", Prism Const.:%.1lfmm\n", kind, target.m_userName, constant);
      break;
    case TargetCommentMode::FixedBacksight:
      // HR is the sum of rod and offset, with both parts in brackets: a rod of 1.800 and an offset
      // of 0.050 give 1.850.
      text = Format("-- Fixed Backsight Target %s: \"%s\", HR:%s (%s + %s Offset), Prism Const.:%.1lfmm\n", kind,
                    target.m_userName, m_format.FormatDistance(rod + offset, 3), m_format.FormatDistance(rod, 3),
                    m_format.FormatDistance(offset, 3), constant);
      break;
    case TargetCommentMode::Normal:
      text = Format("--Target %s: \"%s\", HR:%s (%s + %s Offset), Prism Const.:%.1lfmm\n", kind, target.m_userName,
                    m_format.FormatDistance(rod + offset, 3), m_format.FormatDistance(rod, 3),
                    m_format.FormatDistance(offset, 3), constant);
      break;
  }
  // Notes of the target come before its comment, and both appear only when the text differs from
  // the last one.
  if (text != m_lastTargetComment) {
    m_lastTargetComment = text;
    if (HasPendingNotes(target) && !WriteNotes(target)) return false;
    if (!WriteLine(text)) return false;
  }
  // Runs even if the target comment was not repeated, since the instrument may have changed while
  // the target stayed the same.
  return !instrument || WriteInstrumentActivation(*instrument);
}

bool CRawWriter::WriteInstrumentActivation(const Instrument& instrument) {
  const QString text = Format("--Activating Total Station: %s %s, %s\n", instrument.m_brand, instrument.m_model,
                              instrument.m_connectionMethod);
  // Switching between two instruments writes the line at every switch, because only the last text
  // is remembered.
  if (text == m_lastActivationComment) return true;
  if (HasPendingNotes(instrument) && !WriteNotes(instrument)) return false;
  m_lastActivationComment = text;
  return WriteLine(text);
}

// Sideshots as traverse lines.

void CRawWriter::RememberSideshot(const QString& name, const QString& line) {
  if (name.isEmpty() || !line.startsWith(u"SS,")) return;
  std::vector<SideshotLine>& lines = m_sideshots[m_setupCounter % 2][name];
  for (const SideshotLine& remembered : lines) {
    // The same line is kept once per name, even if the heights differ.
    if (remembered.line == line) return;
  }
  lines.push_back({line, m_lastHeightsText});
}

// Looks up the station by its written name, so sideshots must be remembered under that name as
// well. Returns false if nothing is found, and also if a write fails.
bool CRawWriter::WriteTraverseFromSideshot(int counter, const QString& station) {
  auto& list = m_sideshots[counter % 2];
  const auto found = list.find(station);
  if (station.isEmpty() || found == list.end() || found->empty()) return false;
  // Copied because the erase below destroys the element. Removing it means that each remembered
  // line is used at most once, the oldest first.
  const SideshotLine sideshot = found->front();
  found->erase(found->begin());
  // The heights the sideshot was taken with are stated again if others have been written since, so
  // that the TR line is read with the right ones.
  if (!sideshot.heights.isEmpty() && sideshot.heights != m_lastHeightsText && !WriteLine(sideshot.heights + u'\n'))
    return false;
  // Only the record code changes: a name or a description may hold "SS," too.
  return WriteLine(QStringLiteral("TR") + sideshot.line.mid(2));
}

void CRawWriter::ClearSideshotList(int counter) {
  m_sideshots[counter % 2].clear();
}

}  // namespace converter
