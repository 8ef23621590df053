/*
 * Lets the user choose a colour through a button, a shared palette and a dialog for any other
 * colour. A tap runs the palette dialog, which sets the button's selection itself, either to an
 * existing entry or to one that TakeColor has filled. For a palette colour the button holds only
 * the index, so a changed entry shows on other buttons that select it when they next repaint.
 * Ranks decide which entry a new colour replaces, and they must remain the numbers 1 to 20, each
 * used once.
 */
#include "corvane/controls/buttons/color_button.h"

#include <QPainter>

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "framework/ui/screen_metrics.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using platform::ColorRef;
using platform::MakeColor;

constexpr DialogId kPaletteLayout{20608};
constexpr ControlId kFirstCell{5101};
constexpr ControlId kOtherColor{2663};

constexpr DialogId kCustomColorLayout{20609};
constexpr ControlId kRed{1001};
constexpr ControlId kGreen{1002};
constexpr ControlId kBlue{1003};
constexpr ControlId kSample{1004};
constexpr int kMaxComponent = 255;

constexpr std::array<ColorRef, ColorPalette::kSize> kStandardColors{
    MakeColor(0, 0, 0),       MakeColor(128, 0, 0),     MakeColor(0, 128, 0),     MakeColor(128, 128, 0),
    MakeColor(0, 0, 128),     MakeColor(128, 0, 128),   MakeColor(0, 128, 128),   MakeColor(192, 192, 192),
    MakeColor(192, 220, 192), MakeColor(166, 202, 240), MakeColor(255, 251, 240), MakeColor(160, 160, 164),
    MakeColor(128, 128, 128), MakeColor(255, 0, 0),     MakeColor(0, 255, 0),     MakeColor(255, 255, 0),
    MakeColor(0, 0, 255),     MakeColor(255, 0, 255),   MakeColor(0, 255, 255),   MakeColor(255, 255, 255)};
// The middle of the palette gives way first, then outwards, so that black and white stay longest.
constexpr std::array<std::uint8_t, ColorPalette::kSize> kStandardRanks{1,  3,  5,  7,  9,  11, 13, 15, 17, 19,
                                                                       20, 18, 16, 14, 12, 10, 8,  6,  4,  2};

// Adds up the gaps of the three eight-bit components: (255, 0, 0) against (128, 0, 10) gives 127 +
// 0 + 10 = 137. The components become int first, so that a gap can be negative before its
// magnitude is taken.
int Difference(ColorRef first, ColorRef second) {
  int sum = 0;
  for (const int shift : {0, 8, 16})
    sum += std::abs(static_cast<int>(first >> shift & 0xFF) - static_cast<int>(second >> shift & 0xFF));
  return sum;
}

bool InPalette(int index) {
  return index >= 0 && index < ColorPalette::kSize;
}

// Cells are numbered in palette order, from 5101 for index 0 to 5120 for index 19, so their ids in
// the layout have to stay consecutive.
ControlId CellOf(int index) {
  return ControlId{static_cast<int>(kFirstCell) + index};
}

}  // namespace

ColorPalette::ColorPalette() : m_colors(kStandardColors), m_ranks(kStandardRanks) {}

ColorPalette& ColorPalette::Shared() {
  static ColorPalette palette;
  return palette;
}

// Moves each entry chosen more recently than this one back by a step and then puts this one first,
// which keeps the ranks distinct. Among three entries ranked 3, 1, 2, promoting the first gives 1,
// 2, 3. An index outside the palette throws from the checked access before anything changes.
void ColorPalette::Promote(int index) {
  const std::uint8_t rank = m_ranks.at(static_cast<std::size_t>(index));
  for (std::uint8_t& other : m_ranks) {
    if (other < rank) ++other;
  }
  m_ranks.at(static_cast<std::size_t>(index)) = 1;
}

int ColorPalette::TakeColor(ColorRef color) {
  const auto* found = std::ranges::find(m_colors, color);
  if (found == m_colors.end()) {
    // The ranks are distinct, so exactly one entry has the highest. In a new palette that is index
    // 10, with rank 20.
    found = m_colors.begin() + std::distance(m_ranks.begin(), std::ranges::max_element(m_ranks));
    m_colors.at(static_cast<std::size_t>(found - m_colors.begin())) = color;
  }
  const int index = static_cast<int>(found - m_colors.begin());
  // Promoting a replaced entry at once keeps the next new colour from taking the same place.
  Promote(index);
  return index;
}

int ColorPalette::FindNearest(ColorRef color) const {
  const auto nearest =
      std::ranges::min_element(m_colors, {}, [color](ColorRef entry) { return Difference(entry, color); });
  return static_cast<int>(nearest - m_colors.begin());
}

// The button

CColorButton::CColorButton() : CCustomButton(/*showsFocus=*/true, /*flat=*/false) {}

ColorRef CColorButton::GetColor(int index) const {
  if (index == kOwnColor) return m_ownColor;
  return InPalette(index) ? ColorPalette::Shared().GetColor(index) : 0;
}

