/*
 * Turns a LandXML file into a tree of typed elements that other code can walk. LoadFile() parses
 * the file, has CheckLandXMLContent() look over the root before anything is built, then hands the
 * root to Read() or, when surfaces alone are wanted, to ReadSurfacesOnly(). Read() goes over the
 * children twice, so that units and point groups are in place before alignments, parcels and
 * surfaces are read. Elements receive the document while they are read and come back to it through
 * FindCgPoint(), which can read a point ahead of its turn. A refusal is either an exception raised
 * by Fail(), which carries a message, or a plain false, which carries none.
 */
#include "corvane/exchange/landxml/landxml_document.h"

#include <algorithm>

#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "corvane/exchange/landxml/landxml_surfaces.h"
#include "corvane/format/progress_scope.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCannotOpen{5391};
constexpr TextId kNotWellFormed{5153};
constexpr TextId kHoldsNothing{5505};
constexpr TextId kTheFile{5261};
constexpr TextId kTheRootNode{5207};
constexpr TextId kHasNoElement{5236};
constexpr TextId kSeveralUnits{5339};
constexpr TextId kSeveralUnitSystems{9654};
constexpr TextId kNotSupported{5338};
constexpr TextId kNoChildElement{5150};
constexpr TextId kLacksElement{5447};
constexpr TextId kCancelled{5506};
constexpr TextId kPassedOver{5148};
constexpr TextId kOpening{5178};
constexpr TextId kFirstPass{5208};
constexpr TextId kSecondPass{5507};

constexpr TextId kNoUnitSystem{5450};
constexpr TextId kNoLinearUnit{5450};
constexpr TextId kNoAreaUnit{5179};
constexpr TextId kNoVolumeUnit{5392};
constexpr TextId kNoTemperatureUnit{5534};
constexpr TextId kNoPressureUnit{5419};
constexpr TextId kTooLongAChain{9410};

constexpr int kFullScale = 100;

// Named once because CheckLandXMLContent() picks this row out of the table by its display name;
// the row and the comparison must hold the same text.
constexpr QStringView kStaEquation = u"StaEquation";

struct ContentCheck {
  QStringView displayName;
  // Evaluated from the "LandXML" element, so paths start below it.
  QStringView query;
  // True lets the load go on and puts the name in the note; false ends the check at the first
  // match.
  bool supported;
};

// Content that the program passes over with a note, and spirals that it cannot reckon, which refuse the file.
constexpr ContentCheck kContentChecks[] = {
    {u"SurfVolumes", u"./Surfaces/SurfVolumes", true},
    {u"PipeNetworks", u"./PipeNetworks", true},
    {u"PlanFeatures", u"./PlanFeatures", true},
    {u"CrossSects", u"./CrossSects", true},
    {u"Monuments", u"./Monuments", true},
    {u"Superelevation", u"./Alignments/Alignment/Superelevation", true},
    {kStaEquation, u"./Alignments/Alignment/StaEquation", true},
    {u"ProfSurf", u"./Alignments/Alignment/Profile/ProfSurf", true},
    {u"Biquadratic Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="biquadratic"])", false},
    {u"Cosine Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="cosine"])", false},
    {u"Sinusoid Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="sinusoid"])", false},
    {u"RevBiquadratic Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="revBiquadratic"])", false},
    {u"RevBloss Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="revBloss"])", false},
    {u"RevCosine Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="revCosine"])", false},
    {u"RevSinusoid Spiral", uR"(./Alignments/Alignment/CoordGeom//Spiral[@spiType="revSinusoid"])", false},
};

/// Whether an alignment keeps station equations that no import takes: the road import takes those of every
/// alignment that it makes a road of, one with cross sections.
bool HasEquationsLeftOut(const CXMLElement& root, bool roadsRead) {
  // The caller asks only after the table's query has found a station equation, so with no road
  // import at least one is left out.
  if (!roadsRead) return true;
  // One alignment is enough: if A has equations and cross sections and B has equations alone, B
  // makes this true.
  return std::ranges::any_of(root.SelectNodes("./Alignments/Alignment"), [](const CXMLElement& alignment) {
    return alignment.SelectSingleElement("StaEquation") && !alignment.SelectSingleElement("CrossSects");
  });
}

void SetPosition(ProgressScope& progress, int& counter, int total) {
  // The counter is passed on before it is raised, so four children report steps 0 to 3 and a step
  // shows what is finished, not what is starting. The total is kept at 1 or more, even for an
  // empty list.
  progress.SetPosition(ScaleToPercent(kFullScale, counter++, std::max(total, 1)));
}

}  // namespace

