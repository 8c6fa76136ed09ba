#include "forms/Unit4.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QWidget(parent), Query1(new db::Query(this))
{
    setObjectName(u"Form4"_s);
    setWindowTitle(u"Редактор юзеров"_s);
    resize(702, 449);
    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(true);
}

QString TForm4::statement() const
{
    return u"SELECT * FROM \":GAI:UsersU.DB\""_s;
}
