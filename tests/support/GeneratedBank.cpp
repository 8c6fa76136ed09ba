/*
 * Makes a ticket bank from a seed and writes it out as a CSV file with its picture files. One
 * random engine, owned by the text generator, feeds the shuffles, the drawings and the texts in
 * turn, so adding, dropping or moving a draw changes what follows it. Pictures are made before the
 * questions, which then refer to them by file name. The finished bank is cached per seed, and
 * writing takes the question list separately, so a caller can write a changed or shorter list
 * beside the same pictures.
 */
#include "GeneratedBank.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>

using namespace Qt::StringLiterals;

namespace generatedbank {

namespace {

constexpr int kQuestions = kTickets * kNumbers;

const QStringList& words()
{
    static const QStringList list{
        u"водитель"_s,   u"перекрёсток"_s, u"транспортного"_s,
        u"средства"_s,   u"обгон"_s,       u"разметка"_s,
        u"светофора"_s,  u"пешеходу"_s,    u"полосе"_s,
        u"движения"_s,   u"знак"_s,        u"скорость"_s,
        u"остановка"_s,  u"стоянка"_s,     u"поворот"_s,
        u"разворот"_s,   u"обочине"_s,     u"трамвая"_s,
        u"разрешено"_s,  u"запрещено"_s,   u"должен"_s,
        u"уступить"_s,   u"дорогу"_s,      u"справа"_s,
        u"налево"_s,     u"мотоцикл"_s,    u"в"_s,
        u"на"_s,         u"при"_s,         u"и"_s,
        u"или"_s,        u"не"_s,          u"только"_s,
        u"населённом"_s, u"пункте"_s,      u"ночью"_s,
    };
    return list;
}

// What offices' texts hold beside plain words.
const QStringList& marks()
{
    static const QStringList list{
        u"«Главная дорога»"_s, u" – "_s,         u" — "_s, u"60\u00A0км/ч"_s, u"\n"_s, u"\r\n"_s,
        u"«Стоп»"_s,           u"п.\u00A08.1"_s, u"🚦"_s,   u"(см. рис.)"_s};
    return list;
}

class Text {
public:
    explicit Text(unsigned seed) : m_random(seed) {}

    // Gives 0 to bound - 1; `bound` must be above 0, as it is the divisor.
    int below(int bound) { return int(m_random() % unsigned(bound)); }

    // About `length` characters of words and marks; exactly `length` UTF-16 units when `exact`,
    // then without characters beyond the BMP, so the length is the engines' count too.
    QString text(int length, bool exact = false)
    {
        QString out;
        while (out.size() < length) {
            if (!out.isEmpty())
                out += below(6) == 0 ? marks().at(below(int(marks().size()))) : u" "_s;
            out += words().at(below(int(words().size())));
        }
        // The replaced character takes two UTF-16 units, as "!!" does, so the text is still at
        // least `length` long and the cut lands exactly there. Replacing first also keeps the cut
        // from splitting a surrogate pair.
        if (exact) {
            out.replace(u"🚦"_s, u"!!"_s);
            out.truncate(length);
        }
        // A text starting with blanks is fine; one that is only blanks is no question.
        if (out.trimmed().isEmpty())
            out = words().first();
        return out;
    }

