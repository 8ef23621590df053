#include "corvane/exchange/landxml/landxml_surfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kReadingPoints{5208};
constexpr TextId kReadingFaces{5507};
constexpr TextId kNoPointNumber{9408};
constexpr TextId kFacesOutside{9409};
constexpr TextId kSurfaceNotRead{9574};
constexpr TextId kSurfaceWithoutFaces{9867};

constexpr int kFullScale = 100;
constexpr int kLeastSurfacePoints = 3;
constexpr int kLeastFacePoints = 3;
constexpr int kMostFacePoints = 4;

/// A whole number that fits an id; nothing for a fraction or one beyond the range.
std::optional<int> WholeNumber(double value) {
  if (std::trunc(value) != value || std::abs(value) > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

/// Reads each element in turn until one fails or the surveyor cancels; `keepGoing` says whether a failed one is
/// passed over.
template <class Element, class Container>
bool ReadEach(const std::vector<CXMLElement>& nodes, CLandXML* document, Container& into, ProgressScope& progress,
              bool keepGoing) {
  const int count = static_cast<int>(nodes.size());
  for (int k = 0; k < count; ++k) {
    progress.SetPosition(ScaleToPercent(kFullScale, k, count));
    if (progress.IsCancelled()) return false;
    auto element = std::make_unique<Element>();
    if (element->Read(nodes[k], document)) {
      into.push_back(std::move(element));
    } else if (!keepGoing || progress.IsCancelled()) {
      return false;
    }
  }
  return true;
}

/// Whether the surface's definition gives any face, as a surface made of its breaklines, boundaries or grid alone does
/// not.
bool GivesFaces(const CXMLElement& surface) {
  const CXMLElement definition = surface.SelectSingleElement("Definition");
  if (!definition) return false;
  const std::vector<CXMLElement> lists = definition.SelectNodes("Faces");
  return std::ranges::any_of(lists, [](const CXMLElement& faces) { return bool(faces.SelectSingleElement("F")); });
}

}  // namespace

bool CLandXMLSurfaceP::IsAcceptable(const CXMLElement& element) const {
  const std::optional<double> id = AcceptableNumber(element, "id");
  return Needs(id && WholeNumber(*id), "id");
}

bool CLandXMLSurfaceP::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  m_id = *WholeNumber(*AttributeNumber(*this, "id"));
  return true;
}

namespace {

/// The name of the surface that holds a face, as the surveyor chose it from the file's surfaces.
QString SurfaceNameOf(const CXMLElement& face) {
  const CXMLElement surface = face.SelectSingleElement("ancestor::*[local-name()='Surface']");
  return surface ? surface.GetAttributeText("name").value_or(QString()) : QString();
}

}  // namespace

bool CLandXMLSurfaceF::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  const QStringList tokens = SplitXmlList(GetListText());
  if (tokens.size() < kLeastFacePoints || tokens.size() > kMostFacePoints) return false;
  for (qsizetype k = 0; k < tokens.size(); ++k) {
    // A fraction names none of the file's points, whose ids are whole; cut to a whole number it would name another.
    const std::optional<int> id = WholeNumber(ListNumber(*this, tokens[k]));
    if (!id) Fail(FormatResourceStringValue(kNoPointNumber, SurfaceNameOf(node), tokens[k]));
    m_pointIds.at(k) = *id;
  }
  m_pointCount = static_cast<int>(tokens.size());
  const std::optional<double> invisible = AttributeNumber(*this, "i");
  m_invisible = invisible && *invisible != 0;
  return true;
}

void CLandXMLSurfaceFaces::Clear() {
  m_faces.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLSurfaceFaces::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Faces";
}

bool CLandXMLSurfaceFaces::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  ProgressScope progress;
  progress.ShowById(kReadingFaces);
  return ReadEach<CLandXMLSurfaceF>(SelectNodes("F"), document, m_faces, progress, false) && !m_faces.empty();
}

int CLandXMLSurfaceFaces::CountFacesOutside(const CLandXMLSurfacePnts& points) const {
  // A surface is built of every point of each face, a face of four sides as two triangles.
  return static_cast<int>(std::ranges::count_if(m_faces, [&](const auto& face) {
    return !std::all_of(face->GetPointIds().begin(), face->GetPointIds().begin() + face->GetPointCount(),
                        [&](int id) { return points.FindPoint(id) != nullptr; });
  }));
}

void CLandXMLSurfacePnts::Clear() {
  m_pointIndex.clear();
  m_idAtTwoPlaces.reset();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLSurfacePnts::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Pnts";
}

