/*
 * Computes, shows and stores an offset point that a laser sight or two give from GNSS reference
 * points. A shared page base measures or picks the references and runs one cycle: compute the
 * solution into members, then list and draw it from those members. Three pages supply the
 * geometry: one sight along an entered azimuth, one sight along the line of two points with a
 * turn, and two sights whose circles cross. Storing computes again, asks for the name and
 * description, stores measured references that exist only in the page, and then the offset point,
 * which refers to them by name. The result list and the receiver's updates are reached through the
 * routine, and the point code and the turn are kept in the GNSS offset memory.
 */
#include "corvane/gnss/ui/offset/gps_offset_pages.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gps_offset_geometry.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/ui/offset/gps_offset_prompt.h"
#include "corvane/gnss/ui/offset/gps_offset_shot.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

// The base class binds both ids for every page, so each page layout has to carry them.
constexpr ControlId kMap{4035};
constexpr ControlId kStore{4111};

constexpr IconId kFirstReferenceIcon{21445};
constexpr IconId kSecondReferenceIcon{21443};
constexpr IconId kOffsetPointIcon{21444};
constexpr IconId kSecondCircleReferenceIcon{21463};
constexpr IconId kOtherSolutionIcon{21464};
constexpr IconId kRangefinderIcon{20935};

constexpr TextId kFirstMeasured{7798};
constexpr TextId kSecondMeasured{7799};
constexpr TextId kReferenceCode{7754};
constexpr TextId kSecondReferenceCode{7791};
constexpr TextId kOffsetLabel{7811};
constexpr TextId kOffsetHeading{7796};
constexpr TextId kReferenceLabel{3522};
constexpr TextId kSecondReferenceLabel{7810};
constexpr TextId kDescriptionLabel{2065};
constexpr TextId kAzimuthLabel{6393};
constexpr TextId kBearingLabel{2338};
constexpr TextId kZenithLabel{1214};
constexpr TextId kSlopeLabel{2063};
constexpr TextId kHorizontalLabel{1699};
constexpr TextId kVerticalLabel{2805};
constexpr TextId kInstrumentHeightLabel{7792};
constexpr TextId kTargetHeightLabel{7793};
constexpr TextId kMagneticBearingLabel{7794};
constexpr TextId kMagneticAzimuthLabel{7795};
constexpr TextId kDeclinationLabel{6723};
constexpr TextId kGridRotationLabel{1278};
constexpr TextId kNoReference{7801};
constexpr TextId kNoSecondReference{7802};
constexpr TextId kNoOffsetPoint{7803};
constexpr TextId kPointsCoincide{2886};
constexpr TextId kSolutionFormat{7849};
constexpr TextId kNoSolution{2328};
constexpr TextId kDistanceFormat{7845};
constexpr TextId kReferenceFormat{7846};
constexpr TextId kSightFormat{7844};
constexpr TextId kMeasuredFormat{7847};
constexpr TextId kHorizontalShort{3606};
constexpr TextId kAzimuthShort{2906};
constexpr TextId kBearingShort{1797};
constexpr TextId kGridDistanceLabel{7888};
/// Below this a grid distance shows as the same as the horizontal distance.
constexpr double kSameDistance = 0.0005;

constexpr ColorRef kSightColour = MakeColor(0, 0, 255);
constexpr ColorRef kBaseLineColour = MakeColor(0, 200, 0);
constexpr ColorRef kCircleColour = MakeColor(255, 0, 0);
constexpr int kLineWidth = 2;
constexpr int kCircleChords = 72;

/// Stores the offset point, and tells the surveyor when the job could not take it.
template <class Builder>
CPointRecord* StoreAndReport(CCorvaneDoc& job, Builder& point) {
  // The result is null when the point was not stored. The builder then reports the reason itself,
  // so callers need no message of their own.
  CPointRecord* stored = JobPointStore(job).StorePoint(point);
  if (!stored) point.ReportIfNotWritten();
  return stored;
}

/// A height added only where it is known.
double Raised(double elevation, double height) {
  // An unset elevation stays unset, and an unset height leaves the elevation as it is instead of
  // spoiling it.
  return IsSet(elevation) && IsSet(height) ? elevation + height : elevation;
}

/// The point at the direction and horizontal distance from the start, its elevation moved by the sight.
CLocation OffsetFrom(CLocation start, double instrumentHeight, double direction, const LaserSight& sight,
                     double targetHeight) {
  // The start is a copy, so raising it to the instrument leaves the caller's location alone. For
  // example, ground at 100.0, an instrument height of 1.5, a vertical part of -0.2 and a target
  // height of 1.8 give 100.0 + 1.5 - 0.2 - 1.8 = 99.5.
  start.z = Raised(start.z, instrumentHeight);
  CLocation point = start.PointAtDirectionDistance(direction, sight.horizontal, false);
  // Without the start's elevation or the vertical part the point still has its horizontal
  // position, but no elevation.
  point.z = IsSet(start.z) && IsSet(sight.vertical) ? start.z + sight.vertical : kUnset;
  if (IsSet(point.z) && IsSet(targetHeight)) point.z -= targetHeight;
  return point;
}

/// The reduced sight from the station, or none without a distance.
std::optional<LaserSight> SightFrom(CCorvaneDoc& document, const CPointRecord* station, double direction, double zenith,
                                    double slope) {
  // Written as a negated comparison so that a NaN is refused together with zero and negative
  // distances. The direction is not checked here; callers that need one test it themselves.
  if (!(slope > 0) || !IsSet(zenith)) return std::nullopt;
  // Without a station the sight is still reduced, at a default location, so the distances do not
  // have to wait for a reference to be chosen.
  const CLocation at = station ? station->GetGridLocation() : CLocation();
  return ReduceLaserSight(document, at, direction, zenith, slope);
}

