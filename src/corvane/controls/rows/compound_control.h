#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "corvane/controls/scroll_item_type.h"
#include "corvane/core/location.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace framework {
class CEasyEdit;
}
namespace platform {
class Menu;
}

namespace corvane {

class CPointRecord;
class CScrollButton;

// The parts of a row, in every layout that has them.
inline constexpr ControlId kRowLabel{367};
inline constexpr ControlId kRowEdit{288};
inline constexpr ControlId kRowOptionButton{361};
inline constexpr ControlId kRowCheckBox{458};
inline constexpr ControlId kRowMenuButton{473};
inline constexpr ControlId kRowMapButton{474};
inline constexpr ControlId kRowLiveButton{57331};

// What a row tells its screen. wParam is always the row's ControlId.
/// Posted: the surveyor typed in the row, or chose another of its radio buttons.
inline constexpr MessageId kMsgRowEdited{0xA72C};
/// Posted: the surveyor used a button or a menu command of the row.
inline constexpr MessageId kMsgRowCommand{0xA72D};
/// Posted: the row's check box is in a new state, or in its first.
inline constexpr MessageId kMsgRowSwitched{0xA72B};
/// lParam is the CPointRecord that the row now names, or null.
inline constexpr MessageId kMsgRowPointChosen{0xFD02};
/// lParam points to the ActionChange of an action picker row, good only while the message is handled.
inline constexpr MessageId kMsgRowActionChanged{0xFD04};
/// lParam is the row's CPolyRecord, which the surveyor has just given it, reversed or cleared.
inline constexpr MessageId kMsgRowLineChanged{0xFD03};
/// lParam is a CPolyRecord that the surveyor picked for the row, good only while the message is handled.
inline constexpr MessageId kMsgRowLinePicked{0xFF9B};
/// lParam is the CPointRecord that was just keyed in or measured for the row.
inline constexpr MessageId kMsgRowPointCreated{0xFD00};
/// Sent, with the CPointRecord as wParam: a non-zero answer means the screen showed the point on a map of its own.
inline constexpr MessageId kMsgShowRowPointOnMap{0x8005};

/// Moves the values that a row remembers between runs of its screen into the screen's list, or back out of it.
class RowState {
 public:
  explicit RowState(PersistentValueList& list) : m_saved(&list) {}
  explicit RowState(std::span<const CPersistObject> values) : m_unread(values) {}

  [[nodiscard]] bool IsRestoring() const { return m_saved == nullptr; }
  [[nodiscard]] std::size_t CountUnread() const { return m_unread.size(); }

  template <typename Value>
  void Exchange(Value& value) {
    if (m_saved) {
      m_saved->emplace_back(value);
    } else if (!m_unread.empty()) {
      m_unread.front().Read(value);
      m_unread = m_unread.subspan(1);
    }
  }

 private:
  PersistentValueList* m_saved = nullptr;
  std::span<const CPersistObject> m_unread;
};

/// The base of the input rows (docs/rows.md): a caption or an option button, an edit, and a menu of other ways to fill
/// the value. A screen keeps a row as a member and puts it in the place of a <field> with a `DDX_Compound` function.
/// Values are metres, radians and ratios.
class CCompoundControl : public CDialogCE {
 public:
  ~CCompoundControl() override;

  /// A row with an empty label has no caption.
  virtual void SetLabel(const QString& text);
  void SetWindowText(const QString& text) override;
  /// Puts the text into the edit and reads it quietly.
  void SetText(const QString& text);
  /// The edit in use; null while there is no window, and in a row without one.
  [[nodiscard]] CEasyEdit* GetEdit() const;
  void SetArrowKeyRouting(bool route);
  /// A row without a menu has no menu button.
  void SetMenu(MenuId menu);
  void DropMenu();

  /// The option on show or, in a row without options, the one kind of value that it holds.
  [[nodiscard]] virtual ScrollItemType GetValueKind() const;
  void SelectOption(ScrollItemType option);
  void SetOptionLabels(const QStringList& labels);

  // A row shows the kinds of value that it holds, and passes over the others.
  virtual void SetPointName(const QString& /*name*/) {}
  virtual void SetAngle(double /*angle*/) {}
  virtual void SetDirection(double /*direction*/) {}
  virtual void SetDistance(double /*distance*/) {}
  virtual void SetOffset(double /*offset*/) {}
  virtual void SetElevation(double /*elevation*/) {}
  virtual void SetGrade(double /*ratio*/) {}
  virtual void SetStation(double /*station*/) {}
  virtual void SetZenith(double /*zenith*/) {}
  /// As it stands in the edit.
  [[nodiscard]] virtual QString GetPointName() const { return {}; }
  /// The point of the job that has that name, or null.
  [[nodiscard]] CPointRecord* FindNamedPoint() const;

