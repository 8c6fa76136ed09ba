/*
 * Builds import cases from their names: make() writes the input files and returns the window's
 * choice, the matching command line, the statements to run beforehand and the name of the writing
 * step. The beginning of a name selects the kind of import, while its end or a word inside it
 * selects the variant. The names are therefore keys, and a change in names() or longCases() must
 * be matched in make(). File contents are put together in memory by the small helpers, and a
 * failure to write them ends the run.
 */
#include "ImportCases.h"

#include "GeneratedBank.h"
#include "ParadoxWriter.h"
#include "PngBytes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>

using namespace Qt::StringLiterals;
using office::ImportKind;

namespace importcases {

namespace {

// Replaces an existing file, which the refused tickets case relies on. A short write is fatal too,
// so that no test goes on with half a file.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray png(const QColor& colour)
{
    return solidPng(colour, {60, 24});
}

// The name fills %1 in three places, "extra" goes into the question text as %2, and the type is
// %3. The text refers to p.png in any case, but the picture's bytes are there only if the caller
// passes a file element as "extra". The first answer is the right one, with fraction 100.
QString moodleQuestion(const QString& name, const QString& extra, const QString& type = u"multichoice"_s)
{
    return u"<question type=\"%3\"><name><text>%1</text></name>"
           "<questiontext format=\"html\"><text><![CDATA[<p>%1: что означает <img src=\"@@PLUGINFILE@@/p.png\"> "
           "знак?</p>]]></text>%2</questiontext><single>true</single>"
           "<generalfeedback format=\"plain_text\"><text>Пояснение к «%1»</text></generalfeedback>"
           "<answer fraction=\"100\"><text>Стоп</text></answer><answer fraction=\"0\"><text>Въезд</text></answer>"
           "<answer fraction=\"0\"><text>Парковка</text></answer><answer fraction=\"0\"><text>Обгон</text></answer>"
           "</question>\n"_s.arg(name, extra, type);
}

QByteArray moodleFile(const QString& questions)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n"_s + questions + u"</quiz>\n"_s).toUtf8();
}

// Questions of the question table, numbered, each with four answers, quoted where they must be.
QString questionRows(int count, QChar delimiter)
{
    QString text;
    // The right answer cycles through 1 to 4: row 1 gets 2, row 3 gets 4, row 4 gets 1. The fourth
    // answer holds a comma and doubled quotes, and reads back as: Только ночью, "осторожно".
    // Without its outer quotes it would split in two in a comma file.
    for (int i = 1; i <= count; ++i)
        text += QStringList{u"\"Вопрос №%1: можно ли «так»?\""_s.arg(i),
                            u"Да"_s,
                            u"Нет"_s,
                            u"Только днём"_s,
                            u"\"Только ночью, \"\"осторожно\"\"\""_s,
                            QString::number(i % 4 + 1)}
                    .join(delimiter) +
                u"\r\n"_s;
    return text;
}

QString usersCsv()
{
    QString text = u"NameU;PassU;GroupU;DostupU\r\nivanov;первый-пароль;3;-1\r\npetrov;второй;2;\r\n"
                   "sidorova;третий пароль;1;0\r\n"_s;
    // Numbered from 4 because three named users stand before them, which makes 40 rows in all.
    for (int i = 4; i <= 40; ++i)
        text += u"user%1;пароль-%1;3;-1\r\n"_s.arg(i);
    return text;
}

} // namespace

// A name must fit one of the branches in make(); one that fits none ends in qFatal there.
QStringList names()
{
    return {u"tickets CSV with pictures"_s,
            u"tickets CSV refused"_s,
            u"ticket from Moodle XML"_s,
            u"questions CSV, Windows-1251 and commas"_s,
            u"questions CSV forced to UTF-8, refused"_s,
            u"questions CSV refused"_s,
            u"questions CSV, table not empty"_s,
            u"questions CSV appended"_s,
            u"questions Moodle XML, unfit passed over"_s,
            u"questions Moodle XML, unfit refused"_s,
            u"users CSV"_s,
            u"users CSV refused"_s,
            u"users CSV, a login taken"_s,
            u"old tables"_s,
            u"old tables, tables not empty"_s};
}

QStringList longCases()
{
    // Spelled exactly as in names(). Each of these sets writingStep in make(), which a test needs
    // to know where to cancel.
    return {u"tickets CSV with pictures"_s, u"questions CSV, Windows-1251 and commas"_s, u"users CSV"_s,
            u"old tables"_s};
}

