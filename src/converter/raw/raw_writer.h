#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "converter/library/progress_report.h"
#include "converter/namespace.h"
#include "converter/raw/raw_values.h"
#include "framework/files/buffered_file.h"
#include "jobfile/db_id.h"
#include "jobfile/record.h"

namespace jobfile {
struct ConventionalOffsetRecord;
struct SlopeStakeoutRecord;
struct StakeoutRecord;
struct CSurveyFileRecordAdjustments;
struct CSurveyFileRecordConventionalDualPrismOffset;
struct CSurveyFileRecordGpsAntenna;
struct CSurveyFileRecordGpsBase;
struct CSurveyFileRecordGpsDistDistOffset;
struct CSurveyFileRecordGpsObservation;
struct CSurveyFileRecordGpsObservationCoordinate;
struct CSurveyFileRecordGpsOffset;
struct CSurveyFileRecordConventionalInstrument;
struct CSurveyFileRecordConventionalOffsetAngle;
struct CSurveyFileRecordConventionalOffsetDist;
struct CSurveyFileRecordConventionalObservation;
struct CSurveyFileRecordConventionalTarget;
struct CSurveyFileRecordExternalFile;
struct CSurveyFileRecordFeature;
struct CSurveyFileRecordKeyinPoint;
struct CSurveyFileRecordLevelingObservation;
struct CSurveyFileRecordLevelingReduced;
struct CSurveyFileRecordLeveling_LC_LevelCloseLoop;
struct CSurveyFileRecordLeveling_LL_LevelOpenLoop;
struct CSurveyFileRecordLeveling_LP_LevelPegTest;
struct CSurveyFileRecordNote;
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
struct CSurveyFileRecordPointInDirection;
struct CSurveyFileRecordProjection;
struct CSurveyFileRecordRemoteElevation;
struct CSurveyFileRecordRepetitionObservation;
struct CSurveyFileRecordRepetitionRadial;
struct CSurveyFileRecordRepetitionStore;
struct CSurveyFileRecordRepetitionSet;
struct CSurveyFileRecordShootFromTwoEnds;
struct CSurveyFileRecordStakeoutLevelPoint;
struct CSurveyFileRecordStationSetup;
struct CSurveyFileRecordUnits;
}  // namespace jobfile

namespace converter {

class CObservationReduction;
class CSurveyFileDocument;

/// Writes a loaded job as one RAW text data file: a JB and an MO line, a comment with the converter's version, then
/// the lines of the job's records in their order. Each line is a two-letter record code and comma-separated fields
/// that begin with a two-letter tag; a line that stands for a deleted record is written as a comment, "--" first.
/// Distances are in the job's unit, angles in packed degrees or gons, and point names are made legal for the format.
///
/// The document, the message list and the callback are borrowed. The first failure ends the conversion, with its
/// message in the list; unless KeepOutput was called, the destructor removes the file. One thread.
class CRawWriter : public CFileCE {
 public:
  static constexpr int kMaxRawNameLength = 16;

  CRawWriter(const CSurveyFileDocument& document, bool writeFeatureRecords, QStringList& messages,
             ConvertProgressCallback progress);
  CRawWriter(const CRawWriter&) = delete;
  CRawWriter& operator=(const CRawWriter&) = delete;
  ~CRawWriter() override;

  /// The whole file, which the caller has opened. False after a failure or when the caller cancels; on success the
  /// file is complete and closed.
  [[nodiscard]] bool Convert();
  void KeepOutput() { m_keepOutput = true; }
  /// The record whose conversion ended a failed conversion, when the job's contents rather than the disk ended it.
  [[nodiscard]] const std::optional<jobfile::CDbId>& GetFailedRecord() const { return m_failedRecord; }

  /// A RAW point name for a job point name: the name itself when legal, else a copy with "_" for every character
  /// other than an ASCII letter or digit when it is a legal job name, else empty. Not shortened.
  [[nodiscard]] static QString MakeRawPointName(const QString& name);
  /// The name written for the point; its own name when it has none, and empty without a point.
  [[nodiscard]] QString GetRawPointName(const jobfile::CSurveyFileRecordPointMetaData* point) const;

 private:
  using Record = jobfile::CSurveyFileRecord;
  using CDbId = jobfile::CDbId;
  using RecordNumbers = std::vector<CDbId>;

  static constexpr int kReportingStage = 0;
  static constexpr int kScanningStage = 2;
  static constexpr int kWritingStage = 3;

