/*
 * Runs the map's tool strip and turns presses on the map into pans, boxes, taps and menus.
 * BindCommands ties each command to its handler, while AddToolbarButtons fills m_tools, whose
 * order is both the order on the strip and the order in which LayOutToolbar gives out room. The
 * tools meet in m_bPanMode, m_b33116Armed and m_bSelectRectArmed: the toggles set them, and the
 * mouse handlers read them to decide what a press means. A press runs from mousePressEvent through
 * mouseMoveEvent to mouseReleaseEvent, or ends early in OnPressHeld, and it stops the render as it
 * starts.
 */
#include <QMouseEvent>
#include <QRubberBand>

#include "corvane/document/job_document.h"
#include "corvane/frame/dialogs/zoom_to_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/map/ui/map_options.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/roads/road_record.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/message_box.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/menu.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using namespace map_tools;

/// Sent to the map's parent after the surveyor changed the map's options.
constexpr MessageId kMsgMapOptionsChanged{42805};

/// A press that moves no further than this is a tap.
constexpr int kTapSlack = 3;
/// A press held this long without moving opens the map's menu, as a right click does: a touch screen has no right
/// button. The timer's id is apart from the render's progress timer (1).
constexpr int kHoldTimer = 2;
constexpr auto kHoldForMenu = std::chrono::milliseconds(700);
constexpr int kToolSide = platform::kToggleHeight;
constexpr int kToolGap = 2;
// The distance from one button's edge to the same edge of the next, so a run of n buttons covers n
// steps less one gap.
constexpr int kToolStep = kToolSide + kToolGap;
/// The strip's own command, which offers the tools it has no room for.
constexpr ControlId kMoreTools{0xFFFF};
constexpr IconId kMoreToolsIcon{266};
constexpr TextId kMoreToolsTip{5605};
constexpr TextId kPointWithoutPlace{9433};
constexpr int kSnappingColumns = 4;
constexpr int kSurveyColumns = 2;

}  // namespace

// The view and selection commands are handled by the map itself. The five survey commands are
// passed on to the parent as messages, with this map as the sender.
void CMapCtrl::BindCommands() {
  OnClick(kResetView, [this] { ResetView(); });
  OnClick(kZoomIn, [this] { ZoomIn(); });
  OnClick(kZoomOut, [this] { ZoomOut(); });
  OnClick(kZoomWindow, [this] { ToggleZoomWindowTool(); });
  OnClick(kZoomToPoint, [this] { ZoomToPointByName(); });
  OnClick(kMapOptions, [this] { ShowMapOptions(); });
  OnClick(kMapOptionsCommand, [this] { ShowMapOptions(); });
  OnClick(kSelectTool, [this] { ToggleSelectTool(); });
  OnClick(kClearSelection, [this] { ClearSelectionAndNotify(); });
  OnClick(kSelectRectTool, [this] { ToggleSelectRectTool(); });
  OnClick(kMoreTools, [this] { ShowMoreTools(); });
  for (const auto& [command, message] :
       {std::pair{kStorePosition, kMsgSurveyStorePosition}, std::pair{kSurveyMeasure, kMsgSurveyMeasure},
        std::pair{kSurveySetup, kMsgSurveySetup}, std::pair{kSurveyStationSetup, kMsgSurveyStationSetup},
        std::pair{kSurveyGnssStatus, kMsgSurveyGnssStatus}}) {
    // The message is captured by value because the loop's variable is gone by the time of a click.
    // The parent is looked up at each click, and without one the click does nothing.
    OnClick(command, [this, message] {
      if (Window* parent = GetParent()) parent->PostMessage(message, this);
    });
  }
}

// The lists are emptied before the deletes begin, so code that runs while a button goes away finds
// no pointer to a deleted one.
void CMapCtrl::DeleteToolButtons() {
  // Destroying the window releases its buttons from the tool strip, which then no longer deletes them.
  for (const ToolButton& tool : std::exchange(m_tools, {})) delete tool.button;
  delete std::exchange(m_moreTools, nullptr);
}

