#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "corvane/coordsys/job_projection_record.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/coordsys/records/record_values.h"
#include "corvane/core/location.h"
#include "jobfile/records/projection_record.h"

namespace corvane {

class CHvnLocalizer;
class CPointRecord;
class ProjectionJob;
class CTemporaryPointRecord;

/// Whether a scale factor or reduction that cannot be had tells the surveyor why.
enum class FailureNotice { Quiet, Show };

/// The coordinate system in force for the open job: its database record, the transformers built from it, the job's
/// scale setting and the grid orientation that holds while no record is held. Every operation that fails leaves the
/// reason in GetError(); only the scale factors and reductions given `FailureNotice::Show` show it themselves,
/// elsewhere callers show GetErrorText(). Radians and metres; grid triples are northing, easting, elevation.
class CProjectionEngine {
 public:
  /// An engine of no job, whose operations on the job's records and points act as without a job.
  CProjectionEngine();
  CProjectionEngine(const CProjectionEngine&) = delete;
  CProjectionEngine& operator=(const CProjectionEngine&) = delete;
  virtual ~CProjectionEngine();

  /// The job whose coordinate system this engine holds; null for an engine of no job.
  [[nodiscard]] ProjectionJob* GetJob() const { return m_job.get(); }

  /// Back to a job without a coordinate system: no records, modes 0, no scale, north-east grid, north azimuths.
  void Reset();
  void ResetRecords();

  virtual void SetHorizontalMode(int mode) { m_horizontalMode = mode; }
  [[nodiscard]] int GetHorizontalMode() const { return m_horizontalMode; }
  void SetVerticalMode(int mode) { m_verticalMode = mode; }
  [[nodiscard]] int GetVerticalMode() const { return m_verticalMode; }

  /// The engine shares the record with the caller.
  void SetRecord(const CMorwickProjectionRecord& record) { m_primary = record; }
  [[nodiscard]] const CMorwickProjectionRecord& GetRecord() const { return m_primary; }
  void AttachRecordObject(const RecordPtr& object) { m_primary.AttachRecord(object); }
  /// In a localization without an adjustment, and when asked with the localization, there is none.
  [[nodiscard]] CMorwickProjectionRecord GetProjectionRecord(bool withLocalization) const;
  [[nodiscard]] components::RecordKind GetRecordKind() const { return m_primary.GetKind(); }
  [[nodiscard]] std::uint16_t GetRecordOption() const { return m_primary.m_wRecordOption; }
  [[nodiscard]] bool GetRecordFlag() const { return m_primary.m_bRecordFlag; }
  [[nodiscard]] bool UsesRtdDatum() const { return m_primary.HasRtdReference(); }
  [[nodiscard]] bool HasRtdFileName() const { return m_primary.HasRtdFile(); }
  /// The record that stands in while the primary one has no usable transformer. Builds its transformer.
  bool SetSecondaryRecord(const CMorwickProjectionRecord& record);
  [[nodiscard]] const CMorwickProjectionRecord& GetSecondaryRecord() const { return m_secondary; }
  /// Hand the primary, or the secondary, record to a site calibration, which reads its calibration from it.
  [[nodiscard]] ResultCode ReadLocalizerRecord(CHvnLocalizer& calibration) const;
  [[nodiscard]] ResultCode ReadSecondaryLocalizerRecord(CHvnLocalizer& calibration) const;

  // Sites and calibrations from measured points (projection_engine_sites.cpp). What is stored goes into the open job
  // that holds this engine, and a store that fails is shown.
  [[nodiscard]] bool HasNoProjection() const;
  /// A local zone at the base, with the engine's geoid, becomes the primary record.
  bool CreateSiteRecord(const LocalizationBase& base, const geodesy::GridPoint& grid, const OrientationFlags& flags,
                        const QString& name);
  bool CreateLocalSiteAt(const LocalizationBase& base, const QString& name);
  /// Stores a local site at the position as the job's coordinate system; with `prefix` its name is marked as made here.
  bool CreateSiteFromPosition(const LocalizationBase& base, const geodesy::GridPoint& grid, const QString& name,
                              bool prefix);
  /// Solves the adjustments asked for on the point and its calibration partner alone, and stores them in the job.
  bool CalibrateOnPoint(const CPointRecord* point, bool horizontal, bool vertical);
  /// A localization of the calibration's horizontal pairs, as the secondary record; the job file is not written.
  bool SetBestFitLocalization(CHvnLocalizer& calibration);
  bool SetCalibrationRecord(const CMorwickProjectionRecord& record);
  /// Offers to store a site of the job that the database does not hold. False when the surveyor cancels, or the store
  /// that was agreed to does not happen.
  [[nodiscard]] bool OfferZoneToDatabase();

