#pragma once

#include <vector>

#include "cscore/editors/ui/datum/edit_datum_sheet.h"

namespace cscore {

/// A page that picks the method's files from those of its kind in the resource directory. The sheet is cancelled
/// when the directory has none.
class CEditDatumFilePage : public CEditDatumPage {
 public:
  bool ValidatePage() override;

 protected:
  /// One file of the method: its list, and whether it may be left empty.
  struct tFileField {
    ControlId m_List;
    QString m_Name;
    bool m_Optional = false;
  };

  CEditDatumFilePage(DialogId layout, CEditDatumSheet& sheet, QString pattern, TextId noFiles, TextId fileMissing);

  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The record's file names, before the page opens.
  virtual void ReadRecord() = 0;

  std::vector<tFileField> m_Files;

 private:
  void FillLists(const QStringList& names);
  void WarnOfMissingFiles();

  QString m_Pattern;
  TextId m_NoFiles;
  TextId m_FileMissing;
  QString m_Directory;
};

/// The parameters file of a multiple regression ("*.mrp").
class CEditMultipleRegression : public CEditDatumFilePage {
 public:
  explicit CEditMultipleRegression(CEditDatumSheet& sheet);

  void StorePage() override;

 protected:
  void ReadRecord() override;
};

/// The latitude, longitude and, perhaps, height grids of a datum grid ("*.dgf").
class CEditDatumGrid : public CEditDatumFilePage {
 public:
  explicit CEditDatumGrid(CEditDatumSheet& sheet);

  void StorePage() override;

 protected:
  void ReadRecord() override;
};

}  // namespace cscore
