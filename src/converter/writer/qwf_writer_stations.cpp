/*
 * Turns a station setup of the job file into field book records: instrument, atmosphere and
 * station first, then the backsight and its bearing. Records refer to each other by exchange id,
 * so ComingId is read shortly before the element that takes that id through NewId, and no other
 * record may be opened between the two. The methods share the setup's entry in
 * m_tables.m_stationEntries: WriteStationRecord stores the station id there, WriteBacksightPoint
 * adds the backsight name, and WriteBackBearing adds the bearing id and reads all three. They
 * therefore have to run in that order for a setup.
 */
#include <cmath>

#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

// Pressure, EDM precision and centering error are written with this constant too, so changing it
// alters more than heights.
constexpr int kHeightDecimals = 4;
constexpr int kPrecisionDecimals = 6;
constexpr int kTemperatureDecimals = 1;
constexpr int kPpmDecimals = 1;
constexpr int kRefractionDecimals = 3;
constexpr int kCircleDecimals = 6;
constexpr int kCorrectionDecimals = 11;

// One of the three flags is enough. CountBacksights leaves out a resection point that has none of
// them.
bool UsesPoint(ResectionPointFlags flags) {
  return flags.testAnyFlags(ResectionPointFlag::UseBoth | ResectionPointFlag::UseHorizontally |
                            ResectionPointFlag::UseVertically);
}

}  // namespace

// The missing record is reported here, so callers test for null and return false without a message
// of their own.
const CSurveyFileRecordPointMetaData* CQwfJobWriter::GetStationMetaData(const CSurveyFileRecordStationSetup& setup) {
  const auto* point = Lookup<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint);
  if (!point) ReportRecordError("No station meta data for station record", setup);
  return point;
}

// stationId receives the id of the new StationRecord, but only after the instrument is written and
// any backsights are counted; on an earlier failure it keeps the caller's value. correctionsOff
// affects two things: what the atmosphere record says about curvature and refraction, and how the
// setup's table entry is stored.
bool CQwfJobWriter::WriteStationRecord(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup,
                                       std::uint32_t& stationId, bool resection, bool correctionsOff) {
  const CSurveyFileRecordPointMetaData* station = GetStationMetaData(setup);
  if (!station) return false;
  std::uint32_t instrumentId = 0;
  std::uint32_t atmosphereId = 0;
  // The StationRecord refers to the instrument and the atmosphere by id, so both are written
  // before it. Each takes an id of its own, which is why ComingId gives the station's id only
  // after these two calls.
  if (!WriteInstrumentRecord(fieldBook, setup, instrumentId)) return false;
  WriteAtmosphereRecord(fieldBook, setup, atmosphereId, correctionsOff);

  const std::uint32_t setupNumber = setup.GetId().GetNumber();
  const bool multipleBacksights = setup.m_setupFlags.testFlag(SetupFlag::MultipleBacksights);
  // An ordinary setup inserts its entry. A resection with corrections on and without the
  // MultipleBacksights flag stores none here; its caller still gets the id through stationId.
  // Later steps for such a setup that look up the entry depend on it having been stored elsewhere.
  if ((!resection && !correctionsOff) || multipleBacksights) {
    m_tables.m_stationEntries.Insert(setupNumber, {ComingId(), 0, {}});
  } else if (correctionsOff) {
    // The setup is written again without corrections: its observations refer to this StationRecord from now on.
    m_tables.m_stationEntries.Replace(setupNumber, {ComingId(), 0, {}});
  }

  int backsightPoints = 1;
  int backsightMeasurements = 1;
  // Backsights are counted only for a resection that also has the MultipleBacksights flag. Any
  // other setup is written with one point and one measurement.
  if (resection && multipleBacksights && !CountBacksights(setup, backsightPoints, backsightMeasurements)) return false;

  // Counting opens no record element, so this is the same id that went into the table entry above.
  // Opening a record in between would leave the entry pointing at the wrong one.
  stationId = ComingId();
  const CQwfElement element(*this, fieldBook, "StationRecord", NewId(), TimeText(setup));
  WriteText(element, "StationName", station->m_pointName);
  // With HorizontalOnly the height counts as unset even if the setup holds one. TheodoliteHeight
  // is then left empty and the RawTheodoliteHeight group below is not written at all.
  const double height = setup.m_setupFlags.testFlag(SetupFlag::HorizontalOnly) ? kUnset : InstrumentHeight(setup);
  WriteNumber(element, "TheodoliteHeight", height, kHeightDecimals);
  if (IsSet(height)) {
    const Element raw(element.GetFile(), &element, "RawTheodoliteHeight");
    WriteAntennaHeight(raw, static_cast<std::int32_t>(setup.m_heightOfInstrumentMeasureMethod),
                       setup.m_heightOfInstrumentMeasured, setup.m_heightOfInstrumentInstrumentRadius,
                       setup.m_heightOfInstrumentInstrumentSlantOffset);
  }
  WriteExchangeId(element, "InstrumentID", instrumentId);
  WriteExchangeId(element, "AtmosphereID", atmosphereId);
  WriteText(element, "NumberOfBacksightMeasurements", FormatInteger(backsightMeasurements));
  WriteText(element, "NumberOfBacksightPoints", FormatInteger(backsightPoints));
  // The scale is written as constants and takes nothing from the setup.
  WriteText(element, "ScaleFactor", "1.0");
  WriteText(element, "ScaleType", "Fixed");
  WriteText(element, "ScaleFactorStandardError", {});
  WriteText(element, "StationType", StationSetupKindText(setup, resection));
  return WriteNotesOf(element, {&setup});
}

