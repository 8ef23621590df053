/*
 * Runs the drawing of a map control: it collects preview objects, marks layers as dirty, and has a
 * worker thread draw them from a scene made on the user-interface thread. The redraw methods set
 * dirty flags and ask for a paint; StartRenderIfDirty turns the flags into a render, and
 * OnRenderFinished takes its layers and clears the flags of those that were completed. A serial
 * number ties results to the render that is awaited, with 0 for none. Adding or clearing a preview
 * object changes no flag, so a redraw has to be asked for as well.
 */
#include "corvane/map/ui/map_ctrl.h"

#include <cmath>
#include <numbers>

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>

#include "corvane/controls/small_controls.h"
#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/map_scene.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/render_worker.h"
#include "corvane/map/scene_builder.h"
#include "corvane/roads/road_record.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/dialog.h"
#include "framework/ui/screen_metrics.h"

namespace corvane {
namespace {

/// Posted by the render thread when a render has ended.
constexpr MessageId kMsgRenderTick{42802};
constexpr int kProgressTimer = 1;
constexpr auto kProgressInterval = std::chrono::milliseconds(350);
constexpr ControlId kBusyIndicator{-1};
/// Between the busy indicator and the map's top right corner, in pixels of the reference screen.
constexpr int kBusyInset = 4;

QFont LabelFont(QFont::Weight weight) {
  return framework::CreateFontByName("Tahoma", weight, framework::FontSize::Small).value_or(QFont());
}

/// The maps that are open, all on the user-interface thread: what their redraws keep for the next is given back when
/// the last one closes.
int g_openMaps = 0;

}  // namespace

CMapCtrl::CMapCtrl(Window* owner)
    : Window(this),
      m_pOwner(owner),
      m_crLabelBackDefault(map_colours::kRecordLabels),
      m_results(GroundValuesOfTheOpenJob()),
      m_worker(std::make_unique<RenderWorker>()) {
  // Without an open job the display options keep their defaults and the selection is attached to
  // no database.
  if (CJobFileDoc* job = GetJob()) {
    m_options = MapDisplayOptions::FromJob(job->m_mapSwitches);
    m_selection.Attach(job->GetRecordDatabase());
  }
  if (CCorvaneDoc* document = GetJob()) m_pBasemaps = &corvane::GetBasemapSet(*document);
  ListenForBasemaps();
  // Qt then no longer clears the background before a paint, so painting must cover the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(framework::GetReferenceScreenSize() / 2);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_toolbar = new QWidget(this);
  m_toolbar->setObjectName("mapTools");
  OnMessage(kMsgRenderTick, [this] { OnRenderFinished(); });
  BindCommands();
  AddToolbarButtons();
  ++g_openMaps;
}

CMapCtrl::~CMapCtrl() {
  StopBasemapPass();
  // The render thread ends first, so that the layers it still holds are kept before they are given back.
  m_worker.reset();
  DeleteToolButtons();
  if (--g_openMaps == 0) SceneBuilder::ReleaseKeptStorage();
}

// Null when the owner is not a dialog, or when there is no owner.
CDialogCE* CMapCtrl::OwnerDialog() const {
  return dynamic_cast<CDialogCE*>(m_pOwner);
}

CCorvaneDoc* CMapCtrl::GetJob() const {
  return GetJobDocument();
}

// Rendering

bool CMapCtrl::IsRendering() const {
  return m_worker->IsRendering();
}

// Takes the result of a render that has ended but whose message has not been handled yet.
// Otherwise its layers would still count as dirty and be drawn a second time.
void CMapCtrl::TakeEndedRender() {
  if (m_renderSerial != 0 && !IsRendering()) OnRenderFinished();
}

// Ends a running render and keeps what it has drawn so far, so that the map does not go blank. The
// dirty flags stay set, because OnRenderFinished never runs for a cancelled render, and the next
// start draws those layers again.
void CMapCtrl::StopRender() {
  StopBasemapPass();
  // A render that is already complete is taken as finished rather than cancelled, which clears its
  // dirty flags.
  TakeEndedRender();
  if (!m_worker->IsRendering()) return;
  m_worker->Cancel();
  const RenderedLayers layers = m_worker->Snapshot();
  m_recordsLayer = layers.records;
  m_previewLayer = layers.preview;
  m_renderSerial = 0;  // a tick that the render posted before it stopped no longer counts
  KillTimer(kProgressTimer);
  ShowBusy(false);
  m_bRenderCancelled = true;
}

bool CMapCtrl::ShowsBusy() const {
  return m_busy && m_busy->isVisible();
}

void CMapCtrl::ShowBusy(bool busy) {
  // The indicator is made the first time it is needed; hiding one that was never made does
  // nothing.
  if (busy && !m_busy) {
    m_busy = std::make_unique<CSmallBusyIndicator>();
    // Drawn over the map, not as a window of its own.
    m_busy->setParent(this);
    m_busy->Attach(*this, kBusyIndicator);
    m_busy->hide();
    PlaceBusyIndicator();
  }
  // Calls that change nothing stop here, so a progress tick every 350 milliseconds does not
  // restart the animation.
  if (!m_busy || m_busy->isVisible() == busy) return;
  m_busy->setVisible(busy);
  if (busy) {
    m_busy->raise();
    m_busy->StartBusy();
  } else {
    m_busy->StopBusy();
  }
}

// Has to be called again whenever the map rectangle changes, since the position is worked out from
// its top right corner.
void CMapCtrl::PlaceBusyIndicator() {
  if (!m_busy) return;
  const QSize icon = framework::GetSmallIconSize();
  const auto inset = static_cast<int>(kBusyInset * framework::ScreenScaleFactor());
  m_busy->setGeometry(QRect(QPoint(m_mapRect.right() - icon.width() - inset, m_mapRect.top() + inset), icon));
}

void CMapCtrl::RedrawAll() {
  // Stopping comes before the flags are set: it may take a finished render, which clears them, and
  // the new request would be lost.
  StopRender();
  m_bRedrawRecords = m_bRedrawBasemaps = m_bRedrawPreview = true;
  update();
}

void CMapCtrl::RedrawRecordsAndPreview() {
  StopRender();
  m_bRedrawRecords = m_bRedrawPreview = true;
  update();
}

// Unlike the other redraws, this one lets a running render go on, so frequent preview changes do
// not keep the records from being completed.
void CMapCtrl::RedrawPreviewLayer() {
  TakeEndedRender();
  m_bRedrawPreview = true;
  // The running render draws the previews as they were when it started; the layer is drawn again after it.
  if (IsRendering()) {
    // Makes OnRenderFinished leave the preview layer dirty and ask for another paint.
    m_bPreviewChangedInRender = true;
    return;
  }
  update();
}

void CMapCtrl::SetRenderOnViewChange() {
  // The release flag lets one render of the records through at once; from then on they wait until
  // the view differs from the one drawn.
  m_bHoldRender = m_bHoldRelease = true;
}

void CMapCtrl::ClearRenderOnViewChange() {
  m_bHoldRender = m_bHoldRelease = false;
}

bool CMapCtrl::IsViewUnchangedSinceHold() const {
  return m_lastRenderedView.IsSet() && m_view.Compare(m_lastRenderedView);
}

bool CMapCtrl::HoldsJobLayers() const {
  return m_bHoldRender && !m_bHoldRelease && IsViewUnchangedSinceHold();
}

// Starts a render if a layer is dirty, the map has an area and a view, and no other render is
// running. In hold mode the first call draws the records and remembers the view. A later call with
// the same view draws only the previews, and one with another view releases the records again.
void CMapCtrl::StartRenderIfDirty() {
  // Done first, because an ended render may clear the very flags tested next.
  TakeEndedRender();
  if (!m_bRedrawRecords && !m_bRedrawPreview) return;
  if (IsRendering() || m_mapRect.isEmpty() || !m_view.IsSet()) return;
  if (m_bHoldRender && !m_bHoldRelease && !IsViewUnchangedSinceHold()) m_bHoldRelease = true;
  // Held, the records wait for another view; the previews, which follow the position, are drawn all the same.
  const bool held = m_bHoldRender && !m_bHoldRelease;
  if (held && !m_bRedrawPreview) return;
  if (m_bHoldRender && !held) {
    // The release is used up by this render, and the view is noted for the comparison that decides
    // on the next one.
    m_bHoldRelease = false;
    m_lastRenderedView = m_view;
  }
  m_bRenderCancelled = false;
  m_bPreviewChangedInRender = false;
  const WindowHandle handle = GetHandle();
  // The callback captures the window handle by value instead of the control, and merely posts a
  // message, so that the result is taken on the user-interface thread.
  m_renderSerial = m_worker->Start(MakeScene(!held), [handle] { platform::PostMessage(handle, kMsgRenderTick); });
  if (IsWindow()) {
    SetTimer(kProgressTimer, kProgressInterval, [this] {
      if (!IsRendering()) return;
      // A drawing that takes longer than a tick says that it is still at work.
      ShowBusy(true);
      const RenderedLayers layers = m_worker->Snapshot();
      // A snapshot of another render is not shown as progress of this one.
      if (layers.serial != m_renderSerial) return;
      m_recordsLayer = layers.records;
      m_previewLayer = layers.preview;
      update();
    });
  }
}

// The map stores the pointer without owning the surface. Both layers are redrawn because the
// builder gets the surface for either of them.
void CMapCtrl::SetSurface(const CDtm* surface) {
  m_pSurface = surface;
  RedrawRecordsAndPreview();
}

void CMapCtrl::SetCompareSurface(const CDtm* surface) {
  m_pSecondSurface = surface;
  RedrawRecordsAndPreview();
}

// Collects what the render needs while still on the user-interface thread. The rules call back
// into this control, which is possible here because the builder that holds them ends with this
// function. A layer that is not to be drawn stays empty.
std::shared_ptr<MapScene> CMapCtrl::MakeScene(bool withRecords) {
  auto scene = std::make_shared<MapScene>();
  scene->size = size();
  scene->pixelRatio = devicePixelRatioF();
  scene->mapRect = m_mapRect;
  scene->smartLabels = m_options.smartPointLabels;
  scene->labelFont = LabelFont(QFont::Normal);
  scene->boldLabelFont = LabelFont(QFont::Bold);
  scene->drawRecords = m_bRedrawRecords && withRecords;
  scene->drawPreview = m_bRedrawPreview;

  SceneRules rules{.isShown = [this](const CRecord& record) { return IsRecordShown(record); },
                   .isSelected = [this](const CRecord& record) { return m_selection.Contains(record); }};
  const CJobFileDoc* shown = GetJob();
  rules.symbol = [this, shown](const CPointRecord& point) {
    const IconId snap = SnapSymbolOf(point);
    // A snap symbol wins over the job's own symbol for the point. Without a job the empty snap
    // symbol is returned.
    return snap || !shown ? snap : shown->GetPointSymbol(point);
  };
  rules.matters = [](const CPointRecord& point) { return IsPointReferenced(GetPointDisplayFlags(point)); };
  rules.surface = m_pSurface;
  rules.secondSurface = m_pSecondSurface;
  SceneBuilder builder(m_view, m_mapRect, m_options, std::move(rules));
  CJobFileDoc* job = GetJob();
  if (scene->drawRecords && job && m_bShowJobData) scene->records = builder.BuildRecords(*job, m_strCentredPoint);
  // In a profile view the previews are laid out by a builder method of their own.
  if (scene->drawPreview) {
    scene->preview = m_bProfileView ? builder.BuildProfilePreview(m_previews, m_options.showPointNames)
                                    : builder.BuildPreview(m_previews, m_bPreviewPointLabels);
  }

  // Icons are drawn once here: the render thread may not make pictures from the icon font.
  for (const SceneLayer* layer : {&scene->records, &scene->preview}) {
    for (const scene::Item& item : layer->items) {
      IconId icon{0};
      if (const auto* point = std::get_if<scene::Point>(&item)) icon = point->symbol;
      if (const auto* mark = std::get_if<scene::Icon>(&item)) icon = mark->icon;
      if (const auto* location = std::get_if<scene::Location>(&item)) icon = location->icon;
      // An icon used by many items is loaded once. It is stored as an image because a Qt pixmap
      // belongs to the user-interface thread.
      if (icon.number != 0 && !scene->icons.contains(icon)) {
        scene->icons[icon] = framework::LoadSmallIcon(icon).toImage();
      }
    }
  }
  return scene;
}

// Reached both from the posted message and from TakeEndedRender, whichever comes first. The serial
// check makes the second of the two do nothing.
void CMapCtrl::OnRenderFinished() {
  const RenderedLayers layers = m_worker->Snapshot();
  if (layers.serial != m_renderSerial || m_renderSerial == 0) return;
  KillTimer(kProgressTimer);
  ShowBusy(false);
  m_recordsLayer = layers.records;
  m_previewLayer = layers.preview;
  // A layer stays dirty until its pass has run to its end.
  if (layers.recordsDone) m_bRedrawRecords = false;
  // Previews that changed during the render are not in this layer, so it stays dirty.
  if (layers.previewDone && !m_bPreviewChangedInRender) m_bRedrawPreview = false;
  // With job data hidden there are no records to draw, so the layer must not stay dirty and start
  // renders again and again.
  if (!m_bShowJobData) m_bRedrawRecords = false;
  m_renderSerial = 0;  // taken: its tick, if still to come, no longer counts
  update();
}

// The width of the widest name among the shown points, measured in bold, and the height of a line.
// The width is 0 when points or their names are switched off. It goes through every point of the
// job, so the cost grows with the job.
QSize CMapCtrl::PointLabelSize() const {
  const QFontMetrics metrics(LabelFont(QFont::Bold));
  int widest = 0;
  const CJobFileDoc* job = GetJob();
  if (job && m_options.showPoints && m_options.showPointNames) {
    for (const CPointRecord* point : job->GetPointDatabase().Points()) {
      if (IsRecordShown(*point)) widest = std::max(widest, metrics.horizontalAdvance(point->GetName()));
    }
  }
  return {widest, metrics.height()};
}

// Life

void CMapCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateLayout();
}