void AddMapLine(CMiniPreviewMapCtrl& map, const CLocation& from, const CLocation& to, ColorRef colour) {
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), colour, kLineWidth);
}

// Zero, negative and NaN distances show as dashes, so callers may pass an unset horizontal
// distance without a test.
QString DistanceText(double distance) {
  return distance > 0 ? FormatDistance(distance) : QStringLiteral("---");
}

/// The horizontal distance of the sight as it was measured, before the grid's scale; unset without a sight.
double MeasuredHorizontal(double zenith, double slope) {
  // The zenith angle counts from straight up: a slope distance of 50 at 90 degrees gives 50, and
  // at 30 degrees gives 25.
  return IsSet(zenith) && IsSet(slope) ? slope * std::sin(zenith) : kUnset;
}

/// The map's two lines of the sight: its direction, as a bearing where the surveyor keys directions in as bearings,
/// and its horizontal distance.
void AddSightText(CMiniPreviewMapCtrl& map, double direction, double horizontal) {
  // Only the form of the text changes here. The direction is passed on as an azimuth in radians
  // and brought into one turn first, since a page may hand over a sum of angles beyond a full
  // circle.
  const bool bearing = GetGnssOffsetMemory().directionForm == ScrollItemType::Bearing;
  const QString value = !IsSet(direction) ? QStringLiteral("---")
                        : bearing         ? FormatBearing(mod2PI(direction))
                                          : FormatAzimuth(mod2PI(direction));
  map.AddAnchorText(Format("%s: %s\n%s: %s", LoadResourceString(bearing ? kBearingShort : kAzimuthShort), value,
                           LoadResourceString(kHorizontalShort), DistanceText(horizontal)),
                    CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kBottom);
}

}  // namespace

// The page base.

CGpsOffsetPage::CGpsOffsetPage(DialogId layout, CGpsDataOffsetShot& routine)
    : CEasyTabPage(layout), m_routine(routine), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  // A measured point keeps the name of its place, first or second, whichever it measured.
  m_references[0].label = LoadResourceString(kFirstMeasured);
  m_references[1].label = LoadResourceString(kSecondMeasured);
  // The base wires the store button once, and StoreOffset reaches the page's own geometry through
  // the virtual methods.
  OnClick(kStore, [this] { StoreOffset(); });
}

// Defined where the map control is a complete type, which its owning pointer needs in order to
// destroy it.
CGpsOffsetPage::~CGpsOffsetPage() = default;

const JobHandle& CGpsOffsetPage::Job() const {
  return m_routine.Job();
}

void CGpsOffsetPage::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Control(dx, kMap, *m_map);
}

void CGpsOffsetPage::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_map->SetDisplayFlags(true, true);
  // The key-in buttons measure where a laser rangefinder is the instrument.
  if (IsLaserRangefinderActive()) {
    // The list holds the key-in buttons of all three pages: 505 for azimuth and distance, 485 for
    // two points, 4113 and 4114 for two distances. An id that the current layout lacks gives null,
    // which the cast passes on and the test skips.
    for (const ControlId id : {ControlId{505}, ControlId{485}, ControlId{4113}, ControlId{4114}}) {
      if (auto* button = dynamic_cast<CCustomIconTextButton*>(GetDlgItem(id)))
        button->SetIconIdAndSize(kRangefinderIcon, button->iconSize());
    }
  }
}

void CGpsOffsetPage::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // The pages fill one result list that they get from the routine, so a page has to write its own
  // results again when it comes to the front.
  if (active) Refresh();
}

// Does not refresh, so the caller has to, unless the page is activated afterwards. The page keeps
// the bare pointer, so the record must outlive its use here; null clears the reference.
void CGpsOffsetPage::SetReference(int index, CPointRecord* point) {
  m_references[index].point = point;
}

void CGpsOffsetPage::Refresh() {
  // Has to come first, because the listing and the drawing read the members that it sets. Its
  // result is not needed: a failed computation still lists and draws whatever is known, such as a
  // lone reference.
  Compute();
  if (CResultListControl* results = m_routine.GetResultList()) {
    results->DeleteAllLines();
    // Comes before the drawing for another reason too: the two-distance page brings its solution
    // choice up to date while it adds its results, and the map marks the chosen solution from that
    // choice.
    AddResults(*results);
    results->AutoSizeColumns();
  }
  // The results can be refreshed before the map has a window; drawing waits for a later refresh.
  if (!m_map->IsWindow()) return;
  m_map->ClearPreviewItems();
  DrawMap(*m_map);
  m_map->ZoomToPreviewExtents(true);
  m_map->RedrawPreviewLayer();
}

// Gets a reference in one of two ways. Where the routine stores reference points, the measurement
// becomes a record of the job at once. Otherwise it stays in the page's temporary record and goes
// into the job only when the offset point is stored.
void CGpsOffsetPage::MeasureReference(int index, TextId code) {
  Reference& reference = m_references[index];
  if (m_routine.StoresReferencePoints()) {
    // A measurement that fails or is cancelled gives null and leaves the earlier reference in
    // place.
    if (CPointRecord* stored = m_routine.MeasureAndStoreReference(LoadResourceString(code))) reference.point = stored;
    return Refresh();
  }
  CRtkPositionOutputData position;
  // The grid position is computed only after a successful measurement. A position that cannot be
  // put on the grid counts as a failure as well, and the earlier reference then stays untouched.
  const std::optional<CLocation> grid =
      m_routine.MeasurePosition(position) ? ComputeGridOfPosition(Job().Setup(), position) : std::nullopt;
  if (!grid) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  reference.measured.SetLocation(*grid);
  reference.measured.SetGeodeticPosition(GeodeticOf(position));
  // The full receiver data is kept beside the grid position, because StoreMeasuredReferences needs
  // it later to store a real GNSS point.
  reference.position = position;
  // Points into the page's own array, so the references must stay where they are in memory while
  // this is in use.
  reference.point = &reference.measured;
  PlayFeedbackSound(FeedbackSound::Success);
  Refresh();
}

