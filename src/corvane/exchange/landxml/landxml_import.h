#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/document/existing_points.h"
#include "corvane/exchange/landxml_options.h"
#include "corvane/namespace.h"

// The import of a LandXML file into the open job. CVLoadXML fixes the order of the work and the conversions that
// every LandXML import shares: the file's unit, the passes over points, alignments, parcels, roads and surfaces, the
// horizontal and vertical geometry of a line, and the log. CVDataFileLoadXML decides what becomes of each point,
// alignment and parcel: names, layers and clashes with the job. Everything runs on the user-interface thread.

namespace corvane {

class CCorvaneDoc;
class CLandXML;
class CLandXMLAlignment;
class CLandXMLAlignments;
class CLandXMLCgPoint;
class CLandXMLCgPoints;
class CLandXMLCoordGeom;
class CLandXMLCoordGeomComponent;
class CLandXMLFeature;
class CLandXMLParcel;
class VertexPoints;
class CLandXMLParcels;
class CLandXMLPointType;
class CLandXMLProfAlign;
class CLandXMLProfile;
class CLandXMLSurfaces;
class CPointRecord;
class CPolyRecord;
class ProgressScope;

/// Metres in one of the file's linear unit, named as LandXML names it in any case, and 1 when the file names none. A
/// unit that LandXML does not know raises CXMLException with a message that names it.
[[nodiscard]] double MetresPerLinearUnit(const QString& name);

/// The direction in which an alignment leaves the start of its first component, between the component's start and end
/// (with the file's unit factor): that of the first segment the component becomes, so a curve's tangent there, a
/// spiral's towards its PI, a chain's or an irregular line's first leg, and the chord for a line or for geometry taken
/// as one. A straight that leads in to the alignment runs on in it.
[[nodiscard]] double StartTangentOf(const CLandXMLCoordGeomComponent& component, const CLocation& start,
                                    const CLocation& end, double factor);

/// The options of one import, in the order the callers give them.
struct CVLoadXMLOptions {
  bool useFixedLayer = false;
  QString fixedLayer;
  bool skipPoints = false;
  bool skipAlignments = false;
  bool horizontalOnly = false;
  bool skipSurfaces = false;
  bool skipOtherData = false;
  bool useParcelLayer = false;
  QString parcelLayer;
};

/// The import driver: the passes over a document that has been read, and the geometry of its lines.
class CVLoadXML {
 public:
  enum class NameSource { Name = 0, Desc = 1 };
  enum class DescriptionSource { Code = 0, Desc = 1 };

  /// Reads into `job`.
  explicit CVLoadXML(CCorvaneDoc& job) : m_job(job) {}
  CVLoadXML(const CVLoadXML&) = delete;
  CVLoadXML& operator=(const CVLoadXML&) = delete;
  virtual ~CVLoadXML() = default;

  void SetOptions(CVLoadXMLOptions options) { m_options = std::move(options); }
  /// True when every pass ran to its end; false when the point pass failed, the surveyor cancelled between passes, or
  /// the document raised a message, which is shown.
  [[nodiscard]] virtual bool Run(CLandXML& document, const QString& path, const QString& displayName);
  /// Metres for a value in the file's unit.
  [[nodiscard]] double UnitFactor(double value) const;
  [[nodiscard]] const QStringList& GetLog() const { return m_log; }

  /// Where the name of a line made from an alignment or parcel comes from.
  NameSource m_lineNameSource = NameSource::Name;
  DescriptionSource m_pointDescSource = DescriptionSource::Desc;

 protected:
  [[nodiscard]] virtual bool StorePoint(const CLandXMLCgPoint& point, const QString& layer) = 0;
  [[nodiscard]] virtual bool ImportAlignment(const CLandXMLAlignment& alignment, const QString& layer) = 0;
  [[nodiscard]] virtual bool ImportParcel(const CLandXMLParcel& parcel, const QString& layer) = 0;
  [[nodiscard]] virtual bool ImportRoad(const CLandXMLAlignment& alignment, const QString& layer) = 0;
  /// The name of a layer of the job for a name from the file.
  [[nodiscard]] virtual QString ResolveLayer(const QString& name) = 0;

  /// Appends a CoordGeom's horizontal segments to an alignment record. With a negative `leadLength` a straight of that
  /// length leads in to the first component, whose direction `startDirection` gives. Geometry that cannot be taken
  /// over becomes a chord, with a log line and the warning set.
  void AddHorizontalGeometry(const CLandXMLCoordGeom& geometry, CPolyRecord& polyline, double leadLength,
                             double& startDirection, bool& warning);
  /// Appends the vertical segments of one ProfAlign, level from `startStation` to its first PVI and from its last to
  /// `endStation`. False, with a log line, for a curve that does not fit between its neighbours or stations that go
  /// backwards.
  [[nodiscard]] bool AddProfile(const CLandXMLProfAlign& profile, CPolyRecord& polyline, double& startElevation,
                                double startStation, double endStation, bool& warning);

  /// Moves the pass's bar on; false once the surveyor has cancelled.
  [[nodiscard]] bool Step();
  void Log(const QString& line) { m_log.append(line); }

  CCorvaneDoc& m_job;
  CVLoadXMLOptions m_options;
  QStringList m_log;
  CLandXML* m_document = nullptr;

