// gai-bench-report RESULTS_FOLDER
//
// Reads what bench/run collected (Google Benchmark's JSON, the grid processes' lines, the
// start-up timings) and prints the one table: each figure, its value, its baseline, the ratio,
// the target and whether it was met. Exits 1 when something expected is missing.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Turns a folder of raw measurements into one table of text. The two readers fill a single Results
// from four files, and main then looks up each figure in it by name. A lookup returns an empty
// optional when it finds nothing usable and notes that in the same Results, so nothing stops at
// the first gap. Table takes these optionals in pairs, judges them against a limit and stores
// finished strings, which are padded and printed at the end once every width is known. All reading
// must come before the first lookup, and all lookups before the missing list is checked for the
// exit status.
enum class Clock { Cpu, Wall };

// Filled by the readers, then passed by non-const reference to the lookups because they append to
// `missing`. A name that several table lines ask for is noted once per failed lookup.
struct Results {
    QMap<QString, QJsonObject> benchmarks; // by name without the aggregate suffix
    // The last word of a key is the unit of its values. Milliseconds stay milliseconds here, and
    // main multiplies by 1e6 before handing them to Table, which formats nanoseconds.
    QMap<QString, QList<double>> samples;  // "grid dbgrid 1000 ms", "startup exam ms", ...
    // Only itemsPerSecond looks here. A skipped benchmark that is asked for through benchmarkNs
    // counts as missing.
    QMap<QString, QString> skipped;        // benchmarks that could not run, with the reason they gave
    QStringList missing;
};

// Takes its list by value, since sorting must not reorder the stored samples. The list must not be
// empty; sampleMedian checks that first.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // An odd count has a middle value: 3, 1, 2 gives 2. An even count takes the mean of the two
    // middle ones: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The units are the time_unit strings of Google Benchmark's JSON. "ns", and any other string,
// leaves the value as it is.
double toNs(double value, const QString& unit)
{
    if (unit == u"us"_s)
        return value * 1e3;
    if (unit == u"ms"_s)
        return value * 1e6;
    if (unit == u"s"_s)
        return value * 1e9;
    return value;
}

// Called once per JSON file, adding to the same maps, so a later entry with the same run name
// replaces the earlier one. Only a file that cannot be opened is noted here; one that does not
// parse yields an empty list, and its benchmarks turn up as missing when they are looked up.
void readBenchmarks(const QString& file, Results& results)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        results.missing.append(file);
        return;
    }
    const QJsonArray list = QJsonDocument::fromJson(f.readAll()).object().value(u"benchmarks"_s).toArray();
    for (const QJsonValue& v : list) {
        const QJsonObject b = v.toObject();
        // A run that reported an error has no usable times, so it is kept out of `benchmarks` and
        // only its message is stored.
        if (b.value(u"error_occurred"_s).toBool()) {
            results.skipped.insert(b.value(u"run_name"_s).toString(), b.value(u"error_message"_s).toString());
            continue;
        }
        // With repetitions, the median; a single run otherwise.
        const QString aggregate = b.value(u"aggregate_name"_s).toString();
        // Repetitions and their aggregates share one run name. Each repetition has an empty
        // aggregate name and passes this test too, but the library writes the aggregates after the
        // repetitions, so the median is inserted last and replaces them. Mean, deviation and the
        // like are dropped.
        if (!aggregate.isEmpty() && aggregate != u"median"_s)
            continue;
        results.benchmarks.insert(b.value(u"run_name"_s).toString(), b);
    }
}

