#pragma once

// A road of the job: an alignment with, for each side of the centreline, the templates, widenings and
// superelevations that take effect along it, and the computations that give the road at any station.
// Stations are the alignment's internal stations in metres; slopes are ratios. Side 0 is the left.

#include <array>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "corvane/core/station_equations.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/road_in_force.h"
#include "corvane/roads/legacy_road_files.h"
#include "corvane/roads/road_station_list.h"
#include "corvane/roads/road_template.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
struct CSurveyFileLnxHorzAlignSeg;
struct CSurveyFileLnxVertAlignSeg;
struct CSurveyFileLnxTemplate;
struct CSurveyFileLnxStationEquation;
enum class LnxSpiralType : std::int32_t;
}  // namespace jobfile

namespace corvane {

enum class RoadSide { Left = 0, Right = 1 };
inline constexpr std::array kRoadSides{RoadSide::Left, RoadSide::Right};

/// Where the road was read from.
enum class RoadFileKind { Other = -1, Legacy = 0, Xml = 1, RoadXml = 2 };

/// The owned definitions of one side, in the order read, and their index by station.
struct RoadSideDefinitions {
  std::vector<std::unique_ptr<CRoadTemplate>> templates;
  std::vector<std::unique_ptr<CRoadWidening>> widenings;
  std::vector<std::unique_ptr<CRoadSuperelevation>> superelevations;
  CRoadStationList stations;
};

/// The road as read from a legacy road file, with the computations by station. Made only as a CRoadRecord.
class CLegacyRoadRecord : public CRecord, public RoadInForce {
 public:
  CLegacyRoadRecord(const CLegacyRoadRecord&) = delete;
  CLegacyRoadRecord& operator=(const CLegacyRoadRecord&) = delete;
  ~CLegacyRoadRecord() override = default;

  [[nodiscard]] bool IsValid() const override { return true; }
  [[nodiscard]] RecordHeader& GetRecordHeader() const override { return m_header; }
  void AddToExtents(PlanExtents& extents) const override { m_alignment.AddToExtents(extents); }
  [[nodiscard]] bool IsInsideRect(double left, double top, double right, double bottom, bool flag) const override {
    return m_alignment.IsInsideRect(left, top, right, bottom, flag);
  }

  [[nodiscard]] CPolyRecord& GetAlignment() { return m_alignment; }
  [[nodiscard]] const CPolyRecord& GetAlignment() const { return m_alignment; }
  [[nodiscard]] RoadSideDefinitions& Side(RoadSide side) { return m_sides[static_cast<std::size_t>(side)]; }
  [[nodiscard]] const RoadSideDefinitions& Side(RoadSide side) const { return m_sides[static_cast<std::size_t>(side)]; }

  /// Each adds the definition to the side's station list and keeps it; false, dropping it, when the station list
  /// already holds one of its kind at its station.
  bool AddTemplate(RoadSide side, std::unique_ptr<CRoadTemplate> roadTemplate);
  bool AddWidening(RoadSide side, std::unique_ptr<CRoadWidening> widening);
  bool AddSuperelevation(RoadSide side, std::unique_ptr<CRoadSuperelevation> superelevation);
  /// Every template, widening and superelevation goes; the alignment stays.
  void ClearRoadDefinitions();
  /// A deep copy of the source's definitions and identity (not its folder nor its road-XML record), and of its
  /// alignment when asked.
  void LoadFrom(const CLegacyRoadRecord& source, bool copyAlignment);

  [[nodiscard]] const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  /// Name and file stem become the path without its extension; the extension sets the kind, when there is one.
  void SetFilePath(const QString& path);
  [[nodiscard]] RoadFileKind GetFileKind() const { return m_fileKind; }
  void SetFileKind(RoadFileKind kind) { m_fileKind = kind; }
  /// With its trailing slash; empty means the folder of the open job.
  void SetFolder(const QString& folder) { m_folder = folder; }
  [[nodiscard]] QString GetFolder() const;
  [[nodiscard]] QString GetFileExtension() const;
  [[nodiscard]] QString GetFileName() const;
  [[nodiscard]] bool RoadFileExists() const;
  [[nodiscard]] bool IsXmlRoadFile() const;
  [[nodiscard]] bool IsLoaded() const { return m_loaded; }
  void SetLoaded(bool loaded) { m_loaded = loaded; }
  [[nodiscard]] CDbId GetRecordDbId() const { return m_recordId; }
  void SetRecordDbId(CDbId id) { m_recordId = id; }
  /// Slope staking sets it while it works: templates then carry their cut ditch as one more segment.
  void SetIncludeDitch(bool include) { m_includeDitch = include; }
  [[nodiscard]] bool IncludesDitch() const { return m_includeDitch; }
  /// The road-XML record the road was built from; none for a legacy road. Not owned.
  [[nodiscard]] const CRecord& AsJobRecord() const override { return *this; }
  [[nodiscard]] const jobfile::CSurveyFileRecordLnxRoad* GetLnxRecord() const override { return m_lnxRecord; }
  void SetLnxRecord(const jobfile::CSurveyFileRecordLnxRoad* record) { m_lnxRecord = record; }