// The tool buttons must go first. They are children of the strip too, so sweeping the children
// first would leave m_tools with pointers to deleted buttons, which DeleteToolButtons would then
// delete again.
void CMapCtrl::ClearToolbar() {
  DeleteToolButtons();
  delete m_toolbar->layout();
  // Direct children are enough, as a widget deletes its own children. findChildren returns a list
  // of its own, so deleting while walking it does not disturb the loop.
  for (QWidget* child : m_toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

// Rebuilds the whole strip from the current flags, settings and base maps, so a change to one of
// them means calling this again. Tools added late are the first to lose their place when the strip
// is short of room.
void CMapCtrl::AddToolbarButtons() {
  ClearToolbar();
  AddToolbarButton(kResetView, kResetViewIcon, kResetViewTip);
  AddToolbarButton(kZoomIn, kZoomInIcon, kZoomInTip);
  AddToolbarButton(kZoomOut, kZoomOutIcon, kZoomOutTip);
  AddToolbarButton(kZoomWindow, kZoomWindowIcon, kZoomWindowTip);
  AddToolbarButton(kZoomToPoint, kZoomToPointIcon, kZoomToPointTip);
  if (m_bShowSelectTool) AddToolbarButton(kSelectTool, kSelectToolIcon, kSelectToolTip);
  if (m_bSurveyButtons) {
    switch (GetSettings().m_general.operatingMode) {
      case OperatingMode::ConventionalOnly:
        // Measuring from the map in this mode goes by the screen's own row and button, and the tools end here.
        return;
      case OperatingMode::Conventional:
        AddToolbarButton(kStorePosition, kStorePositionIcon, kStorePositionTip);
        AddToolbarButton(kSurveyMeasure, kSurveyMeasureIcon, kSurveyMeasureTip);
        AddToolbarButton(kSurveySetup, kSurveySetupIcon, kSurveyTargetTip);
        AddToolbarButton(kSurveyStationSetup, kSurveyStationSetupIcon, kSurveyStationSetupTip);
        break;
      case OperatingMode::Gnss:
        AddToolbarButton(kStorePosition, kStorePositionIcon, kStorePositionTip);
        AddToolbarButton(kSurveyMeasure, kSurveyMeasureIcon, kSurveyMeasureTip);
        AddToolbarButton(kSurveySetup, kSurveySetupIcon, kSurveySetupTip);
        AddToolbarButton(kSurveyGnssStatus, kSurveyGnssStatusIcon, kSurveyGnssStatusTip);
        break;
      case OperatingMode::Levelling:
        break;
    }
  }
  AddToolbarButton(kMapOptions, kMapOptionsIcon, kMapOptionsTip);
  if (m_pBasemaps) AddToolbarButton(kBasemapList, kBasemapListIcon, kBasemapListTip);
  AddSnappingButtons();
}

void CMapCtrl::AddSnappingButtons() {
  if (m_bSnapTool) ShowSnapTypeButtons();
}

namespace {

framework::CCustomIconButton* MakeToolButton(QWidget& strip, IconId icon, TextId tip) {
  auto* button = new framework::CCustomIconButton(/*showsFocus=*/false, /*flat=*/true);
  button->setParent(&strip);
  button->SetIconIdAndSize(icon, framework::GetMediumIconSize());
  button->setToolTip(framework::LoadResourceString(tip));
  button->setFixedSize(kToolSide, kToolSide);
  return button;
}

}  // namespace

// Attach makes the map the receiver of the button's command, so a click arrives in OnCommand.
// Before the first layout the button is just listed; afterwards each addition lays the map out
// again.
void CMapCtrl::AddToolbarButton(ControlId command, IconId icon, TextId tip) {
  framework::CCustomIconButton* button = MakeToolButton(*m_toolbar, icon, tip);
  button->Attach(*this, command);
  m_tools.push_back({command, button});
  if (m_bLaidOut) UpdateLayout();
}

bool CMapCtrl::OnCommand(const Command& command) {
  // The map is no dialog, which would click for a button: a tool of the strip clicks here when it is let go over.
  const auto isTool = [&](const ToolButton& tool) { return command.control == tool.button; };
  // The test for a null control comes first because m_moreTools may be null as well, and a command
  // without a control would then pass for a click on that button.
  const bool fromTool = command.control && (command.control == m_moreTools || std::ranges::any_of(m_tools, isTool));
  if (fromTool && command.code == Notification::Clicked)
    framework::PlayFeedbackSound(framework::FeedbackSound::KeyClick);
  return Window::OnCommand(command);
}

// A command that has no button on the strip is ignored. The entry is erased right after its button
// is deleted and before the layout, which goes through the pointers in m_tools.
void CMapCtrl::RemoveToolbarButton(ControlId command) {
  const auto found = std::ranges::find(m_tools, command, &ToolButton::command);
  if (found == m_tools.end()) return;
  found->button->DestroyWindow();
  delete found->button;
  m_tools.erase(found);
  // The strip closes up behind it.
  if (m_bLaidOut) LayOutToolbar(m_toolbar->height());
}

// The most columns the strip may grow to; LayOutToolbar uses fewer when the tools fit. Snapping
// takes precedence over the survey buttons.
int CMapCtrl::ToolbarColumns() const {
  if (m_bSnapping) return kSnappingColumns;
  return m_bSurveyButtons ? kSurveyColumns : 1;
}

// Places the tools column by column and returns the width the strip needs. With 9 tools, 4 rows
// and at most 2 columns, 3 columns would be wanted but 2 are given: there is room for 8, so 7
// tools are shown and the eighth cell goes to the button for the rest. With 8 tools all of them
// fit and that button is hidden.
int CMapCtrl::LayOutToolbar(int height) {
  const int count = static_cast<int>(m_tools.size());
  // The last row has no gap below it except the strip's own margin, so one gap is given back
  // before dividing. A strip too low for one button still counts as one row, which keeps the
  // divisions below from dividing by zero.
  const int rows = std::max(1, (height - 2 * kToolGap + kToolGap) / kToolStep);
  // Rounds up, so 5 tools in rows of 4 ask for 2 columns. An empty strip gives 0 here and is
  // raised to one column.
  const int columns = std::clamp((count + rows - 1) / rows, 1, ToolbarColumns());
  const int room = rows * columns;
  const int shown = count > room ? room - 1 : count;
  // The quotient is the column and the remainder the row: with 4 rows, index 5 falls in the second
  // column, second row.
  const auto cell = [&](int index) {
    return QPoint(kToolGap + index / rows * kToolStep, kToolGap + index % rows * kToolStep);
  };
  for (int index = 0; index < count; ++index) {
    QWidget& button = *m_tools[static_cast<std::size_t>(index)].button;
    // A destroyed window has let its buttons go from the strip; they are no longer shown.
    if (button.parentWidget() != m_toolbar) continue;
    button.move(cell(index));
    button.setVisible(index < shown);
  }
  // Made when first needed and then kept, so later layouts just move it and show or hide it.
  if (shown < count && !m_moreTools) {
    m_moreTools = MakeToolButton(*m_toolbar, kMoreToolsIcon, kMoreToolsTip);
    m_moreTools->Attach(*this, kMoreTools);
  }
  if (m_moreTools) {
    m_moreTools->move(cell(shown));
    m_moreTools->setVisible(shown < count);
  }
  // Margins on both sides, less the gap after the last column: one column comes to kToolSide + 4.
  return 2 * kToolGap + columns * kToolStep - kToolGap;
}

// Offers the tools that LayOutToolbar hid, with a check mark at those that are pressed. The choice
// clicks the hidden button itself, so it takes the same way through OnCommand as a click on the
// strip.
void CMapCtrl::ShowMoreTools() {
  platform::Menu menu;
  for (const ToolButton& tool : m_tools) {
    // isHidden asks about the button's own state, whereas isVisible would also be false when a
    // parent is hidden.
    if (!tool.button->isHidden()) continue;
    menu.AppendItem(tool.command, tool.button->toolTip());
    if (tool.button->IsPressed()) menu.CheckItem(tool.command);
  }
  const QPoint below = m_moreTools ? m_moreTools->geometry().bottomLeft() : QPoint();
  const std::optional<ControlId> chosen = menu.Choose(m_toolbar->mapToGlobal(below));
  if (!chosen) return;
  // The tool is looked up again by its command, so no pointer to a button is held while the menu
  // is open.
  const auto found = std::ranges::find(m_tools, *chosen, &ToolButton::command);
  if (found != m_tools.end()) found->button->click();
}

// A command without a button is passed over, so the toggles can be called whether or not their
// tool is on the strip.
void CMapCtrl::SetToolbarButtonChecked(ControlId command, bool checked) {
  for (const ToolButton& tool : m_tools) {
    if (tool.command == command) tool.button->SetPressed(checked);
  }
}

void CMapCtrl::SetShowToolbar(bool show) {
  m_bShowToolbar = show;
  // The flag can be lost here but not gained: a map that is not visible counts as not laid out.
  m_bLaidOut = m_bLaidOut && isVisible();
  UpdateLayout();
}

// m_bPanMode is the reverse of this tool's state, so flipping it switches between panning and
// drawing a box. While a box tool is on and the select tool is not armed, a call leads back to
// panning, which ApplyView and mouseReleaseEvent use to end the tool.
void CMapCtrl::ToggleZoomWindowTool() {
  if (m_b33116Armed) ToggleSelectTool();
  m_bSelectRectArmed = false;
  SetToolbarButtonChecked(kSelectRectTool, false);
  m_bPanMode = !m_bPanMode;
  SetToolbarButtonChecked(kZoomWindow, !m_bPanMode);
}

// Arms the tool for one tap: mouseReleaseEvent calls this again to disarm it before handing the
// tap on. Arming goes back to pan mode, as a move would otherwise start a rubber band.
void CMapCtrl::ToggleSelectTool() {
  if (!m_bPanMode) {
    m_bPanMode = true;
    m_bSelectRectArmed = false;
    SetToolbarButtonChecked(kZoomWindow, false);
  }
  m_b33116Armed = !m_b33116Armed;
  SetToolbarButtonChecked(kSelectTool, m_b33116Armed);
}

// Shares m_bPanMode with the zoom window tool, since both draw a box; m_bSelectRectArmed tells
// mouseReleaseEvent which of them the box is for. From panning, one call arms the tool and the
// next restores panning.
void CMapCtrl::ToggleSelectRectTool() {
  m_bPanMode = !m_bPanMode;
  m_bSelectRectArmed = !m_bPanMode;
  SetToolbarButtonChecked(kSelectRectTool, m_bSelectRectArmed);
}

void CMapCtrl::SetSurveyButtons(bool show) {
  m_bSurveyButtons = show;
  AddToolbarButtons();
}

void CMapCtrl::SetShowSelectTool(bool show) {
  m_bShowSelectTool = show;
  AddToolbarButtons();
}

void CMapCtrl::ZoomToPointByName() {
  // Held until the function returns, so the pause also covers the message box below.
  const CLiveUpdatePauseGuard pause(OwnerDialog());
  CZoomToPoint dialog;
  if (dialog.DoModal() != DialogResult::Ok) return;
  const CJobFileDoc* job = GetJob();
  if (!job) return;
  const CPointRecord* point = job->GetPointDatabase().FindPointByName(dialog.m_pointName);
  // A name that matches no point leaves the view as it is, without a message.
  if (!point) return;
  // A point known only by its elevation, or one whose position cannot be worked out, has no place to centre on.
  if (!point->HasHorizontal()) {
    MessageBoxTextType(FormatResourceStringValue(kPointWithoutPlace, point->GetName()), MessageStyle::Information);
    return;
  }
  CentreOnPoint(point);
}

// Returns true when the options were accepted. Only then are the parent told and the map redrawn.
bool CMapCtrl::ShowMapOptions() {
  StopRender();
  CMapOptions dialog(*this);
  if (dialog.DoModal() != DialogResult::Ok) return false;
  if (Window* parent = GetParent()) parent->PostMessage(kMsgMapOptionsChanged, this);
  if (m_bHoldRender) m_bHoldRelease = true;
  RedrawAll();
  return true;
}

// A record must pass the layer test first and then the option for its kind. A layer filter
// replaces the layers' own visibility: a record on the filtered layer passes even if that layer is
// switched off, and a record that is neither point, line nor road fails. Without a filter and
// without a job, no layer hides anything.
bool CMapCtrl::IsRecordShown(const CRecord& record) const {
  const auto* line = dynamic_cast<const CPolyRecord*>(&record);
  // A road is judged by its centre line: its layer is the line's.
  const auto* road = record.GetType() == RecordKind::Road ? static_cast<const CRoadRecord*>(&record) : nullptr;
  const CRecord& judged = road ? static_cast<const CRecord&>(road->GetAlignment()) : record;
  if (road) line = &road->GetAlignment();
  if (m_options.filterByLayer) {
    if (!AsPoint(&judged) && !line) return false;
    if (judged.GetLayerId() != m_options.layerFilter) return false;
  } else if (const CJobFileDoc* job = GetJob(); job && !job->GetLayerDatabase().IsRecordVisible(judged)) {
    return false;
  }
  // The kind is taken from the record itself, not from the judged centre line, so a road reaches
  // its own case.
  switch (record.GetType()) {
    case RecordKind::Point:
      return m_options.showPoints;
    case RecordKind::Polyline:
      // A line made from a base-map feature is drawn whatever the options.
      return m_options.showPointLines || (line && line->GetOwnerKind() == PolyOwnerKind::Basemap);
    case RecordKind::Road:
      return m_options.showPointLines;
    default:
      return true;
  }
}

// The mouse

void CMapCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_ptDown = event->position().toPoint();
  m_bButtonDown = true;
  m_dragOffset = {};
  StopRender();
  // The hold is timed just while panning with no tool armed. In the other modes a long press
  // belongs to the box or to the pick.
  if (m_bContextMenu && m_bPanMode && !m_b33116Armed) SetTimer(kHoldTimer, kHoldForMenu, [this] { OnPressHeld(); });
}

void CMapCtrl::OnPressHeld() {
  KillTimer(kHoldTimer);
  // A release or a drag that got in first has already given the press another meaning.
  if (!m_bButtonDown || m_bDragging) return;
  ShowContextMenu(m_ptDown);
  // The press stopped a render, and no release will follow the menu to start it again.
  if (m_bRenderCancelled) RedrawAll();
}

// A press is undecided until it leaves the tap slack, and then becomes a drag or a rubber band for
// the rest of its life. With mouse navigation off the moves are ignored, so the press ends as a
// tap however far it went.
void CMapCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bButtonDown || !m_bMouseNavigation) return;
  const QPoint at = event->position().toPoint();
  if (m_bDragging) {
    m_dragOffset = at - m_ptDown;
    update();
    return;
  }
  if (m_rubberBand) {
    // Dragging up or to the left gives a negative size, which normalized turns round. The
    // intersection keeps the box inside the map.
    m_rubberBand->setGeometry(QRect(m_ptDown, at).normalized().intersected(m_mapRect));
    return;
  }
  const QPoint moved = at - m_ptDown;
  // Each axis is measured by itself: a move of (3, 3) is still a tap, (4, 0) is not. The test is
  // not repeated once a drag has begun, so coming back to the start does not make it a tap again.
  if (std::abs(moved.x()) <= kTapSlack && std::abs(moved.y()) <= kTapSlack) return;
  KillTimer(kHoldTimer);
  if (m_bPanMode) {
    m_bDragging = true;
    m_dragOffset = moved;
    update();
  } else {
    m_rubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_rubberBand->setGeometry(QRect(m_ptDown, at).normalized().intersected(m_mapRect));
    m_rubberBand->show();
  }
}