// Reads both line formats, so grid and start-up lines may come from either file. Repeated lines
// with the same key pile up as samples for the median. A line of another shape, or with too few
// words, is passed over silently.
void readSamples(const QString& file, Results& results)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        results.missing.append(file);
        return;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 5 && words.at(0) == u"grid"_s) {
            const QString key = u"grid %1 %2"_s.arg(words.at(1), words.at(2));
            results.samples[key + u" ms"_s].append(words.at(3).toDouble());
            // The fifth word is the peak resident size as getrusage gives it, in kilobytes on
            // Linux. The line "grid dbgrid 1000 812.500 102400" adds 812.5 under "grid dbgrid 1000
            // ms" and 100 under "grid dbgrid 1000 MB".
            results.samples[key + u" MB"_s].append(words.at(4).toDouble() / 1024);
        } else if (words.size() >= 3 && words.at(0) == u"startup"_s) {
            results.samples[u"startup %1 ms"_s.arg(words.at(1))].append(words.at(2).toDouble());
        }
    }
}

// Nanoseconds of one iteration (or of one item, when perItem) of a benchmark.
std::optional<double> benchmarkNs(Results& r, const QString& name, Clock clock, bool perItem = false)
{
    // constFind leaves the map unchanged for an unknown name, where operator[] would insert an
    // empty object.
    const auto found = r.benchmarks.constFind(name);
    if (found == r.benchmarks.cend()) {
        r.missing.append(name);
        return std::nullopt;
    }
    const QJsonObject& b = *found;
    double ns = toNs(b.value(clock == Clock::Cpu ? u"cpu_time"_s : u"real_time"_s).toDouble(),
                     b.value(u"time_unit"_s).toString());
    if (perItem) {
        const double perSecond = b.value(u"items_per_second"_s).toDouble();
        // An absent field reads as 0, so this catches a benchmark that never set its item count
        // and also guards the divisions below.
        if (perSecond <= 0) {
            r.missing.append(name + u" items"_s);
            return std::nullopt;
        }
        // items_per_second is measured on cpu time; keep the chosen clock.
        ns = (clock == Clock::Cpu ? 1e9 / perSecond
                                  : ns * (1e9 / perSecond) /
                                        toNs(b.value(u"cpu_time"_s).toDouble(), b.value(u"time_unit"_s).toString()));
    }
    return ns;
}

// Items per second of a benchmark, over all its threads. None when it is missing, or when it was
// skipped: then `skipped` gets the reason.
std::optional<double> itemsPerSecond(Results& r, const QString& name, QString& skipped)
{
    // Checked before the lookup so that a skipped benchmark does not land in `missing`: a skip is
    // explained in the table and does not make the program exit with 1.
    if (r.skipped.contains(name)) {
        skipped = r.skipped.value(name);
        return std::nullopt;
    }
    const auto found = r.benchmarks.constFind(name);
    // An unknown name and an entry without a rate both become 0 and are treated alike below.
    const double perSecond = found == r.benchmarks.cend() ? 0 : found->value(u"items_per_second"_s).toDouble();
    if (perSecond <= 0) {
        r.missing.append(name);
        return std::nullopt;
    }
    return perSecond;
}

// The result is in the unit the key ends with; nothing is converted here.
std::optional<double> sampleMedian(Results& r, const QString& key)
{
    const auto found = r.samples.constFind(key);
    if (found == r.samples.cend() || found->isEmpty()) {
        r.missing.append(key);
        return std::nullopt;
    }
    return median(*found);
}

// Picks the unit by size and shows two decimals below ten of that unit, one above: 9500 ns is
// "9.50 µs" and 12345 ns is "12.3 µs". Below a microsecond it shows whole nanoseconds, and seconds
// have two decimals at any size.
QString duration(double ns)
{
    if (ns < 1e3)
        return u"%1 ns"_s.arg(ns, 0, 'f', 0);
    if (ns < 1e6)
        return u"%1 µs"_s.arg(ns / 1e3, 0, 'f', ns < 1e4 ? 2 : 1);
    if (ns < 1e9)
        return u"%1 ms"_s.arg(ns / 1e6, 0, 'f', ns < 1e7 ? 2 : 1);
    return u"%1 s"_s.arg(ns / 1e9, 0, 'f', 2);
}