bool CheckLandXMLContent(const CXMLElement& root, QString& message, bool roadsRead) {
  const std::size_t units = root.SelectNodes("./Units").size();
  if (units < 1) {
    message = FormatResourceStringValue(kHasNoElement, QuotedName(u"LandXML"), QuotedName(u"Units"));
    return false;
  }
  if (units > 1) {
    message = LoadResourceString(kSeveralUnits);
    return false;
  }
  // Only the first would be read, and the file's distances could be in the other.
  if (root.SelectNodes("./Units/Metric | ./Units/Imperial").size() > 1) {
    message = LoadResourceString(kSeveralUnitSystems);
    return false;
  }
  QString passedOver;
  for (const ContentCheck& check : kContentChecks) {
    // The first match settles a row, so a name is noted once however many such elements there are.
    if (!root.SelectSingleElement(check.query.toString())) continue;
    if (!check.supported) {
      // Replaces the whole message: names gathered so far are dropped, since the file is refused.
      message = FormatResourceStringValue(kNotSupported, check.displayName.toString());
      return false;
    }
    if (check.displayName == kStaEquation && !HasEquationsLeftOut(root, roadsRead)) continue;
    // Each name brings its own leading space, so pipe networks and monuments give " PipeNetworks
    // Monuments", which can be joined straight to the introductory text.
    passedOver += u' ' + check.displayName.toString();
  }
  message = passedOver.isEmpty() ? QString() : LoadResourceString(kPassedOver) + passedOver;
  return true;
}

// The two getters without a message, for angles and directions, match the two units that are not
// asked for here. Only the presence of an attribute is tested, not whether the unit it names is
// known.
bool CLandXMLUnits::IsAcceptable(const CXMLElement& element) const {
  if (element.GetTagName() != u"Units") return false;
  CXMLElement system = element.SelectSingleElement("Metric");
  if (!system) system = element.SelectSingleElement("Imperial");
  if (!system) return false;
  // Stops at the first missing attribute, whose name Needs() keeps for GetRejectMessage() to
  // quote.
  return std::ranges::all_of(
      std::initializer_list<const char*>{"linearUnit", "areaUnit", "volumeUnit", "temperatureUnit", "pressureUnit"},
      [&](const char* unit) { return Needs(system.GetAttributeText(unit).has_value(), unit); });
}

// Looks in the same order as IsAcceptable(), so that the units come from the element whose
// attributes were tested there.
CXMLElement CLandXMLUnits::GetSystem() const {
  CXMLElement system = SelectSingleElement("Metric");
  if (!system) system = SelectSingleElement("Imperial");
  if (!system) Fail(LoadResourceString(kNoUnitSystem));
  return system;
}

// An empty `missing` marks a unit that the file may leave out: the caller then gets an empty
// string instead of an exception.
QString CLandXMLUnits::GetUnit(const char* name, TextId missing) const {
  const std::optional<QString> unit = GetSystem().GetAttributeText(name);
  if (!unit && missing) Fail(LoadResourceString(missing));
  return unit.value_or(QString());
}

QString CLandXMLUnits::GetLinearUnit() const {
  return GetUnit("linearUnit", kNoLinearUnit);
}
QString CLandXMLUnits::GetAreaUnit() const {
  return GetUnit("areaUnit", kNoAreaUnit);
}
QString CLandXMLUnits::GetVolumeUnit() const {
  return GetUnit("volumeUnit", kNoVolumeUnit);
}
QString CLandXMLUnits::GetAngularUnit() const {
  return GetUnit("angularUnit", {});
}
QString CLandXMLUnits::GetDirectionUnit() const {
  return GetUnit("directionUnit", {});
}
QString CLandXMLUnits::GetTemperatureUnit() const {
  return GetUnit("temperatureUnit", kNoTemperatureUnit);
}
QString CLandXMLUnits::GetPressureUnit() const {
  return GetUnit("pressureUnit", kNoPressureUnit);
}

// Without a document there is no list to guard, and both constructor and destructor do nothing.
CLandXML::PointBeingRead::PointBeingRead(CLandXML* document, const CXMLElement& node) : m_document(document) {
  if (!m_document) return;
  // Tested before the push: with 1000 points waiting, the next one is refused. A constructor that
  // throws has no destructor run, so the list must not have grown by then.
  if (m_document->m_pointsBeingRead.size() >= kMostChainedPoints)
    Fail(FormatResourceStringValue(kTooLongAChain, PointLabel(node), kMostChainedPoints), node);
  m_document->m_pointsBeingRead.push_back(node);
}

