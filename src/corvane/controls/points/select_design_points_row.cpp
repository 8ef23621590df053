/*
 * Runs a row of controls with which a set of design points is put together in m_selection. The
 * constructor attaches the set to the job's records and binds the buttons and menu entries, most
 * of the work being done by the point_set functions. Changes to the set reach the parent through
 * NotifyChanged, whereas a picked polyline goes there in a message of its own and PrepareMenu
 * greys what has nothing to offer.
 */
#include "corvane/controls/points/select_design_points_row.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/point_set_commands.h"
#include "corvane/controls/points/select_points_row.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21379};
constexpr MenuId kMenu{1811};
constexpr ControlId kLayerButton{3970};
constexpr ControlId kListButton{721};

constexpr ControlId kPickPoints{720};
constexpr ControlId kPickPolyline{32923};
constexpr ControlId kByLayer{33168};
constexpr ControlId kByDistance{33176};
constexpr ControlId kShowPoints{33065};

constexpr TextId kPickTitle{1179};
constexpr TextId kShowPointsTitle{3838};

constexpr std::uint32_t kPickManyPoints = choose_mode::kChooseMany | choose_mode::kBasemapPoints | choose_mode::kPoints;
constexpr std::uint32_t kPickOnePolyline = choose_mode::kChooseOne | choose_mode::kPolylines;

const CJobFileDoc* Job() {
  return GetJobDocumentSettings();
}

}  // namespace

CCompoundSelectDesignPointsControl::CCompoundSelectDesignPointsControl() : CCompoundControl(kLayout, kMenu) {
  // Attached before the handlers are bound, since they all work on this one set. Without an open
  // job it stays unattached.
  if (CJobFileDoc* job = GetJobDocumentSettings()) m_selection.Attach(job->GetRecordDatabase());
  // Shared by the layer button and the menu entry, so that both do the same.
  const auto byLayer = [this] {
    if (SelectPointsOfLayer(/*reportNone=*/true, m_selection, /*offerReservedLayer=*/true)) NotifyChanged();
  };
  OnClick(kLayerButton, byLayer);
  OnClick(kByLayer, byLayer);
  OnClick(kListButton, [this] {
    if (point_set::ReplaceByList(m_selection, this)) NotifyChanged();
  });
  OnClick(kPickPoints, [this] {
    point_set::PickOnMap(m_selection, kPickManyPoints);
    // Sent after each visit to the map, even if nothing was picked, because PickOnMap gives no
    // result to go by.
    NotifyChanged();
  });
  OnClick(kPickPolyline, &CCompoundSelectDesignPointsControl::PickPolyline);
  point_set::BindSharedCommands(*this, m_selection, [this] { NotifyChanged(); });
  OnClick(kByDistance, [this] {
    if (point_set::AddByDistance(m_selection, this)) NotifyChanged();
  });
  // The dialog gets a pointer to the row's own set, not a copy. No change is reported to the
  // parent afterwards.
  OnClick(kShowPoints, [this] {
    CDescribePoints points(this);
    points.m_selection = &m_selection;
    points.m_title = LoadResourceString(kShowPointsTitle);
    points.DoModal();
  });
}

void CCompoundSelectDesignPointsControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  m_bMapPickBaseMaps = true;
}

void CCompoundSelectDesignPointsControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  point_set::EnableSharedCommands(menu);
  const CJobFileDoc* job = Job();
  const auto anyPolyline = [&] {
    if (!job) return false;
    const auto& records = job->GetRecordDatabase().Records();
    // Searches the records of the job with the picker's own test for polylines and stops at the
    // first hit.
    return std::ranges::any_of(records,
                               [](const CRecord* record) { return CChooseFromMap::IsPolylineRecord(*record); });
  };
  menu.EnableItem(kPickPolyline, anyPolyline());
}

void CCompoundSelectDesignPointsControl::NotifyChanged() {
  // The point is null because the message concerns the set as a whole; the cast gives the null its
  // pointer type.
  SendToParent(kMsgRowPointChosen, GetDlgCtrlID(), static_cast<CPointRecord*>(nullptr));
}

void CCompoundSelectDesignPointsControl::PickPolyline() {
  CChooseFromMap picker(kPickOnePolyline, /*withOkCancel=*/false);
  picker.m_strTitle = LoadResourceString(kPickTitle);
  picker.m_selection = m_selection;
  picker.DoModal();
  // Closing the map without a pick leaves a line without points, and the parent is then told
  // nothing.
  if (picker.m_polyline.GetPointCount() == 0 || !picker.m_polyline.IsPolylineRecord()) return;
  PlayFeedbackSound(FeedbackSound::KeyClick);
  // The line belongs to the local picker, so the pointer is good only until this method returns; a
  // parent that needs it longer has to copy it.
  SendToParent(kMsgRowLinePicked, GetDlgCtrlID(), &picker.m_polyline);
}

}  // namespace corvane