  // The passes.
  [[nodiscard]] bool PreScan();
  [[nodiscard]] bool ScanRecord(const Record& record);
  [[nodiscard]] bool WriteHeader();
  void WriteModeLine(bool southAzimuth, double scaleFactor);
  [[nodiscard]] bool WriteRecords();
  /// Reported: the record's own message is in the list already.
  enum class RecordOutcome { Written, Failed, Reported };
  [[nodiscard]] RecordOutcome WriteRecord(const Record& record);
  [[nodiscard]] bool ReportProgress(int stage, bool advance);
  [[nodiscard]] bool Finish();

  // Lookups, names and output.
  [[nodiscard]] const Record* LookupRecord(const CDbId& id) const;
  template <class Typed>
  [[nodiscard]] const Typed* LookupRecord(const CDbId& id) const {
    return jobfile::RecordCast<Typed>(LookupRecord(id));
  }
  /// The first live record of the type from `start` on, up to the first number without a record.
  [[nodiscard]] const Record* FindNextRecordOfType(std::uint32_t start, jobfile::RecordType type) const;
  void BuildRawPointNames();
  /// Writes each line of the text; false, with a message, when the file refuses it.
  [[nodiscard]] bool WriteLine(const QString& text);
  bool ReportRecordFailure(const Record& record);
  /// Keeps the record whose conversion failed, unless the disk failed first.
  void NoteFailedRecord(const Record& record);
  bool ReportError(const QString& text, const Record& record);
  [[nodiscard]] static QString DeletionPrefix(const Record& record);

  // Station setups.
  using Setup = jobfile::CSurveyFileRecordStationSetup;
  using Target = jobfile::CSurveyFileRecordConventionalTarget;
  using Instrument = jobfile::CSurveyFileRecordConventionalInstrument;
  enum class TargetCommentMode { Normal, TwoDimensional, FixedBacksight };
  [[nodiscard]] RecordOutcome WriteStationSetupRecord(const Setup& setup);
  [[nodiscard]] RecordOutcome WriteObservationRecord(const jobfile::CSurveyFileRecordConventionalObservation& shot);
  [[nodiscard]] const jobfile::CSurveyFileRecordPointMetaData* LookupStationPoint(const Setup& setup);
  [[nodiscard]] bool WriteSetupForObservation(const jobfile::CSurveyFileRecordConventionalObservation& shot);
  [[nodiscard]] bool WriteStationSetup(const Setup& setup, const Instrument* instrument,
                                       const jobfile::CSurveyFileRecordPointMetaData& station,
                                       const jobfile::CSurveyFileRecordPointReduction& stationReduction,
                                       const Target& target);
  [[nodiscard]] bool WritePendingStationSetup(const Setup& setup, const Target* target);
  /// The pending setups other than `current`, each with the first target recorded after it.
  void WritePendingStationSetups(const Setup* current);
  struct SetupTexts {
    QString stationAndBacksight;
    QString heights;
  };
  [[nodiscard]] bool BuildSetupTexts(const Setup& setup, const jobfile::CSurveyFileRecordPointMetaData& station,
                                     const jobfile::CSurveyFileRecordPointReduction& stationReduction,
                                     const Target& target, SetupTexts& texts);
  [[nodiscard]] QString HeightsText(const Setup& setup, const Target& target) const;
  [[nodiscard]] bool WriteTargetComment(TargetCommentMode mode, const Target& target, const Instrument* instrument);
  [[nodiscard]] bool WriteInstrumentActivation(const Instrument& instrument);
  void RememberSideshot(const QString& name, const QString& line);
  [[nodiscard]] bool WriteTraverseFromSideshot(int counter, const QString& station);
  void ClearSideshotList(int counter);
  [[nodiscard]] bool IsSouthAzimuth() const;

  // Observations.
  [[nodiscard]] bool WriteConventionalObservation(const jobfile::CSurveyFileRecordConventionalObservation& shot);
  [[nodiscard]] bool WriteHeightsLine(const Target* target, const Setup* setup);
  /// Reduces the readings in the reducer with the target's prism and the setup's corrections, and gives them back in
  /// the face in which they were observed.
  void ReduceObservation(CObservationReduction& reduction, const Target& target, const Setup& setup) const;