CLandXML::PointBeingRead::~PointBeingRead() {
  // Takes off the last entry without looking at it, which holds as long as these guards end in the
  // reverse order of their making, as local objects do.
  if (m_document) m_document->m_pointsBeingRead.pop_back();
}

CLandXML::CLandXML() = default;

CLandXML::~CLandXML() {
  // Clear() leaves the points alone, so they are released here, after the groups and sets. Point
  // elements keep bare pointers to the points they refer to.
  Clear();
  m_namedPoints.clear();
  m_unnamedPoints.clear();
}

void CLandXML::Clear() {
  // The index holds elements of the tree that is being let go, and has to be built anew for
  // another one.
  m_cgPointElements.reset();
  m_warnings.clear();
  m_cgPointGroups.clear();
  // Holds bare pointers and owns no alignment, so it is emptied before the sets.
  m_alignmentIndex.clear();
  m_alignmentSets.clear();
  m_parcelSets.clear();
  m_surfaceSets.clear();
  m_units.Clear();
  CLandXMLElement::Clear();
}

bool CLandXML::IsAcceptable(const CXMLElement& element) const {
  return element.GetTagName() == u"LandXML";
}

bool CLandXML::LoadFile(const QString& path, QString& warnings) {
  ProgressScope progress;
  progress.ShowById(kOpening);
  framework::XmlDocument dom;
  if (!dom.Load(path)) {
    const framework::XmlDocument::Error& error = dom.GetError();
    // A line number means that the parser got into the text and can say where it stopped; without
    // one the file is reported as impossible to open.
    if (error.line > 0) Fail(FormatResourceStringValue(kNotWellFormed, error.line, error.reason));
    Fail(LoadResourceString(kCannotOpen));
  }
  const CXMLElement top = dom.GetRoot();
  if (!top) Fail(FormatResourceStringValue(kHoldsNothing, LoadResourceString(kTheFile)));
  // The double slash searches the whole tree, so a "LandXML" element below some other root element
  // is found too.
  const CXMLElement found = top.SelectSingleNode("//LandXML");
  if (!found) Fail(FormatResourceStringValue(kHasNoElement, LoadResourceString(kTheFile), QuotedName(u"LandXML")));
  const CXMLElement root = top.SelectSingleElement("//LandXML");
  if (!root) Fail(FormatResourceStringValue(kHoldsNothing, LoadResourceString(kTheRootNode)));
  StopIfCancelled(progress);

  QString message;
  // On success the message may still hold the note on content passed over, which is kept until the
  // read has ended.
  if (!CheckLandXMLContent(root, message, m_loadRoadAlignments)) Fail(message);
  StopIfCancelled(progress);

  // Points and alignments are on by default, so switching surfaces on is not enough to get here;
  // the caller must switch those two off as well.
  const bool surfacesOnly =
      !m_loadPoints && !m_loadRoadAlignments && !m_loadAlignments && !m_loadOtherData && m_loadSurfaces;
  if (!(surfacesOnly ? ReadSurfacesOnly(root) : Read(root, nullptr))) {
    Clear();
    return false;
  }
  // Cannot be done sooner: Load() calls Clear() at the start of the read, and that empties the
  // warnings. The note goes ahead of the lines that readers added.
  if (!message.isEmpty()) m_warnings.prepend(message);
  warnings = m_warnings.join(u'\n');
  m_path = path;
  return true;
}

bool CLandXML::Read(const CXMLElement& node, CLandXML* /*document*/) {
  if (!Load(node, nullptr)) return false;
  if (GetChildElements().empty()) Fail(FormatResourceStringValue(kNoChildElement, QuotedName(u"LandXML")));
  ProgressScope progress;
  progress.ShowById(kFirstPass);
  if (!ReadFirstPass(progress)) return false;
  // Asked after the whole pass because "Units" may stand anywhere among the children. LoadFile()
  // has counted them already, but Read() can also be called directly.
  if (!m_units.IsLoaded()) Fail(FormatResourceStringValue(kLacksElement, QuotedName(u"LandXML"), QuotedName(u"Units")));
  progress.ShowById(kSecondPass);
  return ReadSecondPass(progress);
}

