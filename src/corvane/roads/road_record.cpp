/*
 * Holds a road's definitions and file naming, copies roads, and converts between internal and
 * displayed stations. For each side, vectors own the templates, widenings and superelevations,
 * while a station list is given each one and may refuse it, so the two are filled and cleared
 * together. A path is split into a stem and a file kind, and the file name is put together again
 * from these. Copying a road with its listed stations copies the definitions first and then turns
 * the template pointers to the new copies.
 */
#include "corvane/roads/road_record.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

// The dot counts only after the last slash, so "jobs.v2/main" stays whole. With neither in the
// path both positions are -1 and the path also comes back unchanged.
[[nodiscard]] QString WithoutExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot > slash ? path.left(dot) : path;
}

// Tells a missing extension from an empty one: "main" gives nullopt, "main." an empty string. The
// dot itself is left out, as RoadFileKindOf expects.
[[nodiscard]] std::optional<QString> ExtensionOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot <= slash) return std::nullopt;
  return path.mid(dot + 1);
}

// Takes ownership in every case, so a refused definition is destroyed on return. Moving the
// pointer into the list does not move the definition itself, whose address stays the same.
template <typename Definition>
bool Keep(CRoadStationList& stations, std::vector<std::unique_ptr<Definition>>& list,
          std::unique_ptr<Definition> definition) {
  if (!definition || !stations.Add(*definition)) return false;
  list.push_back(std::move(definition));
  return true;
}

}  // namespace

RoadFileKind RoadFileKindOf(const QString& extension) {
  if (extension.compare(u"RD5", Qt::CaseInsensitive) == 0) return RoadFileKind::Legacy;
  if (extension.compare(u"XML", Qt::CaseInsensitive) == 0) return RoadFileKind::Xml;
  if (extension.compare(u"LNX", Qt::CaseInsensitive) == 0) return RoadFileKind::RoadXml;
  return RoadFileKind::Other;
}

CLegacyRoadRecord::CLegacyRoadRecord() {
  // Holds back recomputing while segments are added; the CRoadRecord constructor turns this off
  // again for legacy roads.
  m_alignment.SetDeferRecompute(true);
}

bool CLegacyRoadRecord::AddTemplate(RoadSide side, std::unique_ptr<CRoadTemplate> roadTemplate) {
  RoadSideDefinitions& definitions = Side(side);
  return Keep(definitions.stations, definitions.templates, std::move(roadTemplate));
}

bool CLegacyRoadRecord::AddWidening(RoadSide side, std::unique_ptr<CRoadWidening> widening) {
  RoadSideDefinitions& definitions = Side(side);
  return Keep(definitions.stations, definitions.widenings, std::move(widening));
}

bool CLegacyRoadRecord::AddSuperelevation(RoadSide side, std::unique_ptr<CRoadSuperelevation> superelevation) {
  RoadSideDefinitions& definitions = Side(side);
  return Keep(definitions.stations, definitions.superelevations, std::move(superelevation));
}

// Leaves the alignment, the name and the file kind alone, and marks the road as not loaded.
void CLegacyRoadRecord::ClearRoadDefinitions() {
  for (RoadSideDefinitions& definitions : m_sides) {
    definitions.stations.Clear();
    definitions.templates.clear();
    definitions.widenings.clear();
    definitions.superelevations.clear();
  }
  m_loaded = false;
}

void CLegacyRoadRecord::LoadFrom(const CLegacyRoadRecord& source, bool copyAlignment) {
  // Copying a road onto itself would clear the definitions before they could be read.
  if (&source == this) return;
  if (copyAlignment) m_alignment.RemoveAllSegments();
  // This also resets m_loaded, and nothing below sets it again, so the copy does not count as
  // loaded.
  ClearRoadDefinitions();
  m_name = source.m_name;
  m_fileStem = source.m_fileStem;
  m_fileKind = source.m_fileKind;
  m_recordId = source.m_recordId;
  m_includeDitch = source.m_includeDitch;
  if (copyAlignment) m_alignment.CopySegmentsFrom(source.m_alignment, true);
  // Every definition is copied, also one that the station list refuses, so the copy checks as the source does.
  for (const RoadSide side : kRoadSides) {
    const RoadSideDefinitions& from = source.Side(side);
    RoadSideDefinitions& to = Side(side);
    // The copies keep the order of the source, and LoadFromWithTemplates depends on it to pair
    // templates by index.
    for (const auto& each : from.templates) {
      auto copy = std::make_unique<CRoadTemplate>();
      copy->CopyFrom(*each);
      to.stations.Add(*copy);
      to.templates.push_back(std::move(copy));
    }
    for (const auto& each : from.widenings) {
      to.widenings.push_back(std::make_unique<CRoadWidening>(*each));
      to.stations.Add(*to.widenings.back());
    }
    for (const auto& each : from.superelevations) {
      to.superelevations.push_back(std::make_unique<CRoadSuperelevation>(*each));
      to.stations.Add(*to.superelevations.back());
    }
  }
}

