// Draws the pictures of the demo tickets (tools/demo/tickets.csv names them) as PNG files into a
// folder: a few road signs and a crossroads, drawn for this project with QPainter.
//
// Usage: gai-demo-pictures FOLDER

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
// The middle of the 480 by 320 picture, (240, 160), from which most shapes are measured.
const QPointF kCentre(kWidth / 2.0, kHeight / 2.0);
// The sign's size: the circle or polygon fits a square of this side.
constexpr qreal kSign = 240;

const QColor kRed(0xC8, 0x10, 0x2E);
const QColor kBlue(0x00, 0x5C, 0xB9);
const QColor kYellow(0xFF, 0xCC, 0x00);
const QColor kRoad(0x70, 0x70, 0x70);

QFont font(qreal pixels, bool bold = true)
{
    QFont f(u"DejaVu Sans"_s);
    // A size in pixels keeps the lettering in proportion to the picture whatever the resolution in
    // dots per inch.
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

// The corners lie evenly on a circle round kCentre, the first at turnDegrees. As y grows
// downwards, angles run clockwise: 0 puts the first corner at the right, 90 at the bottom and -90
// at the top.
QPolygonF regular(int corners, qreal radius, qreal turnDegrees)
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const qreal a = qDegreesToRadians(turnDegrees + 360.0 * i / corners);
        polygon << kCentre + QPointF(radius * qCos(a), radius * qSin(a));
    }
    return polygon;
}

void ringSign(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(kCentre, kSign / 2, kSign / 2);
    p.setBrush(Qt::white);
    // The white disc covers the middle of the red one and leaves a ring, from radius 93.6 to 120.
    p.drawEllipse(kCentre, kSign / 2 * 0.78, kSign / 2 * 0.78);
}

// The car is drawn round the origin with its front up, then placed by the transform; the angle is
// clockwise, so 90 makes it face right. Saving and restoring the painter keeps the transform, pen
// and brush from reaching later drawing.
void car(QPainter& p, const QPointF& centre, qreal angle, const QColor& colour)
{
    p.save();
    // Moving comes before turning, so the car turns about its own centre; the other way round, its
    // position would be turned as well.
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(-16, -28, 32, 56), 7, 7);
    p.setBrush(QColor(0xCF, 0xE8, 0xFF));
    p.drawRect(QRectF(-12, -18, 24, 10)); // the windscreen, ahead
    p.restore();
}

void arrow(QPainter& p, const QPointF& from, const QPointF& to)
{
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // A vector of length 1 in the arrow's direction; the two ends must differ, or this divides by
    // zero.
    const QPointF along = (to - from) / QLineF(from, to).length();
    const QPointF across(-along.y(), along.x());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The tip lies 6 beyond the end point and the base 12 before it, giving a head 18 long and 18
    // wide.
    p.drawPolygon(QPolygonF{to + along * 6, to - along * 12 + across * 9, to - along * 12 - across * 9});
}

void stop(QPainter& p)
{
    p.setPen(QPen(Qt::white, 8));
    p.setBrush(kRed);
    // Half of the 45 degrees between corners, so that the octagon has level edges at top and
    // bottom.
    p.drawPolygon(regular(8, kSign / 2, 22.5));
    p.setPen(Qt::white);
    p.setFont(font(64));
    p.drawText(QRectF(0, 0, kWidth, kHeight), Qt::AlignCenter, u"STOP"_s);
}

void giveWay(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // The first corner at 90 degrees makes the triangle point down. Unshifted it would reach from
    // y 85 to 310; moving it up by 48 brings it to 37 to 262, near the middle.
    p.drawPolygon(regular(3, kSign / 1.6, 90).translated(0, -kSign / 5));
    p.setBrush(Qt::white);
    // The same shift keeps both triangles on one centre, so the red border is equally wide on all
    // sides.
    p.drawPolygon(regular(3, kSign / 1.6 * 0.62, 90).translated(0, -kSign / 5));
}

void noEntry(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(kCentre, kSign / 2, kSign / 2);
    p.setBrush(Qt::white);
    // The factors are halves of the bar's width and height, which centres it on the disc: 182.4 by
    // 43.2.
    p.drawRect(QRectF(kCentre.x() - kSign * 0.38, kCentre.y() - kSign * 0.09, kSign * 0.76, kSign * 0.18));
}

void speed40(QPainter& p)
{
    ringSign(p);
    p.setPen(Qt::black);
    p.setFont(font(96));
    p.drawText(QRectF(0, 0, kWidth, kHeight), Qt::AlignCenter, u"40"_s);
}

void mainRoad(QPainter& p)
{
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    // With no turn, a corner points right and the square stands on its tip.
    p.drawPolygon(regular(4, kSign / 1.8, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawPolygon(regular(4, kSign / 1.8 * 0.62, 0));
}

void crossing(QPainter& p)
{
    const QRectF square(kCentre.x() - kSign / 2, kCentre.y() - kSign / 2, kSign, kSign);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(square, 16, 16);
    // Moved down by 24, since a triangle's centre lies nearer its base than its tip; it then spans
    // y 78.4 to 236.8 within the square's 40 to 280.
    const QPolygonF triangle = regular(3, kSign * 0.44, -90).translated(0, kSign * 0.1);
    p.setBrush(Qt::white);
    p.drawPolygon(triangle);
    // The zebra: black stripes across the triangle's lower part.
    p.setBrush(Qt::black);
    // Measured from the triangle's base so that the stripes follow it: each is 16 wide with a gap
    // of 16, and they end 8 above the base.
    const qreal base = triangle.boundingRect().bottom();
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(kCentre.x() - 60 + i * 32, base - 26, 16, 18));
    // The walker: a head and a body in stride.
    p.drawEllipse(QPointF(kCentre.x() + 4, kCentre.y() - 42), 11, 11);
    p.setPen(QPen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap));
    // The body ends at (236, 168), where both legs begin, so that point has to change in all three
    // lines together.
    p.drawLine(QPointF(kCentre.x() + 2, kCentre.y() - 28), QPointF(kCentre.x() - 4, kCentre.y() + 8));
    p.drawLine(QPointF(kCentre.x() - 4, kCentre.y() + 8), QPointF(kCentre.x() - 22, kCentre.y() + 36));
    p.drawLine(QPointF(kCentre.x() - 4, kCentre.y() + 8), QPointF(kCentre.x() + 18, kCentre.y() + 36));
}

