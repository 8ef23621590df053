#include "framework/ui/painting/test_layout_dialog.h"

#include <QRandomGenerator>

#include "framework/ui/control_logger.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{15083};
constexpr ControlId kButton{15050};
constexpr auto kTickPeriod = 200ms;
constexpr int kTextMargin = 4;
constexpr int kSecondRowHeight = 50;
constexpr int kNumberLimit = 32768;

QString RandomNumber() {
  return QString::number(QRandomGenerator::global()->bounded(kNumberLimit));
}

}  // namespace

CTestLayoutDialog::CTestLayoutDialog() : CDialogCE(kLayout) {
  OnMessage(kMsgPreciseTick, &CTestLayoutDialog::OnTick);
}

void CTestLayoutDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kButton, m_button);
}

void CTestLayoutDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_texts.clear();
  m_button.Root().SetOrientation(ItemOrientation::Vertical);
  AddRow(2);
  AddRow(3).SetMinimumSize({0, kSecondRowHeight});
  m_timer.Start(this, kTickPeriod);
}

CLayoutItem& CTestLayoutDialog::AddRow(int textCount) {
  CLayoutItem& row = m_button.Root().Add(ItemOrientation::Horizontal);
  row.SetWeight(1);
  for (int index = 0; index < textCount; ++index) {
    auto& text = row.Add<CTextItem>();
    text.SetMargins(kTextMargin);
    text.SetWeight(1);
    m_texts.push_back(&text);
  }
  return row;
}

void CTestLayoutDialog::OnTick() {
  for (CTextItem* item : m_texts) item->text = RandomNumber();
  SetWindowTextLogged(m_button, "Button_" + RandomNumber());
  m_button.update();
}

void CTestLayoutDialog::OnDestroy() {
  m_timer.Stop();
  CDialogCE::OnDestroy();
}

}  // namespace framework
