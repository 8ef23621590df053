/*
 * Draws a distance either as the text it was given or, in feet-and-inches mode, as whole feet and
 * inches followed by a stacked fraction and an inch mark. The value and the mode both feed one
 * splitting step, which refills the whole part, numerator and denominator, so they may be set in
 * either order. A non-empty numerator is the state that sends painting and the size hint down the
 * fraction path. The window text is kept up to date throughout, and an exchange reads it back from
 * there.
 */
#include "corvane/format/ui/distance_text_ctrl.h"

#include <algorithm>

#include <QPainter>

#include "corvane/format/feet_inches.h"
#include "framework/lengths.h"
#include "framework/ui/data_exchange.h"
#include "platform/text/format.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr double kInternationalFeetPerMetre = 1 / framework::kMetresPerInternationalFoot;
constexpr double kUsSurveyFeetPerMetre = 1 / framework::kMetresPerUsSurveyFoot;
constexpr QChar kInchMark = u'"';
/// The gap between the whole part and the fraction, and between the bar and the numbers, in pixels.
constexpr int kGap = 1;
constexpr int kBarGap = 2;

/// The font's letters drawn at about that many pixels wide: 100 is the face's own width for half its height.
int StretchFor(int height, int width) {
  constexpr int kNaturalStretch = 100;
  constexpr int kLeast = 50;
  constexpr int kMost = 200;
  return std::clamp(kNaturalStretch * 2 * width / std::max(height, 1), kLeast, kMost);
}

}  // namespace

// Starting unset keeps the control on its plain text, even in feet-and-inches mode, until a value
// arrives.
CDistanceTextCtrl::CDistanceTextCtrl() : m_value(kUnset) {
  SetFontHeight(kDefaultMainHeight);
  SetFillColor(Qt::white);
  SetTextColor(Qt::black);
}

void CDistanceTextCtrl::SetFonts(const QString& face, int mainHeight, int mainWidth, int numeratorHeight,
                                 int numeratorWidth, int denominatorHeight, int denominatorWidth, bool bold) {
  SetFaceName(face);
  SetFontHeight(mainHeight);
  SetBold(bold);
  m_numeratorHeight = std::abs(numeratorHeight);
  m_numeratorWidth = std::max(numeratorWidth, kSmallestFontWidth);
  m_denominatorHeight = std::abs(denominatorHeight);
  m_denominatorWidth = std::max(denominatorWidth, kSmallestFontWidth);
  SetFontWidth(mainWidth);
}

void CDistanceTextCtrl::SetFontWidth(int width) {
  width = std::max(width, kSmallestFontWidth);
  if (width == m_mainWidth) return;
  m_mainWidth = width;
  updateGeometry();
  update();
}

void CDistanceTextCtrl::SetFramed(bool framed) {
  m_framed = framed;
  update();
}

void CDistanceTextCtrl::SetFrameColor(const QColor& color) {
  m_frameColor = color;
  update();
}

void CDistanceTextCtrl::SetValue(double metres, const QString& text) {
  m_value = metres;
  m_plainText = text;
  SplitValue();
}

void CDistanceTextCtrl::SetFeetInchMode(bool on, bool internationalFeet) {
  m_feetInchMode = on;
  m_internationalFeet = internationalFeet;
  SplitValue();
}

// Rebuilds the parts from the stored value, so it has to run after a change of value, text or
// mode. Parts left from an earlier value would still be drawn as a fraction, hence the clearing
// before the early return.
void CDistanceTextCtrl::SplitValue() {
  m_wholePart.clear();
  m_numerator.clear();
  m_denominator.clear();
  if (!m_feetInchMode || !IsSet(m_value)) return SetWindowText(m_plainText);

  const double feet = m_value * (m_internationalFeet ? kInternationalFeetPerMetre : kUsSurveyFeetPerMetre);
  const auto [wholeFeet, inches, numerator, denominator] = SplitFeetInchesForDisplay(feet);
  // Without a fraction the feet and inches become the window text themselves and the base class
  // draws them: 5 feet 3 inches gives 5'3", and zero feet gives 3" alone.
  if (numerator == 0) {
    SetWindowText(wholeFeet != 0 ? Format("%ld'%d", wholeFeet, inches) + kInchMark : Format("%d", inches) + kInchMark);
    return;
  }
  // For 1.6129 m in international feet, a split into 5, 3, 1 and 2 gives the whole part "5' 3"
  // over a fraction of 1 and 2. With zero feet and zero inches the whole part stays empty, as it
  // does for a negative numerator, which then carries the sign itself.
  if (numerator > 0) {
    if (inches < 0 || (wholeFeet == 0 && inches != 0)) {
      m_wholePart = Format("%d", inches);
    } else if (wholeFeet != 0) {
      m_wholePart = Format("%ld' %d", wholeFeet, inches);
    }
  }
  m_numerator = Format("%d", numerator);
  m_denominator = Format("%d", denominator);
  // The inch mark and the fraction are painted separately, so the window text remains the text
  // supplied by the caller.
  SetWindowText(m_plainText);
}

QFont CDistanceTextCtrl::FractionFont(int height, int width) const {
  QFont fraction = TextFont();
  fraction.setBold(false);
  // Qt accepts only pixel sizes above 0.
  fraction.setPixelSize(std::max(height, 1));
  fraction.setStretch(StretchFor(height, width));
  return fraction;
}

