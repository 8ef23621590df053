/*
 * Writes polylines, alignments and roads of a job to road files of their own, named after the
 * exchange file, and lists each finished file in m_associatedFiles. Polylines and alignments pass
 * through WriteRoadDocument, which picks a free name, opens the file and lets a callback fill it:
 * the callback finds the start position, opens the root element and writes the horizontal geometry
 * before the vertical. Roads use the same naming but leave the writing to CLnxRoadWriter. Without
 * m_linework no road file is made, and the methods return false.
 */
#include <QFile>

#include "converter/document/survey_file_document.h"
#include "converter/geometry/location.h"
#include "converter/library/converter_paths.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_texts.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/road_records.h"
#include "platform/text/code_pages.h"
#include "roadfmt/lnx_road_writer.h"
#include "roadfmt/schema_host.h"

namespace converter {
namespace {

// The two limits fit together: 252 characters plus the four of .lnx make exactly 256, so a longer
// extension needs a smaller kShortenedPath.
constexpr qsizetype kLongestPath = 256;
constexpr qsizetype kShortenedPath = 252;
constexpr qsizetype kThreeLetterExtension = 3;
constexpr const char* kRoadExtension = ".lnx";
constexpr const char* kRoadSchemaPath = "/schema/LaneXML/6_1";
constexpr const char* kRoadSchemaFile = "/schema/LaneXML/6_1/LaneXMLSchema-6.1.xsd";

/// A name fit to stand in a file name: nothing in it can lead out of the folder.
QString CleanedName(QString name) {
  // Each forbidden character becomes one underscore, so A/B:1 turns into A_B_1 and the length
  // stays the same. Names that differ only in such characters become equal here; the counter in
  // MakeAssociatedFileName then keeps their files apart.
  for (const QChar forbidden : QStringView(u"/\\:?<>|\"")) name.replace(forbidden, u'_');
  return name;
}

// All three values are doubles, so a caller that swaps east and north still compiles.
CLocation LocationOf(double east, double north, double elevation) {
  CLocation location;
  location.Assign(east, north, elevation);
  return location;
}

}  // namespace

// Starts from m_target, or from GetFilePath() when that is empty, and drops a .qwf ending in upper
// or lower case. Job.qwf and the name A/B give Job-A_B.lnx, then Job-A_B_1.lnx if that file
// exists, then Job-A_B_2.lnx.
bool CQwfJobWriter::MakeAssociatedFileName(const QString& name, QString& path) const {
  const QString cleaned = CleanedName(name);
  QString base = m_target.isEmpty() ? GetFilePath() : m_target;
  if (base.endsWith(".qwf", Qt::CaseInsensitive)) base.chop(4);
  path = base + u'-' + cleaned + kRoadExtension;
  if (path.size() > kLongestPath) {
    path.truncate(kShortenedPath);
    const qsizetype dot = path.lastIndexOf(u'.');
    // Where the cut happens to leave a dot and three characters at the end, these go too, so that
    // .lnx does not follow what looks like another extension.
    if (dot >= 0 && path.size() - dot - 1 == kThreeLetterExtension) path.truncate(dot);
    path += kRoadExtension;
  }
  for (int counter = 1; FileExists(path); ++counter) {
    path = base + u'-' + cleaned + u'_' + QString::number(counter) + kRoadExtension;
  }
  return true;
}

bool CQwfJobWriter::WriteRoadDocument(const QString& name, const std::function<bool(CFileCE&)>& write) {
  if (!m_linework) return false;
  QString path;
  if (!MakeAssociatedFileName(name, path)) return false;
  // Names with accented letters are common, so road files are UTF-8 like the exchange file.
  CFileCE file;
  file.SetCodePage(kCodePageUtf8);
  if (!file.Open(path, OpenMode::CreateNew)) return false;
  const bool written = write(file);
  // Close stands first in the test so that it runs even after a failed callback; the file is
  // therefore closed before it is removed.
  if (!file.Close() || !written) {
    QFile::remove(path);
    return false;
  }
  m_associatedFiles.append(converter::GetFileName(path));
  return true;
}

bool CQwfJobWriter::WritePolylineFile(const CSurveyFileRecordPolyline& polyline) {
  return WriteRoadDocument(polyline.m_Description, [&](CFileCE& file) { return WritePolylineRoad(polyline, file); });
}

bool CQwfJobWriter::WriteAlignmentFile(const CSurveyFileRecordAlignment& alignment) {
  return WriteRoadDocument(alignment.m_Description, [&](CFileCE& file) { return WriteAlignmentRoad(alignment, file); });
}

// The leaf elements last only for one call each, while the root goes to the caller, who must keep
// it alive until the geometry below it is written.
std::unique_ptr<CXmlElement> CQwfJobWriter::OpenRoadRoot(CFileCE& file, const QString& name, const QString& type) {
  const QString host = "http://" + QString::fromUtf8(kSchemaHost);
  const std::vector<CXmlAttribute> attributes{
      {"version", ProductVersionText(m_document.GetFormatVersion())},
      {"product", "Corvane"},
      {"productVersion", QString()},
      {"xmlns:xsi", kSchemaInstanceNamespace},
      {"xsi:schemaLocation", host + kRoadSchemaPath + u' ' + host + kRoadSchemaFile},
  };
  auto root = std::make_unique<Element>(file, nullptr, "MorwickRoad", attributes, Element::kSpaced);
  const auto leaf = [&](const char* element, const QString& text) {
    const Element line(file, root.get(), element, text);
  };
  leaf("Name", name);
  leaf("StationInterval", "0.0");
  leaf("RoadScaleFactor", "1.0");
  leaf("Type", type);
  return root;
}

// Both lookups come before OpenRoadRoot, so a polyline without a usable start position gets no
// root element.
bool CQwfJobWriter::WritePolylineRoad(const CSurveyFileRecordPolyline& polyline, CFileCE& file) {
  const auto* start = Lookup<CSurveyFileRecordPointMetaData>(polyline.m_StartPoint);
  if (!start) return ReportRecordError("Failed to get meta data for polyline start point record", polyline);
  const auto* reduction = LookupReduction(*start);
  if (!reduction) return ReportRecordError("Failed to get reduction for polyline start point record", *start);
  const CLocation location =
      LocationOf(reduction->m_currentEast, reduction->m_currentNorth, reduction->m_currentElevation);
  const auto root = OpenRoadRoot(file, polyline.m_Description, "Polyline");
  return WritePolylineHorizontal(*root, polyline, location, start->m_pointName) &&
         WritePolylineVertical(*root, polyline);
}

bool CQwfJobWriter::WriteAlignmentRoad(const CSurveyFileRecordAlignment& alignment, CFileCE& file) {
  CLocation location = LocationOf(alignment.m_StartEasting, alignment.m_StartNorthing, alignment.m_StartElevation);
  // The coordinates in the alignment itself count only when it names no start point; otherwise the
  // reduced position of that point replaces all three.
  if (!alignment.m_StartPoint.IsNone()) {
    const auto* start = Lookup<CSurveyFileRecordPointMetaData>(alignment.m_StartPoint);
    if (!start) return ReportRecordError("Failed to get meta data for alignment start point", alignment);
    const auto* reduction = LookupReduction(*start);
    if (!reduction) return false;
    location = LocationOf(reduction->m_currentEast, reduction->m_currentNorth, reduction->m_currentElevation);
  }
  const auto root = OpenRoadRoot(file, alignment.m_Description, "Alignment");
  return WriteAlignmentHorizontal(*root, alignment, location, alignment.m_StartStation) &&
         WriteAlignmentVertical(*root, alignment, location, alignment.m_StartStation);
}

bool CQwfJobWriter::WriteRoadFile(const CSurveyFileRecordLnxRoad& road) {
  if (!m_linework) return false;
  QString path;
  if (!MakeAssociatedFileName(road.m_Name, path)) return false;
  // The road writer puts the file in place only once it is whole, so a failure leaves none behind.
  CLnxRoadWriter writer(road, path, IsSouthAzimuth());
  if (!writer.Write()) return false;
  m_associatedFiles.append(converter::GetFileName(path));
  return true;
}

}  // namespace converter