// Gives the toolbar the left edge and the map the rest. With a client 480 wide and a toolbar of
// 40, the map runs from x 40 to 479. An empty client is ignored, so the first real size counts as
// the first layout.
void CMapCtrl::UpdateLayout() {
  const QRect client = rect();
  if (client.isEmpty()) return;
  QRect mapRect = client;
  if (m_bShowToolbar && m_toolbar) {
    const int width = std::min(LayOutToolbar(client.height()), client.width());
    m_toolbar->setGeometry(QRect(client.topLeft(), QSize(width, client.height())));
    m_toolbar->show();
    mapRect.setLeft(width);
  } else if (m_toolbar) {
    m_toolbar->hide();
  }
  // Without a change of the map rectangle the view is left alone.
  if (mapRect == m_mapRect && m_bLaidOut) return;
  m_mapRect = mapRect;
  PlaceBusyIndicator();
  const platform::CRect device = platform::CRect::FromQRect(m_mapRect);
  if (!m_bLaidOut) {
    m_bLaidOut = true;
    // Only a control that has no view yet restores the last one. A view set before the first
    // layout is kept and fitted to the map below.
    if (!m_view.IsSet()) {
      m_view.SetView(device, m_view.GetWindow());
      RestoreLastView();
      return;
    }
  }
  // A new size is no change of view: the default view stays the default view, and an armed tool stays armed.
  FitViewToMap(m_view.GetWindow());
}