  // Offsets.
  using AngleOffset = jobfile::CSurveyFileRecordConventionalOffsetAngle;
  using DistanceOffset = jobfile::CSurveyFileRecordConventionalOffsetDist;
  [[nodiscard]] RecordOutcome WriteOffsetRecord(const jobfile::ConventionalOffsetRecord& offset);
  [[nodiscard]] bool WriteSetupForOffset(const jobfile::ConventionalOffsetRecord& offset);
  [[nodiscard]] bool IsVerticalAngleOffset(const AngleOffset& offset);
  [[nodiscard]] bool WriteAngleOffset(const AngleOffset& offset);
  [[nodiscard]] bool WriteDistanceOffset(const DistanceOffset& offset);
  struct OffsetShot {
    double angleRight = kUnset;
    double zenith = kUnset;
    double distance = kUnset;
  };
  [[nodiscard]] bool ComputeDistanceOffsetShot(const DistanceOffset& offset, OffsetShot& shot);

  // Points computed by other records.
  struct RepetitionMean {
    double angleRight = kUnset;
    double zenith = kUnset;
    double distance = kUnset;
    CDbId target;
  };
  /// The mean foresight of the sets, from the values that each set counts; false when a set or a reading is missing
  /// or the sets aim at more than one target.
  [[nodiscard]] bool AverageRepetitionSets(const jobfile::DbIdList& sets, RepetitionMean& mean);
  [[nodiscard]] bool WriteRemoteElevation(const jobfile::CSurveyFileRecordRemoteElevation& remote);
  [[nodiscard]] bool WritePointInDirection(const jobfile::CSurveyFileRecordPointInDirection& record);

  // Adjustments and offset points.
  [[nodiscard]] const jobfile::CSurveyFileRecordPointMetaData* AdjustedPoint(const CDbId& number) const;
  [[nodiscard]] bool WritePointList(const char* heading, const jobfile::DbIdList& numbers);
  [[nodiscard]] bool WriteAdjustment(const jobfile::CSurveyFileRecordAdjustments& adjustment);
  [[nodiscard]] bool WriteOffsetPointLine(const Record& offset, const jobfile::CSurveyFileRecordPointMetaData& point,
                                          const jobfile::CSurveyFileRecordPointReduction& reduction);
  [[nodiscard]] bool WriteDualPrismOffset(const jobfile::CSurveyFileRecordConventionalDualPrismOffset& offset);
  [[nodiscard]] bool WriteDistDistOffsetPoint(const jobfile::CSurveyFileRecordGpsDistDistOffset& offset);

  // Resections.
  [[nodiscard]] bool WriteResectionSetup(const Setup& setup);
  [[nodiscard]] bool WriteResectionObservation(const Setup& setup, const jobfile::CSurveyFileRecordPointMetaData& point,
                                               const jobfile::CSurveyFileRecordRepetitionSet& set,
                                               const jobfile::CSurveyFileRecordRepetitionObservation& reading);
  [[nodiscard]] bool WriteResectionFinalPoint(const Setup& setup);

  // Repetitions.
  using Store = jobfile::CSurveyFileRecordRepetitionStore;
  using Set = jobfile::CSurveyFileRecordRepetitionSet;
  using Reading = jobfile::CSurveyFileRecordRepetitionObservation;
  [[nodiscard]] bool WriteRepetitionRadial(const jobfile::CSurveyFileRecordRepetitionRadial& radial);
  /// The sets at each position of the first store, for the store at `index`; false leaves out its mean shot.
  [[nodiscard]] bool WriteRepetitionStoreSets(const jobfile::CSurveyFileRecordRepetitionRadial& radial,
                                              const Store& first, int positions, std::size_t index);
  [[nodiscard]] bool HasRepetitionSetAt(const Store& store, int position);
  [[nodiscard]] bool WriteRepetitionSets(const Store& first, const Setup& setup);
  /// The LS line and target comment ahead of a reading; null, after a message, when the target or the instrument is
  /// missing.
  [[nodiscard]] const Instrument* ReadingTargetAndInstrument(const Reading& reading, const Setup& setup,
                                                             const Target*& target);
  [[nodiscard]] bool WriteForesightReadings(bool withForesight, const Set& set, const Reading& reading,
                                            const jobfile::CSurveyFileRecordPointMetaData& point, const Setup& setup,
                                            int position);
  [[nodiscard]] bool WriteBacksightReading(const Set& set, const Reading& reading, const Setup& setup, int position,
                                           bool commented);

