#pragma once

namespace porukano {

// The interface is Japanese whatever the user's locale, so Qt's own texts
// (the file dialog, standard buttons, context menus) are loaded in Japanese
// too. Without the translation files they stay in English. The game needs
// Qt's base texts only; the help viewer adds those of Qt Help.
enum class QtTexts { Base, BaseAndHelp };
void installQtTranslations(QtTexts texts);

} // namespace porukano
