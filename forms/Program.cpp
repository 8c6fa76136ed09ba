#include "forms/Program.h"

#include "core/Language.h"
#include "db/Session.h"
#include "forms/TicketExamForm.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/Unit3.h"
#include "forms/Unit4.h"
#include "forms/Unit5.h"
#include "forms/Unit6.h"

#include <QCoreApplication>
#include <QTimer>

namespace forms {

namespace {

db::Session* g_session = nullptr;
QString g_folder;

// Takes the pointer by reference, so the global itself becomes null after the delete.
template <class Form> void destroy(Form*& form)
{
    delete form;
    form = nullptr;
}

} // namespace

db::Session& session()
{
    return g_session ? *g_session : db::Session::instance();
}

QString databaseFolder()
{
    return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder;
}

void setDatabase(db::Session* session, const QString& folder)
{
    g_session = session;
    g_folder = folder;
}

void createForms()
{
    // The windows speak Russian whatever the locale, and so do the texts of the layers below that
    // they show (an error of the database, a problem in gai.conf).
    core::useLanguage(core::Language::Russian);
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    // It reaches the frame and the signed-in record only through what it is given here.
    Form1->setTicketExamWindow([] { return new TicketExamForm(*Form1, *Form2->Query1); });
}

void destroyForms()
{
    Form1->destroyTicketExamWindow();
    destroy(Form6);
    destroy(Form5);
    destroy(Form4);
    destroy(Form3);
    destroy(Form2);
    destroy(Form1);
}

int run()
{
    QTimer::singleShot(0, Form1, [] { Form1->show(); });
    return QCoreApplication::exec();
}

} // namespace forms
