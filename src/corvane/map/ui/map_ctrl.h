#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "corvane/jobdata/selection.h"
#include "corvane/map/map_display_options.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/snapping.h"
#include "corvane/map/tracking.h"
#include "corvane/map/view_transform.h"
#include "corvane/setup/results/result_lines.h"
#include "platform/ui/window.h"

class QFontMetrics;
class QRubberBand;

namespace framework {
class CCustomIconButton;
class CDialogCE;
}  // namespace framework

namespace geometry {
class CCADElement;
}

namespace corvane {

class CDtm;
class CCorvaneDoc;
class CJobFileDoc;
class CPointRecord;
class CPolyRecord;
class CRoadRecord;
class CBasemap;
class CBasemapSet;
class CCompoundSmartDescCtrl;
class CCompoundStorePointNoOptionControl;
class CRecord;
class CSegment;
class CSmallBusyIndicator;
class PlanExtents;
class RenderWorker;
class SceneBuilder;
struct MapScene;
struct SceneLayer;

/// The plan map of the program, which every routine screen embeds and the map screen fills the window with. It shows
/// the job's points, lines and base maps and the preview objects that its screen adds, zooms and pans, and carries a
/// strip of tools.
///
/// A render thread draws the records and preview layers from a copy of what lies in view, made as the render starts,
/// so the job is never read from that thread. The user-interface thread composes the layers and draws the selection,
/// the marks that change often and the overlays. Add preview objects, then ask for RedrawPreviewLayer or RedrawAll;
/// overlay objects need only an update(). For the user-interface thread.
class CMapCtrl : public QWidget, public Window {
 public:
  /// The owner is the screen whose timers are stopped while the map asks something; it may be null.
  explicit CMapCtrl(Window* owner = nullptr);
  ~CMapCtrl() override;

  // Redrawing.
  [[nodiscard]] bool IsRendering() const;
  /// Whether the busy indicator shows that a long drawing is still at work.
  [[nodiscard]] bool ShowsBusy() const;
  /// Whether every layer has been drawn for the view and the data as they are, a layer held for a change of view
  /// counting as drawn.
  [[nodiscard]] bool IsUpToDate() const {
    const bool held = HoldsJobLayers();
    return (!m_bRedrawRecords || held) && !m_bRedrawPreview && (!m_bRedrawBasemaps || held) && !IsRendering();
  }
  /// Returns once a running render has stopped; what it drew so far stays.
  void StopRender();
  void RedrawAll();
  void RedrawRecordsAndPreview();
  /// While a render runs, which draws the previews as they were when it started, the layer is drawn again after it.
  void RedrawPreviewLayer();
  /// Hold mode, for a small plan that a routine draws anew at each position: the job's records and base maps are drawn
  /// at the next paint for the view it then shows, and after that only once the view has been zoomed or panned away
  /// from the one they were drawn for. The previews are drawn at each change, so that the position keeps up.
  void SetRenderOnViewChange();
  void ClearRenderOnViewChange();
  /// Whether hold mode keeps the job's layers as they are drawn: the view is the one they were drawn for.
  [[nodiscard]] bool HoldsJobLayers() const;