QSize CDistanceTextCtrl::sizeHint() const {
  QSize size = CTextCtrl::sizeHint();
  if (DrawsFraction()) {
    const QFontMetrics main(TextFont());
    // Numerator and denominator share one column, so the wider of the two sets its width.
    const int fraction =
        std::max(QFontMetrics(FractionFont(m_numeratorHeight, m_numeratorWidth)).horizontalAdvance(m_numerator),
                 QFontMetrics(FractionFont(m_denominatorHeight, m_denominatorWidth)).horizontalAdvance(m_denominator));
    size.setWidth(main.horizontalAdvance(m_wholePart) + kGap + fraction + main.horizontalAdvance(QString(kInchMark)));
    size.setHeight(std::max(size.height(), m_numeratorHeight + m_denominatorHeight + 2 * kBarGap));
  }
  return size;
}

void CDistanceTextCtrl::paintEvent(QPaintEvent* event) {
  CTextCtrl::paintEvent(event);
  if (!m_framed) return;
  QPainter painter(this);
  painter.setPen(m_frameColor);
  // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and height;
  // without the adjustment the right and bottom edges would fall outside the control.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CDistanceTextCtrl::DrawText(QPainter& painter, const QRect& area) {
  QFont main = painter.font();
  // The stretch goes onto the painter first because DrawFraction takes its main font, and so its
  // measurements, from there.
  main.setStretch(StretchFor(main.pixelSize(), m_mainWidth));
  painter.setFont(main);
  if (DrawsFraction()) return DrawFraction(painter, area);
  CTextCtrl::DrawText(painter, area);
}

// Measures all the pieces before placing them, since right and centred alignment need the total
// width. The pieces then run from left to right: whole part, gap, fraction column, inch mark.
void CDistanceTextCtrl::DrawFraction(QPainter& painter, const QRect& area) {
  const QFont main = painter.font();
  const QFont numeratorFont = FractionFont(m_numeratorHeight, m_numeratorWidth);
  const QFont denominatorFont = FractionFont(m_denominatorHeight, m_denominatorWidth);
  const QString inchMark = QString(kInchMark);
  const int wholeWidth = QFontMetrics(main).horizontalAdvance(m_wholePart);
  const int markWidth = QFontMetrics(main).horizontalAdvance(inchMark);
  const QSize numerator = QFontMetrics(numeratorFont).size(0, m_numerator);
  const QSize denominator = QFontMetrics(denominatorFont).size(0, m_denominator);
  const int fractionWidth = std::max(numerator.width(), denominator.width());
  const int total = wholeWidth + kGap + fractionWidth + markWidth;

  // Left, right, or centred as a whole: a read-out in the middle of a screen must not lose its fraction.
  int left = area.left();
  if (GetAlignment() & Qt::AlignRight) {
    // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 that is 200 wide,
    // a total of 80 and a main width of 12 start at 200 - 80 - 6 = 114; centred, they start at 60.
    left = area.right() + 1 - total - m_mainWidth / 2;
  } else if (GetAlignment() & Qt::AlignHCenter) {
    left = area.left() + (area.width() - total) / 2;
  }

  // The bar lies two pixels above the centre. In an area 40 high from 0 it is at 18, the numerator
  // ends at 16 and the denominator starts at 20.
  const int middle = area.top() + area.height() / 2 - kBarGap;
  const QRect wholeArea(left, area.top(), wholeWidth, area.height());
  painter.drawText(wholeArea, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), m_wholePart);

  const int fractionLeft = left + wholeWidth + kGap;
  painter.setFont(numeratorFont);
  const QRect numeratorArea(fractionLeft + (fractionWidth - numerator.width()) / 2,
                            std::max(area.top(), middle - kBarGap - numerator.height()), numerator.width(),
                            numerator.height());
  painter.drawText(numeratorArea, static_cast<int>(Qt::AlignCenter), m_numerator);
  painter.setFont(denominatorFont);
  const QRect denominatorArea(fractionLeft + (fractionWidth - denominator.width()) / 2, middle + kBarGap,
                              denominator.width(), denominator.height());
  painter.drawText(denominatorArea, static_cast<int>(Qt::AlignCenter), m_denominator);
  painter.drawLine(fractionLeft, middle, fractionLeft + fractionWidth, middle);

  // The painter still holds the denominator's font; the mark was measured in the main one.
  painter.setFont(main);
  const QRect markArea(fractionLeft + fractionWidth, area.top(), markWidth, area.height());
  painter.drawText(markArea, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), inchMark);
}

void DDX_DistanceText(CDataExchange& dx, ControlId id, CDistanceTextCtrl& control, QString& text, double& metres,
                      bool feetInchMode, bool internationalFeet) {
  // The control must be attached before its value is read or set below.
  framework::DDX_Control(dx, id, control);
  if (dx.IsSaving()) {
    metres = control.GetValue();
    text = control.GetText();
    return;
  }
  control.SetFeetInchMode(feetInchMode, internationalFeet);
  control.SetValue(metres, text);
  // A new value can change the fraction while the window text stays the same, so the repaint is
  // requested explicitly.
  control.update();
}

}  // namespace corvane
