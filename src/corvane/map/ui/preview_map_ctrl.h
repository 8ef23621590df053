#pragma once

#include "corvane/map/ui/map_ctrl.h"

namespace corvane {

/// The map of routine screens: no remembered view, a zoom to the previews, and an optional profile view (stations
/// across, elevations up) with a vertical exaggeration of 1 to 25 that the next profile map takes up again.
class CPreviewMapCtrl : public CMapCtrl {
 public:
  static constexpr double kLeastExaggeration = 1.0;
  static constexpr double kMostExaggeration = 25.0;

  explicit CPreviewMapCtrl(bool hideLastToolButton = false);
  /// A linked profile leaves its exaggeration for the next profile map.
  ~CPreviewMapCtrl() override;

  /// Shows profiles from now on, without north arrow and base maps, at the remembered exaggeration unless it is
  /// fixed. With `previewOnly` the job's records are left out.
  void LinkToDocumentScale(bool previewOnly);
  void ShowPreviewOnly();
  /// A cross section drawn in its own plane, offset across and height up, at one scale both ways: the previews alone,
  /// with no north arrow, and no zoom to a job point, whose place is in the plan.
  void ShowSectionPlane();
  /// A fixed exaggeration, held within 1 and 25, is neither taken from nor left for other maps.
  void SetFixedScale(double exaggeration);
  void RaiseExaggeration();
  void LowerExaggeration();

  void RestoreLastView() override;
  [[nodiscard]] bool IsRecordShown(const CRecord& record) const override;
  /// The map's own test, without leaving out the points that its previews show.
  [[nodiscard]] bool IsRecordInFilter(const CRecord& record) const { return CMapCtrl::IsRecordShown(record); }
  void SetResetRatherThanZoom(bool reset) { m_bResetRatherThanZoom = reset; }
  [[nodiscard]] bool HidesLastToolButton() const { return m_bHideLastToolButton; }

 protected:
  void AddToolbarButtons() override;

 private:
  void SetExaggeration(double exaggeration);

  bool m_bResetRatherThanZoom = false;
  bool m_bFixedExaggeration = false;
  bool m_bSectionView = false;
  bool m_bHideLastToolButton;
};

/// The small map inside a routine's input rows: no tools and no overlays, a caption, and a tap that opens the same
/// previews in a map of the whole window.
class CMiniPreviewMapCtrl : public CPreviewMapCtrl {
 public:
  /// To the parent, with this map and the larger map's dialog: the larger map opens over the page, and it has
  /// closed. A page that measures continuously pauses in between.
  static constexpr MessageId kMsgPreviewOpening{42784};
  static constexpr MessageId kMsgPreviewClosed{42785};

  CMiniPreviewMapCtrl();

  /// `showJobRecordsWhenEnlarged` is for the larger map.
  void SetDisplayFlags(bool showJobRecords, bool showJobRecordsWhenEnlarged);
  [[nodiscard]] bool ShowsJobRecordsWhenEnlarged() const { return m_bShowJobRecordsWhenEnlarged; }
  void SetExpandIcon(bool show) { m_bExpandIcon = show; }
  void SetCaption(bool show) { m_bCaption = show; }
  /// A cross section drawn in its own plane, offset across and height up: so is its larger view (`ShowSectionPlane`).
  void SetSectionPlane(bool section) { m_bSectionPlane = section; }
  /// Asks the parent, then shows the previews in a dialog of their own; false when the parent refused.
  virtual bool OpenPreviewDialog();

 protected:
  void DrawMap(QPainter& painter) override;
  void OnTap(QPoint pixel) override;

 private:
  [[nodiscard]] QRect TapArea() const;

  bool m_bShowJobRecordsWhenEnlarged = true;
  bool m_bCaption = true;
  bool m_bExpandIcon = false;
  bool m_bSectionPlane = false;
};

}  // namespace corvane
