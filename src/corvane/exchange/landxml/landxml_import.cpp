/*
 * Turns a LandXML document that has been read into records of the job, in passes over points,
 * alignments, parcels and roads. Run sets the document, the unit and the progress that the passes
 * share, and shows the message of a CXMLException raised in any of them. Each pass walks its
 * collections and settles a layer for each one before its items are stored. AddHorizontalGeometry
 * and AddProfile build the segments of a polyline, with the file's values brought to metres first;
 * what they cannot take over as it stands is logged, replaced by a straight or refused.
 */
#include "corvane/exchange/landxml/landxml_import.h"

#include <cmath>
#include <numeric>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "corvane/exchange/landxml/landxml_surfaces.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kImportedFrom{2492};
constexpr TextId kImportingPoints{3805};
constexpr TextId kImportingAlignments{3806};
constexpr TextId kImportingParcels{3807};
constexpr TextId kImportingSurfaces{3809};
constexpr TextId kAlignmentNotRead{3810};
constexpr TextId kParcelNotRead{3811};
constexpr TextId kTakenAsChord{3826};
constexpr TextId kUnknownComponent{3827};
constexpr TextId kHasNoGeometry{3828};
constexpr TextId kCurveDoesNotFit{3829};
constexpr TextId kStationsGoBack{3835};
constexpr TextId kProfileEndsShort{6429};
constexpr TextId kProfileEndStation{6441};
constexpr TextId kAlignmentEndStation{6442};
constexpr TextId kCrossSectionsDropped{7070};
constexpr TextId kCrossSectionsDroppedAfter{7071};
constexpr TextId kUnknownUnit{9407};

// Coordinates and stations are in metres by the time they are compared with this, so it stands for
// a millimetre.
constexpr double kTolerance = 0.001;
/// Grades closer than this meet without a curve.
constexpr double kSameGrade = 1e-12;
constexpr int kFullScale = 100;

struct LinearUnit {
  QStringView name;
  double metres;
};

// In the order of their index; no unit, and "meter", is the third. The names count in any case, as for a surface
// read from the same file: a "Foot" taken as metres would make every distance 3.28 times too long, and a unit that is
// not here refuses the file for the same reason.
constexpr LinearUnit kLinearUnits[] = {
    {u"millimeter", 0.001}, {u"centimeter", 0.01}, {u"meter", 1.0},
    {u"kilometer", 1000.0}, {u"foot", 0.3048},     {u"USSurveyFoot", 1200.0 / 3937.0},
    {u"inch", 0.0254},      {u"mile", 1609.344},
};
// Must stay the position of "meter" in kLinearUnits, since UnitIndex answers it for a blank name
// without searching.
constexpr int kMetreIndex = 2;

