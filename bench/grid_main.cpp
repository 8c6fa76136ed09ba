// gai-bench-grid dbgrid|tableview ROWS
//
// Figure 3, one case per process so the peak memory is the case's own: a grid over the question
// table of the fixture with ROWS rows is shown (offscreen), then scrolled to the last row. Prints
// one line: the case, the milliseconds that took, and the process's peak resident memory.
#include "Fixture.h"
#include "controls/DBGrid.h"
#include "controls/DataSource.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQueryModel>
#include <QTableView>
#include <cstdio>
#include <exception>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Shows the view, lets it paint, then scrolls to the last row and lets it paint again.
void showAndScroll(QTableView& view)
{
    view.resize(1280, 960);
    view.show();
    QApplication::processEvents();
    view.scrollToBottom();
    QApplication::processEvents();
}

double dbGrid(qint64 rows)
{
    bench::FixtureSession fixture(rows);
    QElapsedTimer timer;
    timer.start();
    db::Query query;
    query.setObjectName(u"Query1"_s);
    query.setSession(&fixture.session());
    query.setRequestLive(true);
    controls::DataSource source;
    source.setDataSet(&query);
    controls::DBGrid grid;
    grid.setDataSource(&source);
    query.close();
    query.clearSql();
    query.addSql(u"SELECT * FROM \":GAI:Questions.DB\""_s);
    query.open();
    showAndScroll(grid);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (grid.model()->rowCount() != rows)
        throw std::runtime_error("the grid does not show every row");
    return ms;
}

// Qt's own way: a table view over a query model. The model reads rows in steps as the view asks
// for them, so reaching the last row reads every row before it.
double tableView(qint64 rows)
{
    bench::FixtureSession fixture(rows);
    QElapsedTimer timer;
    timer.start();
    QSqlQueryModel model;
    model.setQuery(u"SELECT * FROM \"Questions\""_s, fixture.session().connection(u"GAI"_s).database());
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 960);
    view.show();
    QApplication::processEvents();
    while (model.canFetchMore())
        model.fetchMore();
    view.scrollToBottom();
    QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (model.rowCount() != rows)
        throw std::runtime_error("the view does not show every row");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gai-bench-grid dbgrid|tableview ROWS\n");
        return 2;
    }
    const QByteArray which = argv[1];
    const qint64 rows = QByteArray(argv[2]).toLongLong();
    try {
        double ms = 0;
        if (which == "dbgrid")
            ms = dbGrid(rows);
        else if (which == "tableview")
            ms = tableView(rows);
        else
            throw std::runtime_error("unknown grid: " + which.toStdString());
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("grid %s %lld %.3f %ld\n", which.constData(), rows, ms, usage.ru_maxrss);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gai-bench-grid: %s\n", e.what());
        return 1;
    }
    return 0;
}
