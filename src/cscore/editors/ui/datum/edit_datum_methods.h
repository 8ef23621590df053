#pragma once

#include "cscore/base/vector3.h"
#include "cscore/convert/angle_converter.h"
#include "cscore/convert/real_converter.h"
#include "cscore/editors/seven_parameters.h"
#include "cscore/editors/ui/datum/edit_datum_sheet.h"

namespace cscore {

class tMolodenskyRecord;

/// The WGS 1984 method, which transforms nothing: only its names and ellipsoid are shown, and never stored.
class CEditWGS84 : public CEditDatumPage {
 public:
  explicit CEditWGS84(CEditDatumSheet& sheet);

  void StorePage() override {}
  bool ValidatePage() override { return false; }
};

/// Three translations, to or from WGS 84. Turning the direction round negates them.
class CEditMolodensky : public CEditDatumPage {
 public:
  explicit CEditMolodensky(CEditDatumSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  CEditMolodensky(DialogId layout, CEditDatumSheet& sheet);

  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The record's values are read, before the page opens.
  virtual void ReadRecord(const tMolodenskyRecord& record);
  virtual void OnDirectionClicked();
  /// The direction buttons show the page's direction.
  void ShowDirection();
  /// Whether the clicked button asks for the other direction.
  bool IsDirectionChangeAsked() const;
  tMolodenskyRecord* Record() const;

  bool m_FromWgs84 = false;
  tVector3 m_Translation;
};

/// Translations, rotations and a scale, shown in parts per million. Turning the direction round works out the
/// reverse transformation, and turning it back without an edit brings back the very values entered before.
class CEditSevenParameters : public CEditMolodensky {
 public:
  explicit CEditSevenParameters(CEditDatumSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void ReadRecord(const tMolodenskyRecord& record) override;
  void OnDirectionClicked() override;

 private:
  tSevenValues Values() const;
  void SetValues(const tSevenValues& values);

  tVector3 m_Rotation;
  double m_Scale = 1;
  bool m_Edited = false;
  tSevenValues m_Saved;
  bool m_SavedFromWgs84 = false;
  tLengthConverter m_DistanceConverter;
  tAngleConverter m_AngleConverter;
  tRealConverter m_NumberConverter;
};

}  // namespace cscore
