#pragma once

#include "framework/ui/dialog_shared.h"
#include "framework/ui/message_box.h"

namespace framework {

/// The window behind the functions of message_box.h.
class CMessageBoxCE : public CDialogCEShared {
 public:
  CMessageBoxCE(QString text, MessageStyle style, QString yesLabel, QString noLabel);

  [[nodiscard]] static DialogResult EscapeAnswer(MessageStyle style);

  void OfferDoNotShow() { m_offerDoNotShow = true; }
  [[nodiscard]] bool IsDoNotShowTicked() const { return m_doNotShow; }
  [[nodiscard]] const QString& GetText() const { return m_text; }
  [[nodiscard]] MessageStyle GetStyle() const { return m_style; }
  /// The button that gives the answer, or null.
  [[nodiscard]] Window* GetButtonFor(DialogResult answer) const;
  [[nodiscard]] Window& GetDoNotShowBox() const;

  /// Puts the window that shows the box in front of the others, restored if it was minimised.
  void BringToTop();

  bool PreTranslateMessage(const KeyEvent& key) override;
  void OnClose() override { OnCancel(); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { Answer(EscapeAnswer(m_style)); }

 private:
  void ShowIcon();
  void ShowButtons();
  void StackButtonsIfTooWide();
  void Answer(DialogResult answer);

  QString m_text;
  MessageStyle m_style;
  QString m_yesLabel;
  QString m_noLabel;
  bool m_offerDoNotShow = false;
  bool m_doNotShow = false;
};

}  // namespace framework