bool CLandXMLSurfacePnts::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  ProgressScope progress;
  progress.ShowById(kReadingPoints);
  std::vector<std::unique_ptr<CLandXMLSurfaceP>> points;
  if (!ReadEach<CLandXMLSurfaceP>(SelectNodes("P"), document, points, progress, false)) return false;
  for (auto& point : points) {
    const int id = point->GetId();
    const auto [kept, added] = m_pointIndex.try_emplace(id, std::move(point));
    // The same point written twice is one point; the blanks between its coordinates do not tell.
    if (!added && !m_idAtTwoPlaces && kept->second->GetListText().simplified() != point->GetListText().simplified())
      m_idAtTwoPlaces = id;
  }
  return GetCount() >= kLeastSurfacePoints;
}

const CLandXMLSurfaceP* CLandXMLSurfacePnts::FindPoint(int id) const {
  const auto found = m_pointIndex.find(id);
  return found == m_pointIndex.end() ? nullptr : found->second.get();
}

void CLandXMLSurfaceDefinition::Clear() {
  m_pnts.Clear();
  m_faceLists.clear();
  m_surfType = SurfaceType::Tin;
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLSurfaceDefinition::IsAcceptable(const CXMLElement& element) const {
  const QString type = element.GetAttributeText("surfType").value_or(QString());
  return element.GetTagName() == u"Definition" && Needs(type == u"TIN" || type == u"grid", "surfType");
}

bool CLandXMLSurfaceDefinition::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  ProgressScope progress;
  progress.Show({});
  const CXMLElement points = SelectSingleElement("Pnts");
  if (!points || !m_pnts.Read(points, document)) return false;
  const std::vector<CXMLElement> faceLists = SelectNodes("Faces");
  if (faceLists.empty()) return false;
  // A list of faces that cannot be read whole fails the surface, which would otherwise lack its faces without a word
  // and give every volume short; only an empty list is passed over, as it holds no face.
  const int count = static_cast<int>(faceLists.size());
  for (int k = 0; k < count; ++k) {
    progress.SetPosition(ScaleToPercent(kFullScale, k, count));
    if (progress.IsCancelled()) return false;
    auto faces = std::make_unique<CLandXMLSurfaceFaces>();
    if (faces->Read(faceLists[k], document)) {
      m_faceLists.push_back(std::move(faces));
    } else if (progress.IsCancelled() || faceLists[k].SelectSingleElement("F")) {
      return false;
    }
  }
  if (m_faceLists.empty()) return false;
  m_surfType = GetAttribute("surfType") == u"TIN" ? SurfaceType::Tin : SurfaceType::Grid;
  return true;
}

int CLandXMLSurfaceDefinition::CountFacesOutsidePoints() const {
  int outside = 0;
  for (const auto& faces : m_faceLists) outside += faces->CountFacesOutside(m_pnts);
  return outside;
}

void CLandXMLSurface::Clear() {
  m_name.clear();
  m_definition.Clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLSurface::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Surface" && Needs(element.GetAttributeText("name").has_value(), "name");
}

bool CLandXMLSurface::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  ProgressScope progress;
  progress.Show({});
  m_name = GetAttribute("name");
  const CXMLElement definition = SelectSingleElement("Definition");
  if (!definition || !m_definition.Read(definition, document)) return false;
  // The faces stay as the file gives them, for the surface import refuses a surface that cannot be whole; the file's
  // reader is told at once.
  if (const int outside = m_definition.CountFacesOutsidePoints(); outside > 0 && document)
    document->AddWarning(FormatResourceStringValue(kFacesOutside, outside, m_name));
  return true;
}

void CLandXMLSurfaces::Clear() {
  m_surfaces.clear();
  CLandXMLElementWithFeatures::Clear();
}

bool CLandXMLSurfaces::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"Surfaces";
}

bool CLandXMLSurfaces::Read(const CXMLElement& node, CLandXML* document) {
  if (!Load(node, document)) return false;
  ProgressScope progress;
  progress.Show({});
  const std::vector<CXMLElement> surfaces = SelectNodes("Surface");
  if (surfaces.empty()) return false;
  const int count = static_cast<int>(surfaces.size());
  for (int k = 0; k < count; ++k) {
    progress.SetPosition(ScaleToPercent(kFullScale, k, count));
    if (progress.IsCancelled()) return false;
    auto surface = std::make_unique<CLandXMLSurface>();
    if (surface->Read(surfaces[k], document)) {
      m_surfaces.push_back(std::move(surface));
      continue;
    }
    if (progress.IsCancelled()) return false;
    // A surface that is not offered is told of, or the surveyor would look for it in vain.
    const TextId why = GivesFaces(surfaces[k]) ? kSurfaceNotRead : kSurfaceWithoutFaces;
    if (document) document->AddWarning(FormatResourceStringValue(why, surface->GetName()));
  }
  return !m_surfaces.empty();
}

}  // namespace corvane