  /// Builds the primary transformer. Without a record, or in a mode other than 0 and 1, there is none and that is no
  /// failure. A record that cannot be built is released with its transformer.
  bool InitTransformer();
  void ReleaseTransformer();

  /// Writes the engine into the record that the coordinate-system screens edit. A record that no job record can hold
  /// fails; one that is neither a zone nor a site is released as well.
  bool FillJobProjectionRecord(CCvanProjectionRecord& job);
  /// Writes the engine into the job file's projection record. A record that cannot be written is released.
  virtual bool StoreToProjectionRecord(CSurveyFileRecordProjection& record);
  /// Two independent copies of the primary record.
  virtual bool GetZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second);
  bool GetSecondaryZoneRecords(CMorwickProjectionRecord& first, CMorwickProjectionRecord& second);

  /// Removes a vertical adjustment that the record holds; false when it holds none.
  virtual bool DropVerticalAdjustment();
  /// Only for a map projection: a localization has no ground.
  bool SetGroundParameters(const geodesy::GroundSetup& ground);
  bool RemoveGroundParameters();
  /// The base of a localization, with the height at which its zone's scale and the elevation factor cancel.
  [[nodiscard]] std::optional<Coordinates> GetLocalizationOrigin();

  [[nodiscard]] bool HasRecord() const { return m_primary.HasRecord(); }
  [[nodiscard]] bool HasMapProjection() const;
  [[nodiscard]] bool HasLocalization() const;
  [[nodiscard]] bool HasProjection() const;
  [[nodiscard]] bool HasUsableCoordinateSystem() const;
  [[nodiscard]] bool IsCoordinateSystemDefined() const;
  [[nodiscard]] bool HasLocalizationAdjustment() const;
  [[nodiscard]] bool HasHorizontalAdjustment() const { return m_primary.HasHorizontalAdjustment(); }
  [[nodiscard]] bool HasVerticalAdjustment() const { return m_primary.HasVerticalAdjustment(); }
  [[nodiscard]] bool HasSiteAdjustment() const { return HasHorizontalAdjustment() || HasVerticalAdjustment(); }
  [[nodiscard]] bool IsSiteRecord() const { return m_primary.IsZoneBasedSite(); }
  [[nodiscard]] bool HasGeoid() const { return m_primary.HasGeoid(); }
  [[nodiscard]] bool HasDatumTransformation() const { return m_primary.HasDatum(); }
  [[nodiscard]] virtual bool IsTransformerReady();

  [[nodiscard]] QString GetRecordName() const { return m_primary.GetName(); }
  [[nodiscard]] QString GetZoneName() const { return m_primary.GetZoneName(); }
  [[nodiscard]] QString GetZoneGroupName() const { return m_primary.GetZoneGroupName(); }
  [[nodiscard]] QString GetMapZoneName() const { return HasMapProjection() ? GetZoneName() : QString(); }
  [[nodiscard]] QString GetMapZoneGroupName() const { return HasMapProjection() ? GetZoneGroupName() : QString(); }
  [[nodiscard]] QString GetDatumName() const { return m_primary.GetDatumName(); }
  [[nodiscard]] QString GetEllipsoidName() const { return m_primary.GetEllipsoidName(); }
  [[nodiscard]] QString GetGeoidName() const { return m_primary.GetGeoidName(); }
  [[nodiscard]] QString GetGeoidFileName() const { return m_primary.GetGeoidFileName(); }

