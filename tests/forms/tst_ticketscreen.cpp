// The ticket exam's window as an examinee sees it on the screens of exam stations (1280 x 1024,
// 1920 x 1080) and at its design size (696 x 480): sizes, positions and the pixels drawn.
//
// GAI_SHOTS=<folder> leaves a screenshot of the frame at each step there.
#include "PngBytes.h"
#include "ProgramHarness.h"
#include "TicketBankFixture.h"
#include "TicketWindowDriver.h"
#include "controls/ExamScreen.h"
#include "controls/QuestionPanel.h"
#include "core/TicketExam.h"
#include "forms/TicketExamForm.h"
#include "office/QuestionPreview.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace ticketwindow;
namespace tickets = core::tickets;
using NumberState = controls::QuestionNumber::State;

namespace {

const QSize kDesign(696, 480);
const QSize kStation(1280, 1024);
const QSize kWide(1920, 1080);

// The screens every case of the exam window is drawn at: its design size and the stations'.
void addScreens()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("696x480") << kDesign;
    QTest::newRow("1280x1024") << kStation;
    QTest::newRow("1920x1080") << kWide;
}
const QSize kPicture(604, 225);

// The least contrast of text against its ground (WCAG AA for normal text).
constexpr double kLegible = 4.5;

// A picture the size of the old tickets' ones, with thin lines and small text that a coarse
// enlargement blurs.
QByteArray roadPicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPicture.height());
    sky.setColorAt(0, QColor(150, 190, 230));
    sky.setColorAt(1, QColor(230, 240, 250));
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(0, 130, kPicture.width(), 95), QColor(90, 90, 95));
    p.setPen(QPen(Qt::white, 3, Qt::DashLine));
    p.drawLine(0, 178, kPicture.width(), 178);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(60, 140, 90, 40);
    p.setBrush(QColor(30, 60, 200));
    p.drawRect(420, 185, 90, 32);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(300, 60), 40, 40);
    p.drawText(QRect(260, 40, 80, 40), Qt::AlignCenter, u"3.24\n40"_s);
    p.drawText(QRect(8, 4, 300, 20), Qt::AlignLeft, u"604 × 225"_s);
    p.end();
    return pngBytes(image);
}

// Russian text of exactly `length` characters.
QString textOf(int length, const QString& start)
{
    const QString words = u" водитель транспортного средства при повороте направо обязан уступить дорогу пешеходам и "
                          "велосипедистам, пересекающим проезжую часть дороги, на которую он поворачивает,"_s;
    QString text = start;
    while (text.size() < length)
        text += words;
    text.truncate(length - 1);
    return text + u'?';
}

// Two complete tickets with questions of `textLength` characters and options of `optionLength`.
// In every block the first and the third question have the picture; the first has 4 options, the
// second 2 and the third 5: the exam's questions 1 to 3 show each kind.
void addScreenTickets(const TempDatabase& database, int textLength, int optionLength)
{
    const QByteArray picture = roadPicture();
    for (int ticket = 1; ticket <= 2; ++ticket) {
        for (int number = 1; number <= 20; ++number) {
            ticketbank::Question q = ticketbank::standardQuestion(ticket, number);
            q.text = textOf(textLength, u"В каком случае"_s);
            for (int i = 0; i < q.answers.size(); ++i)
                q.answers[i] = textOf(optionLength, u"Вариант %1:"_s.arg(i + 1));
            if (number % 5 == 1 || number % 5 == 3)
                q.picture = picture;
            ticketbank::addQuestion(database, q);
        }
    }
}

// Lets the layouts and the pictures follow the last change.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The frame filling a screen of this size, as the program stands maximized on it.
void showOnScreen(QSize screen)
{
    Form1->setWindowState(Qt::WindowNoState);
    Form1->resize(screen);
    settle();
}

void shot(const QString& name)
{
    const QString folder = qEnvironmentVariable("GAI_SHOTS");
    if (folder.isEmpty())
        return;
    settle();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(Form1->grab().save(QDir(folder).filePath(name + u".png"_s)));
}