QString megabytes(double mb)
{
    return u"%1 MB"_s.arg(mb, 0, 'f', 1);
}

// One table row, already formatted. The fields stand in column order, which cell() and the
// headings in print() follow.
struct Line {
    QString figure;
    QString value;
    QString baseline;
    QString ratio;
    QString target;
    QString result;
};

// Rows keep the order of the calls. A figure without its measurements still gets a row, so a gap
// is visible in the table.
class Table {
public:
    // A ratio value / baseline against a ceiling; no ceiling for a figure shown for comparison.
    void ratio(const QString& figure, std::optional<double> value, std::optional<double> baseline,
               const QString& baselineName, std::optional<double> ceiling, const QString& targetText = {})
    {
        if (!value || !baseline) {
            m_lines.append({figure, u"-"_s, u"-"_s, u"-"_s, targetText, u"NOT MEASURED"_s});
            return;
        }
        // The verdict uses the unrounded ratio while the table shows two decimals, so 1.504
        // against a ceiling of 1.5 prints as "1.50×" and is MISSED.
        const double r = *value / *baseline;
        QString result = u"(shown)"_s;
        if (ceiling)
            result = r <= *ceiling ? u"met"_s : u"MISSED"_s;
        // A given targetText replaces the text made from the ceiling. With neither, the target
        // column stays blank.
        m_lines.append({figure, duration(*value), duration(*baseline) + u' ' + baselineName, u"%1×"_s.arg(r, 0, 'f', 2),
                        targetText.isEmpty() && ceiling ? u"≤ %1×"_s.arg(*ceiling, 0, 'f', 1) : targetText, result});
    }

    // A difference value - baseline against an allowance; none for a figure shown for comparison.
    void memory(const QString& figure, std::optional<double> value, std::optional<double> baseline,
                const QString& baselineName, std::optional<double> allowance)
    {
        if (!value || !baseline) {
            m_lines.append({figure, u"-"_s, u"-"_s, u"-"_s, {}, u"NOT MEASURED"_s});
            return;
        }
        const double diff = *value - *baseline;
        // A negative number brings its own minus sign, so only the plus is added by hand. 180 MB
        // against 140 MB shows "+40.0 MB", which meets an allowance of 50.
        m_lines.append({figure, megabytes(*value), megabytes(*baseline) + u' ' + baselineName,
                        u"%1%2 MB"_s.arg(diff < 0 ? u""_s : u"+"_s).arg(diff, 0, 'f', 1),
                        allowance ? u"≤ +%1 MB"_s.arg(*allowance, 0, 'f', 0) : QString(),
                        !allowance           ? u"(shown)"_s
                        : diff <= *allowance ? u"met"_s
                                             : u"MISSED"_s});
    }

    // A rate against the rate of a baseline, shown for comparison; a figure that could not be
    // measured here says why.
    void rate(const QString& figure, std::optional<double> value, std::optional<double> baseline,
              const QString& baselineName, const QString& unit, const QString& skipped)
    {
        if (!value || !baseline) {
            m_lines.append(
                {figure, u"-"_s, u"-"_s, u"-"_s, {}, skipped.isEmpty() ? u"NOT MEASURED"_s : u"SKIPPED: "_s + skipped});
            return;
        }
        // Here a larger ratio means more work done: 4000 a second against 500 shows "8.00×".
        m_lines.append({figure,
                        u"%1 %2"_s.arg(*value, 0, 'f', 0).arg(unit),
                        u"%1 %2 %3"_s.arg(*baseline, 0, 'f', 0).arg(unit, baselineName),
                        u"%1×"_s.arg(*value / *baseline, 0, 'f', 2),
                        {},
                        u"(shown)"_s});
    }