// Walks from the setup's resection points to their sets and on to the observations in each set. A
// used point with two sets of three observations adds one to points and six to measurements. A
// record that cannot be found ends the walk, and the caller then writes no StationRecord.
bool CQwfJobWriter::CountBacksights(const CSurveyFileRecordStationSetup& setup, int& points, int& measurements) {
  for (const CDbId& pointId : setup.m_resectionPoints) {
    const auto* point = Lookup<CSurveyFileRecordResectionPoint>(pointId);
    if (!point) return ReportRecordError("Failed to get resection point", setup);
    // This check comes before the test for use, so a missing point record stops the count even
    // when the resection point is not used.
    if (!Lookup(point->m_Point)) return ReportRecordError("Failed to get resection point point", *point);
    if (!UsesPoint(point->m_PointFlags)) continue;
    ++points;
    for (const CDbId& setId : point->m_Sets) {
      const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(setId);
      if (!set) return ReportRecordError("Failed to get resection set", *point);
      for (const CDbId& observation : set->m_observationList) {
        if (!Lookup(observation)) return ReportRecordError("Failed to get resection observation", *set);
        ++measurements;
      }
    }
  }
  return true;
}

// id is set just before the element takes it and stays untouched when the instrument is not found.
// In that case WriteStationRecord stops before the atmosphere and the table entry.
bool CQwfJobWriter::WriteInstrumentRecord(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup,
                                          std::uint32_t& id) {
  const auto* instrument = Lookup<CSurveyFileRecordConventionalInstrument>(setup.m_instrument);
  if (!instrument) return false;
  id = ComingId();
  const CQwfElement element(*this, fieldBook, "InstrumentRecord", NewId(), TimeText(*instrument));
  WriteText(element, "Type", instrument->m_brand);
  WriteText(element, "Model", instrument->m_model);
  WriteText(element, "RefractiveIndex", {});
  WriteText(element, "CarrierWavelength", {});
  WriteText(element, "EDMMeasurementMode", "Default");
  WriteText(element, "SetHorizontalCircleMode",
            setup.m_setupFlags.testFlag(SetupFlag::TrueAzimuth) ? "SetToAzimuth" : "DoNothing");
  WriteText(element, "Servo", "NoServo");
  WriteText(element, "AnglesOnlyRate", {});
  WriteText(element, "TurnToZero", "false");
  WriteText(element, "AverageMeasurements", "1");
  // The angle precisions go through WriteDegrees and the EDM precision through WriteNumber;
  // swapping the two would change the unit of the written value.
  WriteDegrees(element, "HorizontalAnglePrecision", instrument->m_HorizontalAnglePrecision, kPrecisionDecimals);
  WriteDegrees(element, "VerticalAnglePrecision", instrument->m_VerticalAnglePrecision, kPrecisionDecimals);
  WriteNumber(element, "EDMPrecision", instrument->m_EdmPrecision, kHeightDecimals);
  // An unknown ppm is left empty, as every other unset value is, and so is one beyond any whole number.
  const double ppm = std::trunc(instrument->m_EdmPpm);
  // The fraction is cut, not rounded: 2.7 becomes 2 and -2.7 becomes -2. The size is tested before
  // the cast because converting a double outside the range of int is undefined in C++. IsSet sees
  // the truncated value, so the unset marker has to survive std::trunc.
  WriteText(element, "EDMppm",
            IsSet(ppm) && std::abs(ppm) < kBeyondWrittenValues ? FormatInteger(static_cast<int>(ppm)) : QString());
  WriteText(element, "InstrumentPrecisionsSource", "UserEntered");
  WriteNumber(element, "CenteringError", instrument->m_CenteringError, kHeightDecimals);
  return WriteNotesOf(element, {instrument});
}

