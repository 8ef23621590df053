#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"

namespace jobfile {
struct CSurveyFileRecordLnxRoad;
}

namespace corvane {

class CRoadRecord;

/// The extension of the last road file imported, for one program run; the imports of roads and of alignments share it.
[[nodiscard]] QString& RememberedRoadImportExtension();

/// The job's roads, newest first, with a plan and a profile of the one chosen: to view, delete and export them as
/// road XML files, and to import road XML files and legacy road files. The road chosen becomes the current road.
class CLnxManageRoads : public CDialogCE {
 public:
  explicit CLnxManageRoads(const JobHandle& job, Window* owner = nullptr);
  ~CLnxManageRoads() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  [[nodiscard]] std::vector<CRoadRecord*> SelectedRoads() const;
  void Fill(int selected);
  /// Selects the road of that name, or the last row when none has it.
  void FillSelecting(const QString& name);
  void UpdatePreviews();
  void OnView();
  void OnDelete();
  void OnExport();
  void OnImport();
  /// The roads of a LandXML file, each under the file's name or one made its own from it.
  void ImportXmlDataFile(const QString& path);
  [[nodiscard]] bool ImportRoadXml(const QString& path, QString& roadName);
  /// In a job whose distances are not metres, asks whether the file's numbers are in the job's unit and makes them
  /// metres if so.
  void TakeFileUnit(const QString& path, CSurveyFileRecordLnxRoad& record) const;
  void TakeSideSlopeForm(const QString& path, CSurveyFileRecordLnxRoad& record) const;
  [[nodiscard]] bool ImportLegacyRoad(const QString& path, QString& roadName);
  /// Message 2755 when the job has a road of that name.
  [[nodiscard]] bool IsNameTaken(const QString& name) const;

  JobHandle m_job;
  CEasyListCtrl m_list;
  CMiniPreviewMapCtrl m_plan;
  CMiniPreviewMapCtrl m_profile;
  /// Opened by a key or a quick pick over other screens, which may hold a road: nothing is deleted then.
  bool m_overOtherScreens = false;
  bool m_initialised = false;
  bool m_filled = false;
};

}  // namespace corvane
