#pragma once

#include "cscore/entries/record_entry.h"

namespace cscore {

class tDatumConversionRecord;
class tEllipsoidRecord;

/// An ellipsoid of the database.
class CVARNUEllipsoidRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 1;

  CVARNUEllipsoidRecord() = default;
  explicit CVARNUEllipsoidRecord(tGeolibDatabaseRecord* record) : CVARNURecord(record) {}

  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUEllipsoid"; }
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUEllipsoidRecord>(); }
};

/// A geoid model: a grid, a site-calibrated geoid, or the shared no-geoid record.
class CVARNUGeoidRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 9;

  CVARNUGeoidRecord() = default;
  explicit CVARNUGeoidRecord(tGeolibDatabaseRecord* record) : CVARNURecord(record) {}

  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUGeoid"; }
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUGeoidRecord>(); }

  /// The grid file in the resource directory, for a geoid grid; empty for other kinds.
  QString GetGridFileName() const;
};

/// One method of a datum transformation group, shown by its method's name.
class CVARNUDatumMethodRecord : public CVARNURecord {
 public:
  static constexpr int kImageIndex = 5;

  CVARNUDatumMethodRecord() = default;
  explicit CVARNUDatumMethodRecord(tGeolibDatabaseRecord* record);

  bool IsEditable() const override;
  /// The method's name, such as "Molodensky".
  QString GetDisplayName() const override { return m_MethodLabel; }
  framework::DialogResult Edit(bool readOnly, CVARNUDoc& document) override;
  int GetImageIndex() const override { return kImageIndex; }
  QString GetClipboardFormat() const override { return "VARNUDatumMethod"; }
  void ResolveReferences(const tReferenceMap& map) override;
  void ReplaceReference(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) override;
  void Assign(const CVARNURecord& other) override;
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUDatumMethodRecord>(); }

  tDatumConversionRecord* GetDatumRecord() const;
  tEllipsoidRecord* GetEllipsoid() const;
  /// False when the record is not a datum transformation.
  bool SetEllipsoid(const CVARNURecord& ellipsoid);
  /// The name of the datum that the method belongs to.
  QString GetRecordName() const { return CVARNURecord::GetDisplayName(); }

 private:
  QString m_MethodLabel;
};

/// How a datum transformation is computed, as automation clients are told it.
enum class tDatumMethodCode : std::int32_t {
  None = 0,
  Molodensky = 1,
  MultipleRegression = 2,
  SevenParameter = 3,
  DatumGrid = 4,
};

/// What an automation client is given for a datum transformation: its names, method and files, copied from a method
/// entry, without a record.
class CVARNUDatumRecord : public CVARNURecord {
 public:
  CVARNUDatumRecord() = default;
  explicit CVARNUDatumRecord(const CVARNUDatumMethodRecord& method);

  int GetImageIndex() const override { return 0; }
  QString GetClipboardFormat() const override { return {}; }
  std::shared_ptr<CVARNURecord> CreateEmpty() const override { return std::make_shared<CVARNUDatumRecord>(); }

  QString GetName() const override { return m_Name; }
  QString GetKey() const override { return m_Key; }
  tDatumMethodCode GetMethod() const { return m_Method; }
  /// Full paths in the resource directory, for the methods that have such files; empty otherwise.
  QString GetLatitudeGridFileName() const;
  QString GetLongitudeGridFileName() const;
  QString GetParametersFileName() const;
  QString GetHeightGridFileName() const;

 private:
  QString m_Name;
  QString m_Key;
  tDatumMethodCode m_Method = tDatumMethodCode::None;
  QString m_LatitudeGridFile;
  QString m_LongitudeGridFile;
  QString m_ParametersFile;
  QString m_HeightGridFile;
};

}  // namespace cscore
