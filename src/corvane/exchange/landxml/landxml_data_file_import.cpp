#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QFileInfo>
#include <QHash>

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "corvane/exchange/landxml/landxml_road_import.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_xml_problems.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

// What the LandXML import makes of each point, alignment and parcel.

namespace corvane {
namespace {

constexpr TextId kTakenAsChord{3826};
constexpr TextId kTitle{3626};
constexpr TextId kCannotRead{9401};
constexpr TextId kCancelled{3812};
constexpr TextId kPointsStored{5630};
constexpr TextId kPointsReplaced{5627};
constexpr TextId kPointsRenamed{5628};
constexpr TextId kPointsSkipped{5629};
constexpr TextId kRoadsStored{5757};
constexpr TextId kNoRoadStored{7637};
constexpr TextId kRoadNotBuilt{9781};
constexpr TextId kLinesStored{5756};
constexpr TextId kNoName{3837};
constexpr TextId kInvalidName{3751};
constexpr TextId kHasNoGeometry{3828};
constexpr TextId kProfileStartsBefore{6427};
constexpr TextId kTemplateLabel{3533};
constexpr TextId kCentreOffProfile{7082};
constexpr TextId kProfileStartsAfter{6428};
constexpr TextId kProfileDoesNotStartThere{6429};
constexpr TextId kLeadInAdded{6430};
constexpr TextId kProfileStartStation{6431};
constexpr TextId kAlignmentStartStation{6432};

constexpr double kTolerance = 0.001;

bool Apart(const CLocation& a, const CLocation& b) {
  return a.HorizontalDistanceTo(b) >= kTolerance;
}

/// Whether the curve's own length, where it gives one, is that of the arc it is taken as, not of the other way round.
bool IsLengthItGives(const CLandXMLCoordGeomCurve& curve, const CurveArc& arc, double factor) {
  const std::optional<double> given = AttributeNumber(curve, "length");
  return !given || !IsLengthOfTheOtherWayRound(*given * factor, arc);
}

QString StationLine(TextId label, double station) {
  return Format("%s %s", LoadResourceString(label), FormatStation(station));
}

/// Whether a grade surface of the file is graded from the alignment, which then keeps its geometry and profile. Grade
/// surfaces stand in a grade model, so they are looked for at any depth; the name is compared as it stands, never put
/// into a query.
bool IsGradedAlignment(const CLandXML& document, const QString& name) {
  const std::vector<CXMLElement> surfaces = document.SelectNodes(QStringLiteral("//GradeSurface"));
  return std::ranges::any_of(
      surfaces, [&](const CXMLElement& surface) { return surface.GetAttributeText("alignmentRef") == name; });
}

}  // namespace

CVDataFileLoadXML::CVDataFileLoadXML(CCorvaneDoc& job, AskAboutExistingPoint askExisting, AskForValidPointName askValid)
    : CVLoadXML(job), m_askExisting(std::move(askExisting)), m_askValid(std::move(askValid)) {}

void CVDataFileLoadXML::SetReaderOptions(const LandXmlReaderOptions& options) {
  SetOptions({.useFixedLayer = options.allPointsOnOneLayer,
              .fixedLayer = options.pointLayer,
              .skipPoints = options.skipSections[0],
              .skipAlignments = options.skipSections[1],
              .horizontalOnly = options.skipSections[2],
              .skipSurfaces = options.skipSections[3],
              .skipOtherData = options.skipSections[4],
              .useParcelLayer = options.sectionOnOwnLayer,
              .parcelLayer = options.sectionLayer});
  m_lineNameSource = options.nameAttribute == u"desc" ? NameSource::Desc : NameSource::Name;
  m_pointDescSource = options.descriptionAttribute == u"code" ? DescriptionSource::Code : DescriptionSource::Desc;
}

bool CVDataFileLoadXML::Import(const QString& path, const QString& displayName) {
  CLandXML document;
  document.m_loadAlignments = !m_options.skipAlignments;
  document.m_loadRoadAlignments = !m_options.horizontalOnly;
  document.m_loadSurfaces = !m_options.skipSurfaces;
  document.m_loadOtherData = !m_options.skipOtherData;
  QString warnings;
  try {
    if (!document.LoadFile(path, warnings)) {
      MessageBoxTextType(LoadResourceString(kCannotRead), MessageStyle::Error);
      return false;
    }
  } catch (const CXMLException& error) {
    MessageBoxTextType(error.GetMessage(), MessageStyle::Error);
    return false;
  }

  m_renamedPoints.clear();
  m_counts = {};
  m_log.clear();
  m_cancelled = false;
  m_askInvalidName = true;
  m_lastAutoName.clear();
  m_answers.emplace(m_askExisting);
  bool ran = false;
  {
    CSurveyFileDelayWriteHelper writes(m_job);
    CSurveyFileDelayCalculationHelper calculation(m_job);
    ran = Run(document, path, displayName);
    if (!writes.Finish()) ran = false;
  }
  if (!warnings.isEmpty()) m_log.prepend(warnings);
  m_log = Summary(ran) + m_log;
  if (!m_log.isEmpty()) m_job.GetScreens().ShowResults(kTitle, m_log);
  return ran;
}

QStringList CVDataFileLoadXML::Summary(bool ran) const {
  QStringList lines;
  if (!ran && m_cancelled) lines.append(LoadResourceString(kCancelled));
  const std::pair<TextId, int> counted[] = {{kPointsStored, m_counts.points},
                                            {kPointsReplaced, m_counts.replaced},
                                            {kPointsRenamed, m_counts.renamed},
                                            {kPointsSkipped, m_counts.skipped},
                                            {kRoadsStored, m_counts.roads}};
  for (const auto& [text, count] : counted) {
    if (count != 0) lines.append(FormatResourceStringValue(text, count));
  }
  const bool roadsOnly = !m_options.horizontalOnly && m_options.skipAlignments && m_options.skipPoints &&
                         m_options.skipSurfaces && m_options.skipOtherData;
  if (m_counts.roads == 0 && roadsOnly) lines.append(LoadResourceString(kNoRoadStored));
  if (m_counts.polylines != 0) lines.append(FormatResourceStringValue(kLinesStored, m_counts.polylines));
  return lines;
}

QString CVDataFileLoadXML::ResolveLayer(const QString& name) {
  const QString cut = name.left(kMaxLayerNameLength);
  if (!IsValidLayerName(cut))
    return m_job.GetLayerDatabase().GetLayerName(m_job.GetLayerDatabase().GetDefaultLayerId());
  if (!m_job.GetLayerDatabase().FindLayerByName(cut)) JobLayers(m_job).AddLayer(cut);
  return cut;
}

QString CVDataFileLoadXML::UniquePointName(const QString& name) const {
  if (!name.isEmpty() && !m_job.GetPointDatabase().FindPointByName(name)) return name;
  return m_job.GetNextPointName(name.isEmpty() ? QStringLiteral("1") : name);
}

QString CVDataFileLoadXML::NextPointName() const {
  if (!m_lastPointName.isEmpty() && !m_job.GetPointDatabase().FindPointByName(m_lastPointName)) return m_lastPointName;
  return UniquePointName(m_lastPointName);
}

QString CVDataFileLoadXML::MappedPointName(const QString& name) const {
  const auto found = m_renamedPoints.find(name);
  return found == m_renamedPoints.end() ? name : found->second;
}

bool CVDataFileLoadXML::StorePoint(const CLandXMLCgPoint& point, const QString& layer) {
  if (!Step()) {
    m_cancelled = true;
    return false;
  }
  const CLocation location = point.GetCoordinates(UnitFactor(1.0)).value_or(CLocation::InitNull());
  const QString description = m_pointDescSource == DescriptionSource::Desc ? point.GetDesc() : point.GetCode();
  const QString& name = point.GetName();
  const bool isValid = IsValidPointName(name);
  const bool existed = isValid && m_job.GetPointDatabase().FindPointByName(name);

  const QString stored = ResolvePointName(name, location, description);
  if (stored.isEmpty()) {
    if (m_cancelled) return false;
    ++m_counts.skipped;
    return true;
  }
  CNewKeyinPoint builder(m_job, stored, description, location);
  if (!isValid || (existed && stored != name)) {
    ++m_counts.renamed;
  } else if (existed) {
    ++m_counts.replaced;
  }
  ++m_counts.points;
  if (const CLayerRecord* onLayer = m_job.GetLayerDatabase().FindLayerByName(layer)) {
    builder.m_layerId = onLayer->GetRecordId();
    if (builder.m_layerId == m_job.GetLayerDatabase().GetControlLayerId())
      builder.m_classification = PointClassification::Control;
  }
  if (!JobPointStore(m_job).ReplacePoint(builder)) return false;
  ++m_counts.stored;
  m_lastPointName = stored;
  return true;
}

QString CVDataFileLoadXML::ResolvePointName(const QString& name, const CLocation& location,
                                            const QString& description) {
  if (!IsValidPointName(name)) return ResolveInvalidName(name);
  const CPointRecord* existing = m_job.GetPointDatabase().FindPointByName(name);
  if (!existing) return name;
  if (existing->GetGridLocation().Equals(location) &&
      existing->GetDescription().compare(description, Qt::CaseInsensitive) == 0)
    return {};  // the job has this very point

  QString base = m_lastPointName;
  switch (m_answers->Decide(*existing, {name, description, location, CoordinateKind::Grid}, base, m_lastPointName)) {
    case ExistingPointAnswer::Overwrite:
      return name;
    case ExistingPointAnswer::Rename: {
      const QString renamed = UniquePointName(base);
      m_renamedPoints[name] = renamed;
      m_lastPointName = renamed;
      return renamed;
    }
    case ExistingPointAnswer::Skip:
      return {};
    case ExistingPointAnswer::Cancel:
      break;
  }
  m_cancelled = true;
  return {};
}

QString CVDataFileLoadXML::ResolveInvalidName(const QString& name) {
  if (m_lastAutoName.isEmpty()) m_lastAutoName = m_lastPointName;
  QString proposal = UniquePointName(m_lastAutoName);
  if (m_askInvalidName) {
    const QString label = name.isEmpty() ? LoadResourceString(kNoName) : LoadResourceString(kInvalidName) + u':';
    const std::optional<ValidPointNameReply> reply = m_askValid ? m_askValid(name, proposal, label) : std::nullopt;
    if (!reply) {
      m_cancelled = true;
      return {};
    }
    if (reply->forAll) m_askInvalidName = false;
    proposal = UniquePointName(reply->name);
  }
  m_renamedPoints[name] = proposal;
  m_lastAutoName = proposal;
  return proposal;
}

CPointRecord* CVDataFileLoadXML::CreateVertexPoint(const CLocation& location) {
  const QString name = NextPointName();
  CNewKeyinPoint builder(m_job, name, {}, location);
  if (!JobPointStore(m_job).ReplacePoint(builder)) return nullptr;
  m_lastPointName = name;
  ++m_counts.stored;
  return m_job.GetPointDatabase().FindPointByName(name);
}

bool CVDataFileLoadXML::ImportAlignment(const CLandXMLAlignment& alignment, const QString& layer) {
  if (!Step()) {
    m_cancelled = true;
    return false;
  }
  const double startStation = UnitFactor(AttributeNumber(alignment, "staStart").value_or(0.0));
  const QString lineName =
      m_lineNameSource == NameSource::Name ? alignment.GetAttribute("name") : alignment.GetAttribute("desc");
  return StorePolyline(
      BuildPolyline(alignment.GetName(), alignment.GetCoordGeom(), &alignment, startStation, layer, lineName, false));
}

bool CVDataFileLoadXML::ImportParcel(const CLandXMLParcel& parcel, const QString& layer) {
  if (!Step()) {
    m_cancelled = true;
    return false;
  }
  const QString lineName = m_lineNameSource == NameSource::Name ? parcel.GetName() : parcel.GetDesc();
  return StorePolyline(BuildPolyline(parcel.GetName(), parcel.GetCoordGeom(), nullptr, kUnset, layer, lineName, true));
}

bool CVDataFileLoadXML::ImportRoad(const CLandXMLAlignment& alignment, const QString& /*layer*/) {
  if (!Step()) {
    m_cancelled = true;
    return false;
  }
  const LandXmlRoadBuilder builder(UnitFactor(1.0), m_log);
  const QString name = alignment.GetAttribute("name");
  // A road that is not stored is named in the log, with what the builders said of it, where the import would
  // otherwise end as though it had nothing to say.
  const qsizetype logged = m_log.size();
  const auto notStored = [&](const QStringList& reasons) {
    if (m_log.size() == logged) {
      for (const QString& reason : reasons) {
        if (!reason.isEmpty()) Log(reason);
      }
    }
    Log(FormatResourceStringValue(kRoadNotBuilt, QuotedName(name)));
    return false;
  };
  const LandXmlRoadBuilder::Horizontal horizontal = builder.BuildRoadHorizontal(alignment);
  if (!horizontal.problems.isEmpty()) {
    for (const QString& problem : horizontal.problems) Log(problem);
    return notStored({});
  }
  std::vector<CSurveyFileLnxVertAlignSeg> vertical;
  if (!builder.BuildRoadVertical(alignment, vertical)) return notStored({});
  const std::vector<CSurveyFileLnxStationEquation> equations = builder.BuildStationEquations(alignment);

  // The templates take their elevations from the road's own profile.
  CSurveyFileRecordLnxRoad first;
  FillRoadRecord(first, name, {}, horizontal, vertical, equations);
  // Station equations out of order, or whose back stations the road does not reach, would show stations in the
  // wrong zone and place typed ones elsewhere.
  if (const QStringList problems = RoadXmlRecordProblems(first); !problems.isEmpty()) {
    for (const QString& problem : problems) Log(problem);
    return notStored({});
  }
  CRoadRecord model;
  QStringList dropped;
  if (!model.BuildFromLnxRecord(first, dropped)) return notStored(dropped);
  LandXmlRoadBuilder::Roads roads;
  bool warning = false;
  if (!builder.BuildRoadTemplates(roads, alignment, warning, model) || roads.empty()) return notStored({});

  const bool named = roads.size() > 1;
  int stored = 0;
  for (auto& [templateName, record] : roads) {
    FillRoadRecord(*record, name, named ? templateName : QString(), horizontal, vertical, equations);
    if (const int number = FreeRoadNumber(record->m_Name)) {
      record->m_Name = platform::Format("%s(%d)", record->m_Name, number);
      RenameTemplateInLog(templateName, platform::Format("%s(%d)", templateName, number));
    }
    if (GetJobRoads(m_job).Store(std::move(record), false)) {
      ++stored;
      ++m_counts.roads;
    }
  }
  if (warning) MessageBoxById(kCentreOffProfile);
  return stored > 0 || notStored({});
}

int CVDataFileLoadXML::FreeRoadNumber(const QString& name) const {
  const std::vector<CRoadRecord*> roads = GetJobRoads(m_job).Roads();
  const auto taken = [&](const QString& candidate) {
    return std::ranges::any_of(
        roads, [&](const CRoadRecord* road) { return road->GetName().compare(candidate, Qt::CaseInsensitive) == 0; });
  };
  if (!taken(name)) return 0;
  int number = 1;
  while (taken(platform::Format("%s(%d)", name, number))) ++number;
  return number;
}

void CVDataFileLoadXML::RenameTemplateInLog(const QString& from, const QString& to) {
  const QString label = LoadResourceString(kTemplateLabel);
  const QString old = platform::Format(" -- %s: \"%s\"", label, from);
  for (QString& line : m_log) {
    if (line.compare(old, Qt::CaseInsensitive) == 0) line = platform::Format(" -- %s: \"%s\"", label, to);
  }
}

bool CVDataFileLoadXML::StorePolyline(std::unique_ptr<CPolyRecord> polyline) {
  if (!polyline || !m_job.Polylines().SavePolyline(*polyline)) return false;
  ++m_counts.stored;
  ++m_counts.polylines;
  return true;
}

std::unique_ptr<CPolyRecord> CVDataFileLoadXML::BuildPolyline(const QString& name, const CLandXMLCoordGeom& geometry,
                                                              const CLandXMLAlignment* alignment, double startStation,
                                                              const QString& layer, const QString& lineName,
                                                              bool linked) {
  if (geometry.GetComponents().empty()) {
    Log(FormatResourceStringValue(kHasNoGeometry, QuotedName(u"Alignment")));
    return nullptr;
  }
  LineMode mode = geometry.CheckComponentPoints() ? LineMode::Points : LineMode::Geometry;
  if (linked) {
    if (mode == LineMode::Geometry) mode = LineMode::Vertices;
  } else if (IsGradedAlignment(*m_document, name)) {
    mode = LineMode::Geometry;
  }
  std::unique_ptr<CPolyRecord> polyline = mode == LineMode::Geometry && alignment
                                              ? BuildAlignment(*alignment, startStation)
                                              : BuildThroughPoints(geometry, mode);
  if (!polyline) return nullptr;
  if (const CLayerRecord* onLayer = m_job.GetLayerDatabase().FindLayerByName(layer))
    polyline->SetLayerId(onLayer->GetRecordId());
  polyline->SetName(lineName);
  return polyline;
}

/// The points made for a line's corners, found by their place: a corner within the tolerance of one made before is
/// that point, the first made of those that are. They are kept in squares of the tolerance's side, so that a boundary
/// of many corners is built in time that grows with their number.
class VertexPoints {
 public:
  [[nodiscard]] CPointRecord* Find(const CLocation& location) const {
    const Cell cell = CellOf(location);
    std::optional<std::size_t> first;
    for (std::int64_t across = -1; across <= 1; ++across) {
      for (std::int64_t up = -1; up <= 1; ++up) {
        const auto found = m_cells.constFind({cell.first + across, cell.second + up});
        if (found == m_cells.constEnd()) continue;
        for (const std::size_t index : *found) {
          if ((!first || index < *first) && IsSame(m_made[index].location, location)) first = index;
        }
      }
    }
    return first ? m_made[*first].point : nullptr;
  }