    std::mt19937& random() { return m_random; }

private:
    std::mt19937 m_random;
};

// The ten bars can tell indexes up to 1023 apart; index 13 turns bars 0, 2 and 3 black, counted
// from the left.
QImage drawn(int index, std::mt19937& random)
{
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kPictureHeight);
    sky.setColorAt(0, QColor::fromHsv(index * 37 % 360, 80, 230));
    sky.setColorAt(1, QColor(230, 240, 250));
    p.fillRect(image.rect(), sky);
    p.fillRect(QRect(0, 130, kPictureWidth, 95), QColor(90, 90, 96));
    p.setPen(QPen(Qt::white, 3, Qt::DashLine));
    p.drawLine(0, 178, kPictureWidth, 178);
    p.setPen(QPen(Qt::black, 2));
    for (int car = 0; car < 3; ++car) {
        p.setBrush(QColor::fromHsv(int(random() % 360), 200, 200));
        // The offsets keep a car inside the picture: at most 519 + 80 = 599 across and 189 + 34 =
        // 223 down.
        p.drawRoundedRect(int(random() % 520), 140 + int(random() % 50), 80, 34, 6, 6);
    }
    // The picture's number in bars: no two pictures alike.
    for (int bit = 0; bit < 10; ++bit)
        p.fillRect(10 + bit * 12, 10, 10, 30, (index >> bit) & 1 ? Qt::black : Qt::white);
    p.end();
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "tiff") == 0)
        writer.setCompression(1); // LZW
    if (!writer.write(image))
        qFatal("cannot encode a %s picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// The last rectangle's x sets the files apart: index 0 puts it at 20, index 5 at 220. No random
// number is used.
QByteArray svg(int index)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n"
           "  <rect width=\"%1\" height=\"%2\" fill=\"#d8e4f0\"/>\n"
           "  <rect y=\"130\" width=\"%1\" height=\"95\" fill=\"#5a5a60\"/>\n"
           "  <circle cx=\"300\" cy=\"60\" r=\"40\" fill=\"white\" stroke=\"#c81e1e\" stroke-width=\"8\"/>\n"
           "  <rect x=\"%3\" y=\"150\" width=\"90\" height=\"36\" rx=\"6\" fill=\"#1e3cc8\"/>\n"
           "</svg>\n"_s.arg(kPictureWidth)
               .arg(kPictureHeight)
               .arg(20 + index * 40)
               .toUtf8();
}

// The file of picture `index`: its name in the folder and its bytes.
std::pair<QString, QByteArray> picture(int index, std::mt19937& random)
{
    QString name = u"p%1"_s.arg(index, 3, 10, QChar(u'0'));
    if (index % 10 == 3)
        name = u"знаки/"_s + name;
    // The index ranges fix the mix of formats: of 524 pictures, 0 to 5 are SVG, 6 to 9 TIFF, 10
    // and 11 BMP, 12 to 41 PNG, 42 to 101 JPEG and the remaining 422 WebP. The checks rely on this
    // ascending order.
    if (index < 6)
        return {name + u".svg"_s, svg(index)};
    const QImage image = drawn(index, random);
    if (index < 10)
        return {name + (index % 2 ? u".tif"_s : u".tiff"_s), encoded(image, "tiff")};
    if (index < 12)
        return {name + u".bmp"_s, encoded(image, "bmp")};
    if (index < 42)
        return {name + u".png"_s, encoded(image, "png")};
    if (index < 102)
        return {name + (index % 2 ? u".JPG"_s : u".jpeg"_s), encoded(image, "jpeg")};
    // WebP, mostly under the name of a JPEG.
    return {name + (index % 3 ? u".jpg"_s : u".webp"_s), encoded(image, "webp")};
}