// Content that the options leave out is passed over here, so that nothing later walks it; the points that a
// "pntRef" names are looked for on demand only when points are read.
bool CLandXML::ReadFirstPass(ProgressScope& progress) {
  const int total = GetChildCount();
  int counter = 0;
  // Children come in file order, so points that stand before "Units" are read while m_units is not
  // yet loaded. Code reached from here cannot count on the units.
  for (const CXMLElement& child : GetChildElements()) {
    SetPosition(progress, counter, total);
    StopIfCancelled(progress);
    const QString tag = child.GetTagName();
    bool read = true;
    if (tag == u"Units") {
      read = m_units.Read(child, this);
    } else if (tag == u"CgPoints" && m_loadPoints) {
      // The group joins the list before it is read, and a false from it ends the whole load.
      read = m_cgPointGroups.emplace_back(std::make_unique<CLandXMLCgPoints>())->Read(child, this);
    } else if (tag == u"Survey" && m_loadPoints) {
      read = ReadSurvey(child);
    }
    if (!read) return false;
  }
  return true;
}

bool CLandXML::ReadSurvey(const CXMLElement& survey) {
  // Serves only to reach the children and is gone on return; the point groups go into the same
  // list as those directly below the root.
  CLandXMLElementUnknown wrapper;
  if (!wrapper.Read(survey, this)) return false;
  for (const CXMLElement& child : wrapper.GetChildElements()) {
    if (child.GetTagName() != u"CgPoints") continue;
    if (!m_cgPointGroups.emplace_back(std::make_unique<CLandXMLCgPoints>())->Read(child, this)) return false;
  }
  return true;
}

bool CLandXML::ReadSecondPass(ProgressScope& progress) {
  const int total = GetChildCount();
  int counter = 0;
  for (const CXMLElement& child : GetChildElements()) {
    SetPosition(progress, counter, total);
    StopIfCancelled(progress);
    const QString tag = child.GetTagName();
    bool read = true;
    // Either option brings in the alignments, while parcels need m_loadAlignments.
    if (tag == u"Alignments" && (m_loadAlignments || m_loadRoadAlignments)) {
      read = m_alignmentSets.emplace_back(std::make_unique<CLandXMLAlignments>())->Read(child, this);
    } else if (tag == u"Parcels" && m_loadAlignments) {
      read = m_parcelSets.emplace_back(std::make_unique<CLandXMLParcels>())->Read(child, this);
    } else if (tag == u"Surfaces" && m_loadSurfaces) {
      read = m_surfaceSets.emplace_back(std::make_unique<CLandXMLSurfaces>())->Read(child, this);
    }
    if (!read) return false;
  }
  return true;
}

bool CLandXML::ReadSurfacesOnly(const CXMLElement& node) {
  if (!Load(node, nullptr)) return false;
  if (GetChildElements().empty()) Fail(FormatResourceStringValue(kNoChildElement, QuotedName(u"LandXML")));
  ProgressScope progress;
  progress.ShowById(kFirstPass);
  if (progress.IsCancelled()) return false;
  if (const CXMLElement units = SelectSingleElement("Units"); units && !m_units.Read(units, this)) return false;
  if (!m_units.IsLoaded()) Fail(FormatResourceStringValue(kLacksElement, QuotedName(u"LandXML"), QuotedName(u"Units")));
  StopIfCancelled(progress);

  progress.ShowById(kSecondPass);
  const std::vector<CXMLElement> collections = SelectNodes("Surfaces");
  if (collections.empty())
    Fail(FormatResourceStringValue(kHasNoElement, LoadResourceString(kTheFile), QuotedName(u"Surfaces")));
  int counter = 0;
  for (const CXMLElement& collection : collections) {
    SetPosition(progress, counter, static_cast<int>(collections.size()));
    StopIfCancelled(progress);
    // Kept apart until it has been read, so that a collection that fails never enters
    // m_surfaceSets. An exception is not caught here and still refuses the file.
    auto surfaces = std::make_unique<CLandXMLSurfaces>();
    if (surfaces->Read(collection, this)) {
      m_surfaceSets.push_back(std::move(surfaces));
    } else {
      // A false may also come from a read that was cancelled. Without this test a cancelled last
      // collection would pass for a dropped one, and the load would end as a success.
      StopIfCancelled(progress);
    }
  }
  return true;
}

void CLandXML::StopIfCancelled(ProgressScope& progress) const {
  if (progress.IsCancelled()) Fail(LoadResourceString(kCancelled));
}

bool CLandXML::IsBeingRead(const CXMLElement& node) const {
  // Compares elements, not names, so a second point of the same name is not taken for the one
  // being read.
  return std::ranges::any_of(m_pointsBeingRead, [&](const CXMLElement& each) { return each.IsSameElement(node); });
}