QString sizeName(QSize size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

qreal pointsOf(const QWidget* widget)
{
    return QFontInfo(widget->font()).pointSizeF();
}

qreal programPoints()
{
    return QFontInfo(QApplication::font()).pointSizeF();
}

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage rendered(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most pixels of `area` have: the ground things are drawn on.
QRgb groundOf(const QImage& image, QRect area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return ground;
}

// What is drawn on the ground of `area`: the strongest contrast of a pixel against it, and how many
// pixels stand out from it at least 3:1.
struct Ink {
    double contrast = 1;
    int pixels = 0;
};

Ink inkOf(const QImage& image, QRect area, QRgb ground)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const double c = contrast(image.pixel(x, y), ground);
            ink.contrast = std::max(ink.contrast, c);
            ink.pixels += c >= 3 ? 1 : 0;
        }
    }
    return ink;
}

// The inside of a number of the strip, its frame left out.
QRect insideOf(const QImage& image)
{
    return image.rect().adjusted(4, 4, -4, -4);
}

// Where a number's digits stand: the left half of its inside holds them, or their first part, in
// every state; an answered number's check mark stays right of them.
QRect digitsOf(const QImage& image)
{
    const QRect inside = insideOf(image);
    return inside.adjusted(0, 0, -inside.width() / 2, 0);
}

// The shape of what is drawn, without its colours: the pixels of `image` that stand out from
// their ground at least 3:1, frame included.
QList<bool> shapeOf(const QImage& image)
{
    const QRgb ground = groundOf(image, insideOf(image));
    QList<bool> shape;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            shape.append(contrast(image.pixel(x, y), ground) >= 3);
    }
    return shape;
}

int differences(const QList<bool>& a, const QList<bool>& b)
{
    int count = std::abs(int(a.size() - b.size()));
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a.at(i) != b.at(i) ? 1 : 0;
    return count;
}

// Every number of the strip shows its digits at a contrast of at least 4.5:1 to its ground; an
// empty string when so, else which do not.
QString illegibleNumbers()
{
    QStringList faults;
    for (int n = 1; number(n); ++n) {
        const QImage image = rendered(number(n));
        const QRect digits = digitsOf(image);
        const Ink ink = inkOf(image, digits, groundOf(image, insideOf(image)));
        if (ink.contrast < kLegible || ink.pixels < 8)
            faults.append(u"%1 (%2: contrast %3, %4 pixels)"_s.arg(n)
                              .arg(number(n)->accessibleName())
                              .arg(ink.contrast, 0, 'f', 2)
                              .arg(ink.pixels));
    }
    return faults.join(u", "_s);
}

