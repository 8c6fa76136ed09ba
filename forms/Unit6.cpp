#include "forms/Unit6.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QWidget(parent), Query1(new db::Query(this))
{
    setObjectName(u"Form6"_s);
    setWindowTitle(u"Редактор вопросов"_s);
    resize(674, 480);
    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(true);
}

QString TForm6::statement() const
{
    return u"SELECT * FROM \":GAI:Questions.DB\""_s;
}