// Finds the unit by its trimmed name in any case: " Foot " gives 4. An unknown name does not
// return, since Fail raises the exception that ends the import.
int UnitIndex(const QString& name) {
  if (name.trimmed().isEmpty()) return kMetreIndex;
  for (int k = 0; k < static_cast<int>(std::size(kLinearUnits)); ++k) {
    if (kLinearUnits[k].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return k;
  }
  CXMLElement::Fail(FormatResourceStringValue(kUnknownUnit, name), CXMLElement());
}

// Compares in plan only, so two points one above the other are not apart. A distance of exactly
// the tolerance counts as apart.
bool Apart(const CLocation& a, const CLocation& b) {
  return a.HorizontalDistanceTo(b) >= kTolerance;
}

/// A point of a profile: the station in x, the elevation in z.
CLocation AtStation(double station, double elevation, double firstElevation) {
  // The y is the same for all points of one profile, its first elevation, so segments between them
  // differ only in station and elevation.
  return {station, firstElevation, elevation};
}

int CountAlignments(const CLandXML& document) {
  return std::accumulate(document.GetAlignmentSets().begin(), document.GetAlignmentSets().end(), 0,
                         [](int sum, const auto& set) { return sum + static_cast<int>(set->GetAlignments().size()); });
}

// The names must match in case. Any other type, a missing one included, is taken as a clothoid.
SpiralKind SpiralKindOf(const QString& type) {
  if (type == u"cubic") return SpiralKind::Cubic;
  if (type == u"bloss") return SpiralKind::Bloss;
  return SpiralKind::Clothoid;
}

/// A spiral between a straight and a curve is taken over when the one it makes has the file's PI; one between two
/// radii is taken as it stands. Nothing for a spiral that is not taken over.
std::unique_ptr<CSegment> SpiralSegmentOf(const CLandXMLCoordGeomComponent& spiral, const CLocation& start,
                                          const CLocation& end, double f) {
  const QString radiusStart = spiral.GetAttribute("radiusStart");
  const QString radiusEnd = spiral.GetAttribute("radiusEnd");
  // "INF" has to be sorted out before the number is read, because AttributeNumber refuses the
  // whole file for text that is not a number.
  const std::optional<double> startRadius =
      radiusStart == u"INF" ? std::nullopt : AttributeNumber(spiral, "radiusStart");
  const std::optional<double> endRadius = radiusEnd == u"INF" ? std::nullopt : AttributeNumber(spiral, "radiusEnd");
  // Stays unset when neither end is "INF", which leads to the spiral between two radii below. With
  // "INF" at the start and 300 at the end it is 300 with the sense Entry; the other way round it
  // is 300 with the sense Exit.
  std::optional<double> radius;
  SpiralSense sense = SpiralSense::Entry;
  if (radiusStart == u"INF") {
    if (radiusEnd != u"INF") radius = endRadius;
  } else if (radiusEnd == u"INF") {
    radius = startRadius;
    sense = SpiralSense::Exit;
  }
  const std::optional<CLocation> pi = spiral.GetPI(f);
  const std::optional<double> length = AttributeNumber(spiral, "length");
  if (!pi || !length) return nullptr;
  const SpiralKind kind = SpiralKindOf(spiral.GetAttribute("spiType"));
  const Turn turn = LeftIf(spiral.GetAttribute("rot") == u"ccw");
  // The tangent at the start runs towards the PI, so the direction comes from these two points and
  // not from an attribute.
  const double direction = start.InverseTo(*pi).direction;
  const double l = *length * f;
  if (!radius) {
    return std::make_unique<CCvSpiralSegment>(kind, start, end, l, startRadius.value_or(0) * f,
                                              endRadius.value_or(0) * f, direction, turn);
  }
  const double r = *radius * f;
  if (l < kTolerance || r < kTolerance) return nullptr;
  // This form is built from the start, direction, length and radius alone and is not given the
  // file's end point. Comparing its PI with the file's is what shows that the two describe the
  // same spiral; a millimetre or more between them refuses it.
  auto segment = std::make_unique<CCvSpiralSegment>(kind, start, direction, l, r, sense, turn);
  const std::optional<CLocation> computed = segment->ComputePI();
  if (!computed || Apart(*computed, *pi)) return nullptr;
  return segment;
}

/// The direction of a chain's first leg: from its first point to the first one apart from the point before it.
std::optional<double> FirstLegOf(const CLandXMLCoordGeomChain& chain, double f) {
  std::optional<CLocation> previous;
  // A repeated point is stepped over: when the first two coincide, the direction is that from the
  // second to the third. The search ends at a point without coordinates, as the chain itself does
  // in AddHorizontalGeometry.
  for (const CLandXMLCgPoint* point : chain.GetChainPoints()) {
    const std::optional<CLocation> at = point->GetCoordinates(f);
    if (!at) break;
    if (previous && Apart(*previous, *at)) return previous->InverseTo(*at).direction;
    previous = at;
  }
  return std::nullopt;
}

/// The direction from the start of an irregular line to the first of its points apart from it.
std::optional<double> FirstLegOf(const CLandXMLCoordGeomIrreLine& line, const CLocation& start, double f) {
  CLandXMLPnt2DList* list = line.GetPointList();
  if (!list) return std::nullopt;
  // The list keeps its reading position between calls, so it is rewound before the search and
  // again after it, which leaves it at its beginning for the next reader.
  list->Restart();
  std::optional<double> direction;
  while (const auto values = list->GetNextPoint(f)) {
    // The list gives northing before easting, while a location takes easting first, hence the
    // swapped indices.
    const CLocation at((*values)[1], (*values)[0], (*values)[2]);
    if (Apart(start, at)) {
      direction = start.InverseTo(at).direction;
      break;
    }
  }
  list->Restart();
  return direction;
}

}  // namespace