  // Preview objects (see preview_objects.h). An object given by unique_ptr belongs to the map from then on; one given
  // by reference must outlive its preview.
  void AddPreviewLocation(const CLocation& location, IconId icon);
  void AddPreviewLocationWithText(const CLocation& location, const QString& label1, const QString& label2, IconId icon);
  void AddPreviewLocationWithLabel(const CLocation& location, const QString& label1, IconId icon);
  void AddOverlayLocation(const CLocation& location, IconId icon);
  void AddOverlayLocationWithText(const CLocation& location, const QString& label1, const QString& label2, IconId icon);
  void AddOverlayLocationWithLabel(const CLocation& location, const QString& label1, IconId icon);
  void AddPreviewPoint(CPointRecord& record, IconId icon = {});
  void AddPreviewPoint(std::unique_ptr<CPointRecord> record, IconId icon = {});
  void AddPreviewLine(const CSegment& segment, ColorRef colour, int width, bool arrow = false);
  void AddPreviewLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow = false);
  void AddOverlayLine(const CSegment& segment, ColorRef colour, int width, bool arrow = false);
  void AddOverlayLine(std::unique_ptr<CSegment> segment, ColorRef colour, int width, bool arrow = false);
  void AddPreviewInfiniteLine(const CLocation& origin, double direction, bool bothWays, ColorRef colour, int width);
  void AddPreviewSet(const CPolyRecord& set, ColorRef colour, int width);
  void AddPreviewSet(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width);
  /// The road's centre line in the colour and width, and with `buildEdges` its outer edges one pixel wide. A borrowed
  /// road must outlive the preview.
  void AddPreviewRoad(const CRoadRecord& road, bool buildEdges, ColorRef colour, int width);
  void AddPreviewRoad(std::unique_ptr<CRoadRecord> road, bool buildEdges, ColorRef colour, int width);
  /// A template drawn in profile: the polyline (which may be null) and rays of the two grades, in per cent, from its
  /// end, with a level run between them.
  void AddPreviewSetWithGrades(std::unique_ptr<CPolyRecord> set, ColorRef colour, int width, bool toTheLeft,
                               double gradeB, double gradeA, double levelRun);
  bool RemovePreviewLocationByLabel(const QString& label) { return m_previews.RemoveLocationByLabel(label); }
  bool SetPreviewLocationIcon(IconId icon, const QString& label) { return m_previews.SetLocationIcon(icon, label); }
  bool SetPreviewPointIcon(IconId icon, const QString& name) { return m_previews.SetPointIcon(icon, name); }
  int RemovePreviewPoint(const CPointRecord& record) { return m_previews.RemovePoint(record); }
  void SetTitleLines(const QStringList& lines) { m_titleLines = lines; }
  [[nodiscard]] const QStringList& GetTitleLines() const { return m_titleLines; }
  void AddAnchorText(const QString& text, int flags) { m_previews.anchorTexts.push_back({text, flags}); }
  /// Stops the render, and lets go of every preview object and anchored text.
  void ClearPreviewItems();
  /// Clears the previews and marks the map, or only the preview layer, to be drawn again.
  void ClearPreviewAndRedraw(bool whole);
  [[nodiscard]] bool HasPreviewItems() const { return !m_previews.IsEmpty(); }
  [[nodiscard]] bool HasPreviewObjects() const { return HasPreviewItems(); }
  [[nodiscard]] const PreviewItems& GetPreviewItems() const { return m_previews; }
  /// Shows another map's objects too, which stay that map's.
  void SharePreviewItems(const CMapCtrl& other) { m_previews.ShareFrom(other.m_previews); }
  virtual void GetPreviewExtents(PlanExtents& extents) const;

  // The view.
  [[nodiscard]] const CViewTransform& GetView() const { return m_view; }
  [[nodiscard]] QRect GetMapRect() const { return m_mapRect; }
  /// Factors above 1 zoom in; they are held within 0.01 and 1.99.
  void Zoom(double factor);
  void ZoomIn() { Zoom(kZoomInFactor); }
  void ZoomOut() { Zoom(kZoomOutFactor); }
  /// The default view: the fixed one if there is one, else the previews and the job's data with a margin.
  virtual void ResetView();
  /// The pending centre point, the remembered view or the default view, in that order.
  virtual void RestoreLastView();
  /// Keeps the view's size, centred on the point, and narrows it while eight points or more lie in it.
  void CentreOnPoint(const CPointRecord* point);
  void SetPendingCentrePoint(const CPointRecord* point) { m_pendingCentrePoint = point; }
  /// Shows the window, redrawing everything. With `onlyIfNeeded` the window gets the margin of the default view, and
  /// a view that holds it already at about that size stays as it is.
  void ZoomToExtents(const WorldWindow& window, bool onlyIfNeeded = false);
  [[nodiscard]] const WorldWindow& GetViewExtents() const { return m_view.GetWindow(); }
  /// The next map that opens shows its default view.
  static void ForgetRememberedView();
  /// Takes the follow crosshair off, and with `draw` draws it anew round the tracked position.
  void UpdateFollowCrosshair(bool draw);
  /// Stops following, with a warning, once the view no longer holds the tracked position.
  void CheckFollowInView();
  /// The tracking source of a tracking map; a plain map has none.
  [[nodiscard]] virtual TrackSource GetTrackSource() const { return TrackSource::None; }
  /// With `useMapMargin` the previews are shown with the map's own margin, else with 15 per cent.
  void ZoomToPreviewExtents(bool useMapMargin);
  virtual void GetDataExtents(PlanExtents& extents) const;
  /// A twentieth and a fifteenth of the view's width, in world units.
  void GetTapTolerances(double& near, double& far) const;
  [[nodiscard]] bool IsDefaultView() const { return m_bDefaultView; }

