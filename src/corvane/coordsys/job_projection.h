#pragma once

#include <QString>
#include <QStringList>

#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/projection_engine.h"
#include "jobfile/db_id.h"

namespace rtk {
struct CDatumRTCMParameters;
struct CDatumRTCMResGrid;
}  // namespace rtk

namespace corvane {

class CPointRecord;

/// The program's remembered coordinate-system choices, which the screens start from and a new job takes its
/// coordinate system from. The job projection reads and writes them in the program profile.
struct CoordinateSystemChoices {
  /// How a new job's zone is chosen.
  enum class ZoneSelection { ByGroupAndName = 0, BySitesWithRtd = 1, NoZone = 2 };

  QString geoidModelName;
  QString geoidFileName;
  QString zoneName;
  QString siteName;
  QString zoneGroupName;
  QString datumName;
  int zoneSelection = static_cast<int>(ZoneSelection::ByGroupAndName);
  /// 1 when a zone chosen through sites waits for its datum from a reference network.
  int rtdOption = 0;
};

[[nodiscard]] CoordinateSystemChoices& GetCoordinateSystemChoices();

/// What the job's coordinate system was last set to, for the surveyor's next job: the projection modes and the place of
/// a projection's scale, in radians and metres. The profile keeps them with the globals.
struct ProjectionValues {
  int horizontalMode = 0;
  int verticalMode = 0;
  double scaleReferenceLatitude = kUnset;
  double scaleReferenceLongitude = kUnset;
  double scaleReferenceHeight = 0.0;
};

[[nodiscard]] ProjectionValues& RememberedProjection();
/// Adds them to the values remembered with the globals, once, at the program's start.
void RememberProjectionValues();
/// Writes them to the profile now.
void SaveRememberedProjection();
/// Reads them again from the program profile, where they are written whenever they change.
CoordinateSystemChoices& ReadCoordinateSystemChoices();

/// The ground setup that a zone-based site last had in force, and whose job and record it was.
struct RememberedGround {
  bool computedScale = true;
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;
  double falseNorth = kUnset;
  double falseEast = kUnset;
  double scale = kUnset;
};

/// What DescribeGroundScale found.
struct GroundScaleText {
  QString text;
  bool hasGround = false;
  bool computedScale = false;
  double scale = 1;
  double projectHeight = kUnset;
};

/// The job's projection: the one engine that the current setup holds for the open job, bound to the coordinate-system
/// database, the job file's projection record and the program's remembered choices. The operations that talk to the
/// surveyor show the engine's error text themselves; the others only leave it in GetError(). For the user-interface
/// thread only.
class CHvnProjection : public CProjectionEngine {
 public:
  /// The database that the engine names before the document gives it one, in the program's own folder.
  static constexpr auto kInitialDatabaseFile = "Complete.zcf";

  /// An engine of no job, bound to the database alone.
  CHvnProjection();
  /// The engine of the job that `job` stands for, as the job's current setup makes it.
  explicit CHvnProjection(std::unique_ptr<ProjectionJob> job);
  ~CHvnProjection() override;

  /// The database's lists follow the mode: a localization offers only the localizations, a map projection the rest.
  void SetHorizontalMode(int mode) override;
  /// A plain file name is looked for in the program's own folder. The database client uses the same file.
  void SetDatabaseFile(const QString& fileName);
  [[nodiscard]] const QString& GetDatabaseFileName() const { return m_databaseFile; }
  void SetGeoDataFolder(const QString& folder);

  /// The job file's projection record that the engine was last set from or written to.
  [[nodiscard]] const CDbId& GetRecordId() const { return m_recordId; }
  void SetRecordId(const CDbId& id) { m_recordId = id; }

  // Setting and writing the job's coordinate system (job_projection_setting.cpp). A setting that fails leaves the
  // engine without records, unless it says otherwise.