// An unknown name raises CXMLException here as it does in the import, so a caller outside Run has
// to be ready for it.
double MetresPerLinearUnit(const QString& name) {
  return kLinearUnits[UnitIndex(name)].metres;
}

// Relies on m_unitIndex, which Run sets before the first pass. Called with 1.0 it gives the factor
// that the element getters take: 0.3048 for a file in feet.
double CVLoadXML::UnitFactor(double value) const {
  return value * kLinearUnits[m_unitIndex].metres;
}

// Answers false once the user has cancelled, without counting the item. The total is raised to at
// least 1 because a pass can have nothing to count, and the scale would otherwise be 0.
bool CVLoadXML::Step() {
  if (m_progress && m_progress->IsCancelled()) return false;
  ++m_counter;
  if (m_progress) m_progress->SetPosition(ScaleToPercent(kFullScale, m_counter, std::max(m_total, 1)));
  return true;
}

void CVLoadXML::StartPass(TextId caption, int total) {
  m_counter = 0;
  m_total = total;
  if (m_progress) m_progress->ShowById(caption);
}

bool CVLoadXML::Run(CLandXML& document, const QString& path, const QString& displayName) {
  const QString fileName = QFileInfo(displayName.isEmpty() ? path : displayName).fileName();
  // A history note; the import stores and reports its own data.
  std::ignore = m_job.AddNote(NoteType::Program, FormatResourceStringValue(kImportedFrom, fileName));
  // The passes reach the document and the progress through these members. The progress is a local
  // of this method, so both pointers are reset before it returns.
  m_document = &document;
  ProgressScope progress;
  m_progress = &progress;
  bool ran = false;
  try {
    // Looked up inside the try, so that a unit that is not known is shown as a message and no pass
    // runs.
    m_unitIndex = UnitIndex(document.GetUnits().GetLinearUnit());
    ran = RunPasses();
  } catch (const CXMLException& error) {
    MessageBoxTextType(error.GetMessage(), MessageStyle::Error);
  }
  m_progress = nullptr;
  m_document = nullptr;
  return ran;
}

bool CVLoadXML::RunPasses() {
  const CLandXML& document = *m_document;
  if (!m_options.skipPoints) {
    const auto& groups = document.GetCgPointGroups();
    StartPass(kImportingPoints, std::accumulate(groups.begin(), groups.end(), 0, [](int sum, const auto& group) {
                return sum + group->GetPointCount();
              }));
    for (const auto& group : groups) {
      // A false ends the whole import here, while in the later passes it only leaves the loop, and
      // the check for a cancel that follows decides whether the next pass runs.
      if (!ImportCgPoints(*group, {})) return false;
    }
  }
  if (m_progress->IsCancelled()) return false;

  // This option holds back the parcels as well as the alignments.
  if (!m_options.skipAlignments) {
    StartPass(kImportingAlignments, CountAlignments(document));
    for (const auto& collection : document.GetAlignmentSets()) {
      if (!ImportAlignments(*collection)) break;
    }
    if (m_progress->IsCancelled()) return false;
    const auto& parcels = document.GetParcelSets();
    StartPass(kImportingParcels, std::accumulate(parcels.begin(), parcels.end(), 0, [](int sum, const auto& set) {
                return sum + set->CountAllParcels();
              }));
    for (const auto& collection : parcels) {
      if (!ImportParcels(*collection, {})) break;
    }
  }
  if (!m_options.horizontalOnly) {
    if (m_progress->IsCancelled()) return false;
    StartPass(kImportingAlignments, CountAlignments(document));
    for (const auto& collection : document.GetAlignmentSets()) {
      if (!ImportRoads(*collection)) break;
    }
  }
  if (!m_options.skipSurfaces) {
    if (m_progress->IsCancelled()) return false;
    StartPass(kImportingSurfaces, 0);
    // A data file's surfaces are not made into job surfaces here: the surface list imports them one by one.
  }
  return true;
}