  // What the map shows.
  [[nodiscard]] const MapDisplayOptions& GetDisplayOptions() const { return m_options; }
  void SetDisplayOptions(const MapDisplayOptions& options) { m_options = options; }
  [[nodiscard]] bool GetShowPoints() const { return m_options.showPoints; }
  /// Whether the record is drawn and may be picked.
  [[nodiscard]] virtual bool IsRecordShown(const CRecord& record) const;
  /// Opens the map options for this map; true when the surveyor changed them.
  virtual bool ShowMapOptions();
  [[nodiscard]] bool AllowsDefaultOptions() const { return m_bAllowDefaultOptions; }
  [[nodiscard]] CSelection& GetSelection() { return m_selection; }
  /// The surface whose triangle edges the map draws and counts in its extents, and one to compare with it; neither is
  /// owned, and each stays until the map is given another or none.
  void SetSurface(const CDtm* surface);
  void SetCompareSurface(const CDtm* surface);
  [[nodiscard]] const CDtm* GetSurface() const { return m_pSurface; }
  void SetShowJobData(bool show) { m_bShowJobData = show; }
  [[nodiscard]] bool GetShowJobData() const { return m_bShowJobData; }
  void SetShowNorthArrow(bool show) { m_bShowNorthArrow = show; }
  [[nodiscard]] bool ShowsNorthArrow() const { return m_bShowNorthArrow; }
  void SetShowScaleBar(bool show) { m_bShowScaleBar = show; }
  void SetShowToolbar(bool show);
  void SetMouseNavigation(bool enabled) { m_bMouseNavigation = enabled; }
  void SetRememberView(bool remember) { m_bRememberView = remember; }
  void SetDrawPolylineEndMarks(bool draw) { m_bDrawPolylineEndMarks = draw; }
  void SetPreviewPointLabels(bool labels) { m_bPreviewPointLabels = labels; }
  [[nodiscard]] bool IsProfileView() const { return m_bProfileView; }
  [[nodiscard]] double GetExaggeration() const { return m_dExaggeration; }
  void SetLabelBackground(ColorRef colour) { m_crLabelBackDefault = colour; }

  // Picking. A pick is told to the parent as kMsgMapNotify, whose first parameter points to a MapNotify.
  enum class PickCode {
    Point = -100,
    Line = -101,
    Road = -102,
    Record = -103,
    BasemapFeature = -104,
    Location = -105,
    SelectionChanged = -106,
    SelectionCleared = -107,
  };
  enum class HitPart { StartVertex = 1, EndVertex = 2, Segment = 3 };
  struct MapNotify {
    PickCode code = PickCode::Record;
    CMapCtrl* map = nullptr;
    CRecord* record = nullptr;
    int segment = 0;  ///< of a line: the segment tapped, horizontal or, in a profile, vertical
    HitPart hitPart = HitPart::StartVertex;
    double east = 0.0;  ///< of a location, with the world size of the pick radius
    double north = 0.0;
    double toleranceEast = 0.0;
    double toleranceNorth = 0.0;
    const geometry::CCADElement* element = nullptr;  ///< of a base-map feature, with the base map it lies in
    CBasemap* basemap = nullptr;
  };
  static constexpr MessageId kMsgMapNotify{0x004E};