  /// Back to a job without a coordinate system and without a scale, with the remembered choices read again.
  void ResetForNewJob();
  /// From the screens' form. The record may be renamed after a stored site that equals it.
  [[nodiscard]] bool SetFromProjectionRecord(CCvanProjectionRecord& record);
  /// From the job file's form, with the scale and the modes, which the program also remembers.
  [[nodiscard]] bool SetFromJobFileRecord(CSurveyFileRecordProjection& record);
  /// What the coordinate-system screens produced. Reports its own failure, and then holds no projection.
  [[nodiscard]] bool ApplyScreenData(const CCvanProjectionRecord& record);
  /// The projection record of a job file that is opened, merged or converted. Reports its own failure.
  [[nodiscard]] bool ApplyJobFileRecord(CSurveyFileRecordProjection record);
  /// For the screens; reports its own failure.
  [[nodiscard]] bool FillScreenData(CCvanProjectionRecord& record);
  /// Reports its own failure; on success the engine remembers the record's id.
  [[nodiscard]] bool WriteToJobFileRecord(CSurveyFileRecordProjection& record);
  /// Also the scale.
  bool StoreToProjectionRecord(CSurveyFileRecordProjection& record) override;
  /// Shows the text and leaves the job without a coordinate system.
  void ReportAndClear(const QString& text);
  /// A projection, or a calibration that stands in for one.
  [[nodiscard]] bool HasActiveTransformer();
  /// A base that was set up on its own autonomous position puts GNSS points on the grid only through a calibration.
  [[nodiscard]] bool IsTransformerReady() override;

  /// Renames the screens' or the job file's record after a site of the database that equals it.
  static void AdoptDatabaseZoneName(CCvanProjectionRecord& record, const CMorwickProjectionRecord& site);
  static void AdoptDatabaseZoneName(CSurveyFileRecordProjection& record, const CMorwickProjectionRecord& site);

  /// A transformation that a reference network sent: kept as an RTD file in the geodata folder, and put in force when
  /// it is new or has changed. False when no file can be made or saved, or the job refuses the new system.
  [[nodiscard]] bool ApplyRtcmTransformation(const CDatumRTCMParameters& parameters,
                                             const CDatumRTCMResGrid& residuals);

  // Texts (job_projection_texts.cpp).

  /// What grid coordinates are called in front of their names; empty without a coordinate system.
  [[nodiscard]] QString GetStatusWord();
  /// The coordinate system in force, as the coordinate-system screens name it.
  [[nodiscard]] QString DescribeCoordinateSystem();
  [[nodiscard]] static QString GetHeadingText();
  [[nodiscard]] static QString GetLocalizationWord(bool capitalised);
  [[nodiscard]] static QString GetProjectionWord(bool capitalised);
  /// The horizontal and vertical modes in words, for the note of a change of mode.
  [[nodiscard]] static QString DescribeCoordinateSetting(int horizontalMode, int verticalMode);
  /// 0 while heights are ellipsoidal, 1 with a geoid, 3 without one.
  [[nodiscard]] int GetVerticalHint() const;

  // Questions of the GNSS screens about the job's points (job_projection_point.cpp).

  /// 1 where a calibration can start from the job as it is, 2 where a job of two points needs one measured first.
  [[nodiscard]] int GetCalibrationStartHint();
  /// The vertical pairs a calibration needs: none with ellipsoidal heights, one beside a geoid, else three for a plane.
  [[nodiscard]] int GetRequiredVerticalPoints() const;
  struct CalibrationCounts {
    int points = 0;
    int horizontal = 0;
    int vertical = 0;
  };
  /// The points that take part in the calibration, and how.
  [[nodiscard]] CalibrationCounts CountCalibrationPoints() const;

  // Quantities at a point of the job (job_projection_point.cpp), through the given transformer, which need not be in
  // force, or else through the job's own. A point is taken by its geodetic position where it has one. A failure leaves
  // its reason in GetError(), and shows it when asked.

  [[nodiscard]] std::optional<ScaleAndConvergence> GetPointGridScaleAndConvergence(
      const CPointRecord& point, bool showErrors, CProjectionTransformer* transformer = nullptr);
  [[nodiscard]] std::optional<double> GetPointGridScaleFactor(const CPointRecord& point, bool showErrors,
                                                              CProjectionTransformer* transformer = nullptr);
  /// Radians.
  [[nodiscard]] std::optional<double> GetPointConvergence(const CPointRecord& point, bool showErrors,
                                                          CProjectionTransformer* transformer = nullptr);
  /// At the given height, or where that is unset at the point's own.
  [[nodiscard]] std::optional<double> GetPointElevationFactor(const CPointRecord& point, double height, bool showErrors,
                                                              CProjectionTransformer* transformer = nullptr);
  [[nodiscard]] std::optional<double> GetPointCombinedScaleFactor(const CPointRecord& point, bool showErrors,
                                                                  CProjectionTransformer* transformer = nullptr);
  /// Only on a map projection.
  [[nodiscard]] std::optional<components::Inverse3D> ComputeInverseBetweenPoints(const CPointRecord& from,
                                                                                 const CPointRecord& to);