void parking(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(kCentre.x() - kSign / 2, kCentre.y() - kSign / 2, kSign, kSign), 16, 16);
    p.setPen(Qt::white);
    p.setFont(font(170));
    p.drawText(QRectF(0, 0, kWidth, kHeight), Qt::AlignCenter, u"P"_s);
}

void noOvertaking(QPainter& p)
{
    ringSign(p);
    // The centres are 60 apart and the bodies 32 wide, which leaves a gap of 28 between the cars.
    car(p, kCentre + QPointF(-30, 6), 0, kRed);
    car(p, kCentre + QPointF(30, 6), 0, Qt::black);
}

void trafficLight(QPainter& p)
{
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(QRectF(kCentre.x() - 50, 20, 100, kHeight - 40), 18, 18);
    // Only the red lamp has its bright colour; the dark shades of the other two show them unlit.
    const QColor lamps[] = {kRed, QColor(0x55, 0x44, 0x00), QColor(0x00, 0x40, 0x20)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        // The lamps' centres fall at y 68, 160 and 252, with the middle one at the picture's
        // centre.
        p.drawEllipse(QPointF(kCentre.x(), 68 + i * 92), 36, 36);
    }
}

// Two equal roads crossing; the red car comes from below, the blue one from the left.
void crossroads(QPainter& p)
{
    // Painted from the ground up, as each layer covers the one before: grass, roads, centre lines,
    // cars, arrows.
    p.fillRect(QRectF(0, 0, kWidth, kHeight), QColor(0x9C, 0xC8, 0x6E));
    constexpr qreal road = 120;
    p.fillRect(QRectF(kCentre.x() - road / 2, 0, road, kHeight), kRoad);
    p.fillRect(QRectF(0, kCentre.y() - road / 2, kWidth, road), kRoad);
    p.setPen(QPen(Qt::white, 3, Qt::DashLine));
    // The four dashed lines stop at the edges of the junction and leave its square unmarked.
    p.drawLine(QPointF(kCentre.x(), 0), QPointF(kCentre.x(), kCentre.y() - road / 2));
    p.drawLine(QPointF(kCentre.x(), kCentre.y() + road / 2), QPointF(kCentre.x(), kHeight));
    p.drawLine(QPointF(0, kCentre.y()), QPointF(kCentre.x() - road / 2, kCentre.y()));
    p.drawLine(QPointF(kCentre.x() + road / 2, kCentre.y()), QPointF(kWidth, kCentre.y()));
    // A quarter of the road's width off the centre line is the middle of a lane; both cars keep to
    // the right as they drive.
    car(p, QPointF(kCentre.x() + road / 4, kHeight - 50), 0, kRed);
    car(p, QPointF(60, kCentre.y() + road / 4), 90, kBlue);
    // Where each goes: straight on.
    arrow(p, QPointF(kCentre.x() + road / 4, kHeight - 90), QPointF(kCentre.x() + road / 4, kCentre.y() + 10));
    // Starts 12 ahead of the blue car's front, which is at x 60 + 28 = 88.
    arrow(p, QPointF(100, kCentre.y() + road / 4), QPointF(kCentre.x() - 10, kCentre.y() + road / 4));
}

// A file name within the output folder and the function that paints its content.
struct Picture {
    QString name;
    std::function<void(QPainter&)> draw;
};

// main() goes through this list in order, so a new picture needs only its function and an entry
// here.
const QList<Picture> kPictures = {
    {u"stop.png"_s, stop},
    {u"give-way.png"_s, giveWay},
    {u"no-entry.png"_s, noEntry},
    {u"speed-40.png"_s, speed40},
    {u"main-road.png"_s, mainRoad},
    {u"crossing.png"_s, crossing},
    {u"parking.png"_s, parking},
    {u"no-overtaking.png"_s, noOvertaking},
    {u"traffic-light.png"_s, trafficLight},
    {u"crossroads.png"_s, crossroads},
};

} // namespace

int main(int argc, char** argv)
{
    // Text needs the fonts of a GUI application; it shows nothing, so it needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen during this construction, so the variable has to be set before it; a
    // value from the environment is kept.
    QGuiApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gai-demo-pictures FOLDER\n");
        return 2;
    }
    const QDir folder(args.at(1));
    // Creates missing parent folders too, and succeeds when the folder is already there.
    if (!folder.mkpath(u"."_s)) {
        std::fprintf(stderr, "gai-demo-pictures: cannot make %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const Picture& picture : kPictures) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        // A new image and painter for each picture, so no pen, brush or font carries over from the
        // one before.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter);
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString file = folder.filePath(picture.name);
        // The first failure ends the run and leaves the pictures already written in place.
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "gai-demo-pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    std::printf("gai-demo-pictures: %d pictures drawn in %s\n", int(kPictures.size()), qPrintable(args.at(1)));
    return 0;
}