  /// The bits of map_pick (pick_mask.h).
  void SetPickMask(std::uint32_t mask) { m_pickMask = m_savedPickMask = mask; }
  [[nodiscard]] std::uint32_t GetPickMask() const { return m_pickMask; }
  /// Empties the selection and tells the parent.
  virtual void ClearSelectionAndNotify();
  /// The record of the kind under the pixel, asking the surveyor when several lie there; null for none.
  [[nodiscard]] CRecord* PickAnyRecord(QPoint pixel);
  [[nodiscard]] CPointRecord* PickPoint(QPoint pixel);
  [[nodiscard]] CPolyRecord* PickLine(QPoint pixel, std::uint32_t mask);
  /// The job points and the base-map points that the mask lets in, in the smallest square round the pixel that
  /// holds any. Base-map points join the job as temporary points until a choice discards them.
  [[nodiscard]] std::vector<CRecord*> CollectPointCandidates(QPoint pixel, std::uint32_t mask);
  /// The same for lines; a base-map line that another base map draws too is offered once.
  [[nodiscard]] std::vector<CRecord*> CollectLineCandidates(QPoint pixel, std::uint32_t mask);
  /// One of them, asking the surveyor when there are several; the temporary ones not chosen are discarded.
  CPointRecord* ChoosePointCandidate(const std::vector<CRecord*>& candidates);
  CPolyRecord* ChooseLineCandidate(const std::vector<CRecord*>& candidates);
  [[nodiscard]] CRoadRecord* PickRoad(QPoint pixel);
  /// The segment of the line nearest the pixel, and whether the tap was on one of its ends.
  [[nodiscard]] std::pair<int, HitPart> HitTestLineSegment(QPoint pixel, const CPolyRecord& line) const;
  /// The world rectangle round the pixel that a pick searches: the pick radius, times the pass.
  struct SearchSquare {
    double left, top, right, bottom;
  };
  [[nodiscard]] SearchSquare SearchSquareAt(QPoint pixel, int pass) const;
  /// Whether a tap may pick the record; what is shown may be picked.
  [[nodiscard]] virtual bool IsRecordPickable(const CRecord& record) const { return IsRecordShown(record); }
  void SetShowSelectTool(bool show);
  /// The buttons with which the screen that holds the map measures and sets up from it.
  void SetSurveyButtons(bool show);

  // Snapping. Snap points are kept by name, as the idle clean-up may delete a temporary point that nothing selects.
  /// Puts the snapping tools on the tool strip.
  void SetOfferSnapping(bool offer);
  void SetSnapType(SnapKind kind);
  [[nodiscard]] SnapKind GetSnapType() const { return m_snapType; }
  [[nodiscard]] bool IsSnapping() const { return m_bSnapTool && m_bSnapping && m_snapType != SnapKind::None; }
  void ClearSnapTypeButtons();
  /// The point of the last snap, if it still exists.
  [[nodiscard]] CPointRecord* GetSnapPoint() const;
  /// The current snap point after snapping at the pixel, or else the point picked there; null for none.
  [[nodiscard]] CPointRecord* PickPointWithSnapping(QPoint pixel);
  CPointRecord* UseExistingSnapPoint(CPointRecord& point);
  CPointRecord* CreateSnapPoint(const QString& code, const QString& description, const CLocation& location);
  /// Asks, then removes the temporary points that snapping made and forgets the points it used.
  void ClearSnapPoints();

