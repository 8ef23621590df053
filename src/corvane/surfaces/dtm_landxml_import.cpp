// The TIN surfaces of a LandXML file: listed by name, and read face by face into triangles in metres.
#include <algorithm>
#include <cstdint>
#include <set>

#include <QFileInfo>

#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_surfaces.h"
#include "corvane/format/progress_scope.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/surface_overlay_volumes.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/xml/xml_reader.h"

namespace corvane {
namespace {

constexpr TextId kCutShort{2445};
constexpr TextId kFacesOutside{9409};
constexpr TextId kFileNotRead{7338};
constexpr TextId kImportingSurfaces{3809};
constexpr TextId kReadingCancelled{5506};
constexpr TextId kNotATin{7335};
constexpr TextId kNoFaces{7336};
constexpr TextId kNoSuchSurface{7337};
constexpr TextId kPointAtTwoPlaces{9483};
constexpr TextId kPointWithoutElevation{9484};
constexpr TextId kFaceNamesAPointTwice{9570};
constexpr TextId kFaceCrossesItself{9734};
constexpr TextId kFacesOverlap{9956};
constexpr TextId kFacesCoverTheSameGround{9863};
constexpr TextId kNameGivenTwice{9644};
constexpr TextId kPositionUnreadable{9866};
/// The most of a point's text that a message quotes.
constexpr int kLongestQuotedText = 60;
constexpr int kFullScale = 100;
constexpr int kTriangleCorners = 3;

int CountFaces(const CLandXMLSurfaceDefinition& definition) {
  int count = 0;
  for (const auto& faces : definition.GetFaceLists()) count += static_cast<int>(faces->GetFaces().size());
  return count;
}

/// Why a surface whose faces cannot all be read is refused: the faces that name points it lacks, counted as the reader
/// counted them, or else a point whose position cannot be read.
QString WhyNotWhole(const CLandXMLSurfaceDefinition& definition, const QString& surfaceName, const QString& path) {
  if (const int outside = definition.CountFacesOutsidePoints(); outside > 0)
    return FormatResourceStringValue(kFacesOutside, outside, surfaceName);
  return FormatResourceStringValue(kCutShort, QFileInfo(path).fileName());
}

/// The corner of a face; none, with why, when the definition holds no point of that id, or the point has no position
/// or no elevation: a corner without one would stand the surface at the value that marks none.
std::optional<DtmVertex> Corner(const CLandXMLSurfaceDefinition& definition, int id, double factor,
                                const QString& surfaceName, const QString& path, QString& error) {
  const CLandXMLSurfaceP* point = definition.GetPoints().FindPoint(id);
  const std::optional<CLocation> location = point ? point->GetCoordinates(factor) : std::nullopt;
  if (!point) {
    error = WhyNotWhole(definition, surfaceName, path);
    return std::nullopt;
  }
  if (!location) {
    // Said of the point, which the surveyor can find in the file, rather than of the file as cut short.
    error = FormatResourceStringValue(kPositionUnreadable, QString::number(id), surfaceName,
                                      point->GetListText().simplified().left(kLongestQuotedText));
    return std::nullopt;
  }
  if (!location->HasElevation()) {
    error = FormatResourceStringValue(kPointWithoutElevation, QString::number(id), surfaceName);
    return std::nullopt;
  }
  return DtmVertex{location->y, location->x, location->z};
}

/// The point that a face names twice, which makes it no triangle; none for a face of three points.
std::optional<int> PointNamedTwice(const CLandXMLSurfaceF& face) {
  const auto& ids = face.GetPointIds();
  if (ids[0] == ids[1] || ids[0] == ids[2]) return ids[0];
  if (ids[1] == ids[2]) return ids[1];
  return std::nullopt;
}

/// The ids of the face's corners: three, or four for a face of four sides. A fourth that repeats one of the first
/// three closes a triangle.
std::vector<int> CornerIdsOf(const CLandXMLSurfaceF& face) {
  const auto& ids = face.GetPointIds();
  const auto first = ids.begin();
  const auto triangleEnd = first + kTriangleCorners;
  const bool isFourSided =
      face.GetPointCount() > kTriangleCorners && std::find(first, triangleEnd, ids[3]) == triangleEnd;
  return {first, isFourSided ? ids.end() : triangleEnd};
}

/// The triangles of the face, as the places of their corners among the face's; none for a face of four sides two of
/// which cross.
std::optional<std::vector<std::array<int, 3>>> TrianglesOf(const std::vector<DtmVertex>& corners) {
  if (std::ssize(corners) == kTriangleCorners) return {{{0, 1, 2}}};
  const auto halves = QuadTriangles({corners[0], corners[1], corners[2], corners[3]});
  if (!halves) return std::nullopt;
  return {{(*halves)[0], (*halves)[1]}};
}

QString NamesOf(const FaceKey& key) {
  return QStringLiteral("%1 %2 %3").arg(key[0]).arg(key[1]).arg(key[2]);
}

/// The triangles of the faces that make the ground, normalised, with their bounds, a face of four sides split in
/// two; none, with why, when a face's corner cannot be read or a face names a point twice. A face marked invisible is
/// no part of the surface; one given again is the same face, which counted twice would double its ground in every
/// volume; and one whose corners lie in one line covers no ground. Faces that overlap across a side they share, as
/// damage or a face given again over other points leaves them, cover their common ground twice: the surface is refused.
std::optional<std::vector<DTM_TRIANGLE>> ReadFaces(const CLandXMLSurfaceDefinition& definition, double factor,
                                                   const QString& surfaceName, const QString& path, DTM_HEADER& header,
                                                   ProgressScope& progress, QString& error) {
  const int count = CountFaces(definition);
  std::vector<DTM_TRIANGLE> triangles;
  triangles.reserve(static_cast<std::size_t>(count));
  // The points of each triangle, to name it by.
  std::vector<FaceKey> keys;
  std::set<FaceKey> taken;
  TriangleSides sides;
  int walked = 0;
  for (const auto& faces : definition.GetFaceLists()) {
    for (const auto& face : faces->GetFaces()) {
      if (progress.IsCancelled()) {
        error = LoadResourceString(kReadingCancelled);
        return std::nullopt;
      }
      progress.SetPosition(ScaleToPercent(kFullScale, walked++, count));
      if (face->IsInvisible()) continue;
      if (const std::optional<int> twice = PointNamedTwice(*face)) {
        error = FormatResourceStringValue(kFaceNamesAPointTwice, surfaceName, QString::number(*twice));
        return std::nullopt;
      }
      const std::vector<int> ids = CornerIdsOf(*face);
      std::vector<DtmVertex> corners;
      for (const int id : ids) {
        const std::optional<DtmVertex> corner = Corner(definition, id, factor, surfaceName, path, error);
        if (!corner) return std::nullopt;
        corners.push_back(*corner);
      }
      const std::optional<std::vector<std::array<int, 3>>> halves = TrianglesOf(corners);
      if (!halves) {
        QStringList named;
        for (const int id : ids) named << QString::number(id);
        error = FormatResourceStringValue(kFaceCrossesItself, surfaceName, named.join(u' '));
        return std::nullopt;
      }
      for (const auto& places : *halves) {
        const std::array<int, 3> triangleIds{ids[places[0]], ids[places[1]], ids[places[2]]};
        if (!taken.insert(KeyOfFace(triangleIds)).second) continue;
        DTM_TRIANGLE triangle;
        for (std::size_t k = 0; k < triangle.vertices.size(); ++k) triangle.vertices[k] = corners[places[k]];
        if (CDtm::CoversNoGround(triangle)) continue;
        if (const std::optional<FaceKey> overlapped =
                CDtm::StandsUpright(triangle) ? std::nullopt : sides.Take(triangleIds, triangle.vertices)) {
          error = FormatResourceStringValue(kFacesOverlap, surfaceName, NamesOf(*overlapped),
                                            NamesOf(KeyOfFace(triangleIds)));
          return std::nullopt;
        }
        CDtm::NormaliseTriangle(triangle, header);
        triangles.push_back(triangle);
        keys.push_back(KeyOfFace(triangleIds));
      }
    }
  }
  if (triangles.empty()) {
    error = LoadResourceString(kNoFaces);
    return std::nullopt;
  }
  // Faces over other points may lie over one another without a side in common, as two surfaces given as one do.
  if (const auto overlap = FindOverlappingTriangles(triangles)) {
    error = FormatResourceStringValue(kFacesCoverTheSameGround, surfaceName, NamesOf(keys[overlap->first]),
                                      NamesOf(keys[overlap->second]));
    return std::nullopt;
  }
  return triangles;
}

void ShowXmlError(const CXMLException& exception) {
  MessageBoxTextType(exception.GetMessage(), MessageStyle::Error);
}

}  // namespace

bool ListLandXmlSurfaces(CLandXML& document, const QString& path, QString& error, QStringList& names) {
  document.m_loadPoints = false;
  document.m_loadRoadAlignments = false;
  document.m_loadAlignments = false;
  document.m_loadOtherData = false;
  document.m_loadSurfaces = true;
  ProgressScope progress;
  progress.Show(QString());
  try {
    QString warnings;
    if (!document.LoadFile(path, warnings)) {
      error = LoadResourceString(kFileNotRead);
      return false;
    }
    // What the reading noticed, such as a surface it cannot offer, is said once the surfaces are taken.
    error = warnings;
  } catch (const CXMLException& exception) {
    error = exception.GetMessage();
    return false;
  }
  CDtm lister{CDbId()};
  return lister.ReadLandXmlSurface(document, error, QString(), true, names);
}

bool CDtm::ReadLandXmlSurface(const CLandXML& document, QString& error, const QString& surfaceName, bool listOnly,
                              QStringList& names) {
  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kImportingSurfaces));
  progress.Show(QString());
  const auto cancelled = [&] {
    if (!progress.IsCancelled()) return false;
    error = LoadResourceString(kReadingCancelled);
    return true;
  };
  // The names that more than one surface bears, each told of once.
  QStringList named;
  // Whether a surface of the name asked for was passed over as no TIN.
  bool passedGrid = false;
  try {
    const double factor = MetresPerLinearUnit(document.GetUnits().GetLinearUnit());
    for (const auto& set : document.GetSurfaceSets()) {
      if (cancelled()) return false;
      for (const auto& surface : set->GetSurfaces()) {
        if (cancelled()) return false;
        const CLandXMLSurfaceDefinition& definition = surface->GetDefinition();
        const bool tin = definition.GetSurfaceType() == SurfaceType::Tin;
        if (listOnly) {
          if (!tin) continue;
          // The surface is taken by its name: a second of the same name would be offered and the first taken for it.
          if (names.contains(surface->GetName())) {
            if (!named.contains(surface->GetName())) {
              named.append(surface->GetName());
              error += (error.isEmpty() ? QString() : QStringLiteral("\n")) +
                       FormatResourceStringValue(kNameGivenTwice, surface->GetName());
            }
            continue;
          }
          names.append(surface->GetName());
          continue;
        }
        if (!surfaceName.isEmpty() && surface->GetName() != surfaceName) continue;
        if (!tin) {
          // The list offers TIN surfaces alone: one asked for by its name may follow a grid of the same name.
          if (!surfaceName.isEmpty()) {
            passedGrid = true;
            continue;
          }
          error = LoadResourceString(kNotATin);
          return false;
        }
        if (CountFaces(definition) == 0) {
          error = LoadResourceString(kNoFaces);
          return false;
        }
        if (const std::optional<int> id = definition.GetPoints().GetIdAtTwoPlaces()) {
          error = FormatResourceStringValue(kPointAtTwoPlaces, surface->GetName(), QString::number(*id));
          return false;
        }
        DTM_HEADER header;
        std::optional<std::vector<DTM_TRIANGLE>> triangles =
            ReadFaces(definition, factor, surface->GetName(), document.GetPath(), header, progress, error);
        if (!triangles) return false;
        m_landXmlSurfaceName = surface->GetName();
        // Read in metres already, so the build converts nothing.
        m_fileUnit = SurfaceFileUnit::Metres;
        SetImportedTriangles(SurfaceSourceType::LandXml, header, std::move(*triangles));
        return true;
      }
    }
  } catch (const CXMLException& exception) {
    ShowXmlError(exception);
    return false;
  }
  if (listOnly) return true;
  error = passedGrid ? LoadResourceString(kNotATin) : FormatResourceStringValue(kNoSuchSurface, surfaceName);
  return false;
}

bool CDtm::ImportLandXmlSurface(const CLandXML& document, const QString& path, QString& error) {
  QStringList unused;
  if (!ReadLandXmlSurface(document, error, m_landXmlSurfaceName, false, unused)) return false;
  m_name = QStringLiteral("%1 - %2").arg(QFileInfo(path).fileName(), m_landXmlSurfaceName);
  return BuildTaken(true, error);
}

}  // namespace corvane