// The order of the tests matters: drag, box, armed select tool, plain tap. A press that moved is
// used up by the first two, so an armed select tool stays armed after a pan.
void CMapCtrl::mouseReleaseEvent(QMouseEvent* event) {
  KillTimer(kHoldTimer);
  if (event->button() != Qt::LeftButton || !m_bButtonDown) return QWidget::mouseReleaseEvent(event);
  m_bButtonDown = false;
  const QPoint at = event->position().toPoint();
  if (m_bDragging) {
    m_bDragging = false;
    // The offset is cleared before the view moves, as PanBy now puts the same shift into the view
    // itself.
    m_dragOffset = {};
    PanBy(m_ptDown, at);
    return;
  }
  if (m_rubberBand) {
    // Read before the band is deleted on the next line.
    const QRect box = m_rubberBand->geometry();
    delete std::exchange(m_rubberBand, nullptr);
    if (m_bSelectRectArmed) {
      ToggleSelectRectTool();
      // Selecting need not change the view, so the render that the press stopped is started again
      // here.
      RedrawAll();
      std::ignore = OnSelectRect(box);
    } else {
      ToggleZoomWindowTool();
      // A box drawn wholly outside the map is clipped to nothing. It ends the tool but leaves the
      // view alone.
      if (!box.isEmpty()) ZoomToBox(box);
    }
    return;
  }
  if (m_b33116Armed) {
    ToggleSelectTool();
    std::ignore = OnSelectToolTap(at);
    return;
  }
  OnTap(at);
  // The press stopped a render; the tap has been handled, so it may start again.
  if (m_bRenderCancelled) RedrawAll();
}

}  // namespace corvane