  // The context menu and the measuring commands that it starts, which the next taps complete.
  enum class MapCommand {
    None = 0,
    InverseFromPoint = 2,
    InversePointLocation = 3,
    InverseLocations = 4,
    PointToLine = 5,
    LocationToLine = 6,
    Angle = 7,
    StakeLine = 9,  ///< Waits for the second point of a line to stake.
  };
  /// The code row of the screen that holds the map, whose description a point added from the menu takes. Borrowed.
  void SetCodeRow(CCompoundSmartDescCtrl* row) { m_codeRow = row; }
  /// The name row of that screen, which moves on to the next free name when a point added from the menu takes its
  /// name. Borrowed.
  void SetNameRow(CCompoundStorePointNoOptionControl* row) { m_nameRow = row; }
  void SetContextMenu(bool offer) { m_bContextMenu = offer; }
  /// The menu offers to show and hide the survey buttons; the parent hears of it as kMsgSurveyButtonsShown.
  void SetMapCommands(bool offer) { m_bMapCommands = offer; }
  [[nodiscard]] bool HasSurveyButtons() const { return m_bSurveyButtons; }
  static constexpr MessageId kMsgSurveyButtonsShown{42839};
  /// Opens the menu for what lies under the pixel, and runs the entry chosen.
  void ShowContextMenu(QPoint pixel);
  /// Ends a running command, and starts the given one with the pick mask as SetPickMask left it.
  void ResetMapCommand(MapCommand command, bool clearSelection);
  [[nodiscard]] MapCommand GetMapCommand() const { return m_mapCommand; }
  [[nodiscard]] const QStringList& GetMessageLines() const { return m_messageLines; }
  /// Ends any command and shows the lines at the foot of the map; the number of lines.
  int SetMessageLines(const QStringList& lines);
  /// What the measuring commands worked out, for the results panel.
  [[nodiscard]] ResultLines& GetResults() { return m_results; }
  void ClearMeasureMarks();

  static constexpr double kZoomInFactor = 1.25;
  static constexpr double kZoomOutFactor = 0.75;

 protected:
  /// Builds the tool strip; derived maps choose their own buttons. Call ClearToolbar first.
  virtual void AddToolbarButtons();
  void ClearToolbar();
  void AddToolbarButton(ControlId command, IconId icon, TextId tip);
  /// The snapping tool and, while snapping is on, its snap types; nothing unless the map offers snapping.
  void AddSnappingButtons();
  void SetToolbarButtonChecked(ControlId command, bool checked);
  void UpdateLayout();
  /// The paint-time content: marks that change too often for a render, then the overlays.
  virtual void DrawMap(QPainter& painter);
  virtual void DrawOverlays(QPainter& painter);
  /// A tap that neither panned nor zoomed, in the control's pixels: the handlers below, in turn.
  virtual void OnTap(QPoint pixel);
  virtual bool OnTapRecord(QPoint pixel);
  virtual bool OnTapPoint(QPoint pixel);
  virtual bool OnTapLine(QPoint pixel);
  virtual bool OnTapRoad(QPoint pixel);
  virtual bool OnTapVerticalSegment(QPoint pixel);
  virtual bool OnTapLocation(QPoint pixel);
  /// Tells of the base-map feature nearest the tap, or with snapping of its nearest vertex as a location.
  virtual bool OnTapBasemapFeature(QPoint pixel);
  virtual bool OnPickPoint(QPoint pixel);
  virtual bool OnPickSnap(QPoint pixel);
  /// A rectangle dragged with the rectangle-select tool; the plain map does nothing with it.
  virtual bool OnSelectRect(const QRect& /*rect*/) { return false; }
  /// A tap while the select tool is armed; the plain map does nothing with it.
  virtual bool OnSelectToolTap(QPoint /*pixel*/) { return false; }
  void SendNotify(MapNotify notify);
  /// Updates the selection for a pick, as the mask says.
  void ApplyPick(CRecord& record);
  /// Every layer depends on the view, so each change of it redraws everything. A change the surveyor asks for
  /// ends an armed zoom window first; a new size of the map (`FitViewToMap`) leaves it armed.
  void ApplyView(const WorldWindow& window);
  void FitViewToMap(const WorldWindow& window);
  /// Widens the default view's window so that the data, with the labels of its points, lies clear of the map's edges
  /// and of the texts drawn over them; a window that already leaves that room is kept.
  [[nodiscard]] WorldWindow WithRoomForOverlays(const PlanExtents& data, const WorldWindow& window) const;
  /// The pixels from the map's top and from its bottom that the scale bar, the status lines and the title lines
  /// cover.
  [[nodiscard]] int TopOverlayHeight() const;
  [[nodiscard]] int BottomOverlayHeight() const;
  /// The width of the widest name of a point that the map shows, as its labels draw it, and the height of a line of
  /// its labels.
  [[nodiscard]] QSize PointLabelSize() const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void OnPressHeld();
  void contextMenuEvent(QContextMenuEvent* event) override;
  void OnDestroy() override;

