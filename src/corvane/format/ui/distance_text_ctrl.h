#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/text_ctrl.h"

namespace corvane {

/// The large read-out of a distance to go, a cut or a fill. In a feet-and-inches job it draws the distance as feet
/// and inches with a built-up fraction, the numerator over a bar and the denominator below it; otherwise it shows
/// its text. The value is in metres.
class CDistanceTextCtrl : public framework::CTextCtrl {
 public:
  static constexpr int kDefaultMainHeight = 22;
  static constexpr int kDefaultMainWidth = 12;
  static constexpr int kSmallestFontWidth = 8;

  CDistanceTextCtrl();

  /// The result screens' look: a monospaced face, bold, and these sizes in pixels.
  void SetFonts(const QString& face, int mainHeight, int mainWidth, int numeratorHeight, int numeratorWidth,
                int denominatorHeight, int denominatorWidth, bool bold);
  void SetFontWidth(int width);
  [[nodiscard]] int GetFontWidth() const { return m_mainWidth; }
  void SetFramed(bool framed);
  void SetFrameColor(const QColor& color);

  /// The text is what the control shows unless feet-and-inches drawing applies to the value.
  void SetValue(double metres, const QString& text);
  void SetFeetInchMode(bool on, bool internationalFeet);
  [[nodiscard]] double GetValue() const { return m_value; }
  /// In feet-and-inches drawing without a fraction left, the feet and inches as drawn; otherwise the text given.
  [[nodiscard]] QString GetText() const { return GetWindowText(); }

  /// What feet-and-inches drawing puts before the fraction, and the fraction; all empty when there is none to draw.
  [[nodiscard]] const QString& GetWholePart() const { return m_wholePart; }
  [[nodiscard]] const QString& GetNumerator() const { return m_numerator; }
  [[nodiscard]] const QString& GetDenominator() const { return m_denominator; }

  QSize sizeHint() const override;

 protected:
  void DrawText(QPainter& painter, const QRect& area) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  [[nodiscard]] bool DrawsFraction() const { return !m_numerator.isEmpty(); }
  void SplitValue();
  [[nodiscard]] QFont FractionFont(int height, int width) const;
  void DrawFraction(QPainter& painter, const QRect& area);

  double m_value;
  bool m_feetInchMode = false;
  bool m_internationalFeet = true;
  QString m_plainText;
  QString m_wholePart;
  QString m_numerator;
  QString m_denominator;
  int m_mainWidth = kDefaultMainWidth;
  int m_numeratorHeight = 12;
  int m_numeratorWidth = kSmallestFontWidth;
  int m_denominatorHeight = 14;
  int m_denominatorWidth = 11;
  bool m_framed = false;
  QColor m_frameColor{128, 0, 0};
};

/// Loading sets the mode and the kind of foot, then the value and the text; saving reads the value and the text back.
void DDX_DistanceText(CDataExchange& dx, ControlId id, CDistanceTextCtrl& control, QString& text, double& metres,
                      bool feetInchMode, bool internationalFeet);

}  // namespace corvane