// Stores a group and the groups nested in it. The first name met on the way down is kept for
// everything below it: an unnamed group that holds "Control" leaves "Control" to find its own
// name, and the groups inside "Control" then share its layer. With a fixed layer the names play no
// part.
bool CVLoadXML::ImportCgPoints(const CLandXMLCgPoints& group, const QString& name) {
  QString layer;
  QString groupName = name;
  if (m_options.useFixedLayer) {
    layer = m_options.fixedLayer;
  } else {
    if (groupName.isEmpty()) groupName = group.GetName();
    layer = ResolveLayer(groupName);
  }
  for (const CLandXMLCgPoint* point : group.GetPoints()) {
    if (!StorePoint(*point, layer)) return false;
  }
  for (const auto& nested : group.GetGroups()) {
    if (!ImportCgPoints(*nested, groupName)) return false;
  }
  return true;
}

bool CVLoadXML::ImportAlignments(const CLandXMLAlignments& collection) {
  const QString layer = m_options.useFixedLayer ? m_options.fixedLayer : ResolveLayer(collection.GetName());
  for (const auto& alignment : collection.GetAlignments()) {
    if (!alignment->IsLoaded()) {
      Log(LoadResourceString(kAlignmentNotRead));
    } else if (alignment->GetCoordGeom().GetComponents().empty()) {
      Log(FormatResourceStringValue(kHasNoGeometry, QuotedName(u"Alignment")));
    } else if (!alignment->GetCrossSects().empty()) {
      if (!m_options.horizontalOnly) continue;  // a road, for the road pass
      Log(FormatResourceStringValue(kCrossSectionsDropped, static_cast<int>(alignment->GetCrossSects().size())));
      Log(LoadResourceString(kCrossSectionsDroppedAfter));
      return ImportAlignment(*alignment, layer);
    } else if (!m_options.horizontalOnly) {
      return true;
    } else if (!ImportAlignment(*alignment, layer)) {
      return false;
    }
  }
  return true;
}

// Takes the alignments that have cross sections and passes over the others without a message. One
// that was not loaded or has no geometry gets a line in the log, and the loop goes on.
bool CVLoadXML::ImportRoads(const CLandXMLAlignments& collection) {
  if (m_options.horizontalOnly) return true;
  const QString layer = m_options.useFixedLayer ? m_options.fixedLayer : ResolveLayer(collection.GetName());
  for (const auto& alignment : collection.GetAlignments()) {
    if (!alignment->IsLoaded()) {
      Log(LoadResourceString(kAlignmentNotRead));
    } else if (alignment->GetCoordGeom().GetComponents().empty()) {
      Log(FormatResourceStringValue(kHasNoGeometry, QuotedName(u"Alignment")));
    } else if (!alignment->GetCrossSects().empty() && !ImportRoad(*alignment, layer)) {
      return false;
    }
  }
  return true;
}

bool CVLoadXML::ImportParcels(const CLandXMLParcels& collection, const QString& name) {
  QString layer;
  // The parcel layer goes before the fixed layer, and only without either does a name decide.
  // RunPasses gives no name and the recursion hands on the same empty one, so each nested set is
  // placed by its own name, unlike nested point groups.
  if (m_options.useParcelLayer) {
    layer = m_options.parcelLayer;
  } else if (m_options.useFixedLayer) {
    layer = m_options.fixedLayer;
  } else {
    layer = ResolveLayer(name.isEmpty() ? collection.GetName() : name);
  }
  for (const auto& parcel : collection.GetParcels()) {
    if (!parcel->IsLoaded()) {
      Log(LoadResourceString(kParcelNotRead));
      continue;
    }
    // A parcel without geometry is named in the log and the others go on; the summary counts the lines stored, and
    // after a cancel each parcel left finds the progress cancelled and stores nothing.
    std::ignore = ImportParcel(*parcel, layer);
    // Always true: its parcels answer for themselves, as above.
    if (parcel->GetChildParcels().IsLoaded()) std::ignore = ImportParcels(parcel->GetChildParcels(), name);
  }
  return true;
}

