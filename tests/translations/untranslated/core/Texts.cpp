// A source of the translation check's own test (tests/translations/CMakeLists.txt): never built.
#include <QCoreApplication>

namespace core {

struct Tr {
    Q_DECLARE_TR_FUNCTIONS(core)
};

QString texts(int n)
{
    return Tr::tr("a text translated") + Tr::tr("a text nobody translated") + Tr::tr("a text half done") +
           Tr::tr("%n text(s) counted", nullptr, n);
}

} // namespace core
