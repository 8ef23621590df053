/*
 * Turns a loaded survey job into an XML file through a class that is itself the open output file.
 * The caller constructs the writer, opens it, sets its options, calls Write, and then KeepOutput
 * if the result is to stay. Write hands the job's records to writers chosen by record type; these
 * share the running id counter, the tables and the current units and projection. A false result
 * normally passes up to Write and ends the run, while functions without a result rely on the next
 * progress report to notice refused lines.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "converter/library/progress_report.h"
#include "converter/writer/writer_tables.h"
#include "framework/files/buffered_file.h"
#include "framework/xml/xml_writer.h"
#include "jobfile/record.h"

namespace jobfile {
// Forward declarations suffice because this header handles these types only by pointer or
// reference. A source file that reads their fields or casts a record to one of them has to include
// the header that defines it.
struct CSurveyFileAlignmentSegment;
struct CSurveyFilePolylineSegment;
struct CSurveyFileRecordAlignment;
struct CSurveyFileRecordConventionalDualPrismOffset;
struct CSurveyFileRecordConventionalInstrument;
struct CSurveyFileRecordConventionalObservation;
struct CSurveyFileRecordConventionalOffsetAngle;
struct CSurveyFileRecordConventionalOffsetDist;
struct CSurveyFileRecordConventionalTarget;
struct CSurveyFileRecordExternalFile;
struct CSurveyFileRecordFeature;
struct CSurveyFileRecordGpsAntenna;
struct CSurveyFileRecordGpsBase;
struct CSurveyFileRecordGpsControl;
struct CSurveyFileRecordGpsDistDistOffset;
struct CSurveyFileRecordGpsObservation;
struct CSurveyFileRecordGpsObservationCoordinate;
struct CSurveyFileRecordGpsOffset;
struct CSurveyFileRecordKeyinPoint;
struct CSurveyFileRecordLevelingObservation;
struct CSurveyFileRecordLevelingReduced;
struct CSurveyFileRecordLeveling_LC_LevelCloseLoop;
struct CSurveyFileRecordLeveling_LL_LevelOpenLoop;
struct CSurveyFileRecordLeveling_LP_LevelPegTest;
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileRecordNote;
struct CSurveyFileRecordPointInDirection;
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordPolyline;
struct CSurveyFileRecordProjection;
struct CSurveyFileRecordRemoteElevation;
struct CSurveyFileRecordRepetitionObservation;
struct CSurveyFileRecordRepetitionRadial;
struct CSurveyFileRecordRepetitionSet;
struct CSurveyFileRecordRepetitionStore;
struct CSurveyFileRecordResectionPoint;
struct CSurveyFileRecordStationSetup;
struct CSurveyFileRecordUnits;
struct CSurveyFileRecordVerticalKeyinPoint;
struct GnssObservationRecord;
struct StakeoutRecord;
}  // namespace jobfile

namespace converter {

class CSurveyFileDocument;
struct CLocation;

/// A record element of the exchange file: a blank line, then the start tag with the element's exchange ID and
/// TimeStamp. The end tag is written when it goes out of scope.
class CQwfElement : public CXmlElement {
 public:
  // The line break goes out before the base constructor writes the start tag. Both id and
  // timeStamp are finished texts, as NewId and TimeText give them, and become the attributes ID
  // and TimeStamp in that order.
  CQwfElement(CFileCE& file, const CXmlElement& parent, const QString& name, const QString& id,
              const QString& timeStamp);
};

/// Whether the record places the point by itself, so that its PointRecord is the point's in Reductions: it is the
/// point's horizontal source, or the source of the elevation of a point that has nothing else, as a benchmark has.
[[nodiscard]] bool PlacesThePointAlone(const jobfile::CSurveyFileRecordPointReduction& reduction,
                                       const jobfile::CSurveyFileRecord& record);

/// Writes a loaded job as one exchange-XML job file: the FieldBook replays the job's records in order, the Reductions
/// give each point's position, and the Environment the job's final units and coordinate system. With linework on, every
/// polyline, alignment and road is written as a road file beside it.
///
/// Elements refer to one another by running exchange IDs, and whatever is referred to is written just before the first
/// record that needs it. The first failure ends the conversion, with its message in the list; unless KeepOutput was
/// called, the destructor removes every file written. The document and the message list are borrowed.
class CQwfJobWriter : public CFileCE {
 public:
  // Keeps references to the document and the message list, so both have to outlive the writer. The
  // file is not opened here; Write returns false at once, without a message, if nobody has opened
  // it.
  CQwfJobWriter(const CSurveyFileDocument& document, QStringList& messages, ConvertProgressCallback progress);
  // A copy would stand for the same output: the first of the two destroyed would remove files that
  // the other still counts on.
  CQwfJobWriter(const CQwfJobWriter&) = delete;
  CQwfJobWriter& operator=(const CQwfJobWriter&) = delete;
  // Writes the end tag of a root still open, removes the output unless it is to be kept, and
  // closes the file. It is defined in a source file because m_defaultTarget holds a type that is
  // incomplete here, and destroying it needs the full definition.
  ~CQwfJobWriter() override;

  void SetLinework(bool linework) { m_linework = linework; }
  /// The file that the output will take the place of, after which the road files beside it are named.
  void SetTarget(const QString& path) { m_target = path; }
  // Only the destructor looks at this flag, so the call can wait until Write has returned true.
  // Called before a run that then fails, it would leave a half-written file behind.
  void KeepOutput() { m_deleteOnDestroy = false; }

  /// The whole file, which the caller has opened. False after the first failure; the messages are in the list then.
  /// On success the file is complete and closed.
  [[nodiscard]] bool Write();

  /// The names, without folder, of the road files written beside the exchange file.
  void AddAssociatedFiles(QStringList& list) const;
  /// The record whose conversion ended a failed write, when the job's contents rather than the disk ended it.
  [[nodiscard]] const std::optional<jobfile::CDbId>& GetFailedRecord() const { return m_failedRecord; }

 private:
  static constexpr int kReportingStage = 0;
  static constexpr int kReadingStage = 1;
  static constexpr int kScanningStage = 2;
  static constexpr int kWritingStage = 3;

  using Record = jobfile::CSurveyFileRecord;
  using Element = CXmlElement;
  using CDbId = jobfile::CDbId;

  // The frame.
  [[nodiscard]] bool WriteRoot();
  [[nodiscard]] bool WriteFieldBook();
  [[nodiscard]] bool WriteFieldBookRecord(const Element& fieldBook, const Record& record);
  // Goes over all the records a second time, so that pictures, results and reference links follow
  // the other field-book entries. It counts no progress, because the first pass has counted these
  // records.
  [[nodiscard]] bool WriteMediaFiles(const Element& fieldBook);
  [[nodiscard]] bool WriteReductions();
  [[nodiscard]] bool WriteReductionPoint(const Element& reductions,
                                         const jobfile::CSurveyFileRecordPointMetaData& point);
  // Besides reporting, this is where refused lines are noticed while writing: false comes from
  // lost output or from the progress report itself. With step set, one more record counts as done.
  [[nodiscard]] bool ReportProgress(int stage, bool step);
  [[nodiscard]] bool Finish();
  /// Says once that the file could not be written. Always false.
  [[nodiscard]] bool FailWriting();
  // Closes and deletes the exchange file and then the road files named in m_associatedFiles, and
  // empties that list. Names are joined to the exchange file's folder, so they must be bare file
  // names.
  void RemoveOutput();

  // Exchange ids, names and messages.
  [[nodiscard]] QString NewId();
  /// The id that NewId gives next.
  [[nodiscard]] std::uint32_t ComingId() const { return m_nextId; }
  // Counts separately from the exchange ids: $BS_1, $BS_2 and so on. NewStakeName has a counter of
  // its own too and starts with $STK_1.
  [[nodiscard]] QString NewBaseName();
  [[nodiscard]] QString NewStakeName();
  // The result is false in all cases, so a caller can return the call itself or ignore it.
  bool ReportRecordFailed(const Record& record);
  /// Keeps the record whose conversion failed, unless the disk failed first.
  void NoteFailedRecord(const Record& record);
  // Puts the text before the record number, as in "No target: record 12 !", and returns false like
  // ReportRecordFailed.
  bool ReportRecordError(const QString& text, const Record& record);

  // Records by number; null when missing or of another type.
  [[nodiscard]] const Record* Lookup(const CDbId& id) const;
  // Typed cannot be deduced from an id, so the inner call picks the plain Lookup above and its
  // result is cast. A record of another type therefore looks the same as a missing one; check for
  // null before use.
  template <class Typed>
  [[nodiscard]] const Typed* Lookup(const CDbId& id) const {
    return jobfile::RecordCast<Typed>(Lookup(id));
  }
  [[nodiscard]] const jobfile::CSurveyFileRecordPointReduction* LookupReduction(
      const jobfile::CSurveyFileRecordPointMetaData& point) const;

  // Elements.
  void WriteText(const Element& parent, const QString& name, const QString& text);
  void WriteNumber(const Element& parent, const QString& name, double value, int decimals);
  // Expects radians and writes degrees; a value already in degrees would be converted again.
  void WriteDegrees(const Element& parent, const QString& name, double radians, int decimals);
  // Formats the number with the same function as NewId, so a reference and the ID attribute it
  // names match letter for letter.
  void WriteExchangeId(const Element& parent, const QString& name, std::uint32_t id);
  // Writes no element for an empty description, whereas WriteText writes its element whatever the
  // text.
  void WriteDescription(const Element& parent, const QString& description);
  [[nodiscard]] QString TimeText(const Record& record) const;

  // Pre-scan and tables.
  [[nodiscard]] bool PreScan();
  [[nodiscard]] bool ScanRecord(const Record& record);
  [[nodiscard]] bool ScanRepetitionStore(const jobfile::CSurveyFileRecordRepetitionStore& store);
  [[nodiscard]] bool HasNotes(const Record& record) const;

  // Notes, codes, features and media.
  [[nodiscard]] bool WriteNotes(const Element& notes, const Record& record);
  [[nodiscard]] bool WriteCode(const Element& parent, const Record& record);
  [[nodiscard]] bool WriteRepetitionCode(const Element& parent, const Record& record);
  [[nodiscard]] bool WriteFeatures(const Element& parent, const Record& record);
  [[nodiscard]] bool WriteRepetitionFeatures(const Element& parent, const Record& record);
  [[nodiscard]] bool WriteMediaFileRecord(const Element& parent, const jobfile::CSurveyFileRecordExternalFile& file);
  [[nodiscard]] bool CollectFeatures(const RecordNumberList* list, const Record& record,
                                     std::vector<const jobfile::CSurveyFileRecordFeature*>& features);
  [[nodiscard]] bool WriteCodeText(const Element& parent, const RecordNumberList* list, const Record& record,
                                   bool repetition);
  [[nodiscard]] bool WriteFeatureList(const Element& parent, const RecordNumberList* list, const Record& record);
  /// The Notes of several records in one element, when any of them has notes.
  [[nodiscard]] bool WriteNotesOf(const Element& parent, std::initializer_list<const Record*> records);

  // Shared element groups.
  void WriteAntennaHeight(const Element& parent, std::int32_t method, double measured, double horizontalOffset,
                          double verticalOffset);
  // Takes north before east, the opposite of PlanState; all three values are doubles, so a swap
  // still compiles.
  void WriteNorthEastElevation(const Element& parent, double north, double east, double elevation);
  void WriteLatitudeLongitudeHeight(const Element& parent, double latitude, double longitude, double height);
  void WriteEarthCentredXyz(const Element& parent, double latitude, double longitude, double height);
  // No member has a default, so an observation filled in part leaves the rest zero or
  // indeterminate, depending on how it is created. The first values run vertical, distance while
  // the raw ones run rawDistance, rawVertical; with all of them doubles, a list by position in the
  // wrong order still compiles.
  struct CircleObservation {
    double horizontal;
    double vertical;
    double distance;
    int face;
    std::int32_t prismType;
    double rawDistance;
    double rawVertical;
    double horizontalError;
    double verticalError;
    double distanceError;
  };
  void WriteCircleObservation(const Element& parent, const CircleObservation& circle);
  // The ppm part grows with the measured length: 2 ppm of 500 m is 1 mm. It therefore belongs with
  // the distance value and not with the angles.
  struct InstrumentPrecisions {
    double horizontalAngle;
    double verticalAngle;
    double distance;
    double ppm;
  };
  [[nodiscard]] bool GetInstrumentPrecisions(const CDbId& setup, InstrumentPrecisions& precisions) const;

  // Coordinate system and units.
  void WriteUnits(const Element& parent, const jobfile::CSurveyFileRecordUnits& units);
  // The functions of this group return nothing: they have no failure of their own to pass up, and
  // a refused line is caught by the next ReportProgress.
  void WriteSystemNames(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteEllipsoid(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteProjection(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection,
                       bool withCorrections);
  void WriteLocalSite(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteDatum(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteHorizontalAdjustment(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteVerticalAdjustment(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteCombinedScaleFactor(const Element& parent, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteNeighbourhoodAdjustment(const Element& parent);

  // Field-book records of the coordinate system, units, notes and files.
  [[nodiscard]] bool WriteUnitsRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordUnits& units);
  // Called while m_currentProjection still holds the projection written before, or null for the
  // first, so both are at hand here; the caller moves the pointer on after true.
  [[nodiscard]] bool WriteProjectionChange(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordProjection& projection);
  void WriteCorrectionsRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteEllipsoidRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteProjectionRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteDatumRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteHorizontalAdjustmentRecord(const Element& fieldBook,
                                       const jobfile::CSurveyFileRecordProjection& projection);
  void WriteVerticalAdjustmentRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordProjection& projection);
  void WriteFeatureCodingRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordExternalFile& file);
  void WritePostProcessRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordExternalFile& file);
  [[nodiscard]] bool WriteCoordinateSystemRecord(const Element& fieldBook,
                                                 const jobfile::CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool WriteCalibrationPointRecords(const Element& fieldBook,
                                                  const jobfile::CSurveyFileRecordProjection& projection);
  // Within the field-book walk this gets only notes that stand alone: hidden ones and those whose
  // record still exists are sifted out first, and a note whose record is gone has been reported by
  // then.
  [[nodiscard]] bool WriteNoteRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordNote& note);
  [[nodiscard]] bool WriteExternalFileRecord(const Element& fieldBook,
                                             const jobfile::CSurveyFileRecordExternalFile& file);

  // Linework and Environment.
  [[nodiscard]] bool WriteLinework();
  // Follows the field book, whose walk leaves the last units and projection of the job in
  // m_currentUnits and m_currentProjection; with no such record they are still null.
  [[nodiscard]] bool WriteEnvironment();
  [[nodiscard]] bool WriteEnvironmentCoordinateSystem(const Element& environment);
  [[nodiscard]] bool WriteCalibrationPointPairs(const Element& parent);
  [[nodiscard]] bool WriteCalibrationPointPair(const Element& parent, const jobfile::CSurveyFileRecordGpsControl& pair);
  [[nodiscard]] bool IsSouthAzimuth() const;

  // Keyed-in points.
  [[nodiscard]] bool WriteKeyinPointRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordKeyinPoint& keyin);
  [[nodiscard]] bool WriteVerticalKeyinPointRecord(const Element& fieldBook,
                                                   const jobfile::CSurveyFileRecordVerticalKeyinPoint& keyin);
  // The field-book walk discards the result, so a false here does not end the conversion; what the
  // user is to know has to be in the message list by then.
  [[nodiscard]] bool WriteRemoteElevationRecord(const Element& fieldBook,
                                                const jobfile::CSurveyFileRecordRemoteElevation& remote);
  [[nodiscard]] bool WritePointInDirectionRecord(const Element& fieldBook,
                                                 const jobfile::CSurveyFileRecordPointInDirection& record);
  // Declared here without its fields: a reference is all that the declaration of WriteKeyedPoint
  // needs, and code that fills or reads the struct must see its full definition.
  struct KeyedPoint;
  [[nodiscard]] bool WriteKeyedPoint(const Element& fieldBook, const KeyedPoint& point);

  // Road files.
  [[nodiscard]] bool WritePolylineFile(const jobfile::CSurveyFileRecordPolyline& polyline);
  [[nodiscard]] bool WriteAlignmentFile(const jobfile::CSurveyFileRecordAlignment& alignment);
  [[nodiscard]] bool WriteRoadFile(const jobfile::CSurveyFileRecordLnxRoad& road);
  // Being const, it cannot enter the name in m_associatedFiles, so the entry that RemoveOutput
  // relies on has to be made elsewhere.
  [[nodiscard]] bool MakeAssociatedFileName(const QString& name, QString& path) const;
  /// Creates the road file, has `write` fill it and keeps it only when all of it was written.
  [[nodiscard]] bool WriteRoadDocument(const QString& name, const std::function<bool(CFileCE&)>& write);
  // The file passed in is the road file and not this writer. Elements opened on it carry it along,
  // so helpers such as WriteText, which ask the parent for its file, write to the right place.
  [[nodiscard]] bool WritePolylineRoad(const jobfile::CSurveyFileRecordPolyline& polyline, CFileCE& file);
  [[nodiscard]] bool WriteAlignmentRoad(const jobfile::CSurveyFileRecordAlignment& alignment, CFileCE& file);
  // Ownership of the root goes to the caller. Its end tag is written when the pointer is released,
  // which must happen before the road file is closed.
  [[nodiscard]] std::unique_ptr<Element> OpenRoadRoot(CFileCE& file, const QString& name, const QString& type);

  // Horizontal alignments of road files.
  struct PlanState {
    // The state goes by non-const reference through WriteStraight, WriteArc and WriteSpiral, so a
    // caller must read it afresh after each and not rely on values from before.
    double station;
    // East stands before north here and in the end-point parameters below, but WriteCoordinate
    // takes north first.
    double east;
    double north;
  };
  [[nodiscard]] bool WritePolylineHorizontal(const Element& root, const jobfile::CSurveyFileRecordPolyline& polyline,
                                             const CLocation& start, const QString& startName);
  [[nodiscard]] bool WriteAlignmentHorizontal(const Element& root, const jobfile::CSurveyFileRecordAlignment& alignment,
                                              const CLocation& start, double startStation);
  void WriteStartPoint(const Element& alignment, const QString& method, double station, const CLocation& start,
                       const QString& startName);
  void WriteStraight(const Element& parent, PlanState& state, double endEast, double endNorth, bool tangential,
                     const QString& endName);
  void WriteArc(const Element& parent, PlanState& state, double endEast, double endNorth, bool tangential,
                bool turnsLeft, double centreEast, double centreNorth, const QString& endName);
  void WriteSpiral(const Element& parent, PlanState& state, double endEast, double endNorth, bool tangential,
                   bool turnsLeft, bool entry, double length, double radius);
  // Takes north first, so a PlanState has to be passed as state.north, state.east.
  void WriteCoordinate(const Element& parent, const QString& name, double north, double east);
  void WriteAzimuth(const Element& parent, const QString& name, double direction);

  // Vertical alignments of road files.
  [[nodiscard]] bool WritePolylineVertical(const Element& root, const jobfile::CSurveyFileRecordPolyline& polyline);
  [[nodiscard]] bool WriteAlignmentVertical(const Element& root, const jobfile::CSurveyFileRecordAlignment& alignment,
                                            const CLocation& start, double startStation);
  void WriteVerticalPoint(const Element& parent, double station, double elevation, double gradeIn, double gradeOut,
                          const QString& name = {});
  // The four leading doubles match the order of the parameters of WriteVerticalPoint: station,
  // elevation, gradeIn, gradeOut. length and rise follow, and since none has a default, each has
  // to be set.
  struct VerticalCurve {
    double station;
    double elevation;
    double gradeIn;
    double gradeOut;
    double length;
    double rise;
  };
  void WriteVerticalParabola(const Element& parent, const VerticalCurve& curve);
  void WriteVerticalArc(const Element& parent, const VerticalCurve& curve, double radius);
  void WriteVerticalCurve(const Element& parent, const char* name, const VerticalCurve& curve, const double* radius);

  // Stake-outs.
  [[nodiscard]] bool WriteStakeoutRecord(const Element& fieldBook, const jobfile::StakeoutRecord& stakeout);
  // Bundles one stake-out record with the metadata of its point. metadata is a pointer and can be
  // null, unlike the reference in ConventionalPoint, so test it before use. The struct owns
  // nothing and must not outlive the records.
  struct StakedPoint {
    const jobfile::StakeoutRecord& stakeout;
    const jobfile::CSurveyFileRecordPointMetaData* metadata;
  };
  // Takes the kind of observation that the field-book walk passes over: there a shot classed as
  // Stakeout brings out only its station and target.
  [[nodiscard]] bool WriteStakeConventional(const Element& point, const StakedPoint& staked,
                                            const jobfile::CSurveyFileRecordConventionalObservation& observation);
  [[nodiscard]] bool WriteStakeLevelling(const Element& point, const StakedPoint& staked,
                                         const jobfile::CSurveyFileRecordLevelingReduced& reduced);
  // antennaId and baseId are neighbours of one type, antenna first; the same order holds in
  // WriteStakeObservation and EnsureBaseAndAntenna.
  [[nodiscard]] bool WriteStakeGnss(const Element& point, const StakedPoint& staked,
                                    const jobfile::CSurveyFileRecordGpsObservation& observation,
                                    std::uint32_t antennaId, std::uint32_t baseId, const QString& baseName);
  [[nodiscard]] bool WriteStakeGnssCoordinate(const Element& point, const StakedPoint& staked,
                                              const jobfile::CSurveyFileRecordGpsObservationCoordinate& observation,
                                              std::uint32_t antennaId);
  [[nodiscard]] bool WriteStakeObservation(const Element& point, const StakedPoint& staked, const Record& observation,
                                           std::uint32_t antennaId, std::uint32_t baseId, const QString& baseName);
  void WriteGnssMethods(const Element& point, const jobfile::GnssObservationRecord& observation,
                        const jobfile::CSurveyFileRecordPointMetaData* metadata);

  // Stake-out design and deltas.
  [[nodiscard]] bool WriteStakeoutElement(const Element& point, const jobfile::StakeoutRecord& stakeout);
  [[nodiscard]] bool WriteComputedGrid(const Element& point, const jobfile::StakeoutRecord& stakeout);
  [[nodiscard]] bool WritePointDesign(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteLineDesign(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteRoadDesign(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteDtmDesign(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteLinearDeltas(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteGridDeltas(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteDtmDeltas(const Element& stakeout, const jobfile::StakeoutRecord& record);
  void WriteCatchPoint(const Element& stakeout, const jobfile::StakeoutRecord& record);
  [[nodiscard]] QString DesignLineName(const CDbId& line) const;

  // Levelling.
  [[nodiscard]] bool WriteLevelLoopOpen(const Element& fieldBook,
                                        const jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop);
  [[nodiscard]] bool WriteLevelTestResults(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordLeveling_LP_LevelPegTest& test);
  [[nodiscard]] bool WriteLevelLoopClose(const Element& fieldBook,
                                         const jobfile::CSurveyFileRecordLeveling_LC_LevelCloseLoop& close);
  [[nodiscard]] bool WriteLevelPointRecord(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordLevelingReduced& reduced);
  [[nodiscard]] bool WriteReducedLevelData(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordLevelingReduced& reduced,
                                           const jobfile::CSurveyFileRecordPointMetaData* point,
                                           const jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop,
                                           std::uint32_t& id);
  [[nodiscard]] bool WriteTrigLevelTargets(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordLevelingReduced& reduced);
  [[nodiscard]] bool WriteLevelData(const Element& parent,
                                    const jobfile::CSurveyFileRecordLevelingObservation& observation);
  void WriteLevelReferences(const Element& point, std::uint32_t backsight, std::uint32_t foresight);
  // A const function, so asking for the name does not move the number on; NextTurningPointNumber
  // has to be called for that.
  [[nodiscard]] QString TurningPointName() const;
  void NextTurningPointNumber() { ++m_turningPointCounter; }

  // Shared record helpers.
  void StorePointMethod(const CDbId& metadata, const QString& surveyMethod, const QString& classification);
  [[nodiscard]] bool CheckHorizontalSource(const jobfile::CSurveyFileRecordPointReduction& reduction,
                                           const Record& observation,
                                           const jobfile::CSurveyFileRecordPointMetaData& metadata, bool& superseded);
  /// CheckHorizontalSource, with "Failed to convert record" for the reduction when it fails.
  [[nodiscard]] bool CheckPointSource(const jobfile::CSurveyFileRecordPointReduction& reduction,
                                      const Record& observation,
                                      const jobfile::CSurveyFileRecordPointMetaData& metadata, bool& superseded);
  void WriteAttitude(const Element& parent, double pitch, double roll, double yaw, const QString& azimuthType);
  // The field-book walk calls this before each conventional observation and offset it handles, not
  // only the first of a setup, so a station that is already out must not be written twice. A plain
  // setup record writes nothing itself and depends on this call.
  [[nodiscard]] bool WriteStationForObservation(const Element& fieldBook, const Record& observation);
  void WriteDefaultTarget(const Element& fieldBook);

  // Station setups.
  [[nodiscard]] bool WriteStationRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordStationSetup& setup,
                                        std::uint32_t& stationId, bool resection, bool correctionsOff);
  [[nodiscard]] bool WriteInstrumentRecord(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordStationSetup& setup, std::uint32_t& id);
  void WriteAtmosphereRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordStationSetup& setup,
                             std::uint32_t& id, bool correctionsOff);
  [[nodiscard]] const jobfile::CSurveyFileRecordPointMetaData* GetStationMetaData(
      const jobfile::CSurveyFileRecordStationSetup& setup);
  [[nodiscard]] bool CountBacksights(const jobfile::CSurveyFileRecordStationSetup& setup, int& points,
                                     int& measurements);
  [[nodiscard]] bool WriteBacksightPoint(const Element& fieldBook, const jobfile::CSurveyFileRecordStationSetup& setup);
  [[nodiscard]] bool WriteBackBearing(const Element& fieldBook, const jobfile::CSurveyFileRecordStationSetup& setup);

  // Targets.
  [[nodiscard]] bool EnsureTarget(const Element& fieldBook, const Record& record);
  [[nodiscard]] bool WriteTargetRecord(const Element& fieldBook,
                                       const jobfile::CSurveyFileRecordConventionalTarget& target);
  [[nodiscard]] bool WriteVerticalOffsetTarget(const Element& fieldBook,
                                               const jobfile::CSurveyFileRecordConventionalTarget& target);
  [[nodiscard]] bool WriteHorizontalOffsetTarget(const Element& fieldBook,
                                                 const jobfile::CSurveyFileRecordConventionalTarget& target);
  // Tells WriteTargetOfKind which form of target to write; the three writers above take the same
  // record type, so the kind cannot be read from the argument's type.
  enum class TargetKind { Plain, HorizontalOffset, VerticalOffset };
  [[nodiscard]] bool WriteTargetOfKind(const Element& fieldBook,
                                       const jobfile::CSurveyFileRecordConventionalTarget& target, TargetKind kind);
  [[nodiscard]] bool IsVerticalAngleOffset(const jobfile::CSurveyFileRecordConventionalOffsetAngle& offset);

  // Conventional point observations.
  [[nodiscard]] bool WritePointObservation(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordConventionalObservation& observation);
  // Refers to the observation and its metadata without owning them, but holds the two texts
  // itself. Reference members have to be bound at creation, so the metadata must have been found
  // before this can be built.
  struct ConventionalPoint {
    const Record& observation;
    const jobfile::CSurveyFileRecordPointMetaData& metadata;
    QString method;
    QString classification;
    bool superseded;
  };
  // The start tag is written here and the end tag when the returned pointer is released, so the
  // caller must hold it while the point's children are written. fieldBook has to stay open longer
  // still.
  [[nodiscard]] std::unique_ptr<CQwfElement> OpenConventionalPoint(const Element& fieldBook,
                                                                   const ConventionalPoint& point);
  [[nodiscard]] bool CloseConventionalPoint(const Element& point, const Record& observation);
  void WriteObservationReferences(const Element& point, const CStationSetupIds& station, std::uint32_t target);

  // Offsets.
  [[nodiscard]] bool WriteAngleOffset(const Element& fieldBook,
                                      const jobfile::CSurveyFileRecordConventionalOffsetAngle& offset);
  [[nodiscard]] bool WriteDistanceOffset(const Element& fieldBook,
                                         const jobfile::CSurveyFileRecordConventionalOffsetDist& offset);
  // Zenith and distance come in two pairs in the same order, but the horizontal value only once.
  // Without defaults, every member has to be set before the struct is read.
  struct ComputedObservation {
    double horizontal;
    double zenith;
    double distance;
    double firstZenith;
    double firstDistance;
  };
  [[nodiscard]] bool ComputeDistanceOffsetObservation(const jobfile::CSurveyFileRecordConventionalOffsetDist& offset,
                                                      ComputedObservation& computed);
  [[nodiscard]] bool FindBacksightDirection(const jobfile::CSurveyFileRecordStationSetup& setup,
                                            const CLocation& station, double& direction);

  // Dual-prism offsets.
  [[nodiscard]] bool WriteDualPrismOffset(const Element& fieldBook,
                                          const jobfile::CSurveyFileRecordConventionalDualPrismOffset& offset);

  // GNSS equipment, bases and observations.
  [[nodiscard]] bool WriteAntennaRecord(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsAntenna& antenna,
                                        std::uint32_t& antennaId);
  [[nodiscard]] bool WriteReceiverEquipment(const Element& fieldBook,
                                            const jobfile::CSurveyFileRecordGpsAntenna& antenna,
                                            std::uint32_t& equipmentId);
  void WriteAntennaOnlyEquipment(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsAntenna& antenna,
                                 std::uint32_t& equipmentId);
  void WriteEquipmentAntenna(const Element& equipment, const jobfile::CSurveyFileRecordGpsAntenna& antenna);
  [[nodiscard]] bool AntennaDiffers(std::uint32_t previousAntenna,
                                    const jobfile::CSurveyFileRecordGpsAntenna& antenna) const;
  [[nodiscard]] bool WriteNtripDataSource(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsBase* base);
  [[nodiscard]] bool WriteGnssBase(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsBase& base,
                                   std::uint32_t& baseId);
  [[nodiscard]] bool EnsureBase(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsObservation& observation,
                                std::uint32_t& baseId, const jobfile::CSurveyFileRecordPointMetaData*& basePoint);
  [[nodiscard]] bool EnsureBaseAndAntenna(const Element& fieldBook,
                                          const jobfile::CSurveyFileRecordGpsObservation& observation,
                                          std::uint32_t& antennaId, std::uint32_t& baseId);
  [[nodiscard]] bool EnsureRoverAntenna(const Element& fieldBook, const jobfile::GnssObservationRecord& observation,
                                        std::uint32_t& antennaId);
  [[nodiscard]] bool WriteGnssObservationCoordinate(
      const Element& fieldBook, const jobfile::CSurveyFileRecordGpsObservationCoordinate& observation);
  [[nodiscard]] bool WriteGnssObservation(const Element& fieldBook,
                                          const jobfile::CSurveyFileRecordGpsObservation& observation);
  [[nodiscard]] bool WriteGnssPointRecord(const Element& fieldBook, const jobfile::GnssObservationRecord& observation,
                                          std::uint32_t antennaId, const QString& baseName);
  void WriteGnssPosition(const Element& point, const jobfile::CSurveyFileRecordGpsObservationCoordinate& observation,
                         bool geodetic);
  void WriteGnssVector(const Element& point, const jobfile::CSurveyFileRecordGpsObservation& observation);
  void WritePrecision(const Element& point, const jobfile::GnssObservationRecord& observation);
  void WriteTilt(const Element& point, const jobfile::GnssObservationRecord& observation);

  // GNSS quality control.
  bool WriteQualityControl1(const Element& point, const Record& observation);
  // Each time takes two fields that belong together, a week and the seconds with it, so start and
  // end are four values in a row. pdop, hdop, vdop and rms are neighbouring doubles; given by
  // position, a swap still compiles.
  struct QualityValues {
    int satellites;
    bool relativeDops;
    double pdop;
    double hdop;
    double vdop;
    double rms;
    std::int32_t positions;
    int startWeek;
    double startSeconds;
    int endWeek;
    double endSeconds;
  };
  bool WriteQualityControl1Values(const Element& point, const QualityValues& values);
  bool WriteQualityControl2(const Element& point, const jobfile::CSurveyFileRecordGpsObservation& observation);

  // GNSS offsets.
  [[nodiscard]] bool WriteGnssOffset(const Element& fieldBook, const jobfile::CSurveyFileRecordGpsOffset& offset);
  [[nodiscard]] bool WriteGnssDistDistOffset(const Element& fieldBook,
                                             const jobfile::CSurveyFileRecordGpsDistDistOffset& offset);

  // Repetition rounds.
  [[nodiscard]] bool WriteRepetitionRounds(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordRepetitionRadial& radial);
  // WriteRoundBackBearing may change this state, while WriteRoundObservations gets it const. A
  // backBearingId of 0 is no valid reference, as NewId starts at 1. Each face has its own flag for
  // whether the backsight comes first.
  struct RoundState {
    QString backsightName;
    std::uint32_t backBearingId = 0;
    bool face1BacksightFirst = true;
    bool face2BacksightFirst = true;
  };
  [[nodiscard]] bool HasRepetitionSet(const jobfile::CSurveyFileRecordRepetitionStore& store, int round);
  [[nodiscard]] bool WriteRoundBackBearing(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordRepetitionStore& store, int round,
                                           RoundState& state);
  [[nodiscard]] bool WriteRoundObservations(const Element& fieldBook,
                                            const jobfile::CSurveyFileRecordRepetitionRadial& radial, int round,
                                            std::uint32_t stationId, const RoundState& state);
  [[nodiscard]] bool WriteFinalShots(const Element& fieldBook,
                                     const jobfile::CSurveyFileRecordRepetitionRadial& radial);
  // Apart from the station id this holds only references: building it copies no record, but
  // everything it names, the RoundState included, has to outlive it. finalShot is a reference too,
  // so that record must be found before a shot can be bundled.
  struct RepetitionShot {
    const jobfile::CSurveyFileRecordRepetitionSet& set;
    const jobfile::CSurveyFileRecordRepetitionObservation& observation;
    const jobfile::CSurveyFileRecordPointMetaData& point;
    const jobfile::CSurveyFileRecordConventionalObservation& finalShot;
    std::uint32_t stationId;
    const RoundState& round;
  };
  [[nodiscard]] bool WriteRepetitionForesight(const Element& fieldBook, const RepetitionShot& shot);
  [[nodiscard]] bool WriteRepetitionBacksight(const Element& fieldBook, const RepetitionShot& shot);
  [[nodiscard]] bool WriteRepetitionShot(const Element& fieldBook, const RepetitionShot& shot, bool backsight);

  // Resection and multiple-backsight setups.
  using ObservationRecordIds = std::map<std::uint32_t, std::uint32_t>;
  [[nodiscard]] bool WriteResectionSetup(const Element& fieldBook, const jobfile::CSurveyFileRecordStationSetup& setup);
  [[nodiscard]] bool WriteMultipleBacksightSetup(const Element& fieldBook,
                                                 const jobfile::CSurveyFileRecordStationSetup& setup);
  [[nodiscard]] bool WriteResectionBackBearing(const Element& fieldBook,
                                               const jobfile::CSurveyFileRecordStationSetup& setup,
                                               std::uint32_t stationId, std::uint32_t& backBearingId);
  // Passed as const, yet observations can still be filled through it: const does not reach through
  // a reference member. WriteStationResiduals takes a map of the same type as const, so the ids
  // have to be gathered before it runs.
  struct ResectionContext {
    const jobfile::CSurveyFileRecordStationSetup& setup;
    std::uint32_t stationId;
    std::uint32_t backBearingId;
    ObservationRecordIds& observations;
  };
  // Static and given a pointer: it has no access to the writer's own state. The field-book walk
  // tests this before IsMultipleBacksightSetup, so a setup fitting both counts as a resection.
  [[nodiscard]] static bool IsResectionSetup(const jobfile::CSurveyFileRecordStationSetup* setup);
  [[nodiscard]] static bool IsMultipleBacksightSetup(const jobfile::CSurveyFileRecordStationSetup* setup);
  // Heads four functions in which each takes one record more than the last: the point, then the
  // set, then the single observation. The same context goes along with all four.
  [[nodiscard]] bool WriteResectionPoints(const Element& fieldBook, const ResectionContext& context);
  [[nodiscard]] bool WriteResectionPointObservations(const Element& fieldBook, const ResectionContext& context,
                                                     const jobfile::CSurveyFileRecordResectionPoint& point);
  [[nodiscard]] bool WriteResectionSetObservations(const Element& fieldBook, const ResectionContext& context,
                                                   const jobfile::CSurveyFileRecordResectionPoint& point,
                                                   const jobfile::CSurveyFileRecordRepetitionSet& set);
  [[nodiscard]] bool WriteResectionObservation(const Element& fieldBook, const ResectionContext& context,
                                               const jobfile::CSurveyFileRecordResectionPoint& point,
                                               const jobfile::CSurveyFileRecordRepetitionSet& set,
                                               const jobfile::CSurveyFileRecordRepetitionObservation& observation);
  [[nodiscard]] bool WriteResectionFinalPoint(const Element& fieldBook,
                                              const jobfile::CSurveyFileRecordStationSetup& setup);
  [[nodiscard]] bool WriteStationResiduals(const Element& fieldBook,
                                           const jobfile::CSurveyFileRecordStationSetup& setup,
                                           const ObservationRecordIds& observations);

  // The current-record pointers below lead into its records, so the document must not change while
  // this object is in use.
  const CSurveyFileDocument& m_document;
  QStringList& m_messages;
  ProgressReport m_progress;
  // Filled by the first ReportProgress and kept, as the file name in it stays the same; stage
  // names are added to a copy.
  QString m_processingText;
  // 0 for an empty job, where ReportProgress takes the work as done instead of dividing by zero.
  int m_recordCount = 0;
  // Rises by one for each counted step; Write sets it to m_recordCount before its last report so
  // that this shows 100 percent.
  int m_processedCount = 0;
  bool m_deleteOnDestroy = true;
  QString m_target;
  // Once set it stays set: it keeps the disk message from being repeated, stops NoteFailedRecord
  // and makes Finish fail.
  bool m_writeFailed = false;
  std::optional<CDbId> m_failedRecord;
  bool m_linework = true;
  // Starts at 1, which leaves 0 free to mean no id. ComingId reads it without using it up: after
  // NewId has handed out 1, ComingId gives 2.
  std::uint32_t m_nextId = 1;
  // Gathered during the run and read back by later steps, so an entry that was not made earlier
  // shows as data missing later, for instance in Reductions.
  WriterTables m_tables;
  QStringList m_associatedFiles;
  int m_baseNameCounter = 1;
  int m_stakeNameCounter = 1;
  int m_turningPointCounter = 0;
  // Null until the first Units record has been written, then set after each such write that
  // succeeds. It is not owned; the same holds for m_currentProjection and its records.
  const jobfile::CSurveyFileRecordUnits* m_currentUnits = nullptr;
  const jobfile::CSurveyFileRecordProjection* m_currentProjection = nullptr;
  const jobfile::CSurveyFileRecordProjection* m_jobProjection = nullptr;
  // Owned here, unlike the records that the pointers above lead to, which belong to the document.
  std::unique_ptr<jobfile::CSurveyFileRecordConventionalTarget> m_defaultTarget;
  std::uint32_t m_defaultTargetId = 0;
  // Finish and the destructor release this by hand before they call Close, since its end tag needs
  // the open file. Anything that closes the file earlier has to do the same.
  std::unique_ptr<Element> m_root;
};

/// The standard error of a measured distance: the instrument's constant error and its ppm; unset when any is.
[[nodiscard]] double EdmStandardError(double distance, double precision, double ppm);

}  // namespace converter