  /// The job that the map shows: the open one. Every part of the map reaches the job through here.
  [[nodiscard]] CCorvaneDoc* GetJob() const;

 public:
  // Base maps (map_ctrl_basemaps.cpp), drawn under everything else by the set's own thread.

  /// The base maps that this map draws, by default the job's; none for a map without base maps.
  void SetBasemapSet(CBasemapSet* basemaps);
  [[nodiscard]] CBasemapSet* GetBasemapSet() const { return m_pBasemaps; }
  [[nodiscard]] bool ShowsBasemaps() const;
  /// Opens the list of the job's base maps, unless one is open, and redraws when it closes. False when none opened.
  virtual bool ShowBasemapList();
  /// Shows the whole of the base map, at once or, before the map has its size, as soon as it has.
  void ZoomToLayer(std::int32_t basemapId);

 protected:
  void ListenForBasemaps();
  /// Carries out a zoom to a base map that waited for the map's size; false when none waited.
  bool ZoomToPendingBasemap();
  void StartBasemapPassIfDirty();
  void StopBasemapPass();
  void OnBasemapsDrawn();
  void AddBasemapExtents(PlanExtents& extents) const;
  /// Offers the point features of vector base maps in the search square as temporary points, nearest first.
  void AddBasemapPointCandidates(QPoint pixel, int pass, std::vector<CRecord*>& candidates);
  /// Takes the temporary points made for a pick out of the job, all but the one picked.
  void DiscardBasemapPoints(const CRecord* kept);
  /// Offers the line features of vector base maps in the search square as temporary lines of the job.
  void AddBasemapLineCandidates(QPoint pixel, int pass, std::vector<CRecord*>& candidates);
  void DiscardBasemapLines(const CRecord* kept);
  [[nodiscard]] const geometry::CCADElement* FindNearestBasemapElement(QPoint pixel, CBasemap*& owner) const;

  /// The dialog that holds the map. Its live updates pause while the map asks the surveyor something.
  [[nodiscard]] CDialogCE* OwnerDialog() const;

