// A second start-up baseline, shown beside the first: the minimal dialog with the login window's
// own labels, line edits and buttons, placed as the login window places them, and nothing of the
// program. Its text needs the fonts loaded before the window is mapped, which the minimal dialog,
// having no text, puts off until after: the difference is the least the login window itself costs.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

template <class Widget> Widget* at(Widget* widget, int x, int y, int width, int height)
{
    widget->setGeometry(x, y, width, height);
    return widget;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Авторизация"));
    at(new QLabel(QStringLiteral("Логин"), &dialog), 8, 24, 81, 17);
    at(new QLabel(QStringLiteral("Пароль"), &dialog), 8, 56, 81, 17);
    at(new QLineEdit(&dialog), 96, 24, 121, 21);
    at(new QLineEdit(&dialog), 96, 56, 121, 21)->setEchoMode(QLineEdit::Password);
    at(new QPushButton(QStringLiteral("ОК"), &dialog), 8, 88, 97, 25)->setDefault(true);
    at(new QPushButton(QStringLiteral("Отмена"), &dialog), 120, 88, 97, 25);
    dialog.setFixedSize(227, 122);
    return dialog.exec();
}
