#pragma once

#include <QCoreApplication>

// The language of the texts the program's code words: English source texts, with a Russian
// translation kept in translations/gai_ru.ts and an English one that only counts (plural forms,
// translations/gai_en.ts), both compiled into the program. The windows speak Russian whatever the
// locale; the command line speaks the user's language.
namespace core {

// The translation context of core's texts for Qt Linguist: Tr::tr("...").
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(core)
};

enum class Language { English, Russian };

// Russian when the user's locale asks for it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), English
// otherwise.
Language localeLanguage();

// Installs the translation of `language` for the whole program, replacing one installed before.
// Texts are worded when they are made: install it before anything is said.
void useLanguage(Language language);

} // namespace core