int CColorButton::SetColor(int index, ColorRef color) {
  if (index == kOwnColor) {
    m_ownColor = color;
  } else if (InPalette(index)) {
    ColorPalette::Shared().SetColor(index, color);
  } else {
    return kOwnColor;
  }
  update();
  return index;
}

int CColorButton::SetSelection(int index) {
  m_selection = index;
  update();
  return index < ColorPalette::kSize ? index : kOwnColor;
}

// Unlike TakeColor, this overwrites the closest entry however recently it was chosen, and leaves
// its rank alone.
int CColorButton::SelectNearestColor(ColorRef color) {
  const int nearest = ColorPalette::Shared().FindNearest(color);
  ColorPalette::Shared().SetColor(nearest, color);
  return SetSelection(nearest);
}

void CColorButton::OnClicked() {
  CColorButtonDialog palette(*this);
  // By the time this returns Ok, the dialog has already changed the selection through its
  // reference to the button. Any other result skips the base handler, so a dismissed palette does
  // not count as a tap.
  if (palette.DoModal() != DialogResult::Ok) return;
  update();
  CCustomButton::OnClicked();
}

void CColorButton::DrawContent(QPainter& painter, const QRect& face) {
  // A disabled button shows no colour.
  if (!isEnabled()) return;
  // The scale is cut to whole pixels but never below one: 1.5 gives 1, and 0.75 also gives 1.
  const int penWidth = std::max(1, static_cast<int>(framework::ScreenScaleFactor()));
  painter.setPen(QPen(palette().buttonText().color(), penWidth));
  painter.setBrush(platform::ToQColor(GetColor(m_selection)));
  // QPainter draws a one-pixel outline a pixel beyond the rectangle on the right and bottom, so
  // those sides are drawn in by two and the others by one, which leaves an even margin.
  painter.drawRect(QRect(QPoint(face.left() + 1, face.top() + 1), QPoint(face.right() - 2, face.bottom() - 2)));
}

// The palette

CColorButtonDialog::CColorButtonDialog(CColorButton& button) : CDialogCE(kPaletteLayout), m_button(button) {
  for (int i = 0; i < ColorPalette::kSize; ++i) OnClick(CellOf(i), [this, i] { ChooseEntry(i); });
  OnClick(kOtherColor, &CColorButtonDialog::ChooseOtherColor);
}

void CColorButtonDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  for (int i = 0; i < ColorPalette::kSize; ++i) {
    const QColor color = platform::ToQColor(ColorPalette::Shared().GetColor(i));
    // A frame, so that the light colours stand out from the card.
    Item<framework::CCustomButton>(CellOf(i)).SetColors(color, QColor(platform::kOutline));
  }
}

void CColorButtonDialog::ChooseEntry(int index) {
  m_button.SetSelection(index);
  // The promotion makes this entry the last in line to be replaced by another colour.
  ColorPalette::Shared().Promote(index);
  EndDialog(DialogResult::Ok);
}

void CColorButtonDialog::ChooseOtherColor() {
  // A colour refused there leaves the palette open.
  CCustomColorDialog other;
  if (other.DoModal() != DialogResult::Ok) return;
  // TakeColor runs first, so the entry already holds the colour when the selection repaints the
  // button.
  m_button.SetSelection(ColorPalette::Shared().TakeColor(other.GetColor()));
  EndDialog(DialogResult::Ok);
}

// Any colour

CCustomColorDialog::CCustomColorDialog() : CDialogCE(kCustomColorLayout) {
  ShowOkCancelButtons();
  for (const ControlId part : {kRed, kGreen, kBlue}) {
    OnChange(part, [this] {
      // Numbers that the exchange refuses leave the sample at the last accepted colour.
      if (UpdateDataWithMode(false)) ShowSample();
    });
  }
}

void CCustomColorDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The change handlers have had nothing to react to yet, so the first sample is shown from the
  // members' starting values.
  ShowSample();
}

ColorRef CCustomColorDialog::GetColor() const {
  // The members are public and may hold values that no exchange has checked, so each is limited
  // before it is narrowed: 300 becomes 255 instead of wrapping to 44.
  const auto part = [](int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, kMaxComponent)); };
  return MakeColor(part(m_red), part(m_green), part(m_blue));
}

void CCustomColorDialog::DoDataExchange(CDataExchange& dx) {
  // Each part is checked right after its own exchange, before the next field is handled.
  for (const auto& [id, value] : {std::pair{kRed, &m_red}, {kGreen, &m_green}, {kBlue, &m_blue}}) {
    DDX_TextInt(dx, id, *value);
    DDV_MinMaxInt(dx, *value, 0, kMaxComponent);
  }
}

void CCustomColorDialog::ShowSample() {
  // QColor's name has the form #rrggbb, which a style sheet accepts as a colour.
  const QString sample = platform::ToQColor(GetColor()).name();
  GetDlgItem(kSample)->Widget().setStyleSheet("background: " + sample + "; border: 1px solid black;");
}

}  // namespace corvane