  Window* m_pOwner;
  CCompoundSmartDescCtrl* m_codeRow = nullptr;
  CCompoundStorePointNoOptionControl* m_nameRow = nullptr;
  MapDisplayOptions m_options;
  PreviewItems m_previews;
  QStringList m_titleLines;
  QStringList m_messageLines;
  CSelection m_selection;
  CViewTransform m_view;
  QRect m_mapRect;
  QString m_strCentredPoint;
  const CPointRecord* m_pendingCentrePoint = nullptr;
  bool m_bDefaultView = false;
  bool m_bShowNorthArrow = true;
  bool m_bShowScaleBar = true;
  bool m_bRememberView = true;
  bool m_bUseRememberedView = false;
  bool m_bShowJobData = true;
  bool m_bShowToolbar = true;
  bool m_bMouseNavigation = true;
  bool m_bDrawPolylineEndMarks = false;
  bool m_bProfileView = false;
  const CDtm* m_pSurface = nullptr;
  const CDtm* m_pSecondSurface = nullptr;
  bool m_bShowExaggeration = false;
  bool m_bPreviewPointLabels = true;
  bool m_bAllowDefaultOptions = true;
  double m_dExaggeration = 1.0;
  ColorRef m_crLabelBackDefault;
  bool m_bPanMode = true;  ///< false while the zoom-window or the rectangle-select tool is armed
  bool m_bSelectRectArmed = false;
  bool m_b33116Armed = false;  ///< the select tool: the next tap goes to OnSelectToolTap
  bool m_bShowSelectTool = false;
  bool m_bSurveyButtons = false;
  std::uint32_t m_pickMask = 0;
  std::uint32_t m_savedPickMask = 0;
  int m_nPickRadius = kPickRadius;
  bool m_bContextMenu = false;
  bool m_bMapCommands = false;
  MapCommand m_mapCommand = MapCommand::None;
  CLocation m_locationA = CLocation::InitNull();
  CLocation m_locationB = CLocation::InitNull();
  QString m_firstPoint;  ///< by name, as the idle clean-up may delete a temporary point
  QString m_secondPoint;
  const CPolyRecord* m_pCommandLine = nullptr;
  ResultLines m_results;
  bool m_bSnapTool = false;
  bool m_bSnapping = false;
  SnapKind m_snapType = SnapKind::None;
  QString m_snapPointName;
  QStringList m_snapTempPoints;
  QStringList m_basemapTempPoints;
  std::vector<CRecord*> m_basemapTempLines;
  QStringList m_snapPoints;

  static constexpr int kPickRadius = 24;

 private:
  struct ToolButton {
    ControlId command;
    framework::CCustomIconButton* button;  ///< owned by the tool strip
  };

