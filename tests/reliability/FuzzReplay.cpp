// Runs a fuzz target's input files through it once, without libFuzzer, so CTest replays the
// seed corpus and every crash ever found on each build (the sanitized one included).
// Usage: <replay program> <folder or file>...  Every file below a folder is an input, except a
// file named README (what the folder is for). A path that does not exist fails the replay before
// anything runs: a regression folder that was renamed or never made would otherwise pass.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size);

int main(int argc, char* argv[])
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isFile()) {
            files.append(path);
            continue;
        }
        if (!info.isDir()) {
            std::fprintf(stderr, "no such folder or file: %s; nothing replayed\n", qPrintable(path));
            return 1;
        }
        QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileName() != QLatin1String("README"))
                files.append(file);
        }
    }
    files.sort();
    for (const QString& name : std::as_const(files)) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