  /// Attaches a new geoid record to the primary record, when one is held, and remembers the names in any case.
  bool SetGeoid(const QString& name, const QString& fileName);
  /// Remembers the names only.
  void SetGeoidNames(const QString& name, const QString& fileName);
  [[nodiscard]] QString GetGeoidModelName() const { return m_adoptedGeoidName; }
  [[nodiscard]] QString GetAdoptedGeoidFileName() const { return m_adoptedGeoidFileName; }
  [[nodiscard]] bool HasGeoidName() const { return !m_adoptedGeoidName.isEmpty(); }

  /// Refused, with nothing stored, when it contradicts the record's own orientation.
  bool SetGridOrientation(bool southAzimuth, bool southGrid, bool westGrid);
  /// Any mode but 0 counts azimuths from south; the grid keeps its orientation. Refused as `SetGridOrientation` is.
  bool SetAzimuthMode(int mode);
  /// The orientation that holds while no record is held, whatever the record says.
  [[nodiscard]] OrientationFlags GetStoredOrientation() const { return {m_bSouthAzimuth, m_bSouthGrid, m_bWestGrid}; }
  void StoreOrientation(const OrientationFlags& flags);
  [[nodiscard]] std::optional<OrientationFlags> GetGridOrientation();
  [[nodiscard]] bool IsSouthWestGrid();
  /// Whether azimuths count from south on this grid.
  [[nodiscard]] bool GetAzimuthFormat();
  [[nodiscard]] bool IsSouthAzimuth();

  /// The origin is the project point of modes 2 and 3, on the local datum; other modes ignore it.
  void SetScaleMode(int mode, double scale, const Coordinates& origin);
  [[nodiscard]] int GetScaleMode() const { return m_scaleMode; }
  [[nodiscard]] Coordinates GetScaleOrigin() const { return m_origin; }

  /// Through the primary transformer, or the secondary one when there is no primary.
  [[nodiscard]] std::optional<Coordinates> Convert(components::CoordinateKind from, const Coordinates& position,
                                                   components::CoordinateKind to);
  /// Through the primary transformer while it is ready, otherwise through the secondary one.
  [[nodiscard]] std::optional<Coordinates> ConvertPreferPrimary(components::CoordinateKind from,
                                                                const Coordinates& position,
                                                                components::CoordinateKind to);
  [[nodiscard]] std::optional<Coordinates> ConvertWgs84ToGrid(const Coordinates& wgs84);
  /// Gives a point that is not stored the grid place of its WGS 1984 position; says why when it cannot.
  bool ComputeGridFromGnss(CTemporaryPointRecord& point);
  [[nodiscard]] std::optional<ScaleAndConvergence> GetGridScaleFactorAt(double latitude, double longitude);
  [[nodiscard]] std::optional<double> GetCombinedScaleFactorAt(double latitude, double longitude, double height);
  [[nodiscard]] std::optional<components::Inverse3D> ComputeInverse3D(const Coordinates& from, const Coordinates& to);

  /// False outside mode 1 and when no ground setup is on.
  [[nodiscard]] bool UsesGroundCoordinates();
  [[nodiscard]] std::optional<GroundParameters> GetGroundParameters() const;

