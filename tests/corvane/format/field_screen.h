#pragma once

#include <functional>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "platform/resources.h"
#include "support/program/memory_job.h"
#include "support/surveyor.h"

namespace corvane {

inline constexpr ControlId kField{100};
inline constexpr ControlId kOtherField{101};
inline constexpr ControlId kCombo{102};

/// An open screen of two edits and a combo box, whose exchange the test supplies.
class FieldScreen : public CDialogCE {
 public:
  explicit FieldScreen(std::function<void(CDataExchange&)> exchange)
      : CDialogCE(kLayout), m_exchange(std::move(exchange)) {
    DefineResource(kLayout,
                   R"(<dialog id="99001" title="Fields"><edit id="100"/><edit id="101"/><combo id="102"/></dialog>)");
    CreateModeless(kLayout);
  }

  /// Puts the text into the first field and saves.
  bool Enter(const QString& text) {
    SetDlgItemText(kField, text);
    return UpdateData();
  }

  QString Shown() const { return GetDlgItemText(kField); }

 protected:
  void DoDataExchange(CDataExchange& dx) override { m_exchange(dx); }

 private:
  static constexpr DialogId kLayout{99001};

  std::function<void(CDataExchange&)> m_exchange;
};

/// A job whose point 2 lies 30 m east, 40 m north and 5 m above point 1.
class FieldTest : public testing::Test {
 protected:
  FieldTest() {
    job.AddPoint("1", {0, 0, 10});
    job.AddPoint("2", {30, 40, 15});
  }

  /// Expects the screen to refuse the text with a message: a text id, or some of its words.
  template <typename Message>
  void ExpectRefused(FieldScreen& screen, const QString& text, const Message& message) {
    surveyor.ExpectMessage(message);
    EXPECT_FALSE(screen.Enter(text)) << text.toStdString();
  }

  MemoryJob job;
  test::Surveyor surveyor;
};

}  // namespace corvane
