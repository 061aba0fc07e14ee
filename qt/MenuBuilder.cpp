// Qt menus built from the form description.
#include "qt/MenuBuilder.h"

#include <QAction>

#include "qt/TileImages.h"

namespace qt {

namespace {

QString Name(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QString MenuText(std::string_view caption) { return Name(caption).replace('&', "&&"); }

void AddMenuEntries(QMenu& menu, std::span<const Main::MenuEntry> entries,
                    const ChooseHandler& onChoose) {
  menu.setFocusPolicy(Qt::NoFocus);
  for (const Main::MenuEntry& entry : entries) {
    const QString name = Name(entry.name);
    if (entry.caption.empty()) {
      menu.addSeparator()->setObjectName(name);
      continue;
    }
    if (!entry.children.empty()) {
      QMenu* sub = menu.addMenu(TileIcon(entry.picture), MenuText(entry.caption));
      sub->setObjectName(name);
      sub->menuAction()->setObjectName(name);
      AddMenuEntries(*sub, entry.children, onChoose);
      continue;
    }
    QAction* action = menu.addAction(TileIcon(entry.picture), MenuText(entry.caption));
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, &menu, [onChoose, name] { onChoose(name); });
  }
}

void AddMenus(QMenuBar& bar, std::span<const Main::MenuEntry> menus,
              const ChooseHandler& onChoose) {
  for (const Main::MenuEntry& entry : menus) {
    // A menu bar shows a menu's picture in place of its caption, so a picture is set only where
    // the description gives one.
    QMenu* menu = bar.addMenu(MenuText(entry.caption));
    if (entry.picture != 0) menu->setIcon(TileIcon(entry.picture));
    menu->setObjectName(Name(entry.name));
    menu->menuAction()->setObjectName(Name(entry.name));
    AddMenuEntries(*menu, entry.children, onChoose);
  }
}

}  // namespace qt