  void Add(CPointRecord& point) {
    m_cells[CellOf(point.GetGridLocation())].push_back(m_made.size());
    m_made.push_back({&point, point.GetGridLocation()});
  }

 private:
  using Cell = std::pair<std::int64_t, std::int64_t>;
  struct Made {
    CPointRecord* point;
    CLocation location;
  };

  static Cell CellOf(const CLocation& location) {
    return {static_cast<std::int64_t>(std::floor(location.x / kTolerance)),
            static_cast<std::int64_t>(std::floor(location.y / kTolerance))};
  }
  static bool IsSame(const CLocation& there, const CLocation& location) {
    const bool levelsAgree = there.HasElevation() == location.HasElevation() &&
                             (!location.HasElevation() || std::abs(there.z - location.z) < kTolerance);
    return !Apart(there, location) && levelsAgree;
  }

  std::vector<Made> m_made;
  QHash<Cell, std::vector<std::size_t>> m_cells;
};

CPointRecord* CVDataFileLoadXML::ResolveVertex(const CLandXMLPointType& point, LineMode mode, VertexPoints& made) {
  if (!point.IsLoaded()) return nullptr;
  const QString reference = point.GetPntRef().trimmed();
  if (mode == LineMode::Points || (!reference.isEmpty() && point.HasReference())) {
    return reference.isEmpty() ? nullptr : m_job.GetPointDatabase().FindPointByName(MappedPointName(reference));
  }
  const std::optional<CLocation> at = point.GetCoordinates(UnitFactor(1.0));
  return at ? VertexPointAt(*at, made) : nullptr;
}

CPointRecord* CVDataFileLoadXML::VertexPointAt(const CLocation& location, VertexPoints& made) {
  if (CPointRecord* same = made.Find(location)) return same;
  CPointRecord* point = CreateVertexPoint(location);
  if (point) made.Add(*point);
  return point;
}

std::unique_ptr<CPolyRecord> CVDataFileLoadXML::BuildThroughPoints(const CLandXMLCoordGeom& geometry, LineMode mode) {
  auto polyline = std::make_unique<CPolyRecord>(m_job, PolyKind::Polyline);
  CPointRecord* previous = nullptr;
  VertexPoints made;  // the points made for its corners
  const auto append = [&](CPointRecord& point) {
    if (!polyline->AppendPoint(point)) return false;
    previous = &point;
    return true;
  };
  for (const auto& component : geometry.GetComponents()) {
    if (const auto* chain = dynamic_cast<const CLandXMLCoordGeomChain*>(component.get())) {
      bool firstOfChain = true;
      for (const QString& name : chain->GetNames()) {
        CPointRecord* point = m_job.GetPointDatabase().FindPointByName(MappedPointName(name));
        if (!point) continue;
        // A chain's first point repeats where the line got to.
        const bool passOver = previous && firstOfChain;
        firstOfChain = false;
        if (passOver || (previous && !Apart(previous->GetGridLocation(), point->GetGridLocation()))) continue;
        if (!append(*point)) return nullptr;
      }
      continue;
    }
    const auto* irregular = dynamic_cast<const CLandXMLCoordGeomIrreLine*>(component.get());
    if (irregular && mode == LineMode::Vertices) {
      CLandXMLPnt2DList& list = *irregular->GetPointList();
      list.Restart();
      bool first = true;
      while (const auto values = list.GetNextPoint(UnitFactor(1.0))) {
        const CLocation at((*values)[1], (*values)[0], (*values)[2]);
        const bool passOver = previous && first;
        first = false;
        if (passOver || (previous && !Apart(previous->GetGridLocation(), at))) continue;
        CPointRecord* vertex = VertexPointAt(at, made);
        if (!vertex || !append(*vertex)) return nullptr;
      }
      continue;
    }
    if (!previous) {
      CPointRecord* start = ResolveVertex(component->GetStartPoint(), mode, made);
      if (!start || !append(*start)) return nullptr;
    }
    CPointRecord* end = ResolveVertex(component->GetEndPoint(), mode, made);
    if (!end) return nullptr;
    const auto* curve = dynamic_cast<const CLandXMLCoordGeomCurve*>(component.get());
    // A curve that ends where it starts and that its length gives as its whole circle, as a round lot's boundary,
    // is that circle; anything else of no length adds nothing.
    const std::optional<CLocation> centre = curve ? curve->GetCenter(UnitFactor(1.0)) : std::nullopt;
    const bool wholeCircle = curve && curve->WholeCircleCentre(end->GetGridLocation(), UnitFactor(1.0));
    if (!Apart(previous->GetGridLocation(), end->GetGridLocation()) && !wholeCircle) {
      // One whose length says it turns, where its ends say it does not, is told as any curve not taken as it stands.
      if (curve && curve->LengthItsEndsDeny(end->GetGridLocation(), UnitFactor(1.0)))
        Log(FormatResourceStringValue(kTakenAsChord, component->GetTagName()));
      continue;
    }
    CPointRecord* from = previous;
    if (!append(*end)) return nullptr;
    if (curve) {
      const std::optional<CurveArc> arc = centre ? curve->GetArc(UnitFactor(1.0)) : std::nullopt;
      if (arc && !IsLengthItGives(*curve, *arc, UnitFactor(1.0))) {
        // A turn given the wrong way round its centre takes the curve the long way round: the lot's own length says
        // which it is not, and the boundary keeps the straight line between its ends, which the surveyor hears of.
        Log(FormatResourceStringValue(kTakenAsChord, component->GetTagName()));
      } else if (arc) {
        polyline->ReplaceSegment(
            polyline->GetHorizontalSegmentCount() - 1,
            std::make_unique<CArcSegment>(*from, *centre, *end, LeftIf(curve->IsCounterClockwise())));
      } else {
        // Its ends lie at two distances from its centre, or it has no centre to be had: the boundary keeps the
        // straight line between its ends, which the surveyor must hear of, as an alignment's curve is told.
        Log(FormatResourceStringValue(kTakenAsChord, component->GetTagName()));
      }
    } else if (dynamic_cast<const CLandXMLCoordGeomSpiral*>(component.get())) {
      // A line through the job's points holds straight lines and arcs: a spiral became the straight line between its
      // ends without a word, in a lot and in an alignment whose elements all name points of the file.
      Log(FormatResourceStringValue(kTakenAsChord, component->GetTagName()));
    }
  }
  if (polyline->GetPointCount() < 2) {
    Log(FormatResourceStringValue(kHasNoGeometry, QuotedName(u"Alignment")));
    return nullptr;
  }
  return polyline;
}

std::unique_ptr<CPolyRecord> CVDataFileLoadXML::BuildAlignment(const CLandXMLAlignment& alignment,
                                                               double startStation) {
  const double f = UnitFactor(1.0);
  const CLandXMLProfAlign* chosen = nullptr;
  std::unique_ptr<CPolyRecord> built;
  for (const auto& profile : alignment.GetProfiles()) {
    const std::optional<double> profileStart = AttributeNumber(*profile, "staStart");
    if (profileStart && std::abs(*profileStart * f - startStation) >= kTolerance) continue;
    for (const auto& profAlign : profile->GetProfAligns()) {
      if (profAlign->GetComponents().empty()) continue;
      const std::optional<StationElevation> first = profAlign->GetComponents().front()->GetStationElevation(f);
      if (!first) continue;
      const double x = first->station;
      if (std::abs(startStation - x) >= kTolerance) {
        const bool after = x > startStation;
        Log(LoadResourceString(after ? kProfileStartsAfter : kProfileStartsBefore));
        Log(LoadResourceString(after ? kProfileDoesNotStartThere : kLeadInAdded));
        // Each beside its own label, on either side: where the file's profile and its alignment begin.
        Log(StationLine(kProfileStartStation, x));
        Log(StationLine(kAlignmentStartStation, startStation));
      }
      // Each ProfAlign that qualifies builds the alignment again; the last one stands.
      chosen = profAlign.get();
      built = BuildAlignmentWith(alignment, startStation, chosen, x);
      if (!built) return nullptr;
    }
  }
  return chosen ? std::move(built) : BuildAlignmentWith(alignment, startStation, nullptr, kUnset);
}

std::unique_ptr<CPolyRecord> CVDataFileLoadXML::BuildAlignmentWith(const CLandXMLAlignment& alignment,
                                                                   double startStation,
                                                                   const CLandXMLProfAlign* profile,
                                                                   double firstStation) {
  const double f = UnitFactor(1.0);
  const CLandXMLCoordGeom& geometry = alignment.GetCoordGeom();
  CPointRecord* startPoint = nullptr;
  std::optional<CLocation> start;
  if (const CLandXMLPointType& element = alignment.GetStart(); element.IsLoaded()) {
    const QString reference = element.GetPntRef().trimmed();
    if (!reference.isEmpty()) startPoint = m_job.GetPointDatabase().FindPointByName(MappedPointName(reference));
    start = startPoint ? startPoint->GetGridLocation() : element.GetCoordinates(f);
  }
  if (!start) start = geometry.GetComponents().front()->GetStart(f);
  if (!start) return nullptr;
  if (!start->HasElevation()) start->z = 0;

  const bool leadsIn = profile && std::abs(firstStation - startStation) >= kTolerance;
  const double leadLength = leadsIn ? firstStation - startStation : kUnset;
  auto polyline = std::make_unique<CPolyRecord>(m_job, PolyKind::Alignment);
  polyline->SetDeferRecompute(true);
  if (leadsIn && leadLength < 0) {
    // The straight that leads in to the first component puts the start behind it.
    const auto& first = geometry.GetComponents().front();
    const std::optional<CLocation> firstStart = first->GetStart(f);
    const std::optional<CLocation> firstEnd = first->GetEnd(f);
    if (firstStart && firstEnd)
      start = firstStart->PointAtDirectionDistance(StartTangentOf(*first, *firstStart, *firstEnd, f), leadLength);
    if (!start->HasElevation()) start->z = 0;
    startPoint = nullptr;
  }
  double startElevation = kUnset;
  if (profile && !startPoint) {
    const std::optional<StationElevation> first = profile->GetComponents().front()->GetStationElevation(f);
    if (first) start->z = first->elevation;
  }
  if (startPoint) {
    polyline->SetStartPoint(*startPoint);
  } else {
    polyline->SetStartLocation(*start);
  }
  double startDirection = kUnset;
  bool warning = false;
  AddHorizontalGeometry(geometry, *polyline, leadLength, startDirection, warning);
  const double lowest = leadsIn && firstStation < startStation ? firstStation : startStation;
  polyline->SetStartStation(lowest);
  if (profile && !AddProfile(*profile, *polyline, startElevation, lowest, lowest + polyline->GetLength(), warning))
    return nullptr;
  polyline->SetDeferRecompute(false);
  polyline->RecomputeStations();
  if (polyline->GetLength() < kTolerance) {
    // Its elements have no length, as an irregular line of its start point alone: the surveyor is told, as for a
    // line through points that has fewer than two.
    Log(FormatResourceStringValue(kHasNoGeometry, QuotedName(u"Alignment")));
    return nullptr;
  }
  return polyline;
}

}  // namespace corvane
