/*
 * Runs the application object inside the test and works its home screen through the grid menu.
 * Dialogs that come up during a call are answered by expectations set beforehand, so these always
 * precede the action that opens the dialog. Frame and Grid reach through the application and may
 * be used only between a successful Start and Exit.
 */
#include "support/program/running_program.h"

#include "framework/system/profile.h"
#include "support/program/map_pictures.h"
#include "support/test_kit.h"

namespace test {
namespace {

using namespace corvane;

constexpr platform::DialogId kWelcome{162};
constexpr ControlId kNewJob{558};
constexpr platform::DialogId kJobNamePage{1906};
constexpr ControlId kJobName{559};
constexpr ControlId kCreateNow{709};

int FirstItemInView(const CGridMenu& grid) {
  // Button ids count through all pages: page 0 begins at item 0, page 2 at twice kItemsPerPage.
  return grid.GetShownMenu().GetCurrentPage() * kItemsPerPage;
}

}  // namespace

bool RunningProgram::Start(const QStringList& parameters) {
  // Has to be in the profile before InitInstance, during which the notice would come up.
  EXPECT_TRUE(WriteProfileInt(kOptionalMessagesSection, "6997", static_cast<int>(DialogResult::Ok)));
  WaitForMapsInPictures();
  m_app = std::make_unique<CCorvaneApp>(parameters);
  const bool isRunning = m_app->InitInstance();
  Settle();
  if (!isRunning) Exit();
  return isRunning;
}

void RunningProgram::StartWithNewJob(const QString& name) {
  Expect(kWelcome, [this] { Click(kNewJob); });
  // The name is captured by value, since the script runs later, inside Start.
  Expect(kJobNamePage, [this, name] {
    Type(kJobName, name);
    Click(kCreateNow);
  });
  EXPECT_TRUE(Start());
}

void RunningProgram::Exit() {
  // The null check lets the destructor call this again after an explicit Exit.
  if (m_app) m_app->ExitInstance();
  m_app.reset();
}

QStringList RunningProgram::Tiles() const {
  QStringList labels;
  for (int cell = 0; cell < kItemsPerPage; ++cell)
    labels.append(Grid().GetDlgItemText(CGridMenu::ButtonId(FirstItemInView(Grid()) + cell)));
  return labels;
}

void RunningProgram::Tap(const QString& label) {
  const auto cell = static_cast<int>(Tiles().indexOf(label));
  // indexOf gives -1 for a label not in view, and the first cell when two tiles read alike.
  ASSERT_GE(cell, 0) << "No tile in view reads " << label.toStdString();
  Click(CGridMenu::ButtonId(FirstItemInView(Grid()) + cell));
}

void RunningProgram::EditTile(int index, HomeEdit edit) {
  ExpectMenu(static_cast<ControlId>(edit));
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {}, {});
  // The index counts from the first page, unlike the cell in Tap. The menu's answer is set up
  // above because sendEvent returns only after the event is handled.
  QCoreApplication::sendEvent(&Grid().Item(CGridMenu::ButtonId(index)).Widget(), &rightClick);
  Settle();
}

void RunningProgram::RunCommand(ControlId command) {
  EXPECT_TRUE(Frame().SendCommand(command)) << "Command " << static_cast<int>(command) << " is not registered";
  Settle();
}

}  // namespace test