// Finds the direction in which a component leaves its start, by building the same arc or spiral
// that AddHorizontalGeometry would append, so that a lead-in joins it without a kink. A plain
// line, or a component that cannot be built, falls back on the straight from start to end.
double StartTangentOf(const CLandXMLCoordGeomComponent& component, const CLocation& start, const CLocation& end,
                      double factor) {
  std::optional<double> direction;
  if (const auto* curve = dynamic_cast<const CLandXMLCoordGeomCurve*>(&component)) {
    const std::optional<CLocation> centre = curve->GetCenter(factor);
    if (centre && curve->GetArc(factor))
      direction = CArcSegment(start, *centre, end, LeftIf(curve->IsCounterClockwise())).GetStartDirection();
  } else if (dynamic_cast<const CLandXMLCoordGeomSpiral*>(&component)) {
    if (const std::unique_ptr<CSegment> spiral = SpiralSegmentOf(component, start, end, factor))
      direction = spiral->GetStartDirection();
  } else if (const auto* chain = dynamic_cast<const CLandXMLCoordGeomChain*>(&component)) {
    direction = FirstLegOf(*chain, factor);
  } else if (const auto* line = dynamic_cast<const CLandXMLCoordGeomIrreLine*>(&component)) {
    direction = FirstLegOf(*line, start, factor);
  }
  return direction.value_or(start.InverseTo(end).direction);
}

