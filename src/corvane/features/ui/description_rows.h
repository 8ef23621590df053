#pragma once

#include <optional>

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/feature_code_info.h"

namespace corvane {

class CNewRecordData;
struct NextPointNames;

/// The edit of a description row. Description codes are expanded as the surveyor leaves it, but not while the row
/// takes feature codes, whose texts are to stay as typed.
class CSmartDescriptionEdit : public CCleverEditDescription {
 public:
  /// Feature codes open no list of descriptions as they are typed.
  void SetFeatureCodes(bool featureCodes) {
    m_bFeatureCodes = featureCodes;
    ResetAutoShow();
  }
  [[nodiscard]] bool IsFeatureCodes() const { return m_bFeatureCodes; }

 protected:
  void ResetAutoShow() override {
    CCleverEditDescription::ResetAutoShow();
    if (m_bFeatureCodes) m_bAutoShowSuppressed = true;
  }
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool m_bFeatureCodes = false;
};

/// A free description with the completion of the job's descriptions, whose menu opens the description list. Exchange it
/// with DDX_CompoundText.
class CCompoundDescriptionControl : public CCompoundControl {
 public:
  CCompoundDescriptionControl();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_strText); }
  void PrepareMenu(Menu& menu) override;

 private:
  void EditDescriptionList();

  CCleverEditDescription m_edit;
};

/// The description of a point to be stored: a free text, or one or more feature codes of the feature library with
/// their attributes. Every such row shows the same mode; switching it in one switches the program's setting and the
/// others with it. Exchange it with DDX_SmartDescription.
class CCompoundSmartDescCtrl : public CCompoundControl {
 public:
  CCompoundSmartDescCtrl() : CCompoundSmartDescCtrl(false) {}
  ~CCompoundSmartDescCtrl() override;
  CCompoundSmartDescCtrl(const CCompoundSmartDescCtrl&) = delete;
  CCompoundSmartDescCtrl& operator=(const CCompoundSmartDescCtrl&) = delete;

  [[nodiscard]] bool IsFeatureCodeMode() const { return GetValueKind() == ScrollItemType::FeatureCode; }
  /// The row of a GNSS screen, whose points are remembered apart: switched to the other mode it takes the GNSS points'
  /// codes or description, never those of the instrument's screens.
  void KeepApartFromInstrumentTexts() { m_bApartFromInstrumentTexts = true; }
  /// Shows the text and takes it as the row's value.
  void SetDescriptionText(const QString& text);
  /// The text the row starts with when its screen gives it a description of its own, a stake's say. A code row keeps
  /// the description for a switch to description mode and starts on the codes that a code row last gave, so that the
  /// description is neither shown nor stored as codes; a description row starts on the description.
  [[nodiscard]] QString StartWithDescription(QString description);
  /// The text as the surveyor left it, a description or feature codes, and which of the two it is.
  [[nodiscard]] QString GetDescriptionText(ScrollItemType& mode) const {
    mode = GetValueKind();
    return m_strText;
  }
  /// What the row offers the point after one stored with `stored` as its description. A description row offers that
  /// description. A code row offers its own code, whatever description the point was given at its prompt, and without
  /// the linework command typed after it, which was for that point alone: the next point continues the line.
  [[nodiscard]] QString TextForNextPoint(const QString& stored) const;
  /// Readies the codes of the row's text, with their attributes, for the point: the surveyor is asked for the
  /// attributes where they must be entered. True when the point gets codes, false in description mode and when the
  /// surveyor cancels.
  bool ApplyCodeToLinework();
  /// Gives the menu the entries of feature-code mode: the codes used last, and the library's list of codes.
  void RebuildMenuInFeatureMode();

  /// The codes of the description with the values entered for them; empty while the row takes a plain description.
  KdlFeatureCodeInfoList m_featureCodeInfos;

 protected:
  /// Long labels name the options in full, for a wide row.
  explicit CCompoundSmartDescCtrl(bool longLabels);

  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_strText); }
  void PrepareMenu(Menu& menu) override;
  bool OnCommand(const Command& command) override;

 private:
  static ScrollItemType ProgramMode();
  void TakeCode(const QString& code);
  void ShowMode(ScrollItemType mode);
  /// Shows the text the row holds for the mode switched to, and keeps the one left for a switch back.
  void TakeTextOfMode(ScrollItemType mode);

  CFeatureOrCodeScroll m_btnFeatureOrCode;
  CSmartDescriptionEdit m_edit;
  /// Set once the row shows its screen's text, after which a switch of mode is the surveyor's.
  bool m_bShown = false;
  bool m_bApartFromInstrumentTexts = false;
  /// The text of the mode not shown, once the row has held one.
  std::optional<QString> m_otherModeText;
};

/// The description row of a new point, which knows the point's name.
class CCompoundSmartDescCtrl_Long : public CCompoundSmartDescCtrl {
 public:
  explicit CCompoundSmartDescCtrl_Long(QString pointName = {})
      : CCompoundSmartDescCtrl(true), m_pointName(std::move(pointName)) {}

  void SetPointName(const QString& name) override { m_pointName = name; }
  [[nodiscard]] QString GetPointName() const override { return m_pointName; }

 private:
  QString m_pointName;
};

// A row fits whatever width it is given, so the middle-width form needs no class of its own.
using CCompoundSmartDescCtrl_Mid = CCompoundSmartDescCtrl_Long;

/// Binds the row and exchanges its text: the description, or the feature codes as typed, trimmed.
void DDX_SmartDescription(CDataExchange& dx, ControlId id, CCompoundSmartDescCtrl& row, QString& description);

/// Fills the list with the feature codes and attributes of the row; when it has none, the row's code text becomes the
/// program's current feature code. A row that takes a plain description gives none, and clears its list and the current
/// feature code. A missing row, or one without a window yet, leaves the list as it is.
void TakeKdlAttributesFromControl(KdlFeatureCodeInfoList& list, CCompoundSmartDescCtrl* row);

/// The point takes the row's feature codes and attributes as TakeKdlAttributesFromControl gives them, and the row
/// itself, so that the store reads the description as codes only where the surveyor typed it into a row that takes
/// them.
void TakeRowCodes(CNewRecordData& point, CCompoundSmartDescCtrl& row);

/// Whose points a row's remembered texts are: the instrument's and keyed-in points', or the GNSS points', which the
/// GNSS screens keep apart.
enum class RowTexts { Instrument, Gnss };

/// What the rows offer the first point of a screen: the codes that a feature-code row last gave a stored point while
/// the rows take codes, the last stored description while they take descriptions.
[[nodiscard]] const QString& RememberedRowText(const NextPointNames& names, RowTexts whose = RowTexts::Instrument);
/// Remembers what a screen's row offers its next point, as the codes or the description that the rows take.
void RememberRowText(NextPointNames& names, const QString& text, RowTexts whose = RowTexts::Instrument);

/// The feature code that the description rows last took, which the point stores read.
QString& CurrentFeatureCodeText();

}  // namespace corvane