  // Support files and acceptance of a record (job_projection_files.cpp).

  /// Finds the geoid's file in the geodata folder, or another grid of the same model. Unless `strict`, the surveyor
  /// may go on without the geoid.
  [[nodiscard]] bool ResolveGeoidFile(CMorwickProjectionRecord& record, bool strict);
  /// Whether the geoid's file is there; if not, the name and the grids that could stand in for it.
  [[nodiscard]] bool FindGeoidFile(QString& geoidName, QStringList& modelNames, QStringList& fileNames) const;
  /// Drops the geoid, and with it a vertical adjustment.
  [[nodiscard]] bool RemoveGeoid();
  /// Then applies the record again.
  bool DropVerticalAdjustment() override;
  /// The copies are linked to the database's own geoid and datum.
  bool GetZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second) override;
  /// A local geoid grid on a datum other than WGS 84 may be used as a global one, if the surveyor wishes.
  [[nodiscard]] bool CheckLocalGeoid();
  [[nodiscard]] bool ValidateSupportFiles();
  /// Makes a copy of the record the one in force, with its transformer; reports its own failure.
  [[nodiscard]] bool AcceptRecord(const CMorwickProjectionRecord& record);
  /// After the record was changed in place.
  [[nodiscard]] bool ReapplyCurrentRecord();
  [[nodiscard]] bool ClearProjectionRecords();
  /// Removing everything leaves the bare zone, or in a localization nothing.
  void RemoveProjectionParts(bool horizontal, bool vertical, bool ground);
  [[nodiscard]] GeoidGridKind GetGeoidGridKind() const { return m_geoidGridKind; }

  // The ground setup and the remembered choices, in the program profile (job_projection_settings.cpp).

  [[nodiscard]] static RememberedGround LoadGroundSettings();
  void SaveGroundSettings(const RememberedGround& ground) const;
  /// Whether the remembered ground setup is this job's and this record's.
  [[nodiscard]] bool GroundSettingsMatchJob() const;
  [[nodiscard]] bool SetGroundCoordinates(const RememberedGround& ground);
  [[nodiscard]] GroundScaleText DescribeGroundScale();
  void LoadCoordinateSystemSettings();
  void WriteCoordinateSystemSettings();
  /// Takes the choices from the coordinate system in force, and writes them.
  void SaveCoordinateSystemSettings();
  /// A ground setup wants the projection's scale, and a localization none.
  void AdjustScaleModeToProjection();
  /// The engine takes the record's orientation, and the surveyor is told when that changes it.
  [[nodiscard]] bool SyncOrientationFlags();

 private:
  void Start();
  /// The point on the local datum, through the transformer or else the engine.
  [[nodiscard]] std::optional<Coordinates> LocalPlaceOf(const CPointRecord& point, CProjectionTransformer* transformer);
  template <class Value, class Computation>
  [[nodiscard]] std::optional<Value> AtPoint(const CPointRecord& point, bool showErrors,
                                             CProjectionTransformer* transformer, Computation computation);
  [[nodiscard]] bool ResolveZoneGridFiles(ZoneType kind, bool hasShiftGrid, QString& fileOne, QString& fileTwo);
  [[nodiscard]] bool FailAndReset(ProjectionErrorKind kind);
  [[nodiscard]] bool SetLocalizationFromProjectionRecord(const CCvanProjectionRecord& record);
  [[nodiscard]] bool SetLocalizationFromJobFileRecord(CSurveyFileRecordProjection& record);
  [[nodiscard]] bool TakeGeoidAndLink(bool checkLocalGeoid);
  template <class Record>
  [[nodiscard]] bool AdoptEqualDatabaseSite(Record& record, QString& recordName, QString& zoneGroupName);
  [[nodiscard]] bool ReportDatabaseMissing();
  void ReportFailure(TextId lead);
  void ChangeScaleMode(ScaleMode mode, double factor, const Coordinates& origin, bool withoutProjectPoint);

  QString m_databaseFile;
  CDbId m_recordId;
  GeoidGridKind m_geoidGridKind = GeoidGridKind::Invalid;
};

}  // namespace corvane