    // For a figure with nothing to compare to; the note takes the baseline column.
    void single(const QString& figure, std::optional<double> value, const QString& note)
    {
        m_lines.append(
            {figure, value ? duration(*value) : u"-"_s, note, {}, {}, value ? u"(shown)"_s : u"NOT MEASURED"_s});
    }

    // Goes over the lines twice: first to find the widest cell of each column, heading included,
    // then to write them padded to that width.
    void print() const
    {
        const QList<QString> heads{u"figure"_s, u"value"_s, u"baseline"_s, u"ratio"_s, u"target"_s, u"result"_s};
        QList<qsizetype> widths;
        for (int c = 0; c < heads.size(); ++c) {
            qsizetype w = heads.at(c).size();
            for (const Line& l : m_lines)
                w = std::max(w, cell(l, c).size());
            widths.append(w);
        }
        QTextStream out(stdout);
        // Takes a function from column number to text, so the headings, the dashes and the lines
        // all share the same padding.
        auto row = [&](auto get) {
            QStringList cells;
            for (int c = 0; c < heads.size(); ++c)
                cells.append(get(c).leftJustified(widths.at(c)));
            // Trimming drops the padding after the last filled cell.
            out << cells.join(u"  "_s).trimmed() << '\n';
        };
        row([&](int c) { return heads.at(c); });
        row([&](int c) { return QString(widths.at(c), u'-'); });
        for (const Line& l : m_lines)
            row([&](int c) { return cell(l, c); });
    }

private:
    // The numbers must match the order of the headings in print(). The default branch serves
    // column 5, the result.
    static QString cell(const Line& l, int c)
    {
        switch (c) {
        case 0:
            return l.figure;
        case 1:
            return l.value;
        case 2:
            return l.baseline;
        case 3:
            return l.ratio;
        case 4:
            return l.target;
        default:
            return l.result;
        }
    }

    QList<Line> m_lines;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: gai-bench-report RESULTS_FOLDER\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    Results r;
    // The order of these calls matters only where two JSON files hold the same run name; then
    // load.json wins.
    readBenchmarks(dir.filePath(u"gbench.json"_s), r);
    readSamples(dir.filePath(u"grid.txt"_s), r);
    readSamples(dir.filePath(u"startup.txt"_s), r);
    readBenchmarks(dir.filePath(u"load.json"_s), r);