  // Distances and scale factors.
  [[nodiscard]] bool UsesProjection() const;
  [[nodiscard]] bool AppliesElevationFactor() const;
  /// The keyed-in factor, or in mode 3 the grid factor at the location, else the one last computed.
  [[nodiscard]] std::optional<double> GetScaleFactor(const std::optional<CLocation>& location = std::nullopt);
  [[nodiscard]] std::optional<double> GetFixedScaleFactor() const;
  /// At a grid location, or at the project point. On a ground setup it is 1 at the ground's project point.
  [[nodiscard]] std::optional<double> GetGridScaleFactor(const std::optional<CLocation>& location = std::nullopt,
                                                         FailureNotice notice = FailureNotice::Quiet);
  /// The height above the ellipsoid at which the ground's grid factor and the elevation factor cancel.
  [[nodiscard]] std::optional<double> GetGroundHeightOffset(FailureNotice notice = FailureNotice::Quiet);
  /// At a point: a height difference along a measured line, when set, moves the factor to the line's mean height. In
  /// mode 3 the elevation factor takes the local ellipsoid's mean radius at the point and its height above that
  /// ellipsoid, as the point factors do.
  [[nodiscard]] std::optional<double> GetCombinedScaleFactor(const std::optional<CLocation>& location = std::nullopt,
                                                             double heightDifference = kUnset,
                                                             FailureNotice notice = FailureNotice::Quiet);
  /// Of the line between two grid locations. In mode 3 the grid factor is the line's grid length over the geodesic
  /// between its ends (on ground coordinates, and below a metre, the mean by Simpson's rule from its ends and middle),
  /// and the elevation factor takes the ellipsoid's radius in the line's azimuth at the line's mean height (the ends'
  /// mean, or the start's height and half the height difference when an end has no elevation). Within 0.1 ppm of the
  /// exact factor for lines of 30 km on every projection; other modes as at the start.
  [[nodiscard]] std::optional<double> GetLineCombinedScaleFactor(const CLocation& start, const CLocation& end,
                                                                 double heightDifference = kUnset,
                                                                 FailureNotice notice = FailureNotice::Quiet);
  /// The factor of a horizontal ground distance measured from `start` in a grid direction (counter-clockwise from
  /// east), whose far end is found with the factor itself; at the start alone without a direction.
  [[nodiscard]] std::optional<double> GetMeasuredLineScaleFactor(const CLocation& start, double direction,
                                                                 double groundDistance, double heightDifference,
                                                                 FailureNotice notice = FailureNotice::Quiet);
  /// Leave the distance as it was when no factor can be had.
  bool GroundToGridDistance(double& distance, const std::optional<CLocation>& location = std::nullopt,
                            double heightDifference = kUnset, FailureNotice notice = FailureNotice::Quiet);
  bool GridToGroundDistance(double& distance, const std::optional<CLocation>& location = std::nullopt,
                            double heightDifference = kUnset, FailureNotice notice = FailureNotice::Quiet);
  /// The height at which the elevation factor of a grid point is taken; unset in modes without one.
  [[nodiscard]] std::optional<double> GetReductionHeight(const CLocation& grid);
  [[nodiscard]] CLocation GroundToGrid(const CLocation& ground) const;
  [[nodiscard]] CLocation GridToGround(const CLocation& grid) const;
  [[nodiscard]] bool CanConvertGridToLocal(const CLocation& grid);

  /// The note of how the coordinate system was chosen: a zone with its datum (0), one whose datum comes from the
  /// reference network (1), a site (2); empty for any other.
  [[nodiscard]] static QString GetVerticalModeText(int mode);
  /// Text 1946 on ground coordinates, 2523 on the grid.
  [[nodiscard]] static QString GetGroundGridText(bool ground);

  /// On WGS 1984.
  [[nodiscard]] static geodesy::Vector3 GeodeticToEarthCentred(double latitude, double longitude, double height);
  [[nodiscard]] static Coordinates EarthCentredToGeodetic(const geodesy::Vector3& earthCentred);

  /// A diagnosis for a report: whether the transformer converts with the record in force, and which fields of the given
  /// record differ from what that record yields. The lines are for the report; true when all agree.
  bool CheckProjectionAgainstTransformer(CCvanProjectionRecord given, QStringList& lines);

  [[nodiscard]] ProjectionError GetError() const { return m_error; }
  /// Puts back the error of a refusal that a later step, such as taking the former record again, cleared.
  void KeepError(const ProjectionError& error) { m_error = error; }
  /// For missing grid files, which files and where they belong.
  [[nodiscard]] QString GetErrorText() const;
  /// Why the job did not take a new coordinate system: the error when the engine refused it, or else that the job
  /// could not store the change.
  [[nodiscard]] QString GetStoreFailureText() const;

