/*
 * Loads the plain-point icon and the role icons into one list control and keeps the image index
 * each one got, keyed by icon number. AddTo has to run before ImageOf, which until then finds
 * nothing and gives -1.
 */
#include "corvane/controls/points/point_icons.h"

#include "corvane/document/point_uses.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr IconId kPlainPoint{1745};
constexpr IconId kRoleIcons[] = {IconId{151},  IconId{1758},  IconId{1790},  IconId{15065}, IconId{1768},  IconId{1771},
                                 IconId{1769}, IconId{1770},  IconId{20660}, IconId{20661}, IconId{20828}, IconId{239},
                                 IconId{237},  IconId{21441}, IconId{21476}, IconId{21477}, IconId{21478}};

}  // namespace

void PointIconImages::AddTo(framework::CEasyListCtrl& list) {
  m_plainPoint = list.AddIcon(kPlainPoint);
  m_images.clear();
  for (const IconId icon : kRoleIcons) m_images[icon.number] = list.AddIcon(icon);
}

int PointIconImages::ImageOf(const CPointRecord& point) const {
  const auto image = m_images.find(GetPointIconId(point).number);
  // An icon number that is not in kRoleIcons also ends up as the plain point.
  return image == m_images.end() ? m_plainPoint : image->second;
}

}  // namespace corvane