Case make(const QString& name, const QString& folder)
{
    const QDir dir(folder);
    Case c;
    // A reference into the case, so what the branches set is returned with it.
    office::ImportChoice& choice = c.choice;
    // The names are quoted because PostgreSQL folds unquoted ones to lower case, and the statement
    // has to run on both engines.
    const QString question = u"INSERT INTO \"Questions\" (\"Question\", \"Answer1\", \"RightAnswer\") VALUES "
                             "('Был раньше', 'да', '1')"_s;
    if (name.startsWith(u"tickets CSV"_s)) {
        choice.kind = ImportKind::TicketsCsv;
        choice.file = dir.filePath(u"билеты.csv"_s);
        choice.pictureFolder = dir.filePath(u"рисунки"_s);
        c.admin = {u"import-tickets"_s, choice.file, u"--pictures"_s, choice.pictureFolder};
        c.writingStep = u"Writing questions"_s;
        const generatedbank::Bank& bank = generatedbank::bank();
        if (!generatedbank::write(bank, bank.questions.mid(0, 40), choice.file, choice.pictureFolder))
            qFatal("cannot write the bank");
        // The good bank has been written already, so the picture folder exists, and only the CSV
        // is replaced. Its rows bring a picture that is not there, right answer 3 of two answers,
        // an empty question, number 3 again with a single answer, "x" as a number with a picture
        // path leading out of the folder, and a question numbered 21.
        if (name.endsWith(u"refused"_s))
            write(choice.file, u"Ticket;Number;Question;Answer1;Answer2;Answer3;Answer4;Answer5;RightAnswer;Picture;"
                               "Comment\r\n1;1;Вопрос;да;нет;;;;1;нет-такого.png;\r\n1;2;Вопрос;да;нет;;;;3;;\r\n"
                               "1;3;;да;нет;;;;1;;\r\n1;3;Вопрос;да;;;;;1;;\r\n1;x;Вопрос;да;нет;;;;1;../выше.png;\r\n"
                               "2;21;Вопрос;да;нет;;;;1;;\r\n"_s.toUtf8());
    } else if (name == u"ticket from Moodle XML"_s) {
        choice.kind = ImportKind::TicketMoodle;
        choice.file = dir.filePath(u"билет.xml"_s);
        // The same ticket as in the command line below; the two have to be changed together.
        choice.ticket = 3;
        c.admin = {u"import-questions"_s, choice.file, u"--ticket"_s, u"3"_s};
        c.writingStep = u"Writing questions"_s;
        QString questions;
        // One colour for each of the five questions, so that their pictures differ. The loop
        // indexes this list and must not run past its end.
        const QList<QColor> colours{Qt::red, Qt::blue, Qt::green, Qt::darkYellow, Qt::black};
        for (int i = 0; i < 5; ++i)
            questions += moodleQuestion(u"Знак %1"_s.arg(i + 1),
                                        u"<file name=\"p.png\" path=\"/\" encoding=\"base64\">%1</file>"_s.arg(
                                            QString::fromLatin1(png(colours.at(i)).toBase64())));
        write(choice.file, moodleFile(questions));
    } else if (name.startsWith(u"questions CSV"_s)) {
        choice.kind = ImportKind::QuestionsCsv;
        choice.file = dir.filePath(u"вопросы.csv"_s);
        c.admin = {u"import-questions"_s, choice.file};
        c.writingStep = u"Importing questions"_s;
        // The comma is set in the window's choice alone; the command line names just the encoding.
        if (name.contains(u"Windows-1251"_s)) {
            choice.encoding = formats::csv::Encoding::Windows1251;
            choice.delimiter = ',';
            c.admin << u"--encoding"_s << u"windows-1251"_s;
        } else if (name.contains(u"forced to UTF-8"_s)) {
            choice.encoding = formats::csv::Encoding::Utf8;
            c.admin << u"--encoding"_s << u"utf-8"_s;
        }
        // Both cases get the same Windows-1251 bytes, and only the declared encoding differs. "Да"
        // is C4 E0 there, which is not valid UTF-8, since C4 would need a byte from 80 to BF after
        // it.
        if (name.contains(u"Windows-1251"_s) || name.contains(u"forced"_s)) {
            QStringEncoder cp1251("windows-1251");
            write(choice.file,
                  cp1251(u"Question,Answer1,Answer2,Answer3,Answer4,RightAnswer\r\n"_s + questionRows(2000, u',')));
        } else if (name.endsWith(u"refused"_s)) {
            // In order: an empty question, right answer 5 of four, a question of 256 letters, a
            // row with five fields instead of six, and a quote that is never closed. That one
            // stands last because it takes in everything after it.
            write(choice.file, (u"Question;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n;а;б;в;г;1\r\n"
                                "Вопрос;а;б;в;г;5\r\n"_s +
                                QString(256, u'Ж') + u";а;б;в;г;1\r\nВопрос;а;б;в;г\r\n\"Вопрос;а;б;в;г;1\r\n"_s)
                                   .toUtf8());
        } else {
            write(choice.file,
                  (u"Question;Answer1;Answer2;Answer3;Answer4;RightAnswer\r\n"_s + questionRows(30, u';')).toUtf8());
            // Both remaining variants start with a question in the table; they differ only in
            // whether appending is asked for.
            c.before = {question};
            if (name.endsWith(u"appended"_s)) {
                choice.append = true;
                c.admin << u"--append"_s;
            }
        }
    } else if (name.startsWith(u"questions Moodle XML"_s)) {
        choice.kind = ImportKind::QuestionsMoodle;
        choice.file = dir.filePath(u"вопросы.xml"_s);
        c.admin = {u"import-questions"_s, choice.file};
        // The file is the same either way. What separates the passed-over case from the refused
        // one is this switch, and no writing step is named for either.
        if (!name.endsWith(u"refused"_s)) {
            choice.skipUnfit = true;
            c.admin << u"--skip-unfit"_s;
        }
        write(
            choice.file,
            moodleFile(moodleQuestion(u"Первый"_s, {}) + moodleQuestion(u"Верно ли"_s, {}, u"truefalse"_s) +
                       moodleQuestion(u"С рисунком"_s, u"<file name=\"p.png\" path=\"/\" encoding=\"base64\">%1"
                                                       "</file>"_s.arg(QString::fromLatin1(png(Qt::red).toBase64())))));
    } else if (name.startsWith(u"users CSV"_s)) {
        choice.kind = ImportKind::UsersCsv;
        choice.file = dir.filePath(u"пользователи.csv"_s);
        c.admin = {u"import-users"_s, choice.file};
        c.writingStep = u"Writing users"_s;
        // The rows have an empty login, an empty password with group 7, the login "ivanov" a
        // second time, and a fourth field under three headings.
        if (name.endsWith(u"refused"_s))
            write(choice.file,
                  u"NameU;PassU;GroupU\r\n;x;3\r\nivanov;;7\r\nivanov;y;1\r\npetrov;z;2;лишнее\r\n"_s.toUtf8());
        else
            write(choice.file, usersCsv().toUtf8());
        // "petrov" is also the second user of the file. Appending is switched on so that the clash
        // of logins is what counts, and not merely that the table has rows.
        if (name.endsWith(u"taken"_s)) {
            choice.append = true;
            c.admin << u"--append"_s;
            c.before = {u"INSERT INTO \"UsersU\" (\"NameU\", \"PassU\", \"GroupU\") VALUES ('petrov', 'x', '3')"_s};
        }
    } else if (name.startsWith(u"old tables"_s)) {
        choice.kind = ImportKind::OldTables;
        choice.file = dir.filePath(u"старые"_s);
        // The code page is given three times, here, in the command line and to the writer of the
        // tables, and must agree, or the Cyrillic text would be read wrongly.
        choice.codePage = 1251;
        c.admin = {u"import-tables"_s, u"--codepage"_s, u"1251"_s, choice.file};
        c.writingStep = u"Writing Questions"_s;
        if (name.endsWith(u"not empty"_s))
            c.before = {question};
        // Here the chosen "file" is a folder, which must exist before the two tables are written
        // into it.
        dir.mkpath(u"старые"_s);
        // The IDs 3 and 7 leave gaps, one password contains quotes, and the second user has nulls
        // in the last three columns.
        const QList<QVariantList> users{
            {3, u"Иванов И.И."_s, u"пароль 'один'"_s, u"1"_s, u"-1"_s, u"12"_s, u"20"_s},
            {7, u"Петров"_s, u"второй"_s, u"3"_s, QVariant(), QVariant(), QVariant()},
        };
        QList<QVariantList> questions;
        // IDs run from 10 to 309. Every fifth row, starting with the first, has a null second
        // answer, and the third answer is 255 letters long.
        for (int i = 0; i < 300; ++i)
            questions.append({10 + i, u"Вопрос №%1: «можно» ли?"_s.arg(i), u"Ответ а"_s,
                              i % 5 == 0 ? QVariant() : QVariant(u"ответ б"_s), QString(255, u'я'), u"Щ"_s,
                              QString::number(i % 4 + 1)});
        paradoxwriter::write(QDir(choice.file).filePath(u"UsersU.DB"_s), paradoxwriter::usersColumns(), users, 1251);
        paradoxwriter::write(QDir(choice.file).filePath(u"Questions.DB"_s), paradoxwriter::questionsColumns(),
                             questions, 1251);
    } else {
        qFatal("no import case %s", qPrintable(name));
    }
    return c;
}

} // namespace importcases