// The images the result's text holds, in order.
QList<QTextImageFormat> imagesOf(const QTextDocument* document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

QString sizeText(QSizeF size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

} // namespace

class TestTicketScreen : public QObject {
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }

    // Questions 1 to 3 of an exam (picture and 4 options, 2 options, picture and 5 options) on each
    // screen: the picture at most 1.5 times its size with the question right under it, text of at
    // least the size given, options as large targets, and the buttons on the screen.
    void examPage_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<int>("optionLength");
        QTest::addColumn<qreal>("leastPoints"); // 0: the program's own text size
        QTest::addColumn<bool>("pictureWhole"); // the picture at least its own size

        QTest::newRow("696x480") << kDesign << 160 << 60 << 0.0 << false;
        QTest::newRow("696x480, 1000 characters") << kDesign << 1000 << 1000 << 0.0 << false;
        QTest::newRow("1280x1024") << kStation << 160 << 60 << 14.0 << true;
        QTest::newRow("1280x1024, 1000 characters") << kStation << 1000 << 1000 << 14.0 << true;
        QTest::newRow("1280x1024, 300 characters") << kStation << 300 << 300 << 14.0 << true;
        QTest::newRow("1920x1080") << kWide << 160 << 60 << 14.0 << true;
        QTest::newRow("1920x1080, 1000 characters") << kWide << 1000 << 1000 << 14.0 << true;
        QTest::newRow("narrow frame 420x600") << QSize(420, 600) << 160 << 60 << 0.0 << false;
    }
    void examPage()
    {
        QFETCH(QSize, screen);
        QFETCH(int, textLength);
        QFETCH(int, optionLength);
        QFETCH(qreal, leastPoints);
        QFETCH(bool, pictureWhole);
        const qreal least = leastPoints > 0 ? leastPoints : programPoints();
        const QString name = u"exam-%1-%2"_s.arg(sizeName(screen)).arg(textLength);

        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), textLength, optionLength);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            showOnScreen(screen);
            startTicketExam();
            TicketExamForm* form = ticketForm();
            for (int asked = 1; asked <= 3; ++asked) {
                settle();
                QCOMPARE(exam().current(), asked - 1);
                const tickets::TicketQuestion& q = exam().question(asked - 1);
                QCOMPARE(q.picture.isEmpty(), asked == 2);
                QCOMPARE(form->QuestionLabel->text(), u"Вопрос %1. %2"_s.arg(asked).arg(q.text));

                // The picture: never enlarged past 1.5 times, its aspect kept, inside the area,
                // and the question right under it; without one the question stands at the top.
                const QWidget* area = form->QuestionArea->viewport();
                const QRect question = form->QuestionLabel->geometry();
                if (!q.picture.isEmpty()) {
                    QVERIFY(form->PictureLabel->isVisible());
                    QCOMPARE(form->PictureLabel->pixmap().size(), kPicture);
                    const QSize shown = form->PictureLabel->contentsRect().size();
                    const QString sizes = sizeText(shown) + u" in "_s + sizeText(area->size());
                    QVERIFY2(shown.width() <= kPicture.width() * 1.5 && shown.height() <= kPicture.height() * 1.5,
                             qPrintable(sizes));
                    QVERIFY2(qAbs(double(shown.width()) / shown.height() -
                                  double(kPicture.width()) / kPicture.height()) < 0.02,
                             qPrintable(sizes));
                    QVERIFY2(shown.width() <= area->width(), qPrintable(sizes));
                    if (pictureWhole)
                        QVERIFY2(shown.width() >= kPicture.width(), qPrintable(sizes));
                    const QRect picture = form->PictureLabel->geometry();
                    QVERIFY2(picture.top() <= 4, qPrintable(sizes));
                    QVERIFY2(
                        question.top() - picture.bottom() <= 20,
                        qPrintable(
                            u"picture ends at %1, question starts at %2"_s.arg(picture.bottom()).arg(question.top())));
                } else {
                    QVERIFY(!form->PictureLabel->isVisible());
                    QVERIFY2(question.top() <= 4, qPrintable(QString::number(question.top())));
                }
                // The whole question, at the size of the screen.
                QVERIFY(question.height() >= form->QuestionLabel->heightForWidth(question.width()));
                QVERIFY2(pointsOf(form->QuestionLabel) >= least,
                         qPrintable(QString::number(pointsOf(form->QuestionLabel))));

                // Each option a row across the area, at least two lines of its text high, chosen by
                // a click at its far end.
                QWidget* lastRow = nullptr;
                for (int place = 1; place <= tickets::kMaxOptions; ++place) {
                    QWidget* row = form->OptionRows.at(place - 1);
                    QCOMPARE(row->isVisible(), place <= q.options.size());
                    if (!row->isVisible())
                        continue;
                    lastRow = row;
                    controls::WrappedText* text = form->OptionTexts.at(place - 1);
                    QVERIFY2(pointsOf(text) >= least, qPrintable(QString::number(pointsOf(text))));
                    QVERIFY(text->height() >= text->heightForWidth(text->width()));
                    QVERIFY2(row->height() >= 2 * QFontMetrics(text->font()).height(),
                             qPrintable(QString::number(row->height())));
                    QVERIFY2(row->width() >= area->width() * 9 / 10,
                             qPrintable(u"%1 of %2"_s.arg(row->width()).arg(area->width())));
                    form->QuestionArea->ensureWidgetVisible(row);
                    settle();
                    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
                    QVERIFY(form->Options.at(place - 1)->isChecked());
                }
                QVERIFY(form->AnswerButton->isEnabled());

                // The buttons on the screen below the area; they follow the last option when the
                // question fits, and the area scrolls when it does not.
                form->QuestionArea->verticalScrollBar()->setValue(0);
                settle();
                const QRect answer(form->AnswerButton->mapTo(form, QPoint(0, 0)), form->AnswerButton->size());
                QVERIFY2(form->rect().contains(answer), qPrintable(sizeText(answer.size())));
                const int lastBottom = lastRow->mapTo(form, QPoint(0, lastRow->height())).y();
                if (lastBottom <= area->mapTo(form, QPoint(0, area->height())).y()) {
                    QCOMPARE(form->QuestionArea->verticalScrollBar()->maximum(), 0);
                    const int gap = answer.top() - lastBottom;
                    QVERIFY2(gap >= 0 && gap <= 40, qPrintable(QString::number(gap)));
                } else {
                    QVERIFY(form->QuestionArea->verticalScrollBar()->maximum() > 0);
                }
                shot(u"%1-question%2"_s.arg(name).arg(asked));
                QTest::mouseClick(form->SkipButton, Qt::LeftButton);
            }
        }));
    }

    // The ticket bank's editor shows a question on a screen ("На весь экран…") through the exam's
    // own panel: drawn in a window of the exam window's size, it is the exam's question pixel for
    // pixel, picture and all.
    void bankPreviewDrawsTheExamsQuestion_data() { addScreens(); }
    void bankPreviewDrawsTheExamsQuestion()
    {
        QFETCH(QSize, screen);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), 300, 120);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            showOnScreen(screen);
            startTicketExam();
            TicketExamForm* form = ticketForm();
            for (int asked = 1; asked <= 3; ++asked) {
                settle();
                const tickets::TicketQuestion& q = exam().question(asked - 1);
                // Shown first at another size, as a window opened maximized on another screen.
                QWidget window;
                window.resize(800, 600);
                auto* layout = new QVBoxLayout(&window);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* preview = new office::QuestionPreview(office::QuestionPreview::Scale::Screen, &window);
                layout->addWidget(preview);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                // The exam asks the question at its place in the drawn ticket, which is its number.
                QCOMPARE(q.number, asked);
                preview->showQuestion(q);
                settle();
                window.resize(form->size());
                settle();
                QCOMPARE(preview->panel()->size(), form->Panel->size());
                QCOMPARE(preview->panel()->PictureLabel->isVisibleTo(preview), !q.picture.isEmpty());
                if (!q.picture.isEmpty())
                    QCOMPARE(preview->panel()->PictureLabel->geometry(), form->PictureLabel->geometry());
                QCOMPARE(rendered(preview->panel()), rendered(form->Panel));
                QTest::mouseClick(form->SkipButton, Qt::LeftButton);
            }
        }));
    }

    // The text grows with the window and shrinks with it again: the program's own size at the
    // design size, at least 14 points on an exam station's screen.
    void textGrowsWithTheWindow()
    {
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), 160, 60);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            startTicketExam();
            TicketExamForm* form = ticketForm();
            const QList<QWidget*> texts{form->QuestionLabel, form->OptionTexts.at(0), number(1), form->AnswerButton,
                                        form->TimeLabel};
            QMap<QString, QList<qreal>> points;
            for (QSize screen : {kDesign, kStation, kWide, kDesign}) {
                showOnScreen(screen);
                for (QWidget* text : texts)
                    points[text->objectName()].append(pointsOf(text));
            }
            for (auto it = points.cbegin(); it != points.cend(); ++it) {
                const QList<qreal>& p = it.value();
                const QString seen = u"%1: %2, %3, %4, %5"_s.arg(it.key()).arg(p[0]).arg(p[1]).arg(p[2]).arg(p[3]);
                QVERIFY2(p[0] >= programPoints() && p[1] > p[0] && p[2] >= p[1] && p[3] == p[0], qPrintable(seen));
                QVERIFY2(p[1] >= 14, qPrintable(seen));
            }
        }));
    }

    // The strip at each screen: answered, current, skipped, untouched and extra numbers each keep
    // their digits legible (4.5:1) and differ in shape, not only in colour.
    void strip_data() { addScreens(); }
    void strip()
    {
        QFETCH(QSize, screen);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), 160, 60);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            showOnScreen(screen);
            startTicketExam();
            settle();
            QCOMPARE(illegibleNumbers(), QString());
            const QList<bool> firstCurrent = shapeOf(rendered(number(1)));
            const QList<bool> secondUntouched = shapeOf(rendered(number(2)));
            const QList<bool> fifthUntouched = shapeOf(rendered(number(5)));

            QTest::mouseClick(ticketForm()->SkipButton, Qt::LeftButton);
            QTest::mouseClick(ticketForm()->SkipButton, Qt::LeftButton);
            answer(true);
            settle();
            QVERIFY(number(1)->state() == NumberState::Skipped && number(3)->state() == NumberState::Answered);
            QCOMPARE(number(2)->accessibleName(), u"Вопрос 2: пропущен"_s);
            QCOMPARE(number(3)->accessibleName(), u"Вопрос 3: отвечен"_s);
            QCOMPARE(number(4)->accessibleName(), u"Вопрос 4: на экране"_s);
            QCOMPARE(number(5)->accessibleName(), u"Вопрос 5"_s);
            QCOMPARE(illegibleNumbers(), QString());
            const QList<bool> firstSkipped = shapeOf(rendered(number(1)));
            const QList<bool> secondSkipped = shapeOf(rendered(number(2)));
            shot(u"strip-%1-skipped-answered-current"_s.arg(sizeName(screen)));

            QTest::mouseClick(number(1), Qt::LeftButton);
            QCOMPARE(exam().current(), 0);
            answer(true, Input::Mouse);
            settle();
            QVERIFY(number(1)->state() == NumberState::Answered);
            QCOMPARE(illegibleNumbers(), QString());
            const QList<bool> firstAnswered = shapeOf(rendered(number(1)));
            // The same digit in each state: the states differ in what is drawn, not only in colour.
            QVERIFY2(differences(firstCurrent, firstSkipped) >= 20, "current and skipped");
            QVERIFY2(differences(firstSkipped, firstAnswered) >= 20, "skipped and answered");
            QVERIFY2(differences(firstCurrent, firstAnswered) >= 20, "current and answered");
            QVERIFY2(differences(secondUntouched, secondSkipped) >= 20, "untouched and skipped");
            // Questions 2 and 4 answered, then 5, which nobody had seen.
            answer(true);
            answer(true);
            QCOMPARE(exam().current(), 4);
            answer(true);
            settle();
            QVERIFY(number(5)->state() == NumberState::Answered);
            QVERIFY2(differences(fifthUntouched, shapeOf(rendered(number(5)))) >= 20, "untouched and answered");

            // One mistake brings five extra numbers, in a row of their own after their label.
            answer(false);
            while (!exam().inExtras())
                answer(true);
            settle();
            QVERIFY(ticketForm()->ExtrasLabel->isVisible());
            const int mainBottom = number(20)->mapTo(ticketForm(), QPoint(0, number(20)->height())).y();
            for (int n = 21; n <= 25; ++n) {
                QVERIFY(number(n)->isVisible());
                QVERIFY(number(n)->mapTo(ticketForm(), QPoint(0, 0)).y() > mainBottom);
                QCOMPARE(number(n)->accessibleName().left(24), u"Дополнительный вопрос %1"_s.arg(n));
            }
            QVERIFY(ticketForm()->ExtrasLabel->mapTo(ticketForm(), QPoint(ticketForm()->ExtrasLabel->width(), 0)).x() <=
                    number(21)->mapTo(ticketForm(), QPoint(0, 0)).x());
            answer(true);
            settle();
            QCOMPARE(illegibleNumbers(), QString());
            shot(u"strip-%1-extras"_s.arg(sizeName(screen)));
        }));
    }

    // The time: plain until its last minute, then white on red with the words "последняя минута";
    // five more minutes for extra questions end the warning.
    void lastMinute_data()
    {
        QTest::addColumn<qint64>("elapsed"); // of the main part's 20 minutes
        QTest::addColumn<bool>("toExtras");  // then the main questions answered, one wrong
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("warning");

        QTest::newRow("61 seconds left") << 20 * kMinute - 61'000 << false << u"Осталось 01:01"_s << false;
        QTest::newRow("60 seconds left") << 19 * kMinute << false << u"Осталось 01:00 — последняя минута"_s << true;
        QTest::newRow("1 second left") << 20 * kMinute - 1000 << false << u"Осталось 00:01 — последняя минута"_s
                                       << true;
        QTest::newRow("extra time after the last minute")
            << 20 * kMinute - 30'000 << true << u"Осталось 05:30"_s << false;
    }
    void lastMinute()
    {
        QFETCH(qint64, elapsed);
        QFETCH(bool, toExtras);
        QFETCH(QString, time);
        QFETCH(bool, warning);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), 160, 60);
        FakeClock clock;
        ticketForm()->setClock(&clock);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            showOnScreen(kStation);
            startTicketExam();
            clock.now += elapsed;
            ticketForm()->timerTick();
            if (toExtras) {
                QVERIFY(ticketForm()->TimeLabel->text().endsWith(u"последняя минута"_s));
                answer(false);
                while (!exam().inExtras())
                    answer(true);
            }
            settle();
            QCOMPARE(ticketForm()->TimeLabel->text(), time);
            const QImage label = rendered(ticketForm()->TimeLabel);
            const QRgb ground = groundOf(label, label.rect());
            const QImage page = rendered(ticketForm()->ExamPage);
            const QRgb pageGround = groundOf(page, page.rect());
            QVERIFY2(inkOf(label, label.rect(), ground).contrast >= kLegible,
                     qPrintable(QString::number(inkOf(label, label.rect(), ground).contrast)));
            // A warning stands out from the page; the time otherwise stands on the page's ground.
            if (warning)
                QVERIFY2(contrast(ground, pageGround) >= 3, qPrintable(QString::number(contrast(ground, pageGround))));
            else
                QCOMPARE(ground, pageGround);
            shot(u"time-%1"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        }));
    }

    // The start page names the examinee, the signed-in user, before the rules.
    void startPageNamesTheExaminee()
    {
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        program.addUser(u"другой"_s, u"pw2"_s, u"3"_s);
        addScreenTickets(program.database(), 160, 60);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            for (QSize screen : {kDesign, kStation, kWide}) {
                showOnScreen(screen);
                Form1->N2->trigger();
                settle();
                QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->StartPage);
                QVERIFY(ticketForm()->NameLabel->isVisible());
                QCOMPARE(ticketForm()->NameLabel->text(), u"Экзаменуемый: "_s + kLogin);
                QVERIFY(ticketForm()->NameLabel->y() < ticketForm()->StartText->y());
                QVERIFY(pointsOf(ticketForm()->NameLabel) > pointsOf(ticketForm()->StartText));
                shot(u"start-%1"_s.arg(sizeName(screen)));
            }
        }));
    }

    // The result page lists each mistake with its picture, drawn at the size it is shown (never
    // scaled by the text's own coarse drawing), at most 1.5 times its own size and never wider than
    // the page.
    void resultShowsMistakesWithPictures_data()
    {
        addScreens();
        QTest::newRow("narrow frame 420x600") << QSize(420, 600);
    }
    void resultShowsMistakesWithPictures()
    {
        QFETCH(QSize, screen);
        ProgramFixture program(kTicketMode);
        addExaminee(program);
        addScreenTickets(program.database(), 300, 80);
        QVERIFY(runSignedIn(kLogin, kPassword, [&] {
            showOnScreen(screen);
            startTicketExam();
            // Wrong at questions 1, 8 (with pictures) and 12 (without), in three blocks: the third
            // mistake fails at once.
            for (int i = 0; i < 12; ++i)
                answer(i != 0 && i != 7 && i != 11);
            settle();
            QCOMPARE(ticketForm()->Pages->currentWidget(), ticketForm()->ResultPage);
            QTextEdit* result = ticketForm()->MistakesText;
            // From the first mistake on.
            QCOMPARE(result->verticalScrollBar()->value(), 0);
            const QString text = result->toPlainText();
            const QString object(QChar::ObjectReplacementCharacter);
            for (int asked : {1, 8, 12}) {
                const tickets::TicketQuestion& q = exam().question(asked - 1);
                const QString heading =
                    u"Вопрос %1 (билет %2, номер %3). %4\n"_s.arg(asked).arg(q.ticket).arg(q.number).arg(q.text);
                const QString picture = q.picture.isEmpty() ? QString() : object + u'\n';
                QVERIFY2(text.contains(heading + picture + u"Ваш ответ: "_s), qPrintable(text));
            }
            const QList<QTextImageFormat> images = imagesOf(result->document());
            QCOMPARE(images.size(), 2);
            const int room = result->viewport()->width() - 2 * int(result->document()->documentMargin());
            for (const QTextImageFormat& image : images) {
                const QSizeF shown(image.width(), image.height());
                const QImage drawn =
                    result->document()->resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                const QString sizes = sizeText(shown) + u" in "_s + QString::number(room);
                QVERIFY2(shown.width() <= kPicture.width() * 1.5 && shown.height() <= kPicture.height() * 1.5,
                         qPrintable(sizes));
                QVERIFY2(shown.width() <= room, qPrintable(sizes));
                QVERIFY2(qAbs(shown.width() / shown.height() - double(kPicture.width()) / kPicture.height()) < 0.02,
                         qPrintable(sizes));
                QCOMPARE(QSizeF(drawn.size()), shown);
            }
            QVERIFY(pointsOf(result) >= pointsOf(ticketForm()->ReasonsLabel));
            if (screen == kStation)
                QVERIFY(pointsOf(result) >= 14);
            shot(u"result-%1"_s.arg(sizeName(screen)));
        }));
    }
};

GAI_FORMS_ENGINE_TEST_MAIN(TestTicketScreen)

#include "tst_ticketscreen.moc"
