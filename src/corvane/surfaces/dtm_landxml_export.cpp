/*
 * Turns a surface into LandXML text and puts that text on disk as one finished file.
 * CollectVertices comes first: it sorts the distinct corners into a list and finds the elevation
 * range, or refuses the surface. LandXmlSurfaceText then writes that list as numbered points and
 * looks up the corners of each triangle in it to write the faces. The list must therefore come
 * from the same surface, unchanged since, because corners are matched by exact position.
 * WriteLandXml encodes the text in the current code page and moves it over the target path.
 */
#include "corvane/surfaces/dtm_landxml_export.h"

#include <algorithm>
#include <limits>

#include <QDateTime>
#include <QFileInfo>

#include "corvane/surfaces/dtm.h"
#include "framework/files/path_names.h"
#include "framework/text/locale_settings.h"
#include "framework/xml/xml_writer.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/xml_encoding.h"

namespace corvane {
namespace {

// An XML namespace is an identifier that readers compare character by character, so even a changed
// scheme or a trailing slash would make it another namespace.
constexpr QStringView kNamespace = u"http://www.landxml.org/schema/LandXML-1.0";
constexpr QStringView kSchema = u"http://www.landxml.org/schema/LandXML-1.0/LandXML-1.0.xsd";
constexpr QStringView kSchemaInstance = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr QStringView kApplicationVersion = u"5.5";

/// Whether a listed corner comes after one at the position.
bool IsAfter(const DtmVertex& listed, const DtmVertex& corner) {
  // Northing decides and easting breaks ties. GetVertexId searches by the same order, so the two
  // comparisons must change together.
  return listed.northing > corner.northing || (listed.northing == corner.northing && listed.easting > corner.easting);
}

// The comparison is exact and leaves elevation out: corners a rounding error apart are two points.
bool SamePosition(const DtmVertex& a, const DtmVertex& b) {
  return a.northing == b.northing && a.easting == b.easting;
}

QString Number(double value) {
  return platform::Format("%.7lf", value);
}

/// The job file's creation time, or now.
QDateTime DocumentTime(const QString& jobPath) {
  const QFileInfo job(jobPath);
  // Some file systems record no creation time, and birthTime is then invalid; the last
  // modification stands in for it before the present time does.
  QDateTime created = jobPath.isEmpty() ? QDateTime() : job.birthTime();
  if (!created.isValid() && job.exists()) created = job.lastModified();
  if (!created.isValid()) created = QDateTime::currentDateTime();
  return created.toLocalTime();
}

}  // namespace

// One walk finds both a duplicate and the place to insert, as the list is already in order. With
// (10, 5) and (10, 8) listed, a corner at (10, 6) stops the walk at (10, 8) and goes in before it.
CSortedPnt::Insertion CSortedPnt::InsertSorted(const DtmVertex& corner) {
  const auto place = std::ranges::find_if(
      m_points, [&](const DtmVertex& listed) { return SamePosition(listed, corner) || IsAfter(listed, corner); });
  if (place != m_points.end() && SamePosition(*place, corner)) {
    return place->elevation == corner.elevation ? Insertion::AlreadyListed : Insertion::OtherElevation;
  }
  // Each later corner moves up by one here, so the numbers of corners are settled only once the
  // last one is in.
  m_points.insert(place, corner);
  return Insertion::Added;
}

int CSortedPnt::GetVertexId(const DtmVertex& corner) const {
  const auto place = std::ranges::lower_bound(m_points, corner, [](const DtmVertex& a, const DtmVertex& b) {
    return a.northing < b.northing || (a.northing == b.northing && a.easting < b.easting);
  });
  // The search gives the first corner not before the one sought, which may be another corner or
  // the end, so the position is checked again. Elevation plays no part in the match.
  if (place == m_points.end() || !SamePosition(*place, corner)) return 0;
  return static_cast<int>(place - m_points.begin()) + 1;
}

bool CSortedFaces::AddFaceLine(const QString& line) {
  qsizetype k = 0;
  // Shorter lines first; among those of the same length the walk goes on while the listed line is the lesser.
  while (k < m_lines.size() && m_lines[k].size() < line.size()) ++k;
  if (k < m_lines.size() && m_lines[k].size() == line.size()) {
    for (; k < m_lines.size(); ++k) {
      const int order = m_lines[k].compare(line, Qt::CaseSensitive);
      if (order == 0) return false;
      if (order > 0) break;
    }
  }
  m_lines.insert(k, line);
  return true;
}

bool CollectVertices(const CDtm& surface, SurfaceCorners& corners) {
  corners = {};
  // The range starts inside out, so the first corner sets both ends. It takes lowest() because
  // min() of a double is the smallest positive value, which would hide elevations below zero.
  corners.highest = std::numeric_limits<double>::lowest();
  corners.lowest = std::numeric_limits<double>::max();
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    for (const DtmVertex& corner : triangle.vertices) {
      corners.highest = std::max(corners.highest, corner.elevation);
      corners.lowest = std::min(corners.lowest, corner.elevation);
      // Stops at the first conflict and leaves the corners partly filled, so they are of no use
      // after false.
      if (corners.points.InsertSorted(corner) == CSortedPnt::Insertion::OtherElevation) return false;
    }
  }
  return true;
}

QString SurfaceExportFileName(const QString& jobPath, const QString& surfaceName) {
  // Only the last extension is dropped from the job's name: "site.v2.job" gives "site.v2".
  return framework::RecordExportFileName(QFileInfo(jobPath).completeBaseName(), surfaceName);
}

