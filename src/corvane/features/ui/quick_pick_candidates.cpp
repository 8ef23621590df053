#include "corvane/features/ui/quick_pick_candidates.h"

#include <algorithm>
#include <initializer_list>

#include "corvane/frame/home/menu_map.h"

namespace corvane {
namespace {

/// The commands of each group, in the order of the command table. The menu's calculator (32843) is left out, as the
/// quick-pick menu's own (32944) opens the same screen under the same caption.
const std::initializer_list<int> kGroupCommands[CPotentialQuickPicks::kGroupCount] = {
    {32860, 33090, 33092, 33091, 33232, 32775, 33111, 32944, 33155, 32947, 33388},
    {32853, 32894, 32948, 32925, 33108, 32821, 32945, 32851, 32855, 33441, 32897, 33180, 33181, 32901, 101},
    {32781, 32787, 32788, 32795, 32813, 32785, 32790, 32792, 32794, 32789, 32913,
     32852, 32782, 33185, 32811, 33109, 32812, 32810, 32818, 32819, 32820, 33175},
    {32801, 32802, 32804, 32805, 32806, 32807, 32779, 32771, 32891, 32892, 32808, 32809, 32890, 32777, 32888, 32922},
    {32769, 32815, 32826, 33278, 33387, 32832, 32833, 32834, 32828, 32835, 32930, 32931, 32932, 32936,
     32829, 32793, 33166, 33192, 32845, 2165,  33067, 32937, 33233, 33240, 33389, 33268, 33269},
    {32822, 33164, 32946, 33459, 33153, 33162, 33163, 33141, 33140, 33134, 33135, 33167, 33152},
    {33265, 33172, 33184, 33379, 33189, 33270, 33125, 33418, 32848, 32847, 32854,
     33193, 33064, 32849, 32830, 32850, 32902, 32903, 33186, 33208, 33165},
    {32831, 32871},
    {32816, 32817, 33066, 32861, 32862, 33104, 32863, 32864, 32920, 33107, 32916, 32918, 32929, 32912, 32917, 32865,
     32870, 32928},
    {33096, 33099, 33097, 33173},
    {33394, 33395, 33396}};

}  // namespace

CPotentialQuickPicks::CPotentialQuickPicks() {
  const CMenuMap& menus = CMenuMap::Instance();
  for (int group = 0; group < kGroupCount; ++group) {
    for (const int id : kGroupCommands[group]) {
      const MenuItem item = menus.GetCommand(ControlId{id});
      if (item.IsEmpty()) continue;
      m_groups[group].push_back(
          {.caption = item.text, .command = ControlId{id}, .group = group, .index = int(m_groups[group].size())});
    }
  }
}

const CQuickPickItem* CPotentialQuickPicks::Find(ControlId command) const {
  for (const auto& group : m_groups) {
    const auto found = std::ranges::find(group, command, &CQuickPickItem::command);
    if (found != group.end()) return &*found;
  }
  return nullptr;
}

}  // namespace corvane
