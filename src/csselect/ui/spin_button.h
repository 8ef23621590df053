#pragma once

#include <QWidget>

#include "csselect/namespace.h"
#include "platform/ui/window.h"

class QToolButton;

namespace csselect {

/// An up-down control laid on its side: a left and a right arrow that step a position within a range. A press tells
/// the parent with Select and the new position; setting the position does not.
class CSpinButtonCtrl : public QWidget, public Window {
 public:
  CSpinButtonCtrl();

  void SetRange(int lowest, int highest);
  void SetPos(int position);
  int GetPos() const { return m_Position; }
  int GetLower() const { return m_Lowest; }
  int GetUpper() const { return m_Highest; }

 private:
  void Step(int step);
  void RefreshArrows();

  QToolButton* m_Left;
  QToolButton* m_Right;
  int m_Lowest = 0;
  int m_Highest = 0;
  int m_Position = 0;
};

}  // namespace csselect