void CMapCtrl::OnDestroy() {
  // The view is saved before anything is torn down, for the next map to start from.
  if (m_bRememberView && m_view.IsSet()) GetMapViewState().rememberedView = m_view.GetWindow();
  StopRender();
  ClearPreviewItems();
}

// Preview objects

void CMapCtrl::AddPreviewLocation(const CLocation& location, IconId icon) {
  AddPreviewLocationWithText(location, {}, {}, icon);
}

void CMapCtrl::AddPreviewLocationWithText(const CLocation& location, const QString& label1, const QString& label2,
                                          IconId icon) {
  m_previews.locations.push_back(std::make_shared<CPreviewLocation>(location, icon, label1, label2));
}

void CMapCtrl::AddPreviewLocationWithLabel(const CLocation& location, const QString& label1, IconId icon) {
  AddPreviewLocationWithText(location, label1, {}, icon);
}

void CMapCtrl::AddOverlayLocation(const CLocation& location, IconId icon) {
  AddOverlayLocationWithText(location, {}, {}, icon);
}

void CMapCtrl::AddOverlayLocationWithText(const CLocation& location, const QString& label1, const QString& label2,
                                          IconId icon) {
  m_previews.overlayLocations.push_back(std::make_shared<CPreviewLocation>(location, icon, label1, label2));
}