  /// Loaded from the geodata folder on first use and kept. Nothing for an empty name or a missing or damaged file.
  [[nodiscard]] std::shared_ptr<const CRTDFile> GetRtdFile(const QString& name);
  /// Saves a received transformation into the geodata folder unless a file of that name is there, and keeps it.
  bool RegisterRtdFile(const QString& name, std::shared_ptr<const CRTDFile> file);
  /// Makes the primary record's datum refer to the file.
  bool AttachRtdFile(std::shared_ptr<const CRTDFile> file);
  /// True in a localization, whose zone needs no files. The names are those the zone and the datum want.
  bool CheckZoneGridFiles(ZoneGridFiles& names) const;
  bool CheckDatumGridFiles(GridDatumFiles& names) const;
  /// Every grid file, shift file and geoid that the coordinate system reads.
  [[nodiscard]] QStringList ListGridFiles() const;
  [[nodiscard]] static bool IsGridFileZoneKind(ZoneType kind);

 protected:
  /// The engine of the job that `job` stands for.
  explicit CProjectionEngine(std::unique_ptr<ProjectionJob> job);

  bool ClearError();
  bool Fail(ProjectionErrorKind kind = ProjectionErrorKind::General);
  bool FailFrom(const CProjectionTransformer& transformer);
  bool ResultFrom(ResultCode result);
  CProjectionTransformer& GetPrimaryTransformer() { return m_primaryTransformer; }
  CProjectionTransformer& GetSecondaryTransformer() { return m_secondaryTransformer; }
  /// Puts the file in the cache under that name, in place of one held there.
  void CacheRtdFile(const QString& name, std::shared_ptr<const CRTDFile> file) { m_rtdFiles[name] = std::move(file); }
  /// The record in force, to be changed in place.
  CMorwickProjectionRecord& PrimaryRecord() { return m_primary; }

 private:
  bool CreateSiteAtPoint(const CPointRecord& point);
  [[nodiscard]] std::optional<geodesy::LatLon> GetGroundReferencePlace() const;
  [[nodiscard]] std::optional<Coordinates> ConvertThrough(CProjectionTransformer& transformer,
                                                          components::CoordinateKind from, const Coordinates& position,
                                                          components::CoordinateKind to);
  /// The height above the local ellipsoid that the elevation factor of mode 3 takes, and the place.
  [[nodiscard]] std::optional<Coordinates> GetElevationFactorPlace(const std::optional<CLocation>& location,
                                                                   double heightDifference, FailureNotice notice);
  [[nodiscard]] std::optional<double> GetElevationFactor(const Coordinates& place, std::optional<double> azimuth,
                                                         FailureNotice notice);
  /// Clockwise from north on the local ellipsoid; `kNoAzimuth` for a line without length.
  [[nodiscard]] std::optional<double> GetLineAzimuth(const CLocation& start, const CLocation& end,
                                                     FailureNotice notice);
  static constexpr double kNoAzimuth = 1e308;
  /// Shows the error, after text 5057 when the ground definition failed, unless quiet; gives nothing.
  /// The grid scale of a line: exactly its grid length over its geodesic, or by Simpson's rule from its ends and
  /// middle.
  std::optional<double> GetLineGridScaleFactor(const CLocation& start, const CLocation& middle, const CLocation& end,
                                               FailureNotice notice);
  std::nullopt_t Told(FailureNotice notice, bool groundFailed = false) const;

  std::unique_ptr<ProjectionJob> m_job;
  int m_horizontalMode = 0;
  int m_verticalMode = 0;
  CMorwickProjectionRecord m_primary;
  int m_scaleMode = 0;
  double m_scaleFactor = 1;
  Coordinates m_origin;
  bool m_bSouthAzimuth = false;
  bool m_bSouthGrid = false;
  bool m_bWestGrid = false;
  QString m_adoptedGeoidName;
  QString m_adoptedGeoidFileName;
  CMorwickProjectionRecord m_secondary;
  CProjectionTransformer m_primaryTransformer;
  CProjectionTransformer m_secondaryTransformer;
  ProjectionError m_error;
  std::map<QString, std::shared_ptr<const CRTDFile>> m_rtdFiles;
};

}  // namespace corvane
