/*
 * Gives the program its look through a Fusion-based style, a palette, a font and a style sheet,
 * all set together by InstallTheme. The sheet covers what selectors can express, and FieldStyle
 * draws the check marks and radio buttons. Many rules select by dynamic properties such as role,
 * bold or marked. Qt matches those when it polishes a widget, so code that changes one on a
 * visible widget should go through SetStyleProperty, which polishes it again.
 */
#include "platform/ui/theme.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include "platform/ui/icons.h"

namespace platform {
namespace {

// The $ names are filled in by StyleSheet. A focused field gets a thicker border, and its
// min-height and padding shrink to match, so that nothing moves: a button is 42 + 2 * 1 = 44
// pixels high without focus and 40 + 2 * 2 = 44 with it, and at each side 14 + 1 equals 13 + 2.
// Change such pairs together. Between selectors of equal weight the later rule wins, which is why
// QPushButton:disabled stands after the marked rule: a disabled marked button then takes the
// disabled colours.
constexpr char kStyleSheet[] = R"(
QLabel { color: $ink; }
QLabel[role="caption"], QLabel[role="note"] { color: $muted; }
QLabel[role="caption"] { font-weight: 500; }
QLabel[role="note"] { font-size: 14px; }
QLabel[role="heading"] { color: $header; font-weight: 700; }
QLabel[role="value"] { font-weight: 600; min-height: 28px; }
QLabel[role="large"] { font-size: 28px; font-weight: 700; }
QLabel[role="good"] { color: $good; font-weight: 600; }
QLabel[role="warning"] { color: $warning; font-weight: 600; }
QLabel[role="error"] { color: $red; font-weight: 600; }
QLabel[role="bold"], QLabel[bold="true"] { font-weight: 700; }
QLabel[role="screenTitle"] { background: $header; color: white; font-size: 20px; font-weight: 600;
                             min-height: 52px; padding: 0 10px; }
QLabel[role="boxTitle"] { font-size: 19px; font-weight: 700; }
QLabel[highlighted="true"] { background: $row; }
QLabel:disabled { color: $disabled; }
*[role="mono"] { font-family: monospace; }

QFrame[role="card"], QFrame[role="box"] { background: $surface; border: 1px solid $hairline; border-radius: 10px; }
QScrollArea[role="bars"] { background: $surface; border: 1px solid $outline; }
QFrame[role="bar"] { background: $surface; border-top: 1px solid $hairline; }

QPushButton { background: $surface; color: $ink; border: 1px solid $outline; border-radius: 8px;
              min-height: 42px; padding: 0 14px; font-weight: 500; outline: none; }
QPushButton:hover { background: $ground; }
QPushButton:focus { border: 2px solid $highlight; min-height: 40px; padding: 0 13px; }
QPushButton:pressed, QPushButton:checked, QPushButton[held="true"] { background: $selected; border-color: $highlight; }
QPushButton[iconOnly="true"] { min-width: 42px; padding: 0; }
QPushButton[iconOnly="true"]:focus { min-width: 40px; }
QPushButton[role="flat"] { background: transparent; border-color: transparent; }
QPushButton[role="flat"][iconOnly="false"] { padding: 0 8px; }
QPushButton[role="flat"]:hover, QPushButton[role="flat"]:pressed { background: $selected; }
QPushButton[role="large"] { min-height: 62px; font-size: 19px; }
QPushButton[role="key"] { min-height: 40px; padding: 0 2px; }
QPushButton[role="key"]:focus { min-height: 38px; padding: 0 1px; }
QPushButton[role="stepper"], QPushButton[role="stepper"]:focus { text-align: left; padding: 0 24px 0 9px; }
QPushButton[bold="true"] { font-weight: 700; }
QPushButton[marked="true"] { background: $red; border-color: $red; color: white; font-weight: 700; }
QPushButton[marked="true"]:focus { border-color: $ink; }
QPushButton[marked="true"]:pressed { background: #8E1F0D; }
QPushButton:disabled { background: #E6EAEF; border-color: $hairline; color: $disabled; }

QLineEdit, QComboBox, QAbstractSpinBox { background: $surface; color: $ink; border: 1px solid $outline;
                                         border-radius: 6px; min-height: 42px; padding: 0 9px; }
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { border: 2px solid $highlight; min-height: 40px;
                                                           padding: 0 8px; }
QLineEdit:read-only { background: transparent; border-color: $hairline; }
QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled { background: #E6EAEF; border-color: $hairline;
                                                                    color: $disabled; }
QComboBox { combobox-popup: 0; }
QComboBox[role="heading"] { font-weight: 700; }
QComboBox::drop-down { border: none; width: 32px; }
QComboBox QLineEdit, QComboBox QLineEdit:focus { border: none; padding: 0; min-height: 0; }
QComboBox QAbstractItemView { border-radius: 0; }
QAbstractItemView QLineEdit, QAbstractItemView QLineEdit:focus { min-height: 0; border-radius: 0; }

QPlainTextEdit, QAbstractItemView { background: $surface; border: 1px solid $outline; border-radius: 6px;
                                    outline: none; }
QPlainTextEdit { padding: 4px; }
QPlainTextEdit:focus, QAbstractItemView:focus { border-color: $highlight; }
QPlainTextEdit[role="plain"] { background: transparent; border: none; padding: 0; }
QListView::item { min-height: 40px; padding: 0 6px; border: none; }
QListView::item:selected { background: $row; color: $ink; }
QHeaderView { background: transparent; border: none; border-radius: 0; }
QHeaderView::section { background: #E3E9F0; color: $header; border: none; border-bottom: 1px solid $outline;
                       padding: 8px; font-weight: 600; }

QTabBar { outline: none; font-weight: 600; }
QTabBar::tab { color: $muted; background: transparent; min-height: 41px; padding: 0 16px;
               border-bottom: 3px solid $hairline; }
QTabBar::tab:selected { color: $highlight; border-bottom-color: $highlight; }
QTabBar::tab:selected:focus { background: $selected; }
QTabBar::tab:disabled { color: $disabled; }
QTabBar::scroller { width: 72px; }

QMenu { background: $surface; border: 1px solid $outline; padding: 4px 0; }
QMenu::item { min-height: 40px; padding: 0 28px 0 14px; }
QMenu::item:selected { background: $selected; color: $ink; }
QMenu::item:disabled { color: $disabled; }
QMenu::icon, QMenu::indicator { left: 10px; }
QFrame[role="menuEntry"][held="true"] { background: $selected; }
QMenu::separator { height: 1px; background: $hairline; margin: 4px 0; }
QToolTip { background: $header; color: white; border: none; padding: 6px; }

QProgressBar { background: $hairline; border: none; border-radius: 6px; min-height: 12px; max-height: 12px; }
QProgressBar::chunk { background: $highlight; border-radius: 6px; }
QSlider:horizontal { min-height: 44px; }
QSlider::groove:horizontal { background: $hairline; height: 6px; border-radius: 3px; }
QSlider::handle:horizontal { background: $highlight; width: 28px; margin: -11px 0; border-radius: 14px; }

QScrollBar { background: transparent; border: none; }
QScrollBar:vertical { width: 16px; }
QScrollBar:horizontal { height: 16px; }
QScrollBar::handle { background: $disabled; border-radius: 5px; margin: 3px; }
QScrollBar::handle:vertical { min-height: 40px; }
QScrollBar::handle:horizontal { min-width: 40px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

QString StyleSheet() {
  constexpr std::pair<const char*, QRgb> kColors[] = {
      {"$ink", kInk},
      {"$muted", kMutedInk},
      {"$disabled", kDisabledInk},
      {"$ground", kGround},
      {"$surface", kSurface},
      {"$outline", kOutline},
      {"$hairline", kHairline},
      {"$header", kHeaderGround},
      {"$highlight", kHighlight},
      {"$selected", kHighlightGround},
      {"$red", kDefaultRed},
      {"$good", kGoodGreen},
      {"$warning", kWarningAmber},
      {"$row", kSelectedRow},
  };
  QString sheet = kStyleSheet;
  // This replaces plain substrings, so no name may begin with another: with "$ink" in the table, a
  // new "$inkLight" would turn into a colour followed by "Light". QColor::name gives "#rrggbb",
  // without alpha.
  for (const auto& [name, color] : kColors) sheet.replace(name, QColor(color).name());
  return sheet;
}

QPalette Palette() {
  QPalette palette{QColor(kSurface), QColor(kGround)};
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, kInk);
    // setColor without a group sets the role for all groups, so the disabled colour has to follow
    // it or it would be overwritten.
    palette.setColor(QPalette::Disabled, role, kDisabledInk);
  }
  palette.setColor(QPalette::Base, kSurface);
  palette.setColor(QPalette::AlternateBase, kGround);
  palette.setColor(QPalette::Highlight, kHighlight);
  palette.setColor(QPalette::HighlightedText, kSurface);
  palette.setColor(QPalette::PlaceholderText, kOutline);
  return palette;
}

/// What a style sheet could only do with picture files: check marks large enough for a finger.
class FieldStyle : public QProxyStyle {
 public:
  // Naming the base style makes the controls look the same on every platform, instead of following
  // the native style.
  FieldStyle() : QProxyStyle("Fusion") {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    switch (metric) {
      // Layouts reserve room for an indicator by these metrics, and DrawIndicator fills the
      // rectangle that results, so the size of the marks is set here. Small icons, such as those
      // in menus, get the same side.
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_SmallIconSize:
        return kIconSide;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    const bool on = option->state.testFlag(State_On);
    switch (element) {
      case PE_IndicatorCheckBox:
      case PE_IndicatorItemViewItemCheck:
        return DrawIndicator(*painter, *option, CheckGlyph(*option));
      case PE_IndicatorRadioButton:
        return DrawIndicator(*painter, *option, on ? "radio_button_checked" : "radio_button_unchecked");
      // Fusion's focus frame is left out, since focus shows in the sheet's borders and in the
      // ground that DrawIndicator paints.
      case PE_FrameFocusRect:
        return;
      default:
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
  }

 private:
  static const char* CheckGlyph(const QStyleOption& option) {
    // Asked first, because a partly checked box does not have State_On and would otherwise be
    // drawn as an empty one.
    if (option.state.testFlag(State_NoChange)) return "indeterminate_check_box";
    return option.state.testFlag(State_On) ? "check_box" : "check_box_outline_blank";
  }

  static void DrawIndicator(QPainter& painter, const QStyleOption& option, const QString& glyph) {
    // The ground goes under the glyph, so it is painted first. Saving and restoring the painter
    // keeps the pen, brush and render hint from leaking into whatever the control draws next.
    if (option.state.testAnyFlags(State_HasFocus | State_Selected)) {
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      // A factor of 108 divides the brightness by 1.08, so 255 becomes about 236. The ground thus
      // stays visible on a surface that has kHighlightGround itself.
      painter.setBrush(QColor(kHighlightGround).darker(108));
      painter.drawRoundedRect(option.rect, 5, 5);
      painter.restore();
    }
    // A partly checked box is not State_On, so it gets the muted colour.
    const QColor color = option.state.testFlag(State_On) ? kHighlight : kMutedInk;
    const QIcon::Mode mode = option.state.testFlag(State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    // GlyphIcon takes the name and the colour in one string, in the form "check_box #rrggbb".
    GlyphIcon(glyph + ' ' + color.name()).paint(&painter, option.rect, Qt::AlignCenter, mode);
  }
};

}  // namespace

void InstallTheme() {
  static bool installed = false;
  // Every Menu calls this, but only the first call gets past here: exchange returns the old value
  // and sets the flag at once. The QApplication must exist by then, as qApp is used below.
  if (std::exchange(installed, true)) return;
  QFont font("Inter");
  // A size in pixels, like those in the sheet, so the text keeps its proportion to the heights
  // given there.
  font.setPixelSize(kTextHeight);
  QApplication::setStyle(new FieldStyle);
  QApplication::setPalette(Palette());
  QApplication::setFont(font);
  // Where the sheet sets a colour or a font it overrides the palette and the font above, which
  // serve the widgets and states that it does not mention.
  qApp->setStyleSheet(StyleSheet());
}

void SetStyleRole(QWidget& widget, const QString& role) {
  SetStyleProperty(widget, "role", role);
}

void SetStyleProperty(QWidget& widget, const char* name, const QVariant& value) {
  // Spares an unchanged widget the costly restyling. A property never set is an invalid QVariant
  // and differs even from false, so a first false is stored and can match a selector such as
  // [iconOnly="false"].
  if (widget.property(name) == value) return;
  widget.setProperty(name, value);
  // A widget not yet polished is polished before it is first shown, and the new value is read
  // then.
  if (!widget.testAttribute(Qt::WA_WState_Polished)) return;
  // Changing a property does not make Qt match the selectors again. Unpolishing drops the old
  // rules and polishing finds the new ones; without this pair the widget would keep its former
  // look.
  widget.style()->unpolish(&widget);
  widget.style()->polish(&widget);
  // A rule may change the size as well as the colours. QWidget answers this event by updating its
  // geometry and repainting, so the layout around it adapts. sendEvent delivers it before
  // returning, so the event can live on the stack.
  QEvent restyled(QEvent::StyleChange);
  QCoreApplication::sendEvent(&widget, &restyled);
}

}  // namespace platform