void CMapCtrl::AddOverlayLocationWithLabel(const CLocation& location, const QString& label1, IconId icon) {
  AddOverlayLocationWithText(location, label1, {}, icon);
}

void CMapCtrl::AddPreviewPoint(CPointRecord& record, IconId icon) {
  m_previews.points.push_back(std::make_shared<CPreviewPoint>(record, icon));
}

// The overloads that take a unique_ptr take over the object, and a null one is ignored.
void CMapCtrl::AddPreviewPoint(std::unique_ptr<CPointRecord> record, IconId icon) {
  if (record) m_previews.points.push_back(std::make_shared<CPreviewPoint>(std::move(record), icon));
}

void CMapCtrl::AddPreviewLine(const CSegment& segment, ColorRef colour, int width, bool arrow) {
  m_previews.lines.push_back(std::make_shared<CPreviewLine>(segment, colour, width, arrow));
}

void CMapCtrl::AddPreviewLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow) {
  if (segment) m_previews.lines.push_back(std::make_shared<CPreviewLine>(std::move(segment), colour, width, arrow));
}

void CMapCtrl::AddOverlayLine(const CSegment& segment, ColorRef colour, int width, bool arrow) {
  m_previews.overlayLines.push_back(std::make_shared<CPreviewLine>(segment, colour, width, arrow));
}

