#include "core/OfficeSettings.h"

#include "db/EngineConfig.h"
#include "db/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace core {

namespace {

enum class Section { Other, Protocols, Exam };

Section sectionNamed(const QString& name)
{
    if (name.compare(u"PROTOCOLS"_s, Qt::CaseInsensitive) == 0)
        return Section::Protocols;
    if (name.compare(u"EXAM"_s, Qt::CaseInsensitive) == 0)
        return Section::Exam;
    return Section::Other;
}

} // namespace

OfficeSettings readOfficeSettings(const QString& aliasFolder)
{
    const QString file = QDir(aliasFolder).filePath(db::engineConfigFileName());
    const QString nativeFile = QDir::toNativeSeparators(file);
    OfficeSettings settings;
    if (!QFileInfo(file).isFile())
        return settings;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DatabaseError(u"Cannot read %1: %2"_s.arg(nativeFile, f.errorString()));

    Section section = Section::Other;
    QString folder;
    int modeLine = 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const auto fail = [&](const QString& what) {
            throw db::DatabaseError(u"%1, line %2: %3"_s.arg(nativeFile, QString::number(i + 1), what));
        };
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString line = QString(decode(lines.at(i))).trimmed().remove(QChar(0xFEFF));
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = sectionNamed(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (section == Section::Other || line.startsWith(u';') || line.startsWith(u'#') || eq <= 0)
            continue; // the engine's reader reports lines that are no setting
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (section == Section::Protocols) {
            if (key.compare(u"FOLDER"_s, Qt::CaseInsensitive) == 0)
                folder = value;
            continue;
        }
        if (key.compare(u"MODE"_s, Qt::CaseInsensitive) != 0)
            fail(u"unknown setting %1 in section [EXAM] (known: MODE)"_s.arg(key));
        if (modeLine != 0)
            fail(u"MODE is set a second time (first on line %1)"_s.arg(modeLine));
        modeLine = i + 1;
        if (value.compare(u"TICKETS"_s, Qt::CaseInsensitive) == 0)
            settings.examMode = ExamMode::Tickets;
        else if (value.compare(u"ALL"_s, Qt::CaseInsensitive) == 0)
            settings.examMode = ExamMode::All;
        else
            fail(u"unknown exam mode \"%1\" (known: ALL, TICKETS)"_s.arg(value));
    }
    if (!folder.isEmpty())
        settings.protocolFolder =
            QDir::cleanPath(QDir(aliasFolder).absoluteFilePath(QDir::fromNativeSeparators(folder)));
    return settings;
}

} // namespace core
