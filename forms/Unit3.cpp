#include "forms/Unit3.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QWidget(parent), Query1(new db::Query(this))
{
    setObjectName(u"Form3"_s);
    setWindowTitle(u"Экзамен"_s);
    resize(696, 480);
    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(false);
}

QString TForm3::statement() const
{
    return u"SELECT * FROM \":GAI:Questions.DB\""_s;
}

void TForm3::startExam()
{
    // The exam itself (status bar, count, first question) is filled in with the exam window.
}