  /// Works out the value of a menu command that takes points, such as the direction between two, from their locations.
  void FillFromPoints(ControlId command, std::span<const CLocation> points);

  // Live values: the row shows what the instrument measures until it is stopped, or another row or screen takes over.
  void StartLiveUpdate();
  void StopLiveUpdate();
  [[nodiscard]] bool IsLive() const { return m_bLive; }

  bool PreTranslateMessage(const KeyEvent& key) override;

  // Options, to be set before the screen opens.
  bool m_bPersist = true;
  bool m_bShowLabel = true;
  bool m_bShowLiveButton = false;
  /// The map picker of the map button offers the map's snapping tool, to make a point on a line of the job or of a
  /// base map.
  bool m_bMapPickBaseMaps = false;

  // The values, of which each kind of row uses some.
  double m_dValue = 0.0;
  bool m_bChoice = false;
  CLocation m_location;
  QString m_strText;

 protected:
  explicit CCompoundControl(DialogId layout, MenuId menu = {}, ScrollItemType kind = ScrollItemType::None);

  /// For the constructor of a row whose layout has the place for an option button. The row's exchange must call the
  /// base's, which binds it.
  void UseOptionButton(CScrollButton& button) { m_optionButton = &button; }
  /// Shows the parts and the menu of the option, whether the surveyor or the program chose it.
  virtual void OnOptionChanged(ScrollItemType /*option*/) {}
  /// Reads the edit quietly when it loses the focus.
  virtual void OnEditKillFocus();
  [[nodiscard]] virtual ControlId GetEditId() const { return kRowEdit; }
  /// What the map button does: pick a point for the row, or a location with an elevation.
  [[nodiscard]] virtual ControlId GetMapButtonCommand() const;
  void ShowValue(double value);
  /// Lists what the row remembers; by default its number and its option. Afterwards a restored row is loaded.
  virtual void ExchangeState(RowState& state);
  /// Remembers the option. List it before the values, as selecting it may change them.
  void ExchangeOption(RowState& state);

  /// Greys, renames or removes entries just before the menu opens.
  virtual void PrepareMenu(Menu& menu);
  /// What the calculator and the feet-and-inches entry start from; nothing when the row cannot be read.
  [[nodiscard]] virtual std::optional<double> ReadNumberForEntryAid();
  /// The number at the start of the text, or 0.
  [[nodiscard]] static double ReadNumber(const QString& text);
  /// Shows a point that the surveyor picked, tells the screen, and moves on to its next field.
  void TakePickedPoint(CPointRecord& point);
  void TakeNewPoint(CPointRecord& point);
  /// Tells the screen which point the edit names.
  void ReportNamedPoint();
  /// The same once the typing has paused.
  void ReportNamedPointSoon();
  void PostToScreen(MessageId message);

  /// Shows the live button if the row offers one and the instrument can feed its present kind of value.
  void UpdateLiveButton();

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override {}
  void OnDestroy() override;
  bool OnCommand(const Command& command) override;
  bool OnKeyUp(VirtualKey key) override;
  bool OnInstrumentMessage(Param code, Param lParam) override;
  bool SavePersistentValue(PersistentValueList& list) override;
  bool RestorePersistentValue(const PersistentValueList& list, std::size_t& position) override;

  bool m_offerGnssPoint = false;

 private:
  void BindMenuCommands();
  bool ReadAngleOrZero();
  void AddToAngle(std::optional<double> addend);
  void TurnDirection(std::optional<double> clockwise);
  void EnterWithCalculator();
  void EnterFeetAndInches();
  /// Multiplies the row's distance by the job's scale factor.
  void ScaleGroundToGrid();
  void EnterPastResult();
  void CorrectInstrumentOffset();
  void ShowCompletionList();
  void PickPointFromMap();
  /// Picks the points that a menu command takes, on the map or by description, and works out its value.
  void FillFromPicked(ControlId command);
  void PickPointByDescription();
  void ShowPointOnMap();
  void PreviewLocation();

  /// Measuring these ShotFlags.
  void StartLiveUpdate(std::uint32_t wantedValues);
  void ShowLiveState();
  void TakeShotWhileLive();

  MenuId m_menu;
  ScrollItemType m_kind;
  CScrollButton* m_optionButton = nullptr;
  bool m_bLive = false;
};

/// Reads each of the rows by itself, quietly, for a screen that needs only those now: a row elsewhere on the screen
/// that cannot be read yet, such as a point not keyed, does not hold them back. False when one of them cannot be read.
[[nodiscard]] bool ReadRowsQuietly(std::initializer_list<CCompoundControl*> rows);

}  // namespace corvane
