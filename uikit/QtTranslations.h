#pragma once

namespace porukano {

// The interface is Japanese whatever the user's locale, so Qt's own texts
// (the file dialog, standard buttons, context menus) are loaded in Japanese
// too. Without the translation files they stay in English.
void installQtTranslations();

} // namespace porukano
