/*
 * Supplies the shared pieces of a file operation: errors that carry their finished message,
 * progress whose default hooks do nothing, reading a whole file, and conversion between text and
 * database values. A stopped operation is left through the exception that update() throws.
 */
#include "core/FileOperation.h"

#include "core/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core {

ImportRefused::ImportRefused(QString file, formats::Problems problems)
    : OperationError(
          Tr::tr("nothing was imported from %1:\n%2").arg(QDir::toNativeSeparators(file), problems.report())),
      m_file(std::move(file)), m_problems(std::move(problems))
{
}

Cancelled::Cancelled() : OperationError(Tr::tr("cancelled; nothing was written")) {}

void Progress::update(qint64 done)
{
    // Told before the stop is asked for, so the units just done are shown even when Cancelled
    // follows.
    advanced(done);
    if (stopRequested())
        throw Cancelled();
}

void Progress::begun(const QString&, qint64) {}
void Progress::advanced(qint64) {}
void Progress::finished() {}

bool Progress::stopRequested() const
{
    return false;
}

Progress& noProgress()
{
    static Progress none;
    return none;
}

QByteArray readFile(const QString& file)
{
    QFile f(file);
    const bool folder = QFileInfo(file).isDir();
    if (folder || !f.open(QIODevice::ReadOnly))
        throw OperationError(
            Tr::tr("cannot read %1: %2")
                .arg(QDir::toNativeSeparators(file), folder ? Tr::tr("it is a folder") : f.errorString()));
    return f.readAll();
}

QVariant textValue(const QString& text)
{
    // In Qt 6 a QVariant holding a null QString is not itself null, so a null variant of string
    // type is built here.
    return text.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString textOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(value.constData());
    return value.toString();
}

} // namespace core