CLandXMLCgPoint* CLandXML::FindCgPoint(const QString& name, bool loadOnDemand) {
  // This look-up ignores case, the one in the file's index below does not: "p1" finds a "P1" that
  // has been read, but does not cause an unread "P1" to be read.
  if (const auto found = m_namedPoints.find(name); found != m_namedPoints.end()) return found->second.get();
  // Points are looked for only where they are read.
  if (!loadOnDemand || !m_loadPoints || !IsLoaded()) return nullptr;
  const auto found = CgPointElements().constFind(name);
  // Breaks circles: if A names B and B names A, the read of B asks for A, finds it waiting and
  // gets null instead of starting A again.
  if (found == CgPointElements().cend() || IsBeingRead(*found)) return nullptr;
  const CXMLElement node = *found;
  auto point = std::make_unique<CLandXMLCgPoint>();
  // Reading may come back into this method for the next point in a chain. The point is handed over
  // only once its own read has succeeded.
  if (!point->Read(node, this)) return nullptr;
  return AddCgPoint(std::move(point));
}

bool CLandXML::HoldsCgPoint(const QString& name) const {
  // IsLoaded() comes first so that the index is not built, and then kept, before there is a tree
  // to walk.
  return IsLoaded() && CgPointElements().contains(name);
}

// Lets a point reader whose look-up gave null tell a circle of references from a name that the
// file does not hold.
bool CLandXML::IsCgPointBeingRead(const QString& name) const {
  if (!IsLoaded()) return false;
  const auto found = CgPointElements().constFind(name);
  return found != CgPointElements().cend() && IsBeingRead(*found);
}

// The elements that the query "CgPoints//CgPoint[@name=...]" would find, by name, the first in document order.
const QHash<QString, CXMLElement>& CLandXML::CgPointElements() const {
  if (m_cgPointElements) return *m_cgPointElements;
  QHash<QString, CXMLElement>& elements = m_cgPointElements.emplace();
  std::vector<CXMLElement> toWalk;
  // The walk starts from "CgPoints" directly below the root; those inside "Survey" are not in the
  // index.
  for (const CXMLElement& child : GetChildElements()) {
    if (child.GetTagName() == u"CgPoints") toWalk.push_back(child);
  }
  // Depth first, the later siblings below, so that elements come off in document order.
  std::ranges::reverse(toWalk);
  // With groups G1 (a, b) and G2 (c) the stack starts as G2, G1. G1 comes off and leaves G2, b, a;
  // then a, b, G2 and c follow. Keeping its own stack, the walk needs no deeper calls for deeper
  // nesting.
  while (!toWalk.empty()) {
    const CXMLElement element = toWalk.back();
    toWalk.pop_back();
    if (element.GetTagName() == u"CgPoint") {
      const std::optional<QString> name = element.GetAttributeText("name");
      // The test is what keeps the first element, since QHash::insert() would replace it with a
      // later one of the same name.
      if (name && !elements.contains(*name)) elements.insert(*name, element);
    }
    std::vector<CXMLElement> children = element.GetChildElements();
    toWalk.insert(toWalk.end(), children.rbegin(), children.rend());
  }
  return elements;
}

CLandXMLCgPoint* CLandXML::AddCgPoint(std::unique_ptr<CLandXMLCgPoint> point) {
  CLandXMLCgPoint* added = point.get();
  if (point->HasName()) {
    const QString name = point->GetName();
    m_namedPoints.emplace(name, std::move(point));
  } else {
    m_unnamedPoints.push_back(std::move(point));
  }
  return added;
}

CLandXMLAlignment* CLandXML::FindAlignment(const QString& name) const {
  const auto found = m_alignmentIndex.find(name);
  return found == m_alignmentIndex.end() ? nullptr : found->second;
}

bool CLandXML::AddAlignment(const QString& name, CLandXMLAlignment& alignment) {
  // An existing entry stays as it is; "Main" and "MAIN" count as one name. The address is stored,
  // so the alignment must stay where it is until Clear().
  return m_alignmentIndex.emplace(name, &alignment).second;
}

// The document still owns the points, so the pointers must not be used after it is destroyed.
std::vector<const CLandXMLCgPoint*> CLandXML::GetNamedPoints() const {
  std::vector<const CLandXMLCgPoint*> points;
  for (const auto& [name, point] : m_namedPoints) points.push_back(point.get());
  return points;
}

std::vector<const CLandXMLCgPoint*> CLandXML::GetUnnamedPoints() const {
  std::vector<const CLandXMLCgPoint*> points;
  // In the order in which they were added. FindCgPoint() cannot reach these, having no name to go
  // by.
  for (const auto& point : m_unnamedPoints) points.push_back(point.get());
  return points;
}

}  // namespace corvane