 private:
  [[nodiscard]] bool ImportCgPoints(const CLandXMLCgPoints& group, const QString& name);
  [[nodiscard]] bool ImportAlignments(const CLandXMLAlignments& collection);
  [[nodiscard]] bool ImportParcels(const CLandXMLParcels& collection, const QString& name);
  [[nodiscard]] bool ImportRoads(const CLandXMLAlignments& collection);
  [[nodiscard]] bool RunPasses();
  void StartPass(TextId caption, int total);
  [[nodiscard]] bool AddSpiral(const CLandXMLCoordGeomComponent& spiral, const CLocation& start, const CLocation& end,
                               CPolyRecord& polyline);

  int m_unitIndex = 2;
  ProgressScope* m_progress = nullptr;
  int m_counter = 0;
  int m_total = 0;
};

/// A name that the surveyor gives a point whose name in the file is no point name, and whether that holds for the
/// rest of the import.
struct ValidPointNameReply {
  QString name;
  bool forAll = false;
};
/// Nothing when the surveyor cancels. `label` says why the name is wanted.
using AskForValidPointName = std::function<std::optional<ValidPointNameReply>(
    const QString& invalidName, const QString& proposal, const QString& label)>;

/// The program's LandXML import: points become keyed-in points, alignments polylines or alignment records, parcels
/// polylines through job points. A name that the job has is settled with the surveyor.
class CVDataFileLoadXML final : public CVLoadXML {
 public:
  CVDataFileLoadXML(CCorvaneDoc& job, AskAboutExistingPoint askExisting, AskForValidPointName askValid);

  /// The options as the wizard's pages give them.
  void SetReaderOptions(const LandXmlReaderOptions& options);
  /// Reads and imports the file, then shows the log; false when the file could not be read or the import stopped.
  [[nodiscard]] bool Import(const QString& path, const QString& displayName);

  struct Counts {
    int stored = 0;
    int polylines = 0;
    int roads = 0;
    int skipped = 0;
    int renamed = 0;
    int replaced = 0;
    int points = 0;
  };
  [[nodiscard]] const Counts& GetCounts() const { return m_counts; }

 protected:
  [[nodiscard]] bool StorePoint(const CLandXMLCgPoint& point, const QString& layer) override;
  [[nodiscard]] bool ImportAlignment(const CLandXMLAlignment& alignment, const QString& layer) override;
  [[nodiscard]] bool ImportParcel(const CLandXMLParcel& parcel, const QString& layer) override;
  [[nodiscard]] bool ImportRoad(const CLandXMLAlignment& alignment, const QString& layer) override;
  [[nodiscard]] QString ResolveLayer(const QString& name) override;

 private:
  enum class LineMode { Points, Vertices, Geometry };

  [[nodiscard]] QString NextPointName() const;
  [[nodiscard]] QString UniquePointName(const QString& name) const;
  [[nodiscard]] QString MappedPointName(const QString& name) const;
  /// The name to store the point under; empty for a point that is not to be stored.
  [[nodiscard]] QString ResolvePointName(const QString& name, const CLocation& location, const QString& description);
  [[nodiscard]] QString ResolveInvalidName(const QString& name);
  [[nodiscard]] CPointRecord* CreateVertexPoint(const CLocation& location);
  [[nodiscard]] std::unique_ptr<CPolyRecord> BuildPolyline(const QString& name, const CLandXMLCoordGeom& geometry,
                                                           const CLandXMLAlignment* alignment, double startStation,
                                                           const QString& layer, const QString& lineName, bool linked);
  [[nodiscard]] std::unique_ptr<CPolyRecord> BuildThroughPoints(const CLandXMLCoordGeom& geometry, LineMode mode);
  [[nodiscard]] std::unique_ptr<CPolyRecord> BuildAlignment(const CLandXMLAlignment& alignment, double startStation);
  [[nodiscard]] std::unique_ptr<CPolyRecord> BuildAlignmentWith(const CLandXMLAlignment& alignment, double startStation,
                                                                const CLandXMLProfAlign* profile, double firstStation);
  [[nodiscard]] CPointRecord* ResolveVertex(const CLandXMLPointType& point, LineMode mode, VertexPoints& made);
  /// A new job point there, or the one made there already for the same line, so that a boundary that closes on its
  /// first corner ends on that corner's point.
  [[nodiscard]] CPointRecord* VertexPointAt(const CLocation& location, VertexPoints& made);
  /// The number that makes a road's name its own among the job's roads, as "%s(%d)"; 0 when the name is free.
  [[nodiscard]] int FreeRoadNumber(const QString& name) const;
  /// A numbered template is logged under its new name.
  void RenameTemplateInLog(const QString& from, const QString& to);
  [[nodiscard]] bool StorePolyline(std::unique_ptr<CPolyRecord> polyline);
  [[nodiscard]] QStringList Summary(bool ran) const;

  AskAboutExistingPoint m_askExisting;
  AskForValidPointName m_askValid;
  std::optional<ExistingPointAnswers> m_answers;
  std::map<QString, QString> m_renamedPoints;
  Counts m_counts;
  bool m_cancelled = false;
  bool m_askInvalidName = true;
  QString m_lastPointName;
  QString m_lastAutoName;
};

}  // namespace corvane