// Has no failure result: values the setup lacks are left empty and the record is still written, so
// id can be used after the call in every case.
void CQwfJobWriter::WriteAtmosphereRecord(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup,
                                          std::uint32_t& id, bool correctionsOff) {
  id = ComingId();
  const CQwfElement element(*this, fieldBook, "AtmosphereRecord", NewId(), TimeText(setup));
  const SetupFlags flags = setup.m_setupFlags;
  WriteNumber(element, "Pressure", setup.m_ppmAirPressure, kHeightDecimals);
  // The wet temperature is used when it is set and the dry one otherwise. With wet unset and dry
  // 21.0, the dry value 21.0 is written; with both unset the text is empty.
  WriteNumber(element, "Temperature",
              IsSet(setup.m_ppmWetTemperature) ? setup.m_ppmWetTemperature : setup.m_ppmDryTemperature,
              kTemperatureDecimals);
  WriteNumber(element, "PPM", setup.m_ppmFactor, kPpmDecimals);
  WriteText(element, "ApplyEarthCurvatureCorrection",
            BoolToText(!correctionsOff && flags.testFlag(SetupFlag::EarthCurvature)));
  WriteText(element, "ApplyRefractionCorrection", BoolToText(!correctionsOff && flags.testFlag(SetupFlag::Refraction)));
  // Unlike the other values, an unset coefficient is written as zero and not left empty. Zero is
  // also written when corrections are off, to agree with the two flags above.
  const double coefficient =
      correctionsOff || !IsSet(setup.m_earthRefractionCorrectionFactor) ? 0.0 : setup.m_earthRefractionCorrectionFactor;
  WriteNumber(element, "RefractionCoefficient", coefficient, kRefractionDecimals);
  WriteText(element, "PressureInputMethod", "KeyedIn");
  // The ppm setting follows the setup's own flag even with corrections off, since correctionsOff
  // covers only curvature and refraction.
  WriteText(element, "ApplyPPMToRawDistances", BoolToText(flags.testFlag(SetupFlag::ApplyPpm)));
}

// Settles the name under which WriteBackBearing will refer to the backsight. The setup's entry
// must exist by now; without it there is no place to keep the name and the call fails.
bool CQwfJobWriter::WriteBacksightPoint(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup) {
  const CSurveyFileRecordPointMetaData* station = GetStationMetaData(setup);
  if (!station) return false;
  CStationSetupIds* entry = m_tables.m_stationEntries.Find(setup.GetId().GetNumber());
  if (!entry) return ReportRecordError("No QWF ID for setup of station setup record", setup);
  // A backsight with a point record needs only its name noted. No PointRecord is written for it
  // here.
  if (!setup.m_backsightPoint.IsNone()) {
    const auto* backsight = Lookup<CSurveyFileRecordPointMetaData>(setup.m_backsightPoint);
    if (!backsight) return ReportRecordError("No backsight point record for station setup", setup);
    entry->m_backsightName = backsight->m_pointName;
    return true;
  }

  // A backsight on a bare azimuth has no point of its own, so it is given one.
  entry->m_backsightName = NewBaseName();
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(setup));
  WriteText(element, "Name", entry->m_backsightName);
  WriteText(element, "Code", {});
  WriteText(element, "Method", "AzimuthOnly");
  WriteText(element, "SurveyMethod", "KeyedIn");
  WriteText(element, "Classification", "Normal");
  WriteText(element, "Deleted", "false");
  WriteText(element, "SourcePoint", station->m_pointName);
  // The azimuth is measured at the station named in SourcePoint, and the job's south azimuth
  // setting decides how it is turned into text.
  WriteText(element, "Azimuth", DirectionToAzimuthText(setup.m_backsightAzimuth, IsSouthAzimuth()));
  WriteText(element, "AzimuthType", "Grid");
  return true;
}