    Table t;
    // CPU time is the usual clock here. The figures that ask for Clock::Wall say so in their
    // label.
    const Clock cpu = Clock::Cpu;
    for (const char* rows : {"1000", "100000", "1000000"}) {
        const QString n = QString::fromLatin1(rows);
        // The number after the slash is the benchmark's argument, which the library appends to its
        // name, so these strings must match the registered names and arguments exactly.
        t.ratio(u"1 open + count + 40 rows, %1 rows"_s.arg(n), benchmarkNs(r, u"OpenScreen_Dataset/"_s + n, cpu),
                benchmarkNs(r, u"OpenScreen_RawSqlite/"_s + n, cpu), u"raw SQLite"_s, 1.5);
    }
    t.ratio(u"1 open + count + 40 rows, 1000 rows"_s, benchmarkNs(r, u"OpenScreen_Dataset/1000"_s, cpu),
            benchmarkNs(r, u"OpenScreen_QSqlQuery/1000"_s, cpu), u"QSqlQuery forward-only"_s, std::nullopt);
    t.ratio(u"1 open + count + 40 rows, 1000 rows"_s, benchmarkNs(r, u"OpenScreen_Dataset/1000"_s, cpu),
            benchmarkNs(r, u"OpenScreen_RawSqliteQString/1000"_s, cpu), u"raw SQLite + QString"_s, 2.0);
    t.ratio(u"1 open + count + 40 rows, 1000000 rows"_s, benchmarkNs(r, u"OpenScreen_Dataset/1000000"_s, cpu),
            benchmarkNs(r, u"OpenScreen_RawSqliteCountAll/1000000"_s, cpu), u"raw SQLite, COUNT(*)"_s, std::nullopt);
    // Both sides are the same benchmark at two sizes, so the ratio measures growth: a thousand
    // times the rows may cost at most twice the time.
    t.ratio(u"1 open + count + 40 rows, 1000000 vs 1000 rows"_s, benchmarkNs(r, u"OpenScreen_Dataset/1000000"_s, cpu),
            benchmarkNs(r, u"OpenScreen_Dataset/1000"_s, cpu), u"at 1000 rows"_s, 2.0);
    // Per row, because the last argument divides the time by the items each benchmark reported.
    t.ratio(u"2 read every row, per row (100000 rows)"_s, benchmarkNs(r, u"ReadAll_Dataset/100000"_s, cpu, true),
            benchmarkNs(r, u"ReadAll_RawSqlite/100000"_s, cpu, true), u"raw SQLite"_s, 1.5);
    t.ratio(u"2 read every row, per row (100000 rows)"_s, benchmarkNs(r, u"ReadAll_Dataset/100000"_s, cpu, true),
            benchmarkNs(r, u"ReadAll_QSqlQuery/100000"_s, cpu, true), u"QSqlQuery forward-only"_s, std::nullopt);
    t.ratio(u"2 read every row, per row (100000 rows)"_s, benchmarkNs(r, u"ReadAll_Dataset/100000"_s, cpu, true),
            benchmarkNs(r, u"ReadAll_RawSqliteQString/100000"_s, cpu, true), u"raw SQLite + QString"_s, 1.5);
    {
        // "Faster than the baseline": strictly below 1.
        const auto v = sampleMedian(r, u"grid dbgrid 1000000 ms"_s);
        const auto b = sampleMedian(r, u"grid tableview 1000000 ms"_s);
        // ratio() accepts r <= ceiling, so the largest double below 1 makes a ratio of exactly 1
        // count as MISSED. The target text is given by hand since that ceiling would print as "≤
        // 1.0×".
        t.ratio(u"3 grid shown + scrolled to end, 1000000 rows"_s, v ? std::optional(*v * 1e6) : std::nullopt,
                b ? std::optional(*b * 1e6) : std::nullopt, u"QTableView+QSqlQueryModel"_s, std::nextafter(1.0, 0.0),
                u"< 1×"_s);
    }
    // Subtracting the peak at 1000 rows removes what the process needs in any case and leaves what
    // the extra rows add.
    t.memory(u"3 grid peak memory, 1000000 rows"_s, sampleMedian(r, u"grid dbgrid 1000000 MB"_s),
             sampleMedian(r, u"grid dbgrid 1000 MB"_s), u"at 1000 rows"_s, 50);
    t.memory(u"3 QTableView+QSqlQueryModel peak memory, 1000000 rows"_s,
             sampleMedian(r, u"grid tableview 1000000 MB"_s), sampleMedian(r, u"grid tableview 1000 MB"_s),
             u"at 1000 rows"_s, std::nullopt);
    t.ratio(u"4 exam press, 100000 vs 100 questions"_s, benchmarkNs(r, u"ExamPress/100000"_s, cpu),
            benchmarkNs(r, u"ExamPress/100"_s, cpu), u"at 100"_s, 1.2);
    t.ratio(u"4 exam press with its share of the start, 100000 vs 100"_s,
            benchmarkNs(r, u"ExamPressWithStart/100000"_s, cpu), benchmarkNs(r, u"ExamPressWithStart/100"_s, cpu),
            u"at 100"_s, std::nullopt);
    t.ratio(u"5 sign-in lookup, 1000000 vs 1000 users"_s, benchmarkNs(r, u"SignInLookup_Dataset/1000000"_s, cpu),
            benchmarkNs(r, u"SignInLookup_Dataset/1000"_s, cpu), u"at 1000"_s, 2.0);
    // A fixed iteration count becomes part of the run name, so changing it in the benchmark means
    // changing this string too.
    t.single(u"5 password verification (Argon2id, interactive)"_s,
             benchmarkNs(r, u"SignInVerify_Argon2id/iterations:3"_s, cpu), u"slow on purpose"_s);
    // The "/real_time" suffix belongs to the name of a benchmark timed on the wall clock.
    // Clock::Wall is still needed to pick the JSON field.
    t.ratio(u"8 end of an exam of 100 questions with its record (wall clock)"_s,
            benchmarkNs(r, u"ExamEnd_WithRecord/real_time"_s, Clock::Wall),
            benchmarkNs(r, u"ExamEnd_CountersOnly/real_time"_s, Clock::Wall), u"counters alone"_s, 2.0);
    t.ratio(u"6 post, one row, durable (wall clock)"_s, benchmarkNs(r, u"Post_Dataset"_s, Clock::Wall),
            benchmarkNs(r, u"Post_RawSqlite"_s, Clock::Wall), u"raw SQLite UPDATE"_s, 1.5);
    {
        const auto v = sampleMedian(r, u"startup exam ms"_s);
        const auto b = sampleMedian(r, u"startup dialog ms"_s);
        // value() gives an empty list for an unknown key, so the label then says "median of 0" and
        // the row is NOT MEASURED.
        t.ratio(u"7 start-up until the login window is mapped (median of %1)"_s.arg(
                    r.samples.value(u"startup exam ms"_s).size()),
                v ? std::optional(*v * 1e6) : std::nullopt, b ? std::optional(*b * 1e6) : std::nullopt,
                u"minimal Qt dialog"_s, 1.3);
        // The least the login window costs: its text needs the fonts before it is mapped.
        const auto w = sampleMedian(r, u"startup login-widgets ms"_s);
        t.ratio(u"7 a dialog with only the login window's widgets, until mapped"_s,
                w ? std::optional(*w * 1e6) : std::nullopt, b ? std::optional(*b * 1e6) : std::nullopt,
                u"minimal Qt dialog"_s, std::nullopt);
    }
    // The argument is an index into the formats of bench_ticketscreen.cpp: 0 is PNG and 1 is JPG.
    // Reordering them there would swap these rows.
    t.ratio(u"10 next ticket question with a 604x225 PNG picture"_s, benchmarkNs(r, u"TicketNextQuestion/0"_s, cpu),
            benchmarkNs(r, u"TicketPictureDecode/0"_s, cpu), u"decoding the picture"_s, 1.5);
    t.ratio(u"10 next ticket question with a 604x225 JPEG picture"_s, benchmarkNs(r, u"TicketNextQuestion/1"_s, cpu),
            benchmarkNs(r, u"TicketPictureDecode/1"_s, cpu), u"decoding the picture"_s, std::nullopt);
    t.ratio(u"10 next ticket question, PNG, painted too"_s, benchmarkNs(r, u"TicketNextQuestionPainted/0"_s, cpu),
            benchmarkNs(r, u"TicketPictureDecode/0"_s, cpu), u"decoding the picture"_s, std::nullopt);
    {
        QString skipped;
        // Both lookups share one reason string, so a skip of either side explains the row; if both
        // were skipped, the later reason stays.
        const auto many = itemsPerSecond(r, u"RecordExam/real_time/threads:50"_s, skipped);
        const auto one = itemsPerSecond(r, u"RecordExam/real_time/threads:1"_s, skipped);
        t.rate(u"9 exam recordings (20 questions) per second, 50 workstations on one server"_s, many, one,
               u"one workstation"_s, u"/s"_s, skipped);
    }
    t.print();
    // Comes after the table so that the measured figures are printed even when some are absent. A
    // MISSED target does not change the exit status.
    if (!r.missing.isEmpty()) {
        std::fprintf(stderr, "missing: %s\n", qPrintable(r.missing.join(u", "_s)));
        return 1;
    }
    return 0;
}
