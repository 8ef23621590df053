#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QImage>

#include "corvane/controls/buttons/color_button.h"
#include "corvane/controls/buttons/icon_button.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"
#include "jobfile/units.h"

namespace corvane {

class CBasemap;
class CBasemapRecord;
class CBasemapSet;
class CBaseMapEditDlg;

/// What one base map's pages share: the set it lies in, its record (none while it is being added) and its id.
struct BasemapPageContext {
  CBasemapSet* set = nullptr;
  CBasemapRecord* record = nullptr;
  std::int32_t id = 0;

  [[nodiscard]] CBasemap* Basemap() const;
};

/// Units, colours and point symbol of a drawing that is not an image.
class CBaseMapGeneralTab : public CEasyTabPage {
 public:
  explicit CBaseMapGeneralTab(CBaseMapEditDlg& dialog);

  void SetContext(const BasemapPageContext& context) { m_context = context; }
  void LoadFromBasemap(std::int32_t id);
  [[nodiscard]] bool HasChanges() { return ApplyOrCompare(false); }
  bool ApplyChanges() { return ApplyOrCompare(true); }
  bool Apply();
  [[nodiscard]] jobfile::DistanceUnit GetUnits() const { return m_units; }

  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool ApplyOrCompare(bool apply);
  void OnFillClicked();
  void OnUnitsChanged();

  CBaseMapEditDlg& m_dialog;
  BasemapPageContext m_context;
  jobfile::DistanceUnit m_units = jobfile::DistanceUnit::Metres;
  jobfile::DistanceUnit m_previousUnits = jobfile::DistanceUnit::Metres;
  bool m_filled = false;
  CColorButton m_lineColor;
  CColorButton m_fillColor;
  CIconButton m_pointSymbol;
  std::mutex m_unitsChange;
};

/// A layer of the layers page.
struct CBasemapLayerListItem {
  bool visible = false;
  bool selectable = false;
  int lineCount = 0;
  int pointCount = 0;
  QString name;
};

/// The drawing layers of a drawing or a street map: which are shown, and which may be picked.
class CBaseMapLayersTab : public CEasyTabPage {
 public:
  CBaseMapLayersTab();

  void SetContext(const BasemapPageContext& context) { m_context = context; }
  [[nodiscard]] bool HasChanges() { return ApplyOrCompare(false); }
  bool ApplyChanges() { return ApplyOrCompare(true); }
  bool Apply();

  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool ApplyOrCompare(bool apply);
  void SetRowState(bool visible, bool selectable, int row);
  void SetAllRows(bool visible, bool selectable);
  void OnListClick(int row, int column);
  [[nodiscard]] QString CellText(int row, int column) const;

  BasemapPageContext m_context;
  CEasyListCtrl m_list;
  std::vector<CBasemapLayerListItem> m_items;
};

/// Draws one base map alone, fitted into the control, on the set's drawing thread.
class CBaseMapPreviewCtrl : public QWidget, public Window {
 public:
  CBaseMapPreviewCtrl();
  ~CBaseMapPreviewCtrl() override;

  void SetBasemap(CBasemapSet* set, std::int32_t id);
  /// Draws again, as when the page is shown.
  void Refresh();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void StopDrawing();

  CBasemapSet* m_set = nullptr;
  std::int32_t m_id = 0;
  int m_serial = 0;
  QImage m_picture;
};

class CBaseMapPreviewTab : public CEasyTabPage {
 public:
  CBaseMapPreviewTab();

  void SetBasemap(CBasemapSet* set, std::int32_t id) { m_preview.SetBasemap(set, id); }
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CBaseMapPreviewCtrl m_preview;
};

/// Whether the placement that the orientation wizard stored is applied.
class CBaseMapOrientTab : public CEasyTabPage {
 public:
  CBaseMapOrientTab();

  void SetContext(const BasemapPageContext& context) { m_context = context; }
  void Apply();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnOrientationOff();
  void OnOrientationOn();

  BasemapPageContext m_context;
  int m_value = 0;
};

/// One loaded base map's pages, chosen by its kind: layers for a drawing or a street map, the general page for what is
/// not an image, always a preview, and the orientation for a drawing or a shape file. The pages change the loaded base
/// map at once; the list copies the outcome into the record. Cancel while adding unloads the new base map.
class CBaseMapEditDlg : public CDialogCE {
 public:
  CBaseMapEditDlg(CBasemapSet& set, CBasemapRecord* record, std::int32_t id, bool adding, Window* owner = nullptr);

  /// Metres when the page was not shown.
  [[nodiscard]] jobfile::DistanceUnit GetGeneralUnits() const { return m_general.GetUnits(); }
  [[nodiscard]] bool IsGeneralPageActive() const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  BasemapPageContext m_context;
  bool m_adding;
  QString m_path;
  CEasyTab m_tabs;
  CBaseMapLayersTab m_layers;
  CBaseMapGeneralTab m_general;
  CBaseMapPreviewTab m_preview;
  CBaseMapOrientTab m_orient;
  bool m_hasGeneral = false;
  bool m_hasLayers = false;
  bool m_hasOrient = false;
};

}  // namespace corvane