void CGpsOffsetPage::ShowReferenceMenu(int index, ControlId button) {
  CPointRecord* chosen = nullptr;
  // The menu is told whether the page has two references, and its command 33453 exchanges them. A
  // menu closed without a choice leaves the chosen point null and the reference as it was.
  const ControlId command = m_routine.ShowReferencePointMenu(GetDlgItem(button), GetReferenceCount() > 1, chosen);
  if (command == ControlId{33453}) return SwapReferences();
  if (chosen) {
    m_references[index].point = chosen;
    Refresh();
  }
}

// Exchanges the two references, whether measured here or taken from the job. The contents of the
// temporary records are exchanged rather than the records, so each place keeps its own label. The
// sights of the two-distance page are not part of a reference and stay with their places, so each
// distance then belongs to the other point.
void CGpsOffsetPage::SwapReferences() {
  // A measured reference moves with its own record, so that each keeps pointing at what it measured.
  CTemporaryPointRecord& one = m_references[0].measured;
  CTemporaryPointRecord& other = m_references[1].measured;
  const CLocation grid = one.GetGridLocation();
  const CLocation geodetic = one.GetGeodeticPosition();
  one.SetLocation(other.GetGridLocation());
  one.SetGeodeticPosition(other.GetGeodeticPosition());
  other.SetLocation(grid);
  other.SetGeodeticPosition(geodetic);
  std::swap(m_references[0].position, m_references[1].position);
  CPointRecord* first = m_references[0].point;
  CPointRecord* second = m_references[1].point;
  // A pointer to the other place's temporary record must become one to this place's record, since
  // the contents have just moved over. A pointer to a job record is simply handed across. Both old
  // pointers were saved first, as the first assignment overwrites one of them.
  m_references[0].point = second == &m_references[1].measured ? &m_references[0].measured : second;
  m_references[1].point = first == &m_references[0].measured ? &m_references[1].measured : first;
  Refresh();
}

// Turns references that exist only in the page into stored points and repoints the page at them.
// The offset point names its references, so this has to succeed before the offset point is built.
// References that are already job points are passed over.
bool CGpsOffsetPage::StoreMeasuredReferences(const QString& pointName) {
  QString name = pointName + GetReferenceSuffix();
  for (int index = 0; index < GetReferenceCount(); ++index) {
    Reference& reference = m_references[index];
    if (!reference.IsMeasured()) continue;
    // The name carries over from one round to the next, so a second stored reference goes on from
    // the name of the first.
    name = Job().Document().GetNextPointName(name);
    CPointRecord* stored =
        m_routine.StoreReferencePosition(name, LoadResourceString(kReferenceCode), reference.position);
    // If the second reference fails after the first was stored, the first stays in the job. Its
    // place already points at the stored record, so another try goes on from there.
    if (!stored) return false;
    reference.point = stored;
  }
  return true;
}