  // GNSS.
  struct EquipmentTexts {
    QString receiver;
    QString equipment;
    QString height;
    QString point;
  };
  /// "BASE", "GETBASE" for a base whose position came from its receiver, "VRSBASE", or empty without its antenna.
  [[nodiscard]] QString GetBaseName(const jobfile::CSurveyFileRecordGpsBase& base) const;
  [[nodiscard]] EquipmentTexts AntennaTexts(const QString& station, const jobfile::CSurveyFileRecordGpsAntenna& antenna,
                                            const QString& withoutReceiver) const;
  [[nodiscard]] bool WriteGnssEquipment(const jobfile::CSurveyFileRecordGpsObservation& vector);
  [[nodiscard]] bool WriteGnssVector(const jobfile::CSurveyFileRecordGpsObservation& vector);
  /// GQ, when the vector states its dilutions, RMS and times.
  [[nodiscard]] bool WriteGnssQuality(const QString& prefix, const jobfile::CSurveyFileRecordGpsObservation& vector);
  /// CV, when the vector states any covariance term.
  [[nodiscard]] bool WriteGnssCovariance(const QString& prefix, const jobfile::CSurveyFileRecordGpsObservation& vector);
  [[nodiscard]] bool WriteGnssPosition(const jobfile::CSurveyFileRecordGpsObservationCoordinate& position);
  [[nodiscard]] bool WriteGnssOffset(const jobfile::CSurveyFileRecordGpsOffset& offset);

  // Shots from two ends.
  [[nodiscard]] bool WriteShootFromTwoEnds(const jobfile::CSurveyFileRecordShootFromTwoEnds& twoEnds);
  [[nodiscard]] bool WriteTwoEndSets(const Setup& setup, bool skipForesightAngles, const jobfile::DbIdList& sets);

  // Stake-outs.
  [[nodiscard]] RecordOutcome WriteStakeout(const jobfile::StakeoutRecord& stakeout);
  [[nodiscard]] bool WriteConventionalStakeout(const jobfile::StakeoutRecord& stakeout,
                                               const jobfile::CSurveyFileRecordConventionalObservation& shot);
  [[nodiscard]] bool WriteGnssStakeout(const jobfile::StakeoutRecord& stakeout,
                                       const jobfile::CSurveyFileRecordPointMetaData& point);
  /// SR or PR with the reference point, SL or PL without; `referenceAlways` writes the reference form regardless.
  [[nodiscard]] QString SlopeStakeLine(const jobfile::SlopeStakeoutRecord& slope, const QString& prefix,
                                       const QString& designName, bool referenceAlways = false) const;

  // Levelling.
  [[nodiscard]] static QString RecordDateAndTime(const Record& record);
  [[nodiscard]] RecordOutcome WriteLevelReducedRecord(const jobfile::CSurveyFileRecordLevelingReduced& reduced);
  [[nodiscard]] bool WriteLevelLoopOpen(const jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop);
  [[nodiscard]] bool WritePegTest(const jobfile::CSurveyFileRecordLeveling_LP_LevelPegTest& test);
  [[nodiscard]] bool WriteLevelLoopClose(const jobfile::CSurveyFileRecordLeveling_LC_LevelCloseLoop& close);
  [[nodiscard]] bool WriteLevelObservation(const jobfile::CSurveyFileRecordLevelingReduced& reduced,
                                           const jobfile::CSurveyFileRecordLevelingObservation& reading);
  [[nodiscard]] bool WriteLevelReduced(const jobfile::CSurveyFileRecordLevelingReduced& reduced);
  [[nodiscard]] bool WriteLevelComment(const jobfile::CSurveyFileRecordLevelingReduced& reduced, const QString& name);
  [[nodiscard]] bool WriteLevelStakeout(const jobfile::CSurveyFileRecordStakeoutLevelPoint& stakeout);

  // The coordinate system and linked files.
  using Projection = jobfile::CSurveyFileRecordProjection;
  [[nodiscard]] bool WriteProjection(const Projection& projection);
  [[nodiscard]] bool WriteGroundProjection(const Projection& projection);
  [[nodiscard]] bool WriteProjectionParameters(const Projection& projection);
  [[nodiscard]] bool WriteDatum(const Projection& projection);
  [[nodiscard]] bool WriteHorizontalAdjustment(const Projection& projection);
  [[nodiscard]] bool WriteVerticalAdjustment(const Projection& projection);
  /// CG, then CS.
  [[nodiscard]] bool WriteGridConventions(const Projection& projection);
  [[nodiscard]] bool WriteCoordinateSystemNames(const Projection& projection);
  [[nodiscard]] bool WriteExternalFile(const jobfile::CSurveyFileRecordExternalFile& file);