// Appends the components to the polyline in file order. `startDirection` is written only when a
// lead-in is made, and `warning` is only ever raised, so the caller has to give both a value
// first.
void CVLoadXML::AddHorizontalGeometry(const CLandXMLCoordGeom& geometry, CPolyRecord& polyline, double leadLength,
                                      double& startDirection, bool& warning) {
  const double f = UnitFactor(1.0);
  bool leadIn = IsSet(leadLength) && leadLength < 0;
  for (const auto& component : geometry.GetComponents()) {
    const std::optional<CLocation> start = component->GetStart(f);
    const std::optional<CLocation> end = component->GetEnd(f);
    if (!start || !end) continue;
    // The lead length is negative, so the point at that distance along the start direction lies
    // behind the start: with -20 the line begins 20 m before it and ends on it. Only the first
    // component with both ends gets one.
    if (leadIn) {
      startDirection = StartTangentOf(*component, *start, *end, f);
      polyline.AppendAlignmentSegment(
          std::make_unique<CLineSegment>(start->PointAtDirectionDistance(startDirection, leadLength), *start));
      leadIn = false;
    }
    if (!Apart(*start, *end)) {
      // Passed over as having no length, a curve that its length gives as its whole circle would leave the line
      // without its loop and every station after it short by the circle; one that turns nothing adds nothing.
      if (const auto* curve = dynamic_cast<const CLandXMLCoordGeomCurve*>(component.get())) {
        // An arc from a point back to the same point stands for the full circle, which is why the
        // start is passed for both ends.
        if (const std::optional<CLocation> centre = curve->WholeCircleCentre(*start, f)) {
          polyline.AppendAlignmentSegment(
              std::make_unique<CArcSegment>(*start, *centre, *start, LeftIf(curve->IsCounterClockwise())));
        } else if (curve->LengthItsEndsDeny(*start, f)) {
          // Its length says it turns, its ends that it does not: the line goes on without it, and the surveyor is
          // told, as of any curve that cannot be taken as it stands.
          Log(FormatResourceStringValue(kTakenAsChord, component->GetTagName()));
          warning = true;
        }
      }
      continue;
    }
    const QString tag = component->GetTagName();
    if (tag == u"Curve") {
      const auto& curve = static_cast<const CLandXMLCoordGeomCurve&>(*component);
      const std::optional<CLocation> centre = curve.GetCenter(f);
      // The arc needs its centre and an answer from GetArc. Without either the curve is logged and
      // drops to the straight at the end of the loop.
      if (centre && curve.GetArc(f)) {
        polyline.AppendAlignmentSegment(
            std::make_unique<CArcSegment>(*start, *centre, *end, LeftIf(curve.IsCounterClockwise())));
        continue;
      }
      Log(FormatResourceStringValue(kTakenAsChord, tag));
    } else if (tag == u"Spiral") {
      // A spiral that AddSpiral refuses has already been logged there, and goes on to the straight
      // below.
      if (AddSpiral(*component, *start, *end, polyline)) continue;
      warning = true;
    } else if (tag == u"Chain") {
      const auto& chain = static_cast<const CLandXMLCoordGeomChain&>(*component);
      std::optional<CLocation> previous;
      for (const CLandXMLCgPoint* point : chain.GetChainPoints()) {
        const std::optional<CLocation> at = point->GetCoordinates(f);
        // A point without coordinates ends the chain: the legs before it stay, and those after it
        // are not made.
        if (!at) break;
        if (previous && Apart(*previous, *at))
          polyline.AppendAlignmentSegment(std::make_unique<CLineSegment>(*previous, *at));
        previous = at;
      }
      continue;
    } else if (tag == u"IrregularLine") {
      // Its point list commonly repeats its start; as in a chain, a point on the one before it makes no element, which
      // would have no length and no direction.
      CLandXMLPnt2DList* list = static_cast<const CLandXMLCoordGeomIrreLine&>(*component).GetPointList();
      CLocation previous = *start;
      list->Restart();
      while (const auto values = list->GetNextPoint(f)) {
        const CLocation at((*values)[1], (*values)[0], (*values)[2]);
        if (Apart(previous, at)) polyline.AppendAlignmentSegment(std::make_unique<CLineSegment>(previous, at));
        previous = at;
      }
      continue;
    } else if (tag != u"Line") {
      Log(FormatResourceStringValue(kUnknownComponent, tag));
      warning = true;
    }
    // Reached by a "Line" and by whatever could not be taken as it stands: a refused curve or
    // spiral, or an unknown component. The straight between its ends keeps the polyline connected
    // for the components that follow.
    polyline.AppendAlignmentSegment(std::make_unique<CLineSegment>(*start, *end));
  }
}

// Answers false after logging, without touching the polyline, so that the caller can append the
// straight in its place.
bool CVLoadXML::AddSpiral(const CLandXMLCoordGeomComponent& spiral, const CLocation& start, const CLocation& end,
                          CPolyRecord& polyline) {
  std::unique_ptr<CSegment> segment = SpiralSegmentOf(spiral, start, end, UnitFactor(1.0));
  if (!segment) {
    Log(FormatResourceStringValue(kTakenAsChord, spiral.GetTagName()));
    return false;
  }
  polyline.AppendAlignmentSegment(std::move(segment));
  return true;
}

namespace {

// The kind of curve whose PVI AddProfile has reached but which it cannot append yet, because the
// grade out of it is known only from the next point.
enum class PendingCurve { None, Parabola, Circular };

/// The tangent lengths, in station, of a circular vertical curve of that radius between grades at the angles.
std::pair<double, double> CircularTangents(double radius, double inAngle, double outAngle) {
  // With a radius of 1000 and grades of +2 % and -2 %, half the difference of the angles has a
  // tangent of -0.02, which gives a length of 20 along each grade and 19.996 in station. The
  // absolute value makes crests and sags alike.
  const double tangent = std::abs(radius * std::tan((outAngle - inAngle) / 2));
  return {tangent * std::cos(inAngle), tangent * std::cos(outAngle)};
}

double GradeAngle(double fromStation, double fromElevation, double toStation, double toElevation) {
  return std::atan2(toElevation - fromElevation, toStation - fromStation);
}

}  // namespace