// A path without an extension leaves the file kind as it was. "Main.xml" gives the stem "Main" and
// the XML kind, and so the file name "Main.XML".
void CLegacyRoadRecord::SetFilePath(const QString& path) {
  m_name = WithoutExtension(path);
  m_fileStem = m_name;
  if (const std::optional<QString> extension = ExtensionOf(path)) m_fileKind = RoadFileKindOf(*extension);
}

// A folder set on the road comes before that of the job file. The job's folder keeps its closing
// slash because RoadFileExists joins folder and name directly, and a job path with no slash gives
// an empty folder.
QString CLegacyRoadRecord::GetFolder() const {
  if (!m_folder.isEmpty()) return m_folder;
  const CCorvaneDoc* document = GetJobDocument();
  if (!document) return {};
  const QString jobPath = document->GetJobFilePath();
  return jobPath.left(jobPath.lastIndexOf(u'/') + 1);
}

// Built from the kind and not from the path, so the extension is upper case however the file was
// given, and the Other kind is named as road XML.
QString CLegacyRoadRecord::GetFileExtension() const {
  switch (m_fileKind) {
    case RoadFileKind::Xml:
      return QStringLiteral(".XML");
    case RoadFileKind::RoadXml:
    case RoadFileKind::Other:
      return QStringLiteral(".LNX");
    case RoadFileKind::Legacy:
      break;
  }
  return QStringLiteral(".RD5");
}

QString CLegacyRoadRecord::GetFileName() const {
  return m_fileStem + GetFileExtension();
}

bool CLegacyRoadRecord::RoadFileExists() const {
  const QFileInfo file(GetFolder() + GetFileName());
  return file.exists() && !file.isDir();
}

// True for the XML kind and also for Other.
bool CLegacyRoadRecord::IsXmlRoadFile() const {
  return m_fileKind != RoadFileKind::Legacy && m_fileKind != RoadFileKind::RoadXml;
}

CRoadRecord::CRoadRecord() = default;

CRoadRecord::CRoadRecord(const QString& path) {
  SetFilePath(path);
  // Has to follow SetFilePath, which does not touch the kind when the path has no extension.
  if (!ExtensionOf(path)) SetFileKind(RoadFileKind::Other);
  // A legacy road is read segment by segment and measured at once; the others are built whole first.
  if (GetFileKind() == RoadFileKind::Legacy) GetAlignment().SetDeferRecompute(false);
}

void CRoadRecord::LoadFromWithTemplates(const CRoadRecord& source, bool copyAlignment) {
  LoadFrom(source, copyAlignment);
  // The items point to this road's own copies of the source's templates, not to the source's.
  const auto own = [&](RoadSide side, const CRoadTemplate* theirs) -> const CRoadTemplate* {
    // Pairs the two lists by position, which works because LoadFrom has just copied the templates
    // in order. A null pointer, as on an interpolated side, finds no match and stays null.
    const auto& from = source.Side(side).templates;
    const auto& to = Side(side).templates;
    for (std::size_t index = 0; index < from.size() && index < to.size(); ++index) {
      if (from[index].get() == theirs) return to[index].get();
    }
    return nullptr;
  };
  m_keyStations = source.m_keyStations;
  for (CStationListItem& item : m_keyStations) {
    item.left = own(RoadSide::Left, item.left);
    item.right = own(RoadSide::Right, item.right);
  }
}

const std::vector<CSurveyFileLnxStationEquation>& CRoadRecord::Equations() const {
  // Kept static so that the returned reference stays valid when the road has no record.
  static const std::vector<CSurveyFileLnxStationEquation> kNone;
  return GetLnxRecord() ? GetLnxRecord()->m_stationEquations : kNone;
}

DisplayStation CRoadRecord::ToDisplayStation(double internalStation) const {
  // The namespace is needed: inside the class the bare name would find this method and not the
  // free function.
  return corvane::ToDisplayStation(Equations(), internalStation);
}

double CRoadRecord::ToInternalStation(double displayedStation, int zone) const {
  return corvane::ToInternalStation(Equations(), displayedStation, zone);
}

}  // namespace corvane
