/*
 * Picks a language from the system locale and keeps one Qt translator installed for it, swapped
 * under a lock.
 */
#include "core/Language.h"

#include <QLocale>
#include <QMutex>
#include <QTranslator>
#include <memory>

using namespace Qt::StringLiterals;

namespace core {

Language localeLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    // Only the first preference counts: "ru-RU" gives Russian, "en-US" followed by "ru-RU" gives
    // English, as does an empty list.
    return !languages.isEmpty() && languages.constFirst().startsWith(u"ru"_s) ? Language::Russian : Language::English;
}

void useLanguage(Language language)
{
    static QMutex mutex;
    static std::unique_ptr<QTranslator> installed;
    const QMutexLocker lock(&mutex);
    auto translator = std::make_unique<QTranslator>();
    const QString file =
        language == Language::Russian ? u":/gai/translations/gai_ru.qm"_s : u":/gai/translations/gai_en.qm"_s;
    // The files are part of the program: a build without them is broken, not a user's problem.
    if (!translator->load(file))
        qFatal("The translation %s is not built into the program", qPrintable(file));
    // The old translator is taken out before the new one goes in, and destroyed only by the move
    // below, once the application no longer uses it.
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
}

} // namespace core