void CMapCtrl::AddOverlayLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow) {
  if (segment) {
    m_previews.overlayLines.push_back(std::make_shared<CPreviewLine>(std::move(segment), colour, width, arrow));
  }
}

void CMapCtrl::AddPreviewInfiniteLine(const CLocation& origin, double direction, bool bothWays, ColorRef colour,
                                      int width) {
  m_previews.infiniteLines.push_back(
      std::make_shared<CPreviewInfiniteLine>(origin, direction, bothWays, colour, width));
}

void CMapCtrl::AddPreviewSet(const CPolyRecord& set, ColorRef colour, int width) {
  m_previews.sets.push_back(std::make_shared<CPreviewSet>(set, colour, width));
}

void CMapCtrl::AddPreviewSet(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width) {
  if (set) m_previews.sets.push_back(std::make_shared<CPreviewSet>(std::move(set), colour, width));
}

void CMapCtrl::AddPreviewRoad(const CRoadRecord& road, bool buildEdges, ColorRef colour, int width) {
  m_previews.roads.push_back(std::make_shared<CPreviewRoad>(road, buildEdges, colour, width));
}

void CMapCtrl::AddPreviewRoad(std::unique_ptr<CRoadRecord> road, bool buildEdges, ColorRef colour, int width) {
  if (road) m_previews.roads.push_back(std::make_shared<CPreviewRoad>(std::move(road), buildEdges, colour, width));
}

// Adds a profile line and, from its end, up to two rays at grades in per cent. The ray for gradeA
// starts at the end itself, the one for gradeB after a level run, if there is one. An unset grade
// gets no ray, and without gradeB the level run is left out too.
void CMapCtrl::AddPreviewSetWithGrades(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width, bool toTheLeft,
                                       double gradeB, double gradeA, double levelRun) {
  constexpr ColorRef kLevelRun = platform::MakeColor(8, 255, 8);
  constexpr double kPerCent = 100.0;
  CLocation anchor(0.0, 0.0, 0.0);
  if (set && set->HasVerticalSegments()) {
    const CSegment& last = *set->GetLastVerticalSegment();
    // Station serves as the first coordinate and elevation as the second. This is read before the
    // set is moved away below; a set without vertical segments leaves the anchor at the origin.
    anchor = CLocation(last.GetEndStation(), last.GetEndLocation().z, 0.0);
  }
  AddPreviewSet(std::move(set), colour, width);
  // The sign turns the ray, not the grade: a grade of 2 gives atan2(0.02, 1), about 0.02 radians,
  // to the right and atan2(0.02, -1), about 3.12, to the left. Both rise away from the anchor.
  const double side = toTheLeft ? -1.0 : 1.0;
  if (IsSet(gradeA)) {
    AddPreviewInfiniteLine(anchor, std::atan2(gradeA / kPerCent, side), false, map_colours::kRed, 1);
  }
  if (!IsSet(gradeB)) return;
  if (levelRun > 0.0) {
    auto run = std::make_unique<CLineSegment>(anchor, toTheLeft ? std::numbers::pi : 0.0, levelRun);
    // Taken before the run is handed over, since the pointer is empty afterwards. The gradeA ray
    // has already been added from the old anchor.
    anchor = run->GetEndLocation();
    AddPreviewLine(std::move(run), kLevelRun, 2);
  }
  AddPreviewInfiniteLine(anchor, std::atan2(gradeB / kPerCent, side), false, map_colours::kRed, 1);
}

void CMapCtrl::ClearPreviewItems() {
  // A running render draws from its own copy, so the objects may go at once.
  m_previews.Clear();
}

void CMapCtrl::ClearPreviewAndRedraw(bool whole) {
  if (whole) {
    RedrawAll();
  } else {
    // Stopped before the flag is set, as a finished render taken here would clear it. The records
    // keep whatever state they had.
    StopRender();
    m_bRedrawPreview = true;
    update();
  }
  // The paint asked for above is only queued, so the objects are gone before it comes.
  ClearPreviewItems();
}

// The view mode is passed on so that the extents match the kind of preview that MakeScene builds.
void CMapCtrl::GetPreviewExtents(PlanExtents& extents) const {
  m_previews.AddToExtents(extents, m_bProfileView);
}

}  // namespace corvane