// Walks the PVIs with `q` as the point reached so far. For PVIs at 0 (elevation 10), 100 (12, a
// parabola of length 40) and 200 (11), it appends a straight to 80 at 11.6, holds the curve back
// until the grade of -1 % is known, appends the curve to 120 at 11.8, and then a straight to 200.
// A false can come after segments have been appended.
bool CVLoadXML::AddProfile(const CLandXMLProfAlign& profile, CPolyRecord& polyline, double& startElevation,
                           double startStation, double endStation, bool& warning) {
  const double f = UnitFactor(1.0);
  std::vector<StationElevation> points;
  for (const auto& component : profile.GetComponents()) {
    const std::optional<StationElevation> point = component->GetStationElevation(f);
    // Checked for all components before anything is appended. Each one adds exactly one point, so
    // components[k] and points[k] belong together below.
    if (!point) return false;
    points.push_back(*point);
  }
  // A profile without points is no failure; the polyline and `startElevation` stay as they were.
  if (points.empty()) return true;
  const double first = points.front().elevation;
  const auto append = [&](double s1, double e1, double s2, double e2) {
    polyline.AppendAlignmentSegment(
        std::make_unique<CVerticalLineSegment>(AtStation(s1, e1, first), AtStation(s2, e2, first)));
  };
  const auto doesNotFit = [&] {
    Log(FormatResourceStringValue(kCurveDoesNotFit, QuotedName(u"ProfAlign")));
    return false;
  };

  const auto& components = profile.GetComponents();
  StationElevation q = points.front();
  startElevation = q.elevation;
  // A profile that begins after the alignment is carried back level to the alignment's start.
  if (q.station > startStation) append(startStation, q.elevation, q.station, q.elevation);
  PendingCurve pending = PendingCurve::None;
  double lengthIn = 0;
  double lengthOut = 0;
  double pendingRadius = 0;
  double gradeIn = 0;
  double inAngle = 0;
  for (std::size_t k = 1; k < components.size(); ++k) {
    const CLandXMLProfAlignComponent& component = *components[k];
    const auto [s, e] = points[k];
    // A point at the station already reached adds nothing. This is also how a curve of length zero
    // ends: the straight runs up to its PVI, and the second look at it stops here.
    if (std::abs(s - q.station) < kTolerance) continue;
    if (s < q.station) {
      Log(FormatResourceStringValue(kStationsGoBack, QuotedName(u"ProfAlign")));
      return false;
    }
    if (pending != PendingCurve::None) {
      const double gradeOut = (e - q.elevation) / (s - q.station);
      // While a curve is pending, `q` is its PVI, and the curve's ends lie back along the incoming
      // grade and on along the outgoing one.
      const CLocation curveStart = AtStation(q.station - lengthIn, q.elevation - gradeIn * lengthIn, first);
      const CLocation curveEnd = AtStation(q.station + lengthOut, q.elevation + gradeOut * lengthOut, first);
      if (pending == PendingCurve::Parabola && std::abs(lengthIn - lengthOut) < kTolerance) {
        polyline.AppendAlignmentSegment(std::make_unique<CVerticalArcSegment>(curveStart, curveEnd, gradeIn, gradeOut));
      } else if (pending == PendingCurve::Parabola) {
        // Unequal lengths need two parabolas that meet at the PVI's station with a common grade,
        // that of the line joining the curve's ends. With 3 % over 20 and -3 % over 40 it is (0.6
        // - 1.2) / 60 = -1 %, and both halves then give the same meeting point, 0.4 below the PVI.
        const double middle = (gradeIn * lengthIn + gradeOut * lengthOut) / (lengthIn + lengthOut);
        polyline.AppendAlignmentSegment(std::make_unique<CVerticalArcSegment>(
            curveStart, AtStation(q.station, q.elevation - (gradeIn - middle) * lengthIn / 2, first), gradeIn, middle));
        polyline.AppendAlignmentSegment(std::make_unique<CVerticalArcSegment>(
            AtStation(q.station, q.elevation + (gradeOut - middle) * lengthOut / 2, first), curveEnd, middle,
            gradeOut));
      } else if (std::abs(gradeIn - gradeOut) >= kSameGrade) {
        polyline.AppendAlignmentSegment(std::make_unique<CVerticalCircCurveSegment>(
            curveStart, curveEnd, inAngle, GradeAngle(q.station, q.elevation, s, e), std::abs(pendingRadius)));
      } else {
        polyline.AppendAlignmentSegment(std::make_unique<CVerticalLineSegment>(curveStart, curveEnd));
      }
      pending = PendingCurve::None;
      // The walk goes on from the curve's end and no longer from its PVI.
      q = {q.station + lengthOut, q.elevation + gradeOut * lengthOut};
      gradeIn = gradeOut;
      if (component.GetKind() != ProfAlignKind::Pvi) {
        --k;  // the curve at K starts from the new point
        continue;
      }
      // When the curve ends on this PVI, no straight is left to add. When it ends beyond it, the
      // curve is too long for the profile.
      if (s - kTolerance <= q.station) {
        if (std::abs(q.station - s) >= kTolerance) return doesNotFit();
        continue;
      }
      append(q.station, q.elevation, s, e);
      q = {s, e};
      continue;
    }

    switch (component.GetKind()) {
      case ProfAlignKind::ParaCurve:
        lengthIn = lengthOut = component.GetLength() / 2 * f;
        break;
      case ProfAlignKind::UnsymParaCurve:
        lengthIn = component.GetLength() * f;
        lengthOut = component.GetLengthOutOrRadius() * f;
        break;
      case ProfAlignKind::CircCurve: {
        // The angle out of the curve needs the next point, so this has to be checked before
        // points[k + 1] is read below.
        if (k + 1 >= points.size()) return doesNotFit();
        inAngle = GradeAngle(q.station, q.elevation, s, e);
        const double outAngle = GradeAngle(s, e, points[k + 1].station, points[k + 1].elevation);
        std::tie(lengthIn, lengthOut) = CircularTangents(component.GetLengthOutOrRadius() * f, inAngle, outAngle);
        break;
      }
      case ProfAlignKind::Pvi:
        lengthIn = lengthOut = 0;
        break;
    }
    if (component.GetKind() == ProfAlignKind::Pvi) {
      append(q.station, q.elevation, s, e);
      q = {s, e};
      continue;
    }
    // A curve with no point after it cannot be completed.
    if (k + 1 >= components.size()) return doesNotFit();
    gradeIn = (e - q.elevation) / (s - q.station);
    // True when `q` already stands at the curve's beginning, or is past it. Past it by a
    // millimetre or more, the curve would overlap what comes before and is refused; otherwise it
    // becomes pending with `q` on its PVI.
    if (s - q.station <= lengthIn + kTolerance) {
      if (std::abs(s - q.station - lengthIn) >= kTolerance) return doesNotFit();
      pending = component.GetKind() == ProfAlignKind::CircCurve ? PendingCurve::Circular : PendingCurve::Parabola;
      pendingRadius = component.GetLengthOutOrRadius() * f;
      q = {s, e};
      continue;
    }
    const double beginStation = s - lengthIn;
    const double beginElevation = e - gradeIn * lengthIn;
    append(q.station, q.elevation, beginStation, beginElevation);
    q = {beginStation, beginElevation};
    --k;  // the curve again, from its beginning
  }
  // A profile that runs on past the alignment's end keeps its own last element: carried on level back to the end, it
  // would gain a level element beyond its last PVI that the file does not have.
  if (endStation - q.station >= kTolerance) {
    // Carried on level at the last elevation: a profile that ends at 480 on an alignment that ends
    // at 500 gains an element of 20, and the log gives both stations.
    append(q.station, q.elevation, endStation, q.elevation);
    Log(LoadResourceString(kProfileEndsShort));
    Log(Format("%s %s", LoadResourceString(kProfileEndStation), FormatStation(q.station)));
    Log(Format("%s %s", LoadResourceString(kAlignmentEndStation), FormatStation(endStation)));
    warning = true;
  }
  return true;
}

}  // namespace corvane