// Runs the whole store: check the solution, ask for the details, store the measured references,
// then the offset point. Updates stand still meanwhile, so every way out has to call resume.
void CGpsOffsetPage::StoreOffset() {
  m_routine.StopUpdates();
  const auto resume = [this] { m_routine.StartUpdates(); };
  // Computed afresh, because the failure message and the page's StoreOffsetPoint both rely on the
  // state that this call leaves. Success also means that the references the page needs are
  // present, so the storing code uses them without a null test.
  if (!Compute()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(GetFailureMessage());
    return resume();
  }
  // The offset point goes on with the GNSS points, which it joins as their last (it becomes the last GNSS point when
  // stored), not after a point staked or computed since; those go on from their own last point.
  CNewGpsOffsetPoint proposal(Job().Document(), GetGnssStoreNameAfterLast(Job().Document()), GetOffsetPointCode());
  // The proposal only carries the prompt and its answers. StoreOffsetPoint builds the point that
  // is stored, with its prompts cleared so that nothing is asked twice.
  proposal.m_prompts.name = proposal.m_prompts.description = true;
  proposal.m_prompts.attributes = Job().Document().ShouldPromptForAttributes();
  // When the details are not confirmed, it ends here, before anything has been stored.
  if (!AskForMeasuredPointDetails(proposal, {})) return resume();
  if (!StoreMeasuredReferences(proposal.m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return resume();
  }
  if (CPointRecord* stored = StoreOffsetPoint(proposal.m_name, proposal.m_description)) {
    m_lastStored = stored;
    // The code that was just used becomes the proposal for the next offset point, and the label of
    // the point on the pages' maps.
    GetOffsetPointCode() = proposal.m_description;
    if (Job().Settings().m_descriptions.addNewDescription)
      Job().Document().GetDescriptionDatabase().AddDescription(proposal.m_description);
    if (CPreviewMapCtrl* map = m_routine.GetMapCtrl()) {
      map->AddPreviewPoint(*stored);
      map->ZoomToPreviewExtents(true);
    }
  }
  // Needed even when the offset point failed, because measured references may have become stored
  // points with names of their own.
  Refresh();
  resume();
}

// The reference must have a point; callers test for it first.
void CGpsOffsetPage::DrawReference(CMiniPreviewMapCtrl& map, const Reference& reference, IconId icon) {
  map.AddPreviewLocationWithText(reference.point->GetGridLocation(), reference.Name(),
                                 reference.point->GetDescription(), icon);
}

// Edits one sight in the prompt, without its direction. The four arguments are both the starting
// values and the results, and they change only when the prompt is accepted. The caller refreshes
// when this returns true.
bool CGpsOffsetPage::KeyInSight(double& slopeDistance, double& zenithAngle, double& instrumentHeight,
                                double& targetHeight) {
  m_routine.StopUpdates();
  CGpsOffsetAzimuthDistancePrompt prompt(Job(), this);
  prompt.m_showDirection = false;
  // The prompt takes zero for a distance not yet entered. Zero counts as no sight in SightFrom, so
  // accepting it unchanged yields no offset point.
  prompt.m_slopeDistance = IsSet(slopeDistance) ? slopeDistance : 0;
  prompt.m_zenithAngle = zenithAngle;
  prompt.m_instrumentHeight = instrumentHeight;
  prompt.m_targetHeight = targetHeight;
  const bool keyed = prompt.DoModal() == DialogResult::Ok;
  if (keyed) {
    slopeDistance = prompt.m_slopeDistance;
    zenithAngle = prompt.m_zenithAngle;
    instrumentHeight = prompt.m_instrumentHeight;
    targetHeight = prompt.m_targetHeight;
  }
  m_routine.StartUpdates();
  return keyed;
}

// The reference must have a point. The blank line comes only after earlier lines, so a list never
// starts with one.
void CGpsOffsetPage::AddReferenceLines(ResultLines& lines, const QString& label, const Reference& reference) {
  const CPointRecord& point = *reference.point;
  if (!lines.GetCache().empty()) lines.AddBlankLine();
  lines.AddLine(label, reference.Name());
  lines.AddLine(kDescriptionLabel, point.GetDescription());
  lines.AddCoordinatesLines({}, point.GetGridLocation());
  if (point.HasGeodeticPosition()) lines.AddGeodeticPositionLines({}, point.GetGeodeticPosition());
}

void CGpsOffsetPage::AddSightLines(ResultLines& lines, double zenith, double slope, double horizontal, double vertical,
                                   double instrumentHeight, double targetHeight) {
  if (IsSet(zenith)) lines.AddAngleLine(kZenithLabel, zenith);
  if (IsSet(slope)) lines.AddDistanceLine(kSlopeLabel, slope);
  // The surveyor measured the horizontal distance on the ground; the offset is laid out on the grid, which the grid
  // distance shows where a projection's scale makes it another.
  const double measured = MeasuredHorizontal(zenith, slope);
  if (IsSet(horizontal)) lines.AddDistanceLine(kHorizontalLabel, IsSet(measured) ? measured : horizontal);
  // With a ground distance of 1000.000 and a grid distance of 999.600 both lines appear. With
  // 10.0000 and 9.9997 the difference of 0.0003 is below the limit, and only the measured one
  // does.
  if (IsSet(horizontal) && IsSet(measured) && std::abs(measured - horizontal) >= kSameDistance)
    lines.AddDistanceLine(kGridDistanceLabel, horizontal);
  if (IsSet(vertical)) lines.AddDistanceLine(kVerticalLabel, vertical);
  if (IsSet(instrumentHeight)) lines.AddDistanceLine(kInstrumentHeightLabel, instrumentHeight);
  if (IsSet(targetHeight)) lines.AddDistanceLine(kTargetHeightLabel, targetHeight);
}

// Returns the remembered code itself, so assigning to the result changes what is proposed next.
// The default text is loaded only while no code is set; a code that was stored empty stays empty.
QString& GetOffsetPointCode() {
  std::optional<QString>& code = GetGnssOffsetMemory().offsetPointCode;
  if (!code) code = LoadResourceString(kOffsetLabel);
  return *code;
}

// Distance and azimuth.

CGpsOffsetDistAzPage::CGpsOffsetDistAzPage(CGpsDataOffsetShot& routine) : CGpsOffsetPage(DialogId{21443}, routine) {
  OnClick(ControlId{1162}, [this] { MeasureReference(0, kReferenceCode); });
  OnClick(ControlId{1163}, [this] { ShowReferenceMenu(0, ControlId{1163}); });
  OnClick(ControlId{505}, [this] { KeyIn(); });
}

// Solves the offset from one reference, one azimuth and one sight. The entered azimuth stays
// untouched in its member, as it is what gets stored, while the grid azimuth is worked out beside
// it for the geometry.
bool CGpsOffsetDistAzPage::Compute() {
  const CPointRecord* reference = m_references[0].point;
  m_gridAzimuth = m_azimuth;
  // The results are cleared before anything can fail, so that the list and the map never show
  // values of an earlier sight.
  m_horizontalDistance = m_verticalDistance = kUnset;
  m_convergence = kUnset;
  m_offset = CLocation::InitNull();
  if (IsSet(m_gridAzimuth) && m_usesDeclination && reference) {
    const auto factors = Job().Setup().GetProjectionEngine().GetPointGridScaleAndConvergence(*reference, false);
    if (factors) {
      m_convergence = factors->convergence;
      m_gridAzimuth = mod2PI(m_azimuth - m_magneticDeclination + m_convergence);
    }
  }
  // Reduced even without a reference or an azimuth, so that the distances can be listed while the
  // rest is still to come.
  const std::optional<LaserSight> sight =
      SightFrom(Job().Document(), reference, m_gridAzimuth, m_zenithAngle, m_slopeDistance);
  if (sight) {
    m_horizontalDistance = sight->horizontal;
    m_verticalDistance = sight->vertical;
  }
  if (sight && reference && IsSet(m_gridAzimuth)) {
    m_offset = OffsetFrom(reference->GetGridLocation(), m_instrumentHeight, m_gridAzimuth, *sight, m_targetHeight);
  }
  return m_offset.HasPosition();
}

void CGpsOffsetDistAzPage::AddResults(ResultLines& lines) {
  if (m_offset.HasPosition()) {
    lines.AddLine(LoadResourceString(kOffsetHeading) + ':');
    lines.AddCoordinatesLines({}, m_offset);
  }
  if (m_references[0].point) AddReferenceLines(lines, LoadResourceString(kReferenceLabel), m_references[0]);
  if (!lines.GetCache().empty()) lines.AddBlankLine();
  // The direction shown is the one on the grid; for a magnetic sight the entered one follows with
  // the declination lines.
  if (IsSet(m_gridAzimuth)) lines.AddDirectionLine(kAzimuthLabel, kBearingLabel, m_gridAzimuth);
  AddSightLines(lines, m_zenithAngle, m_slopeDistance, m_horizontalDistance, m_verticalDistance, m_instrumentHeight,
                m_targetHeight);
  if (m_usesDeclination) AddDeclinationLines(lines);
}

// What turned the magnetic azimuth that was entered into the grid azimuth above.
void CGpsOffsetDistAzPage::AddDeclinationLines(ResultLines& lines) const {
  const auto withColon = [](TextId label) { return LoadResourceString(label) + u':'; };
  if (IsSet(m_azimuth))
    lines.AddDirectionLine(withColon(kMagneticAzimuthLabel), withColon(kMagneticBearingLabel), m_azimuth);
  if (IsSet(m_magneticDeclination)) lines.AddAngleLine(withColon(kDeclinationLabel), m_magneticDeclination);
  // The rotation is listed with the opposite sign of the convergence and brought into one turn: a
  // convergence of 1 degree is passed on as 359 degrees.
  if (IsSet(m_convergence)) lines.AddAngleLine(kGridRotationLabel, mod2PI(-m_convergence));
}

void CGpsOffsetDistAzPage::DrawMap(CMiniPreviewMapCtrl& map) {
  const CPointRecord* reference = m_references[0].point;
  if (reference && m_offset.HasPosition()) AddMapLine(map, reference->GetGridLocation(), m_offset, kSightColour);
  if (reference) DrawReference(map, m_references[0], kFirstReferenceIcon);
  if (m_offset.HasPosition()) map.AddPreviewLocationWithLabel(m_offset, GetOffsetPointCode(), kOffsetPointIcon);
  // The text gives the distance as measured, not as scaled to the grid, in line with the
  // horizontal distance in the result list.
  AddSightText(map, m_gridAzimuth,
               IsSet(m_horizontalDistance) ? MeasuredHorizontal(m_zenithAngle, m_slopeDistance) : kUnset);
}

TextId CGpsOffsetDistAzPage::GetFailureMessage() const {
  // Meant to be asked after Compute has failed: with a reference present, what is missing is the
  // sight or its direction.
  return m_references[0].point ? kNoOffsetPoint : kNoReference;
}

// Stores what was measured rather than the computed position: the reference's name, the shot and
// the two heights. It relies on a successful Compute and on StoreMeasuredReferences, which give
// the reference a point and that point a name in the job.
CPointRecord* CGpsOffsetDistAzPage::StoreOffsetPoint(const QString& name, const QString& description) {
  CNewGpsOffsetPoint point(Job().Document(), name, description);
  point.m_prompts = PointPrompts{};
  point.m_referencePointName = m_references[0].point->GetName();
  // The azimuth as entered, not the grid azimuth. The two fields for the magnetic bearing below
  // tell how to read it.
  point.m_shot.m_horizontalAngle = m_azimuth;
  point.m_shot.m_zenithAngle = m_zenithAngle;
  point.m_shot.m_slopeDistance = m_slopeDistance;
  point.m_heightOfInstrument = m_instrumentHeight;
  point.m_heightOfRod = m_targetHeight;
  point.m_isMagneticBearing = m_usesDeclination;
  point.m_magneticDeclination = m_usesDeclination ? m_magneticDeclination : kUnset;
  return StoreAndReport(Job().Document(), point);
}

// Asks for the whole sight with its direction, which KeyInSight leaves out. The members change
// only when the prompt is accepted, and updates start again either way.
void CGpsOffsetDistAzPage::KeyIn() {
  Routine().StopUpdates();
  CGpsOffsetAzimuthDistancePrompt prompt(Job(), this);
  prompt.m_direction = m_azimuth;
  prompt.m_slopeDistance = IsSet(m_slopeDistance) ? m_slopeDistance : 0;
  prompt.m_zenithAngle = m_zenithAngle;
  prompt.m_instrumentHeight = m_instrumentHeight;
  prompt.m_targetHeight = m_targetHeight;
  // A magnetic sight stays one when the prompt is opened again and nothing new is measured.
  prompt.m_usesDeclination = m_usesDeclination;
  prompt.m_magneticDeclination = IsSet(m_magneticDeclination) ? m_magneticDeclination : 0;
  if (prompt.DoModal() == DialogResult::Ok) {
    m_azimuth = prompt.m_direction;
    m_slopeDistance = prompt.m_slopeDistance;
    m_zenithAngle = prompt.m_zenithAngle;
    m_instrumentHeight = prompt.m_instrumentHeight;
    m_targetHeight = prompt.m_targetHeight;
    // Only a rangefinder's direction carries a magnetic declination; one keyed in by hand is a grid azimuth.
    m_usesDeclination = IsLaserRangefinderActive() && prompt.m_usesDeclination;
    // Cleared for a grid azimuth, so that an old declination does not turn up again with a later
    // sight.
    m_magneticDeclination = m_usesDeclination ? prompt.m_magneticDeclination : kUnset;
    Refresh();
  }
  Routine().StartUpdates();
}

// Two points.

namespace {

constexpr ControlId kTurnChoice{523};
/// The entries of the turn choice, in their order, with their texts.
constexpr std::array<std::pair<CGpsOffset2PointPage::Turn, TextId>, 4> kTurns{{
    {CGpsOffset2PointPage::Turn::None, TextId{7800}},
    {CGpsOffset2PointPage::Turn::Left, TextId{1160}},
    {CGpsOffset2PointPage::Turn::Right, TextId{3417}},
    {CGpsOffset2PointPage::Turn::Backwards, TextId{7790}},
}};

// The angle added to the direction of the line from Compute. For a line at 30 degrees, Left gives
// 120, Backwards 210 and Right 300 degrees, and no turn leaves 30.
double TurnAngle(CGpsOffset2PointPage::Turn turn) {
  switch (turn) {
    case CGpsOffset2PointPage::Turn::Left:
      return kHalfPi;
    case CGpsOffset2PointPage::Turn::Right:
      return 3 * kHalfPi;
    case CGpsOffset2PointPage::Turn::Backwards:
      return kPi;
    default:
      return 0;
  }
}

}  // namespace

CGpsOffset2PointPage::CGpsOffset2PointPage(CGpsDataOffsetShot& routine) : CGpsOffsetPage(DialogId{21444}, routine) {
  OnClick(ControlId{1162}, [this] { MeasureReference(0, kReferenceCode); });
  OnClick(ControlId{1163}, [this] { ShowReferenceMenu(0, ControlId{1163}); });
  OnClick(ControlId{395}, [this] { MeasureReference(1, kSecondReferenceCode); });
  OnClick(ControlId{1164}, [this] { ShowReferenceMenu(1, ControlId{1164}); });
  OnClick(ControlId{485}, [this] { KeyIn(); });
  OnSelect(kTurnChoice, [this] {
    // The index in the combo box is the index in kTurns, so the two have to keep the same order.
    // No selection gives -1, which is taken as the first entry, no turn.
    GetGnssOffsetMemory().turn = kTurns[std::max(0, Item<CCustomComboBox>(kTurnChoice).GetCurSel())].first;
    Refresh();
  });
}

void CGpsOffset2PointPage::OnInitDialog() {
  CGpsOffsetPage::OnInitDialog();
  auto& choice = Item<CCustomComboBox>(kTurnChoice);
  // The entries have to be in the box before one can be selected.
  for (const auto& [turn, text] : kTurns) choice.AddString(LoadResourceString(text));
  const auto chosen = std::ranges::find(kTurns, GetGnssOffsetMemory().turn, &std::pair<Turn, TextId>::first);
  choice.SetCurSel(static_cast<int>(chosen - kTurns.begin()));
}

// Solves the offset from the first point, with the direction taken from the two points and the
// remembered turn. The sight is reduced before the points are compared, so its distances are
// listed even when the points give no direction.
bool CGpsOffset2PointPage::Compute() {
  const CPointRecord* first = m_references[0].point;
  const CPointRecord* second = m_references[1].point;
  m_direction = m_horizontalDistance = m_verticalDistance = kUnset;
  m_offset = CLocation::InitNull();
  m_pointsCoincide = false;
  // The direction of the sight does not change its distances.
  const std::optional<LaserSight> sight = SightFrom(Job().Document(), first, 0, m_zenithAngle, m_slopeDistance);
  if (sight) {
    m_horizontalDistance = sight->horizontal;
    m_verticalDistance = sight->vertical;
  }
  if (first && second && first->HasHorizontal() && second->HasHorizontal()) {
    const Inverse line = second->GetGridLocation().InverseTo(first->GetGridLocation());
    // Two points closer than 0.001 give no dependable direction. The flag lets GetFailureMessage
    // name this cause instead of the general one.
    if (std::abs(line.distance) < 0.001) {
      m_pointsCoincide = true;
      return false;
    }
    // The sum is not brought into one turn here: 300 degrees with a right turn is 570, which the
    // list and the map text show as 210.
    m_direction = line.direction + TurnAngle(GetGnssOffsetMemory().turn);
  }
  if (sight && first && IsSet(m_direction)) {
    m_offset = OffsetFrom(first->GetGridLocation(), m_instrumentHeight, m_direction, *sight, m_targetHeight);
  }
  return m_offset.HasPosition();
}

void CGpsOffset2PointPage::AddResults(ResultLines& lines) {
  if (m_offset.HasPosition()) {
    lines.AddLine(LoadResourceString(kOffsetHeading) + ':');
    lines.AddCoordinatesLines({}, m_offset);
  }
  if (m_references[0].point) AddReferenceLines(lines, LoadResourceString(kReferenceLabel), m_references[0]);
  if (m_references[1].point) AddReferenceLines(lines, LoadResourceString(kSecondReferenceLabel) + ':', m_references[1]);
  if (!lines.GetCache().empty()) lines.AddBlankLine();
  if (IsSet(m_direction)) lines.AddDirectionLine(kAzimuthLabel, kBearingLabel, mod2PI(m_direction));
  AddSightLines(lines, m_zenithAngle, m_slopeDistance, m_horizontalDistance, m_verticalDistance, m_instrumentHeight,
                m_targetHeight);
}

void CGpsOffset2PointPage::DrawMap(CMiniPreviewMapCtrl& map) {
  const CPointRecord* first = m_references[0].point;
  const CPointRecord* second = m_references[1].point;
  // The direction is unset when the points coincide, and then there is no base line to draw.
  if (first && second && IsSet(m_direction))
    AddMapLine(map, first->GetGridLocation(), second->GetGridLocation(), kBaseLineColour);
  if (first && m_offset.HasPosition()) AddMapLine(map, first->GetGridLocation(), m_offset, kSightColour);
  if (second) DrawReference(map, m_references[1], kSecondReferenceIcon);
  if (first) DrawReference(map, m_references[0], kFirstReferenceIcon);
  if (m_offset.HasPosition()) map.AddPreviewLocationWithLabel(m_offset, GetOffsetPointCode(), kOffsetPointIcon);
  AddSightText(map, m_direction,
               IsSet(m_horizontalDistance) ? MeasuredHorizontal(m_zenithAngle, m_slopeDistance) : kUnset);
}

// Names the first thing missing, in the order in which the surveyor fills the page. The flag for
// coinciding points comes from the last Compute.
TextId CGpsOffset2PointPage::GetFailureMessage() const {
  if (!m_references[0].point) return kNoReference;
  if (!m_references[1].point) return kNoSecondReference;
  return m_pointsCoincide ? kPointsCoincide : kNoOffsetPoint;
}

CPointRecord* CGpsOffset2PointPage::StoreOffsetPoint(const QString& name, const QString& description) {
  // Stored as a distance and azimuth from the first point, along the direction that the two points give.
  CNewGpsOffsetPoint point(Job().Document(), name, description);
  point.m_prompts = PointPrompts{};
  point.m_referencePointName = m_references[0].point->GetName();
  // The turn is already part of this direction, so the stored point needs neither the second point
  // nor the turn.
  point.m_shot.m_horizontalAngle = m_direction;
  point.m_shot.m_zenithAngle = m_zenithAngle;
  point.m_shot.m_slopeDistance = m_slopeDistance;
  point.m_heightOfInstrument = m_instrumentHeight;
  point.m_heightOfRod = m_targetHeight;
  // The direction comes from grid coordinates, so no declination applies to it.
  point.m_isMagneticBearing = false;
  point.m_magneticDeclination = kUnset;
  return StoreAndReport(Job().Document(), point);
}

void CGpsOffset2PointPage::KeyIn() {
  if (KeyInSight(m_slopeDistance, m_zenithAngle, m_instrumentHeight, m_targetHeight)) Refresh();
}

// Two distances.

namespace {

constexpr ControlId kSolutionChoice{4116};

QString Numbered(TextId format, int number) {
  return FormatResourceStringValue(format, QString::number(number));
}

}  // namespace

CGpsOffsetDistDistPage::CGpsOffsetDistDistPage(CGpsDataOffsetShot& routine) : CGpsOffsetPage(DialogId{21445}, routine) {
  OnClick(ControlId{4112}, [this] { MeasureReference(0, kReferenceCode); });
  OnClick(ControlId{4123}, [this] { ShowReferenceMenu(0, ControlId{4123}); });
  OnClick(ControlId{4113}, [this] { KeyIn(0); });
  OnClick(ControlId{4115}, [this] { MeasureReference(1, kReferenceCode); });
  OnClick(ControlId{4124}, [this] { ShowReferenceMenu(1, ControlId{4124}); });
  OnClick(ControlId{4114}, [this] { KeyIn(1); });
  // The chosen solution has no copy in a member; it is read from the combo box, so a refresh is
  // enough to move the marker on the map.
  OnSelect(kSolutionChoice, [this] { Refresh(); });
}

CLocation CGpsOffsetDistDistPage::GetOffsetLocation() const {
  return m_solutions[static_cast<std::size_t>(ChosenSolution())];
}

// Falls back to the first solution when the box does not exist yet, when nothing is selected, and
// when the second solution has gone since it was chosen. The result is therefore a valid index
// even with no solution at all.
int CGpsOffsetDistDistPage::ChosenSolution() const {
  const Window* choice = GetDlgItem(kSolutionChoice);
  const int chosen = choice ? Item<CCustomComboBox>(kSolutionChoice).GetCurSel() : 0;
  return chosen == 1 && m_solutions[1].HasPosition() ? 1 : 0;
}

// Crosses the two horizontal distances as circles around the references. It needs both references,
// both sights and all four heights; each sight's distances are set before that test, so a single
// finished sight already shows its circle and its lines.
bool CGpsOffsetDistDistPage::Compute() {
  m_solutions = {CLocation::InitNull(), CLocation::InitNull()};
  for (int index = 0; index < 2; ++index) {
    Sight& sight = m_sights[index];
    sight.horizontal = sight.vertical = kUnset;
    // The direction of a sight does not change its distances.
    if (const std::optional<LaserSight> reduced =
            SightFrom(Job().Document(), m_references[index].point, kHalfPi, sight.zenithAngle, sight.slopeDistance)) {
      sight.horizontal = reduced->horizontal;
      sight.vertical = reduced->vertical;
    }
  }
  const CPointRecord* first = m_references[0].point;
  const CPointRecord* second = m_references[1].point;
  const bool heightsKnown = std::ranges::all_of(
      m_sights, [](const Sight& sight) { return IsSet(sight.instrumentHeight) && IsSet(sight.targetHeight); });
  if (!first || !second || !IsSet(m_sights[0].horizontal) || !IsSet(m_sights[1].horizontal) || !heightsKnown)
    return false;
  const std::optional<std::array<CLocation, 2>> meet = IntersectLaserCircles(
      first->GetGridLocation(), second->GetGridLocation(), m_sights[0].horizontal, m_sights[1].horizontal);
  // None when the circles do not meet, for example when the references are farther apart than the
  // two distances together.
  if (!meet) return false;
  const auto elevationOf = [](const CPointRecord& reference, const Sight& sight) {
    return ElevationFrom(reference.GetElevation(), sight.instrumentHeight + sight.vertical, sight.targetHeight);
  };
  const double e1 = elevationOf(*first, m_sights[0]);
  const double e2 = elevationOf(*second, m_sights[1]);
  // Each sight gives an elevation of its own and both solutions get the mean: 101.20 and 101.26
  // give 101.23. If either is unknown the solutions keep their horizontal position without an
  // elevation.
  const double elevation = IsSet(e1) && IsSet(e2) ? (e1 + e2) / 2 : kUnset;
  m_solutions = {(*meet)[0].WithElevation(elevation), (*meet)[1].WithElevation(elevation)};
  // Circles that touch give one solution.
  if (m_solutions[0].HorizontalDistanceTo(m_solutions[1]) < 0.001) m_solutions[1] = CLocation::InitNull();
  return m_solutions[0].HasPosition();
}

// Rebuilds the choice to match the solutions that Compute found, keeping the selection where it
// still exists.
void CGpsOffsetDistDistPage::ShowSolutionChoice() {
  auto& choice = Item<CCustomComboBox>(kSolutionChoice);
  // Read before the box is emptied, as the selection goes with the entries.
  const int kept = choice.GetCurSel();
  choice.ResetContent();
  if (!m_solutions[0].HasPosition()) {
    choice.AddString(Format("<%s>", LoadResourceString(kNoSolution)));
  } else {
    choice.AddString(Numbered(kSolutionFormat, 1));
    if (m_solutions[1].HasPosition()) choice.AddString(Numbered(kSolutionFormat, 2));
  }
  // If the second of two solutions was selected and only one remains, the kept index 1 is no
  // longer below the count of 1, and the first is selected.
  choice.SetCurSel(kept >= 0 && kept < choice.GetCount() ? kept : 0);
}

void CGpsOffsetDistDistPage::AddResults(ResultLines& lines) {
  // Done while listing, so that the box is right before DrawMap asks for the chosen solution.
  if (GetDlgItem(kSolutionChoice)) ShowSolutionChoice();
  for (int index = 0; index < 2; ++index) {
    if (!m_solutions[index].HasPosition()) continue;
    if (!lines.GetCache().empty()) lines.AddBlankLine();
    lines.AddLine(Numbered(kSolutionFormat, index + 1));
    lines.AddCoordinatesLines({}, m_solutions[index]);
  }
  for (int index = 0; index < 2; ++index) {
    if (m_references[index].point)
      AddReferenceLines(lines, Numbered(kReferenceFormat, index + 1) + ':', m_references[index]);
    const Sight& sight = m_sights[index];
    if (!IsSet(sight.horizontal)) continue;
    if (!lines.GetCache().empty()) lines.AddBlankLine();
    lines.AddLine(Numbered(kSightFormat, index + 1));
    AddSightLines(lines, sight.zenithAngle, sight.slopeDistance, sight.horizontal, sight.vertical,
                  sight.instrumentHeight, sight.targetHeight);
  }
}

void CGpsOffsetDistDistPage::DrawMap(CMiniPreviewMapCtrl& map) {
  const std::array icons{kFirstReferenceIcon, kSecondCircleReferenceIcon};
  for (int index = 0; index < 2; ++index) {
    const Reference& reference = m_references[index];
    if (!reference.point) continue;
    // A point measured here has no name in the job yet, so it is labelled by its number.
    const QString label = reference.IsMeasured() ? Numbered(kMeasuredFormat, index + 1) : reference.point->GetName();
    map.AddPreviewLocationWithText(reference.point->GetGridLocation(), label, reference.point->GetDescription(),
                                   icons[index]);
    const double radius = m_sights[index].horizontal;
    // A reference without a complete sight is drawn as a point with no circle.
    if (IsSet(radius)) {
      // The circle of the sight, drawn as short chords.
      const CLocation centre = reference.point->GetGridLocation();
      for (int chord = 0; chord < kCircleChords; ++chord) {
        const double step = 2 * kPi / kCircleChords;
        // Each chord starts where the one before it ended, and the last ends at 72 times 5
        // degrees, which closes the circle.
        map.AddPreviewLine(std::make_unique<CLineSegment>(centre.PointAtDirectionDistance(chord * step, radius),
                                                          centre.PointAtDirectionDistance((chord + 1) * step, radius)),
                           kCircleColour, 1);
      }
    }
  }
  const int chosen = ChosenSolution();
  for (int index = 0; index < 2; ++index) {
    if (!m_solutions[index].HasPosition()) continue;
    // The chosen solution has the icon of an offset point; the other keeps an icon of its own, so
    // that the surveyor sees which one will be stored.
    map.AddPreviewLocationWithLabel(m_solutions[index], Numbered(kSolutionFormat, index + 1),
                                    index == chosen ? kOffsetPointIcon : kOtherSolutionIcon);
  }
  // These distances are the radii of the circles drawn above.
  map.AddAnchorText(Format("%s: %s\n%s: %s", Numbered(kDistanceFormat, 1), DistanceText(m_sights[0].horizontal),
                           Numbered(kDistanceFormat, 2), DistanceText(m_sights[1].horizontal)),
                    CMapCtrlAnchorText::kLeft | CMapCtrlAnchorText::kBottom);
}

TextId CGpsOffsetDistDistPage::GetFailureMessage() const {
  return m_references[0].point && m_references[1].point ? kNoOffsetPoint : kNoReference;
}

// Stores the two sights with their references and the number of the chosen solution, not the
// computed position. The sights keep the order of the page, because the solution number only has a
// meaning for circles taken in that order.
CPointRecord* CGpsOffsetDistDistPage::StoreOffsetPoint(const QString& name, const QString& description) {
  CNewGpsOffsetDistDistPoint point(Job().Document(), name, description);
  point.m_prompts = PointPrompts{};
  for (int index = 0; index < 2; ++index) {
    const Sight& sight = m_sights[index];
    point.m_sights[index] = {.referencePointName = m_references[index].point->GetName(),
                             .slopeDistance = sight.slopeDistance,
                             .zenithAngle = sight.zenithAngle,
                             .laserHeight = sight.instrumentHeight,
                             .targetHeight = sight.targetHeight};
  }
  // Counts from zero, while the texts on the page count from one: the second solution is stored as
  // 1.
  point.m_solutionIndex = ChosenSolution();
  return StoreAndReport(Job().Document(), point);
}

void CGpsOffsetDistDistPage::KeyIn(int index) {
  Sight& sight = m_sights[index];
  if (KeyInSight(sight.slopeDistance, sight.zenithAngle, sight.instrumentHeight, sight.targetHeight)) Refresh();
}

}  // namespace corvane
