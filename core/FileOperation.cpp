#include "core/FileOperation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace core {

ImportRefused::ImportRefused(QString file, formats::Problems problems)
    : OperationError(u"nothing was imported from %1:\n%2"_s.arg(QDir::toNativeSeparators(file), problems.report())),
      m_file(std::move(file)), m_problems(std::move(problems))
{
}

Cancelled::Cancelled() : OperationError(u"cancelled; nothing was written"_s) {}

void Progress::update(qint64 done)
{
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
        throw OperationError(u"cannot read %1: %2"_s.arg(QDir::toNativeSeparators(file),
                                                         folder ? u"it is a folder"_s : f.errorString()));
    return f.readAll();
}

QVariant textValue(const QString& text)
{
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
