// Figure 10: the ticket exam's window shows the next question with its picture (a press of
// "Пропустить" on a ticket whose every question has a 604 x 225 picture, the window maximized in a
// 1280 x 1024 frame), against decoding the same picture alone. The window decodes the picture,
// sizes it for the screen, sets the texts and marks the strip; the layout that follows is counted
// in, the painting (the platform's) is shown apart. A PNG picture carries the target; a JPEG,
// which decodes several times faster, is shown beside it.
//
// The bank comes in as an office loads one, through gai-admin import-users and import-tickets.
#include "AdminRun.h"
#include "RussianText.h"
#include "admin/AdminTool.h"
#include "db/Session.h"
#include "forms/Program.h"
#include "forms/TicketExamForm.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = u"ученик"_s;
const QString kPassword = u"пароль-экзамена"_s;

// A road scene of the old tickets' size: a gradient sky, a road, cars, a sign with small text.
QImage roadScene()
{
    QImage image(604, 225, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 225);
    sky.setColorAt(0, QColor(150, 190, 230));
    sky.setColorAt(1, QColor(230, 240, 250));
    p.fillRect(image.rect(), sky);
    QLinearGradient road(0, 130, 0, 225);
    road.setColorAt(0, QColor(80, 80, 86));
    road.setColorAt(1, QColor(110, 110, 116));
    p.fillRect(QRect(0, 130, 604, 95), road);
    p.setPen(QPen(Qt::white, 3, Qt::DashLine));
    p.drawLine(0, 178, 604, 178);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(60, 140, 90, 40, 6, 6);
    p.setBrush(QColor(30, 60, 200));
    p.drawRoundedRect(420, 185, 90, 32, 6, 6);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(200, 30, 30), 6));
    p.drawEllipse(QPoint(300, 60), 40, 40);
    p.setPen(Qt::black);
    p.drawText(QRect(260, 40, 80, 40), Qt::AlignCenter, u"40"_s);
    p.end();
    return image;
}

// The picture's file in this format, as the bank stores it and the window decodes it.
QByteArray pictureBytes(const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!roadScene().save(&buffer, format.constData()))
        throw std::runtime_error("cannot encode the picture");
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// One CSV field, quoted.
QString field(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

// A program folder with the ticket exam switched on, an examinee and two tickets of 20 questions,
// each with the road scene as a picture in `pictureFormat` (PNG or JPG).
void makeFolder(const QString& folder, const QByteArray& pictureFormat)
{
    const QDir dir(folder);
    writeFile(dir.filePath(u"gai.conf"_s), "[EXAM]\nMODE=TICKETS\n");
    const QString picture = u"road."_s + QString::fromLatin1(pictureFormat).toLower();
    writeFile(dir.filePath(picture), pictureBytes(pictureFormat));
    writeFile(dir.filePath(u"users.csv"_s),
              (u"NameU;PassU;GroupU;DostupU\n"_s + kLogin + u';' + kPassword + u";3;-1\n"_s).toUtf8());
    bench::RussianText text(20260101);
    QStringList lines{u"Ticket;Number;Question;Answer1;Answer2;Answer3;Answer4;RightAnswer;Picture;Comment"_s};
    for (int ticket = 1; ticket <= 2; ++ticket) {
        for (int number = 1; number <= 20; ++number) {
            const bench::QuestionRow row = text.question();
            QStringList fields{QString::number(ticket), QString::number(number), field(row.question)};
            for (const QString& answer : row.answers)
                fields.append(field(answer));
            fields << row.right << picture << field(u"Пояснение к вопросу %1"_s.arg(number));
            lines.append(fields.join(u';'));
        }
    }
    writeFile(dir.filePath(u"tickets.csv"_s), lines.join(u'\n').toUtf8() + '\n');
    if (bench::runAdmin(folder, {u"import-users"_s, dir.filePath(u"users.csv"_s)}) != admin::kOk ||
        bench::runAdmin(folder, {u"import-tickets"_s, dir.filePath(u"tickets.csv"_s)}) != admin::kOk)
        throw std::runtime_error("cannot fill the ticket bank");
}

// A clock that stands still: the exam never runs out of time while it is measured.
class StoppedClock : public core::tickets::ExamClock {
public:
    qint64 nowMs() const override { return 0; }
};

// The program's windows on such a folder, signed in, the ticket exam started in a 1280 x 1024 frame.
class Program {
public:
    explicit Program(const QByteArray& pictureFormat)
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        makeFolder(m_dir.path(), pictureFormat);
        forms::setDatabase(&m_session, m_dir.path());
        forms::createForms();
        QTimer::singleShot(0, [] {
            Form2->Edit1->setText(kLogin);
            Form2->Edit2->setText(kPassword);
            Form2->Button1Click();
        });
        Form1->show();
        if (!Form1->windowTitle().contains(kLogin))
            throw std::runtime_error("the examinee could not sign in");
        Form1->setWindowState(Qt::WindowNoState);
        Form1->resize(1280, 1024);
        form()->setClock(&m_clock);
        Form1->N2->trigger();
        form()->startClick();
        QCoreApplication::processEvents();
        if (!form()->exam() || form()->exam()->question(0).picture != pictureBytes(pictureFormat))
            throw std::runtime_error("the ticket exam did not start with the picture");
    }
    ~Program()
    {
        forms::destroyForms();
        forms::setDatabase(nullptr, {});
    }

    TicketExamForm* form() const { return Form1->ticketExamWindow(); }

private:
    QTemporaryDir m_dir;
    db::Session m_session;
    StoppedClock m_clock;
};

const QByteArray& formatOf(const benchmark::State& state)
{
    static const QByteArray formats[] = {"PNG", "JPG"};
    return formats[state.range(0)];
}

// The next question on the screen: the press, and the layout it asks for. The painting that
// follows runs outside the measured time, as the event loop would run it next.
void TicketNextQuestion(benchmark::State& state)
{
    Program program(formatOf(state));
    TicketExamForm* form = program.form();
    for (auto _ : state) {
        form->skipClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(formatOf(state).toStdString());
}
BENCHMARK(TicketNextQuestion)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same with the window painted afterwards, as the platform does before the question is seen.
// Shown for comparison.
void TicketNextQuestionPainted(benchmark::State& state)
{
    Program program(formatOf(state));
    TicketExamForm* form = program.form();
    for (auto _ : state) {
        form->skipClick();
        QCoreApplication::processEvents();
    }
    state.SetLabel(formatOf(state).toStdString());
}
BENCHMARK(TicketNextQuestionPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The baseline: the same picture's bytes decoded, and nothing else.
void TicketPictureDecode(benchmark::State& state)
{
    const QByteArray bytes = pictureBytes(formatOf(state));
    for (auto _ : state) {
        QPixmap picture;
        picture.loadFromData(bytes);
        benchmark::DoNotOptimize(picture);
    }
    state.SetLabel(formatOf(state).toStdString());
}
BENCHMARK(TicketPictureDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
