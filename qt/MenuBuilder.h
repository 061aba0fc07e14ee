// Qt menus built from the form description: every action and sub-menu carries its form name as
// objectName, its caption exactly as written (no mnemonic, no shortcut) and its tile picture.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <functional>
#include <span>
#include <string_view>

#include "Main/Form.h"

namespace qt {

// Called with an item's form name when the player chooses it.
using ChooseHandler = std::function<void(const QString& name)>;

// The caption as menu text: every '&' doubled, so that none turns into a mnemonic.
QString MenuText(std::string_view caption);

// Appends the entries to menu in order: a separator for an empty caption, a sub-menu (a QMenu
// and its menu action both named) for an entry with children, an action otherwise.
void AddMenuEntries(QMenu& menu, std::span<const Main::MenuEntry> entries,
                    const ChooseHandler& onChoose);

// Appends one menu per entry to the bar, each filled by AddMenuEntries.
void AddMenus(QMenuBar& bar, std::span<const Main::MenuEntry> menus, const ChooseHandler& onChoose);

}  // namespace qt