QByteArray LandXmlSurfaceText(const CDtm& surface, const SurfaceCorners& corners, const QString& jobPath,
                              int codePage) {
  // Read once, so that the date and time of the root element agree with the application's time
  // stamp.
  const QDateTime time = DocumentTime(jobPath);
  const QString date = time.toString(QStringLiteral("yyyy-MM-dd"));
  const QString clock = time.toString(QStringLiteral("HH:mm:ss"));
  QStringList lines;
  const auto add = [&lines](int indent, const QString& text) { lines.append(QString(indent, u'\t') + text); };

  // The encoding named here must be that of the code page which encodes the lines at the end.
  add(0, platform::Format(R"(<?xml version="1.0" encoding="%s"?>)", platform::XmlEncodingName(codePage)));
  add(0, platform::Format(R"(<LandXML xmlns="%s"  xmlns:xsi="%s" xsi:schemaLocation="%s %s" version="1.0" )"
                          R"(date="%s" time="%s" readOnly="false" language="English">)",
                          kNamespace.toString(), kSchemaInstance.toString(), kNamespace.toString(), kSchema.toString(),
                          date, clock));
  add(1, QStringLiteral(R"(<Project name="DTM EXPORT" desc="" />)"));
  add(1, QStringLiteral("<Units>"));
  // The surface is held in metres, so the coordinates below go out unconverted and the units are
  // fixed.
  add(2, QStringLiteral(R"(<Metric linearUnit="meter" widthUnit="meter" heightUnit="meter" areaUnit="squareMeter" )"
                        R"(volumeUnit="cubicMeter" temperatureUnit="celsius" pressureUnit="HPA" )"
                        R"(angularUnit="decimal degrees" directionUnit="decimal degrees" />)"));
  add(1, QStringLiteral("</Units>"));
  add(1, platform::Format(R"(<Application name="Orvalis Precision Corvane" manufacturer="Orvalis Precision" )"
                          R"(version="%s" timeStamp="%sT%s">)",
                          kApplicationVersion.toString(), date, clock));
  add(2, QStringLiteral(R"(<Author createdBy="Team Corvane"/>)"));
  add(1, QStringLiteral("</Application>"));
  add(1, QStringLiteral("<Surfaces>"));
  // The name is the surveyor's text: escaped, so that no character of it can break the file. A surface must be named
  // to be read again; one whose name damage left blank takes the job's, as the file it is offered in does.
  const QString name = framework::XmlEscapeText(surface.GetName()).trimmed();
  const QString jobTitle = framework::XmlEscapeText(QFileInfo(jobPath).completeBaseName());
  add(2, platform::Format(R"(<Surface name="%s">)", name.isEmpty() ? jobTitle : name));
  add(3, platform::Format(R"(<Definition surfType="TIN" elevMax="%s" elevMin="%s">)", Number(corners.highest),
                          Number(corners.lowest)));
  add(4, QStringLiteral("<Pnts>"));
  // Counts from 1 in list order, which is how GetVertexId numbers the corners; the faces depend on
  // the two agreeing.
  int number = 1;
  for (const DtmVertex& point : corners.points.Points()) {
    add(5, platform::Format(R"(<P id="%d">%s %s %s</P>)", number++, Number(point.northing), Number(point.easting),
                            Number(point.elevation)));
  }
  add(4, QStringLiteral("</Pnts>"));
  CSortedFaces faces;
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    std::array<int, 3> numbers{};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      // The triangle's own corner order is kept: corners at places 4, 0 and 2 of the list give
      // "<F>5 1 3</F>".
      numbers[k] = corners.points.GetVertexId(triangle.vertices[k]);
      if (numbers[k] == 0) return {};
    }
    faces.AddFaceLine(platform::Format("<F>%d %d %d</F>", numbers[0], numbers[1], numbers[2]));
  }
  add(4, QStringLiteral("<Faces>"));
  for (const QString& face : faces.Lines()) add(5, face);
  add(4, QStringLiteral("</Faces>"));
  add(3, QStringLiteral("</Definition>"));
  add(2, QStringLiteral("</Surface>"));
  add(1, QStringLiteral("</Surfaces>"));
  add(0, QStringLiteral("</LandXML>"));

  QByteArray bytes;
  // A letter of the surface's or the job's name that the code page cannot hold is a reference to its number, where it
  // was written as "?".
  for (const QString& line : lines) bytes += framework::EncodeXmlText(line, codePage) + "\r\n";
  return bytes;
}

SurfaceFileWrite WriteLandXml(const QString& path, const CDtm& surface, const SurfaceCorners& corners,
                              const QString& jobPath) {
  const QByteArray text = LandXmlSurfaceText(surface, corners, jobPath, framework::GetCodePage());
  // Checked before a file is made, so a surface that gives no text leaves the disk untouched.
  if (text.isEmpty()) return SurfaceFileWrite::NotCreated;
  // Written beside the path and renamed over it: a card that fills leaves no part of a surface behind.
  const QString temporary = platform::UniqueNameBeside(path);
  platform::File file;
  if (!file.Open(temporary, platform::OpenMode::CreateNew)) return SurfaceFileWrite::NotCreated;
  // Each step runs only if the one before it succeeded. The data is synced and the file closed
  // before the move, so the path does not come to name a file whose contents are still on their
  // way to the disk.
  if (file.Write(text) && file.Sync() && file.Close() && platform::MoveFileOver(temporary, path)) {
    return SurfaceFileWrite::Written;
  }
  // The failure is told; a part-written file beside the path that cannot go either is no surface file.
  std::ignore = platform::RemoveFile(temporary);
  return SurfaceFileWrite::NotWritten;
}

}  // namespace corvane