  // ---- The road at a station ----

  /// The alignment's point at the station. The alignment's stations run on from element to element, so where the
  /// lengths of its elements come out a hair shorter or longer than the stations of the file they come from, the
  /// road's own end stations lie just beyond it: a station within a millimetre of an end is taken at that end.
  [[nodiscard]] std::optional<StationPoint> AlignmentPointAt(double station) const;

  /// The template in force on the side, interpolated between the defined ones; false before the first.
  [[nodiscard]] bool GetTemplateAtStation(double station, CRoadTemplate& result, RoadSide side) const;
  /// False when neither a widening nor a template precedes the station.
  bool ApplyWidening(double station, CRoadTemplate& result, RoadSide side) const;
  bool ApplySuperelevation(double station, CRoadTemplate& result, RoadSide side) const;
  /// Gives each outer-edge superelevation of the side the slope its run of them started from.
  void SetSuperelevationReferenceSlopes(RoadSide side);
  /// Both sides, widened and superelevated.
  [[nodiscard]] bool GetTemplatesAtStation(double station, CRoadTemplate& left, CRoadTemplate& right);

  struct CrossSections {
    std::unique_ptr<CPolyRecord> left;  ///< None for a template without segments.
    std::unique_ptr<CPolyRecord> right;
    CLocation base;  ///< The centreline point, raised by any outer-edge superelevation.
    Normal normal;   ///< Of the alignment, to the right.
  };
  /// From the alignment point at the station, or from `base` when one is given.
  [[nodiscard]] std::optional<CrossSections> GetCrossSections(double station, CRoadTemplate& left, CRoadTemplate& right,
                                                              const std::optional<CLocation>& base = std::nullopt);
  /// The design point at a signed offset, negative to the left, on the computed cross section. Nothing beyond the
  /// template's outer edge (a point on the edge itself is on it); the centreline base on a side without segments.
  [[nodiscard]] std::optional<StationPoint> GetLocationOnCrossSection(
      double station, double offset, const std::optional<CLocation>& base = std::nullopt);
  /// The same on cross sections already built for the station, with the templates they were built from.
  [[nodiscard]] static std::optional<StationPoint> LocationOnCrossSections(const CrossSections& sections,
                                                                           const CRoadTemplate& left,
                                                                           const CRoadTemplate& right, double offset);
  /// Break point k of the right template, -k of the left; 0 is the base.
  [[nodiscard]] std::optional<StationPoint> GetTemplatePointLocation(
      double station, int pointNumber, const std::optional<CLocation>& base = std::nullopt);
  /// The point at a distance from the centreline on one side, on the template alone.
  [[nodiscard]] std::optional<CLocation> GetStationOffsetLocation(double station, double offset, bool leftSide,
                                                                  bool alwaysUseTemplate = false) const;
  // ---- The legacy road file ----

  /// Looks over a road read from a legacy road file before it is converted, and appends every problem to the
  /// messages, when given: true when there is none. Without `collectAll` it stops at the first.
  [[nodiscard]] bool CheckRoad(QStringList* messages, bool collectAll, bool checkSourceFile) const;

  /// Reads the road file in the road's folder; problems are appended to the messages, when given.
  [[nodiscard]] bool LoadRd5(QStringList* messages);
  /// The same, reading only the horizontal and vertical alignment.
  [[nodiscard]] bool LoadRd5Alignment(QStringList* messages);
  /// One data line of a section; on failure the message says why.
  [[nodiscard]] bool ReadRd5Line(Rd5Section section, const QString& line, QString* message);

  /// The defined template in force exactly at the station; null between two templates. False before the first.
  [[nodiscard]] bool GetDefiningTemplate(double station, const CRoadTemplate*& found, RoadSide side,
                                         double& templateStation) const;

 protected:
  CLegacyRoadRecord();

 private:
  [[nodiscard]] bool InterpolatesCrossSlopes() const;
  [[nodiscard]] bool ReadRd5File(QStringList* messages, bool alignmentOnly);
  /// Empties the alignment for a new read, keeping where and at what station it begins.
  void RemoveAlignmentSegments();
  [[nodiscard]] bool ReadRd5Horizontal(const QStringList& fields, QString& message);
  [[nodiscard]] bool ReadRd5Vertical(const QStringList& fields, QString& message);
  [[nodiscard]] bool ReadRd5Template(RoadSide side, const QStringList& fields, const QString& line, QString& message);
  [[nodiscard]] bool ReadRd5Superelevation(RoadSide side, const QStringList& fields, const QString& line,
                                           QString& message);
  [[nodiscard]] bool ReadRd5Widening(RoadSide side, const QStringList& fields, const QString& line, QString& message);
  void ApplyDitch(CRoadTemplate& result) const;

