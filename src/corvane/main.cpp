/*
 * Enters the Qt event loop only when InitInstance succeeds, and returns ExitInstance's value
 * either way.
 */
#include <QApplication>

#include "corvane/frame/application.h"

int main(int argc, char** argv) {
  const QApplication qt(argc, argv);
  corvane::CCorvaneApp corvane(QApplication::arguments().mid(1));
  if (corvane.InitInstance()) QApplication::exec();
  return corvane.ExitInstance();
}