  void BindCommands();
  bool OnCommand(const Command& command) override;
  void StartRenderIfDirty();
  /// The busy indicator at the map's top right, made when a drawing first takes long.
  void ShowBusy(bool busy);
  void PlaceBusyIndicator();
  [[nodiscard]] std::shared_ptr<MapScene> MakeScene(bool withRecords);
  void OnRenderFinished();
  /// The end of a render is told by a posted message, which a paint or a change may come before: what the render drew
  /// is taken first, or a paint in between would start the whole drawing again and a layer marked dirty meanwhile
  /// would be taken for drawn.
  void TakeEndedRender();
  void ComposeLayers(QPainter& painter, QPoint offset);
  void DrawSelection(QPainter& painter);
  void DrawPolylineEndMarks(QPainter& painter, const CPolyRecord& polyline, ColorRef colour, int width);
  void DrawOverlayObjects(QPainter& painter);
  void DrawAnchorText(QPainter& painter, const CMapCtrlAnchorText& text);
  void DrawProfileScale(QPainter& painter);
  void DrawRememberedFrame(QPainter& painter);
  void DrawNorthArrow(QPainter& painter);
  void DrawScaleBar(QPainter& painter);
  void DrawMessageLines(QPainter& painter);
  [[nodiscard]] bool ShowsScaleBar() const;
  /// Where the last status line ends.
  [[nodiscard]] int MessageLinesBottom() const;
  /// A status or title line as it wraps across the map.
  [[nodiscard]] QRect MeasureOverlayLine(const QFontMetrics& metrics, const QString& line) const;
  void DrawTitleLines(QPainter& painter);
  void DrawIconAt(QPainter& painter, QPoint centre, IconId icon);
  void ToggleZoomWindowTool();
  void ToggleSelectTool();
  void ToggleSelectRectTool();
  void ToggleSnapping();
  void ShowSnapTypeButtons();
  void RemoveToolbarButton(ControlId command);
  /// The most columns the tool strip takes: more while the snap buttons or the survey buttons are on it.
  [[nodiscard]] int ToolbarColumns() const;
  /// Places the tools in columns down a strip of that height, the tools that do not fit behind a "more" button, and
  /// answers the strip's width.
  int LayOutToolbar(int height);
  /// Offers the tools that the strip has no room for.
  void ShowMoreTools();
  /// The strip's buttons and its "more" tool, whether or not the strip still holds them.
  void DeleteToolButtons();
  [[nodiscard]] double SnapTolerance() const;
  /// The snap of the chosen kind on the lines, of which the surveyor picks one where the kind needs a single line.
  [[nodiscard]] std::optional<SnapCandidate> SnapToOneOf(std::vector<const CPolyRecord*> lines, const SnapTap& tap);
  void ShiftViewToShow(const CLocation& location);
  [[nodiscard]] IconId SnapSymbolOf(const CPointRecord& point) const;
  void DrawSnapMarks(QPainter& painter);
  bool RunMapCommandTap(QPoint pixel);
  /// What lies under the pointer where the menu opened, and the point and line that an entry settled on.
  struct MenuCandidates {
    std::vector<CRecord*> points;
    std::vector<CRecord*> lines;
    CPointRecord* point = nullptr;
    CPolyRecord* line = nullptr;
  };
  void RunMenuEntry(int entry, QPoint pixel, MenuCandidates& candidates);
  [[nodiscard]] CPointRecord* FindNamedPoint(const QString& name) const;
  [[nodiscard]] CLocation WorldAt(QPoint pixel) const;
  void AddCommandLine(const CLocation& from, const CLocation& to);
  void AddMark(const CLocation& at);
  void ShowInverse(const CPointRecord& first, const CPointRecord& second);
  void ShowPointToLineOffset(const CPointRecord& point, const CPointRecord& a, const CPointRecord& b);
  void ShowPointToPolylineOffset(const CPointRecord& point, const CPolyRecord& line);
  void OnTapInverseFromPoint(QPoint pixel);
  void OnTapInversePointLocation(QPoint pixel);
  void OnTapInverseLocations(QPoint pixel);
  void OnTapPointToLine(QPoint pixel);
  void OnTapLocationToLine(QPoint pixel);
  void OnTapAngle(QPoint pixel);
  void OnTapStakeLineSecondPoint(QPoint pixel);
  // Staking from the menu hands the object over and posts the stake-out command to the main window.
  void StakePoint(const CPointRecord& point);
  void StakeLine(MenuCandidates& candidates);
  void StakeLocation(const CLocation& here);
  void AddPointHere(QPoint pixel, CPointRecord* point);
  void EditPoint(CPointRecord& point);
  void AddNoteTo(CPointRecord& point);
  void ToggleDefaultView();
  void ToggleFollowing();
  void ZoomToPointByName();
  void PanBy(QPoint from, QPoint to);
  void ZoomToBox(const QRect& box);
  [[nodiscard]] bool IsViewUnchangedSinceHold() const;

  std::unique_ptr<RenderWorker> m_worker;
  CBasemapSet* m_pBasemaps = nullptr;
  QImage m_basemapLayer;
  int m_basemapSerial = 0;  ///< of this map's base-map pass, 0 when none runs
  std::int32_t m_pendingBasemapId = 0;
  QImage m_recordsLayer;
  QImage m_previewLayer;
  bool m_bRedrawRecords = true;
  bool m_bRedrawBasemaps = true;
  bool m_bRedrawPreview = false;
  bool m_bPreviewChangedInRender = false;  ///< the previews changed after the running render took its copy
  bool m_bRenderCancelled = false;
  bool m_bHoldRender = false;
  bool m_bHoldRelease = false;
  CViewTransform m_lastRenderedView;
  int m_renderSerial = 0;
  bool m_bLaidOut = false;

  std::vector<ToolButton> m_tools;
  framework::CCustomIconButton* m_moreTools = nullptr;  ///< owned by the tool strip
  QWidget* m_toolbar = nullptr;
  std::unique_ptr<CSmallBusyIndicator> m_busy;  ///< a control of no layout: the map owns it

  bool m_bButtonDown = false;
  bool m_bDragging = false;
  QPoint m_ptDown;
  QPoint m_dragOffset;
  QRubberBand* m_rubberBand = nullptr;
};

}  // namespace corvane