  mutable RecordHeader m_header{.kind = RecordKind::Road};
  const jobfile::CSurveyFileRecordLnxRoad* m_lnxRecord = nullptr;
  bool m_includeDitch = false;
  CPolyRecord m_alignment{PolyKind::Alignment, PolyStorage::Temporary};
  std::array<RoadSideDefinitions, 2> m_sides;
  CDbId m_recordId;
  QString m_folder;
  QString m_name;
  QString m_fileStem;
  RoadFileKind m_fileKind = RoadFileKind::Other;
  bool m_loaded = false;
};

/// One listed station of a road, with the templates that take effect there.
struct CStationListItem {
  double station = platform::kUnset;
  const CRoadTemplate* left = nullptr;
  const CRoadTemplate* right = nullptr;
  StationKinds kinds = 0;
};

/// A road of the job, with its list of key stations. A road from road XML is built from its record, which it reads
/// for its key stations and station equations and does not own.
class CRoadRecord final : public CLegacyRoadRecord {
 public:
  CRoadRecord();
  /// Named after the file, of the kind its extension says; the folder is set afterwards.
  explicit CRoadRecord(const QString& path);

  /// LoadFrom, and a copy of the source's key stations.
  void LoadFromWithTemplates(const CRoadRecord& source, bool copyAlignment);
  [[nodiscard]] const std::vector<CStationListItem>& KeyStations() const { return m_keyStations; }
  [[nodiscard]] std::vector<CStationListItem>& KeyStations() { return m_keyStations; }

  // ---- From a road-XML record ----

  /// Fills the alignment and the templates from the record and lists the key stations. On failure the road is left
  /// empty and the reason is appended to the messages.
  [[nodiscard]] bool BuildFromLnxRecord(const CSurveyFileRecordLnxRoad& record, QStringList& messages);
  /// Empties the alignment and the definitions; false, for the caller to return.
  bool ClearRoad();

  // ---- Key stations ----

  /// The road's own list, at the record's interval, by displayed stations.
  void BuildStationList();
  void FillStationList(std::vector<CStationListItem>& list, bool byDisplayedStations, double interval) const;
  /// The next listed station after `current` (unset for the first), with its kinds and templates.
  [[nodiscard]] CStationListItem NextKeyStation(double current, bool byDisplayedStations, double interval) const;
  [[nodiscard]] double NextIntervalStation(double current, StationKinds& kinds, bool byDisplayedStations,
                                           double interval) const;
  [[nodiscard]] double NextVerticalKeyStation(double current, StationKinds& kinds) const;
  [[nodiscard]] double NextHorizontalKeyStation(double current, StationKinds& kinds) const;
  [[nodiscard]] double NextTemplateStation(double current, const CRoadTemplate*& left,
                                           const CRoadTemplate*& right) const;
  /// The kinds of the listed station within a millimetre, as codes; empty when none is listed there.
  [[nodiscard]] QString GetStationTypeText(double station) const;

  /// Where the road previews stopped, so that they open there again: the station, the signed offset, the element
  /// edge (0 the centreline, -n the n-th edge of the left template, +n of the right) and the offset and elevation
  /// the last step along the elements reached.
  struct PreviewPosition {
    double station = platform::kUnset;
    double offset = 0.0;
    int element = 0;
    double stepOffset = platform::kUnset;
    double stepElevation = platform::kUnset;
  };
  PreviewPosition m_previewPosition;

  // ---- Station equations ----

  [[nodiscard]] bool HasStationEquations() const { return !Equations().empty(); }
  [[nodiscard]] DisplayStation ToDisplayStation(double internalStation) const;
  /// Unset when the station does not lie in the zone. A zone of 0 or less lets the station choose its zone.
  [[nodiscard]] double ToInternalStation(double displayedStation, int zone) const;

 private:
  [[nodiscard]] bool AddHorizontalElement(const CSurveyFileLnxHorzAlignSeg& element, LnxSpiralType spiralType,
                                          QString& message);
  [[nodiscard]] bool AddVerticalElement(double previousStation, double previousElevation,
                                        const CSurveyFileLnxVertAlignSeg& element, QString& message);
  void AddTemplateApplication(const CSurveyFileLnxTemplate* lnxTemplate, RoadSide side, double station);
  [[nodiscard]] const std::vector<CSurveyFileLnxStationEquation>& Equations() const;

  std::vector<CStationListItem> m_keyStations;
};

/// The kind that a road file's extension names, compared without regard to case.
[[nodiscard]] RoadFileKind RoadFileKindOf(const QString& extension);

}  // namespace corvane
