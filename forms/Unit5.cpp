#include "forms/Unit5.h"

#include "db/Query.h"

using namespace Qt::StringLiterals;

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QWidget(parent), Query1(new db::Query(this))
{
    setObjectName(u"Form5"_s);
    setWindowTitle(u"Редактор юзеров (ГАИ)"_s);
    resize(696, 454);
    Query1->setObjectName(u"Query1"_s);
    Query1->setRequestLive(true);
}

QString TForm5::statement() const
{
    return u"SELECT * FROM \":GAI:UsersU.DB\" where GroupU=\"3\""_s;
}
