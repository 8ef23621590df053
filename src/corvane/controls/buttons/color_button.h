#pragma once

#include <array>
#include <cstdint>

#include "corvane/namespace.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/dialog.h"
#include "platform/color.h"

namespace corvane {

/// The twenty colours that every colour button of the program offers, shared for the program's run and never saved.
/// Each entry has a rank, 1 for the one chosen last; a colour that is not yet offered takes the place of the entry
/// chosen longest ago.
class ColorPalette {
 public:
  static constexpr int kSize = 20;

  /// The standard colours of a display with sixteen fixed ones and four more, the middle ones to give way first.
  ColorPalette();
  static ColorPalette& Shared();

  [[nodiscard]] platform::ColorRef GetColor(int index) const { return m_colors.at(static_cast<std::size_t>(index)); }
  void SetColor(int index, platform::ColorRef color) { m_colors.at(static_cast<std::size_t>(index)) = color; }
  [[nodiscard]] int GetRank(int index) const { return m_ranks.at(static_cast<std::size_t>(index)); }
  /// Makes the entry the one chosen last.
  void Promote(int index);
  /// The entry that holds the colour, or else the one chosen longest ago, which now holds it; promoted either way.
  int TakeColor(platform::ColorRef color);
  /// The entry nearest to the colour by the sum of the differences of red, green and blue; the first of equals.
  [[nodiscard]] int FindNearest(platform::ColorRef color) const;

 private:
  std::array<platform::ColorRef, kSize> m_colors;
  std::array<std::uint8_t, kSize> m_ranks;
};

/// A button filled with a colour, of the shared palette or its own, that offers the palette when tapped. The parent
/// hears of the tap once a colour has been chosen. A screen shows its colour with `SetSelection(-1)` and
/// `SetColor(-1, colour)`, and reads it back with `GetColor(GetSelection())`.
class CColorButton : public framework::CCustomButton {
 public:
  static constexpr int kOwnColor = -1;

  CColorButton();

  /// The button's own colour for -1, else the palette's entry; 0 past the palette.
  [[nodiscard]] platform::ColorRef GetColor(int index) const;
  /// Sets the button's own colour for -1, else the palette's entry for every colour button; -1 past the palette.
  int SetColor(int index, platform::ColorRef color);
  /// The index, or -1 past the palette.
  int SetSelection(int index);
  [[nodiscard]] int GetSelection() const { return m_selection; }
  /// Puts the colour into the palette in the place of the entry nearest to it, and selects that entry.
  int SelectNearestColor(platform::ColorRef color);

 protected:
  void OnClicked() override;
  void DrawContent(QPainter& painter, const QRect& face) override;

 private:
  int m_selection = kOwnColor;
  platform::ColorRef m_ownColor = platform::MakeColor(128, 0, 0);
};

/// The palette of a colour button, with a way to any other colour.
class CColorButtonDialog : public CDialogCE {
 public:
  explicit CColorButtonDialog(CColorButton& button);

 protected:
  void OnInitDialog() override;

 private:
  void ChooseEntry(int index);
  void ChooseOtherColor();

  CColorButton& m_button;
};

/// Any colour, by its red, green and blue.
class CCustomColorDialog : public CDialogCE {
 public:
  CCustomColorDialog();

  int m_red = 0;
  int m_green = 0;
  int m_blue = 0;

  [[nodiscard]] platform::ColorRef GetColor() const;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowSample();
};

}  // namespace corvane
