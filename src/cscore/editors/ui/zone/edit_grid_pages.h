#pragma once

#include <memory>

#include "cscore/editors/ui/zone/edit_projection.h"

namespace cscore {

class IProjectionGridFile;

/// What the grid projection and the shift grid pages share: a list of the grids of the resource directory, and the
/// import of a new grid from an ASCII file through the page's grid component.
class CGridFilePage {
 protected:
  CGridFilePage(const char* componentId, const char* extension);
  ~CGridFilePage();

  /// The grid's path without its extension.
  QString GridPath(const QString& fileName) const;
  /// Makes a grid from an ASCII file, with the surveyor; the new grid's file name, or none.
  std::optional<QString> ImportGrid(TextId missingGrid);
  /// The list holds `name`, at the end if it is new, and shows it.
  static void ShowInList(framework::CCustomComboBox& list, const QString& name);

  std::shared_ptr<IProjectionGridFile> m_Component;
  QString m_Extension;
  QString m_Directory;
  QString m_ChosenGrid;
};

/// The projection of a coordinate system given by a grid: one combined ".pjg" file, or the older pair of a ".lat"
/// and a ".lon" file. A combined grid gives the system its coverage and its orientation.
class CEditGridProjection : public CEditProjection, private CGridFilePage {
 public:
  explicit CEditGridProjection(CEditZoneSheet& sheet);
  ~CEditGridProjection() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool UsesCombinedFile() const;
  void OnGridChosen();
  void OnImport();
  /// Takes over the coverage and orientation of the grid that the component holds.
  void ReadCombinedGrid();
};

/// The shift grid (".sgf") applied to the projected coordinates of a coordinate system, or none.
class CEditShiftGrid : public CZonePropertyPage, private CGridFilePage {
 public:
  explicit CEditShiftGrid(CEditZoneSheet& sheet);
  ~CEditShiftGrid() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool IsNoneChosen() const;
  void OnGridChosen();
  void OnImport();
  /// Warns when the grid that the component holds is oriented otherwise than the projection page says.
  void CheckOrientation();
};

}  // namespace cscore
