#include "corvane/frame/help/help_topics.h"

#include <array>
#include <map>
#include <string_view>

#include <QFile>
#include <QRegularExpression>

#include "corvane/frame/home/menu_map.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/resources.h"

namespace corvane {
namespace {

constexpr std::string_view kJobGuide = "job.md";

/// The guide of each area of the source tree, by the folder of its screens' layouts. The longest folder that holds a
/// layout's folder wins. An empty guide marks the screens that every area shows, whose help is the command's.
struct AreaGuide {
  std::string_view folder;
  std::string_view guide;
  std::string_view section = {};
};

constexpr std::array kAreaGuides{
    AreaGuide{"framework", ""},
    AreaGuide{"corvane/controls", ""},
    AreaGuide{"corvane/frame", ""},
    AreaGuide{"corvane/setup/results", ""},
    AreaGuide{"corvane/core", kJobGuide},
    AreaGuide{"corvane/jobdata", kJobGuide},
    AreaGuide{"corvane/document", kJobGuide},
    AreaGuide{"corvane/format", kJobGuide},
    AreaGuide{"corvane/editors", kJobGuide},
    AreaGuide{"corvane/settings", kJobGuide, "Menu › Job › Settings"},
    AreaGuide{"corvane/frame/new_job", kJobGuide, "Menu › File › Open or new job"},
    AreaGuide{"corvane/setup", "total-station.md"},
    AreaGuide{"corvane/routines", "total-station.md"},
    AreaGuide{"corvane/robotic", "total-station.md"},
    AreaGuide{"instruments", "instruments.md"},
    AreaGuide{"corvane/levelling", "levelling.md"},
    AreaGuide{"corvane/gnss", "gnss.md"},
    AreaGuide{"rtk", "gnss.md"},
    AreaGuide{"corvane/cogo", "cogo.md"},
    AreaGuide{"corvane/curves", "cogo.md"},
    AreaGuide{"corvane/roads", "roads-and-stakeout.md"},
    AreaGuide{"corvane/stakeout", "roads-and-stakeout.md"},
    AreaGuide{"corvane/surfaces", "surfaces.md"},
    AreaGuide{"corvane/coordsys", "coordinate-systems.md"},
    AreaGuide{"cscore", "coordinate-systems.md"},
    AreaGuide{"csselect", "coordinate-systems.md"},
    AreaGuide{"corvane/exchange", "files.md"},
    AreaGuide{"kermit", "files.md"},
    AreaGuide{"converter", "files.md"},
    AreaGuide{"corvane/map", "map-and-codes.md"},
    AreaGuide{"corvane/features", "map-and-codes.md"},
};

/// The help ids that are not a layout's: the home screen, each menu of the main menu, and screens whose entry is
/// not that of a command. A section that is a menu's name stands for that menu's first entry.
struct NamedHelp {
  unsigned helpId;
  std::string_view guide;
  std::string_view menu = {};
  std::string_view section = {};
};

constexpr std::array kNamedHelp{
    NamedHelp{33318, ""},  // the home screen: every guide
    NamedHelp{33307, "files.md", "File"},
    NamedHelp{33308, kJobGuide, "Job"},
    NamedHelp{33309, "total-station.md", "Survey"},
    NamedHelp{33310, "roads-and-stakeout.md", "Stakeout"},
    NamedHelp{33311, "cogo.md", "Inverse"},
    NamedHelp{33312, "cogo.md", "COGO"},
    NamedHelp{33313, "cogo.md", "Curves"},
    NamedHelp{33314, "roads-and-stakeout.md", "Roads"},
    NamedHelp{33315, "cogo.md", "Adjust"},
    NamedHelp{33402, "surfaces.md", "Surfaces"},
    NamedHelp{33320, "gnss.md", "Survey"},
    NamedHelp{33321, "roads-and-stakeout.md", "Stakeout"},
    NamedHelp{33317, "levelling.md", "Survey"},
    NamedHelp{162, kJobGuide, {}, "Menu › File › Open or new job"},  // the welcome screen
};

constexpr std::array kModules{ResourceModule::Program,  ResourceModule::Instruments, ResourceModule::Receivers,
                              ResourceModule::Transfer, ResourceModule::Converter,   ResourceModule::CsManager};

QString ToText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The folder of each layout's file, by its module and number, from the resource modules.
const std::map<std::pair<ResourceModule, unsigned>, QString>& LayoutFolders() {
  static const std::map<std::pair<ResourceModule, unsigned>, QString> folders = [] {
    std::map<std::pair<ResourceModule, unsigned>, QString> found;
    for (const ResourceModule module : kModules) {
      QFile table(platform::ResourceFilePath(module, "layouts.txt"));
      if (!table.open(QIODevice::ReadOnly)) continue;
      for (const QString& line : QString::fromUtf8(table.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const auto fields = line.split('\t');
        bool isNumber = false;
        const unsigned number = fields[0].toUInt(&isNumber);
        if (isNumber && fields.size() == 2) found.try_emplace({module, number}, fields[1]);
      }
    }
    return found;
  }();
  return folders;
}

const AreaGuide* FindArea(ResourceModule module, unsigned layout) {
  const auto folder = LayoutFolders().find({module, layout});
  if (folder == LayoutFolders().end()) return nullptr;

  const AreaGuide* best = nullptr;
  for (const AreaGuide& area : kAreaGuides) {
    const QString prefix = ToText(area.folder);
    const bool holds = folder->second == prefix || folder->second.startsWith(prefix + '/');
    if (holds && (!best || area.folder.size() > best->folder.size())) best = &area;
  }
  return best;
}

QString ReadGuide(const QString& guide) {
  const auto text = platform::ReadWholeFile(platform::ShippedPath("help/" + guide));
  return text ? QString::fromUtf8(*text) : QString();
}

struct MenuPlace {
  QString menu;
  QString item;
};

/// The menu of the main menu that holds the command, and the command's text in it.
std::optional<MenuPlace> FindInMainMenu(ControlId command) {
  for (const MenuItem& menu : CMenuMap::Instance().GetMainMenu()) {
    for (const MenuItem& item : menu.items) {
      if (item.command == command) return MenuPlace{menu.text, item.text};
    }
  }
  return std::nullopt;
}

/// The guides that may hold a command's entry when its screen belongs to no area, in the order they are searched.
constexpr std::array kGuides{"job.md",   "total-station.md",      "levelling.md", "gnss.md",
                             "cogo.md",  "roads-and-stakeout.md", "surfaces.md",  "coordinate-systems.md",
                             "files.md", "map-and-codes.md"};

HelpTopic CommandTopic(const QString& guide, std::optional<ControlId> command) {
  const auto place = command ? FindInMainMenu(*command) : std::nullopt;
  if (!place) return {guide, {}};
  if (!guide.isEmpty()) return {guide, FindCommandEntry(ReadGuide(guide), place->menu, place->item)};

  for (const char* candidate : kGuides) {
    const QString entry = FindCommandEntry(ReadGuide(candidate), place->menu, place->item);
    if (!entry.isEmpty()) return {candidate, entry};
  }
  return {};
}

bool ListNamesAsWritten(const QString& list, const QString& item) {
  for (const QString& entry : list.split(", ")) {
    if (entry == item || entry.startsWith(item + " and ") || entry.endsWith(" and " + item)) return true;
  }
  return false;
}

/// True when a list of items of a guide's entry, "Distance, Horizontal angle and Dual-prism offset", names the item,
/// also where the list writes the items' last word once, at its end ("Distance offset").
bool ListNames(const QString& list, const QString& item) {
  if (ListNamesAsWritten(list, item)) return true;
  const QString sharedTail = ' ' + list.section(' ', -1);
  return item.endsWith(sharedTail) && ListNamesAsWritten(list, item.chopped(sharedTail.size()));
}

}  // namespace

QString FindCommandEntry(const QString& markdown, const QString& menu, const QString& item) {
  // An entry is a list item that starts with its path in bold: "- **Menu › Job › Points**: ...".
  static const QRegularExpression kEntry(QStringLiteral("^- \\*\\*(Menu › ([^›*]+) › ([^*]+))\\*\\*"),
                                         QRegularExpression::MultilineOption);
  for (auto match = kEntry.globalMatch(markdown); match.hasNext();) {
    const auto entry = match.next();
    if (entry.captured(2) != menu) continue;
    if (item.isEmpty() || ListNames(entry.captured(3), item)) return entry.captured(1);
  }
  return {};
}

HelpTopic FindHelpTopic(unsigned helpId, std::optional<ControlId> command, ResourceModule module) {
  for (const NamedHelp& named : kNamedHelp) {
    if (module != ResourceModule::Program || named.helpId != helpId) continue;
    const QString guide = ToText(named.guide);
    if (!named.menu.empty()) return {guide, FindCommandEntry(ReadGuide(guide), ToText(named.menu), {})};
    return {guide, ToText(named.section)};
  }

  const AreaGuide* area = FindArea(module, helpId);
  const QString guide = area ? ToText(area->guide) : QString();
  HelpTopic topic = CommandTopic(guide, command);
  if (topic.section.isEmpty() && area && !area->section.empty()) topic.section = ToText(area->section);
  return topic;
}

}  // namespace corvane