// Writes the BackBearingRecord, then the target if it is still needed, then the PointRecord for
// the sighting of the backsight. The target comes before the PointRecord because that record
// refers to it by id.
bool CQwfJobWriter::WriteBackBearing(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup) {
  const CSurveyFileRecordPointMetaData* station = GetStationMetaData(setup);
  if (!station) return false;
  CStationSetupIds* entry = m_tables.m_stationEntries.Find(setup.GetId().GetNumber());
  if (!entry) return ReportRecordError("No QWF ID for setup of station setup record", setup);
  entry->m_backBearingId = ComingId();
  // Copied after the bearing id is set, so that the copy carries it. A copy taken one line earlier
  // would give the PointRecord an outdated BackBearingID.
  const CStationSetupIds ids = *entry;
  {
    const CQwfElement element(*this, fieldBook, "BackBearingRecord", NewId(), TimeText(setup));
    WriteExchangeId(element, "StationRecordID", ids.m_stationId);
    WriteText(element, "Station", station->m_pointName);
    WriteText(element, "BackSight", ids.m_backsightName);
    // The circle reading goes in as stored, with its orientation correction beside it. The
    // PointRecord below gets the corrected circle instead.
    WriteDegrees(element, "Face1HorizontalCircle", setup.m_instrumentCircle, kCircleDecimals);
    WriteText(element, "Face2HorizontalCircle", {});
    WriteDegrees(element, "OrientationCorrection", setup.m_face1OrientationCorrection, kCorrectionDecimals);
    WriteText(element, "OrientationCorrectionStandardError", {});
  }

  std::uint32_t targetId = 0;
  // A fixed target may already have been written for another record. EnsureTarget writes it only
  // if needed, and the table then gives its id in both cases.
  if (!setup.m_FixedTargetId.IsNone()) {
    if (!EnsureTarget(fieldBook, setup)) return false;
    const std::optional<std::uint32_t> found = m_tables.m_equipmentIds.Get(setup.m_FixedTargetId.GetNumber());
    if (!found) return ReportRecordError("No target QWF ID for station setup", setup);
    targetId = *found;
  } else {
    // Setups without a fixed target share one default target. Its id is kept in a member because
    // that target has no number to look it up by.
    WriteDefaultTarget(fieldBook);
    targetId = m_defaultTargetId;
  }

  InstrumentPrecisions precisions{};
  if (!GetInstrumentPrecisions(setup.GetId(), precisions)) {
    return ReportRecordError("No instrument precision for this setup", setup);
  }
  // For a backsight on a bare azimuth this is the second PointRecord with the same name: the first
  // has the method AzimuthOnly, this one AngleOnly.
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(setup));
  WriteText(element, "Name", ids.m_backsightName);
  WriteText(element, "Code", {});
  WriteText(element, "Method", "AngleOnly");
  WriteText(element, "SurveyMethod", "Fix");
  WriteText(element, "Classification", "BackSight");
  WriteText(element, "Deleted", "false");
  {
    const Element circle(element.GetFile(), &element, "Circle");
    // The values are matched by position, so a change to the field order of the observation struct
    // must be repeated here.
    WriteCircleObservation(circle, {setup.GetCorrectedInstrumentCircle(), kUnset, kUnset, 1, 0, kUnset, kUnset,
                                    precisions.horizontalAngle, precisions.verticalAngle, kUnset});
  }
  WriteObservationReferences(element, ids, targetId);
  return true;
}

// The station entry must already hold its bearing id, so this is called only after
// WriteBackBearing has set it for the setup.
void CQwfJobWriter::WriteObservationReferences(const Element& point, const CStationSetupIds& station,
                                               std::uint32_t target) {
  WriteExchangeId(point, "StationID", station.m_stationId);
  WriteExchangeId(point, "BackBearingID", station.m_backBearingId);
  WriteExchangeId(point, "TargetID", target);
}

}  // namespace converter
