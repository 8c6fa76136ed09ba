// The start-up baseline: the least a Qt program does to put one dialog on the screen. Shown the
// way the program shows its login dialog, with the same title, so the same search finds it.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Авторизация"));
    dialog.resize(227, 122);
    return dialog.exec();
}