  // Notes.
  [[nodiscard]] bool WriteNoteRecord(const jobfile::CSurveyFileRecordNote& note);
  [[nodiscard]] bool WriteLinkedNote(const jobfile::CSurveyFileRecordNote& note);
  [[nodiscard]] bool WriteNoteText(const jobfile::CSurveyFileRecordNote& note, const QString& prefix = {});
  [[nodiscard]] bool IsNoteWritten(const CDbId& note) const;
  [[nodiscard]] bool HasPendingNotes(const Record& record) const;
  /// The notes filed for the record, each once. False when none wait for it, or after a failure.
  [[nodiscard]] bool WriteNotes(const Record& record) { return WriteNotesPrefixed(false, record); }
  /// As WriteNotes, each note commented once more when `commented` is set.
  [[nodiscard]] bool WriteNotesPrefixed(bool commented, const Record& record);
  /// The notes of a point's own records, its name record first; false only after a failure.
  [[nodiscard]] bool WritePointNotes(const Record& record, const jobfile::CSurveyFileRecordPointMetaData& point,
                                     const jobfile::CSurveyFileRecordPointReduction& reduction);

  // Point lines.
  [[nodiscard]] bool WritePointLine(const jobfile::CSurveyFileRecordPointMetaData& point, const QString& line,
                                    const QString& prefix);
  [[nodiscard]] bool WriteFeatureLines(const jobfile::CSurveyFileRecordFeature& feature,
                                       const jobfile::CSurveyFileRecordPointMetaData& point, QStringList& written);
  [[nodiscard]] bool WriteKeyinPoint(const jobfile::CSurveyFileRecordKeyinPoint& keyin);
  [[nodiscard]] bool WriteGridKeyin(const jobfile::CSurveyFileRecordPointMetaData& point,
                                    const jobfile::CSurveyFileRecordKeyinPoint& keyin);
  [[nodiscard]] bool WriteGeodeticKeyin(const jobfile::CSurveyFileRecordPointMetaData& point,
                                        const jobfile::CSurveyFileRecordPointReduction& reduction,
                                        const jobfile::CSurveyFileRecordKeyinPoint& keyin);
  [[nodiscard]] bool WriteLocalGeodeticKeyin(const jobfile::CSurveyFileRecordPointMetaData& point,
                                             const jobfile::CSurveyFileRecordPointReduction& reduction);

  const CSurveyFileDocument& m_document;
  const bool m_writeFeatureRecords;
  QStringList& m_messages;
  ProgressReport m_progress;
  QString m_processingText;
  std::size_t m_recordTotal = 0;
  std::size_t m_recordCount = 0;
  bool m_keepOutput = false;
  bool m_writeFailed = false;
  std::optional<CDbId> m_failedRecord;

  const jobfile::CSurveyFileRecordUnits* m_units = nullptr;
  const jobfile::CSurveyFileRecordProjection* m_projection = nullptr;
  RawUnits m_format;
  const Setup* m_currentSetup = nullptr;
  std::deque<const Setup*> m_pendingSetups;
  int m_setupCounter = 0;
  bool m_setupMet = false;
  QString m_lastStationText;
  QString m_lastHeightsText;
  QString m_lastSetupText;
  QString m_lastTargetComment;
  QString m_lastActivationComment;
  /// A sideshot line as written, and the LS line in force then, to come back as a traverse line when the point is
  /// occupied.
  struct SideshotLine {
    QString line;
    QString heights;
  };
  /// The sideshots of the last two setups, by the parity of the setup counter, each by its point's RAW name.
  QHash<QString, std::vector<SideshotLine>> m_sideshots[2];
  QString m_lastModeLine;

  /// Key-in records to the vertical source of their point.
  std::unordered_map<std::uint32_t, CDbId> m_keyinVerticalSources;
  /// The key-in records that a traverse adjustment stored for the points it moved.
  std::unordered_set<std::uint32_t> m_traverseAdjustedKeyins;
  /// The record that computed a point's horizontal position to the point's reduction, the first met.
  std::unordered_map<std::uint32_t, CDbId> m_reductionsByHorizontalSource;
  /// The notes to write with a record; a note on a point is filed under the record that measured it.
  std::unordered_map<std::uint32_t, RecordNumbers> m_notesByRecord;
  /// The live feature records of a point name record.
  std::unordered_map<std::uint32_t, RecordNumbers> m_featuresByPoint;
  std::unordered_set<std::uint32_t> m_writtenNotes;
  /// Point name records to the GNSS offsets measured from them.
  std::unordered_map<std::uint32_t, RecordNumbers> m_gnssOffsetsByReference;
  EquipmentTexts m_baseEquipment;
  EquipmentTexts m_roverEquipment;
  /// Level loops to the reduced foresight last written for them.
  std::unordered_map<std::uint32_t, CDbId> m_lastForesights;

  /// Job point names to the names written, and the names written to the job point names.
  QHash<QString, QString> m_rawNames;
  QHash<QString, QString> m_usedRawNames;
};

}  // namespace converter