Bank make(unsigned seed)
{
    Text text(seed);
    std::mt19937& random = text.random();
    QList<int> options;
    // The counts must add up to kQuestions (18 + 656 + 124 + 2 = 800), since each question takes
    // one entry by its index.
    for (const auto& [count, questions] : {std::pair{2, 18}, {3, 656}, {4, 124}, {5, 2}})
        options += QList<int>(questions, count);
    std::shuffle(options.begin(), options.end(), random);
    QList<int> order(kQuestions);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // The questions that show a picture: the first kWithPicture of a shuffled order; the last
    // kSharedPictures of them show one another question shows too.
    QHash<int, int> pictureOf;
    // This gives 548 - 24 = 524 picture files. Position 524 in the order reuses picture 0, 525
    // picture 7 and 547 picture 161, so 24 different pictures are shown twice.
    const int distinct = kWithPicture - kSharedPictures;
    for (int i = 0; i < kWithPicture; ++i)
        pictureOf.insert(order.at(i), i < distinct ? i : (i * 7) % distinct);

    Bank bank;
    QList<QString> names(distinct);
    for (int p = 0; p < distinct; ++p) {
        auto [name, bytes] = picture(p, random);
        names[p] = name;
        bank.pictures.insert(name, bytes);
    }
    for (int i = 0; i < kQuestions; ++i) {
        Question q;
        q.ticket = i / kNumbers + 1;
        q.number = i % kNumbers + 1;
        // The longest texts the bank holds, and the lengths offices have.
        q.text = i == 0 ? text.text(1000, true) : text.text(30 + text.below(i % 9 == 0 ? 370 : 120));
        const int count = options.at(i);
        // Option numbers count from 1. If question index 57 has three options, they become 1, 2
        // and 4, and Answer3 stays without a value.
        QList<int> places;
        for (int a = 1; a <= count; ++a)
            places.append(a);
        // A missing option between given ones: the options keep their numbers.
        if (count == 3 && i % 50 == 7)
            places = {1, 2, 4};
        q.answers = QStringList(5);
        for (int a : places)
            q.answers[a - 1] =
                i == 1 && a == 1 ? text.text(1000, true) : text.text(3 + text.below(i % 13 == 0 ? 390 : 60));
        // An empty text beside the missing ones: no option, and not no value either.
        if (i % 40 == 11 && places.constLast() < 5)
            q.answers[places.constLast()] = u""_s;
        // Drawn from the given numbers, so with 1, 2 and 4 the right answer cannot be the missing
        // 3.
        q.right = places.at(text.below(int(places.size())));
        if (const auto p = pictureOf.constFind(i); p != pictureOf.cend())
            q.picture = names.at(*p);
        // The order of the checks decides: index 79 meets both i % 37 == 5 and i % 5 == 4 and gets
        // an empty comment, while index 4 meets only the latter and keeps a null string.
        if (i == 2)
            q.comment = text.text(4000, true);
        else if (i % 37 == 5)
            q.comment = u""_s;
        else if (i % 5 != 4)
            q.comment = text.text(20 + text.below(i % 11 == 0 ? 963 : 200));
        bank.questions.append(std::move(q));
    }
    return bank;
}

QString quoted(const QString& field)
{
    // A null field becomes an empty cell without quotes and an empty text becomes a pair of
    // quotes, so the two stay distinct in the CSV. Inside a field, a"b becomes "a""b".
    if (field.isNull())
        return {};
    QString text = field;
    text.replace(u'"', u"\"\""_s);
    return u'"' + text + u'"';
}

} // namespace

const Bank& bank(unsigned seed)
{
    // The hash keeps shared pointers, so a reference handed out earlier stays valid when another
    // seed makes the hash grow.
    static QHash<unsigned, std::shared_ptr<Bank>> made;
    std::shared_ptr<Bank>& one = made[seed];
    if (!one)
        one = std::make_shared<Bank>(make(seed));
    return *one;
}

bool write(const Bank& bank, const QList<Question>& questions, const QString& csvFile, const QString& pictureFolder)
{
    QString csv = u"Ticket;Number;Question;Answer1;Answer2;Answer3;Answer4;Answer5;RightAnswer;Picture;Comment\r\n"_s;
    for (const Question& q : questions) {
        QStringList fields{QString::number(q.ticket), QString::number(q.number), quoted(q.text)};
        for (const QString& answer : q.answers)
            fields.append(quoted(answer));
        // An empty picture name is turned into a null string so that its cell gets no quotes.
        fields << QString::number(q.right) << quoted(q.picture.isEmpty() ? QString() : q.picture) << quoted(q.comment);
        csv += fields.join(u';') + u"\r\n"_s;
    }
    QFile file(csvFile);
    const QByteArray bytes = csv.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    const QDir folder(pictureFolder);
    // The whole picture set is written, whichever questions were passed. A failure returns at once
    // and leaves the files already written.
    for (auto p = bank.pictures.cbegin(); p != bank.pictures.cend(); ++p) {
        const QString path = folder.filePath(p.key());
        QFile picture(path);
        // The subfolder has to exist before the open, which does not create folders; mkpath also
        // succeeds when it is already there.
        if (!QDir().mkpath(QFileInfo(path).path()) || !picture.open(QIODevice::WriteOnly) ||
            picture.write(p.value()) != p.value().size())
            return false;
    }
    return true;
}

} // namespace generatedbank
