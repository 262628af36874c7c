/*
 * Paints two scenes with QPainter from fixed coordinates and colours, and encodes a picture as
 * JPEG bytes. Both scenes are painted back to front, so the order of the calls decides what hides
 * what. Small helpers supply closed polygons, fading glows and wave-topped bands. Pen, brush and
 * clip are painter state that carries over from one shape to the next, so a step that is moved may
 * take on another shape's colour.
 */
#include "tools/screenshots/SamplePictures.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <initializer_list>

namespace {

// addPolygon leaves the outline open unless the first point is repeated; closeSubpath adds the
// last edge, so callers list each corner once.
QPainterPath polygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A soft round glow that fades out at radius.
void drawGlow(QPainter& painter, QPointF centre, qreal radius, QColor colour) {
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, colour);
    // The colour is a by-value copy, so it can be changed here. Keeping its red, green and blue
    // and dropping only the alpha makes the edge fade out without shifting in hue.
    colour.setAlpha(0);
    glow.setColorAt(1, colour);
    // This pen and the glow brush stay set on the painter after the call. The callers rely on the
    // missing pen for shapes without outlines, and set a new brush before the next shape.
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius, radius);
}

// A wavy band across the picture: the area under a sine line at y.
QPainterPath waveBand(qreal width, qreal height, qreal y, qreal amplitude, qreal wavelength,
                      qreal phase) {
    QPainterPath path(QPointF(0, height));
    // Steps of 8 pixels look smooth at the wavelengths used, 180 and up. A width of 1024 is 128
    // steps, so the last point falls exactly on the right edge.
    for (qreal x = 0; x <= width; x += 8)
        path.lineTo(x, y + amplitude * std::sin((x / wavelength + phase) * 2 * M_PI));
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

} // namespace

QImage SamplePictures::sunsetLake() {
    const QSize size(1200, 900);
    const qreal horizon = 610;
    // A new QImage holds undefined pixels. The sky fill covers rows 0 to 610 and the lake fill the
    // rest down to 900, so together they must leave no gap.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x23, 0x2F, 0x6B));
    sky.setColorAt(0.45, QColor(0x7B, 0x4E, 0x8E));
    sky.setColorAt(0.78, QColor(0xEC, 0x76, 0x7A));
    sky.setColorAt(1.0, QColor(0xFF, 0xC6, 0x7E));
    painter.fillRect(QRectF(0, 0, size.width(), horizon), sky);

    const QPointF sun(760, 505);
    drawGlow(painter, sun, 300, QColor(0xFF, 0xE3, 0xA0, 150));
    painter.setBrush(QColor(0xFF, 0xF3, 0xD0));
    painter.drawEllipse(sun, 72, 72);

    // Three ranges, paler with distance.
    painter.setBrush(QColor(0xB0, 0x6C, 0x8E));
    // The last two points run along the horizon, so the shape is filled from its ridge down to the
    // water line. The nearer, darker range is drawn after it and covers its lower part.
    painter.drawPath(polygonPath({{0, 470},
                                  {130, 400},
                                  {230, 450},
                                  {380, 330},
                                  {520, 440},
                                  {640, 390},
                                  {700, 430},
                                  {900, 300},
                                  {1050, 420},
                                  {1200, 360},
                                  {1200, horizon},
                                  {0, horizon}}));
    painter.setBrush(QColor(0x74, 0x48, 0x78));
    painter.drawPath(polygonPath({{0, 520},
                                  {160, 440},
                                  {300, 520},
                                  {420, 470},
                                  {560, 545},
                                  {980, 560},
                                  {1090, 470},
                                  {1200, 520},
                                  {1200, horizon},
                                  {0, horizon}}));

    QLinearGradient lake(0, horizon, 0, size.height());
    lake.setColorAt(0.0, QColor(0xE4, 0x8C, 0x82));
    lake.setColorAt(0.35, QColor(0x8E, 0x55, 0x84));
    lake.setColorAt(1.0, QColor(0x2E, 0x29, 0x5C));
    painter.fillRect(QRectF(0, horizon, size.width(), size.height() - horizon), lake);

    // The sun's reflection: light streaks that narrow towards the viewer.
    painter.setPen(Qt::NoPen);
    for (int streak = 0; streak < 9; ++streak) {
        // The first streak lies at y 624, is 220 wide and has alpha 200; the ninth lies at 832, is
        // 60 wide and has alpha 56. More than eleven streaks would bring the half width below
        // zero.
        const qreal y = horizon + 14 + streak * 26;
        const qreal halfWidth = 110 - streak * 10;
        painter.setBrush(QColor(0xFF, 0xE9, 0xB8, 200 - streak * 18));
        painter.drawRoundedRect(QRectF(sun.x() - halfWidth, y, 2 * halfWidth, 7), 3.5, 3.5);
    }

    // The near shore with a few pines.
    painter.setBrush(QColor(0x1E, 0x17, 0x36));
    painter.drawPath(polygonPath({{0, 700}, {180, 720}, {330, 790}, {470, 900}, {0, 900}}));
    const struct {
        qreal x, base, height;
    } pines[] = {{40, 720, 230}, {105, 730, 170}, {170, 745, 260}, {250, 775, 150}};
    for (const auto& pine : pines) {
        // Width follows height, so all pines have the same proportions: the first, 230 high on
        // base 720, has its tip at 490 and reaches 50.6 to each side, which runs slightly past the
        // left edge.
        const qreal halfWidth = pine.height * 0.22;
        painter.drawPath(polygonPath({{pine.x, pine.base - pine.height},
                                      {pine.x + halfWidth, pine.base},
                                      {pine.x - halfWidth, pine.base}}));
    }
    return image;
}

QImage SamplePictures::lighthouseAtNight() {
    const int side = 1024;
    const qreal horizon = 650;
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(0x0A, 0x17, 0x33));
    sky.setColorAt(1.0, QColor(0x2C, 0x4F, 0x82));
    painter.fillRect(QRectF(0, 0, side, horizon), sky);

    // A fixed seed: the same sky on every run.
    QRandomGenerator random(7);
    for (int star = 0; star < 110; ++star) {
        // Multiplying by 1.0 picks the floating-point overload of bounded. The second limit, 570,
        // keeps the stars' centres 80 pixels clear of the horizon.
        const QPointF at(random.bounded(side * 1.0), random.bounded(horizon - 80));
        // bounded(166) gives 0 to 165, so alpha runs from 90 to 255 and never leaves the valid
        // range. Each draw advances the generator, so an added or removed one changes the stars
        // that follow.
        painter.setBrush(QColor(255, 255, 255, 90 + random.bounded(166)));
        const qreal radius = 0.8 + random.bounded(1.8);
        painter.drawEllipse(at, radius, radius);
    }

    const QPointF moon(790, 180);
    drawGlow(painter, moon, 170, QColor(0xF6, 0xF1, 0xD5, 90));
    painter.setBrush(QColor(0xF6, 0xF1, 0xD5));
    painter.drawEllipse(moon, 58, 58);

    QLinearGradient sea(0, horizon, 0, side);
    sea.setColorAt(0.0, QColor(0x1F, 0x44, 0x6E));
    sea.setColorAt(1.0, QColor(0x0B, 0x1E, 0x3A));
    painter.fillRect(QRectF(0, horizon, side, side - horizon), sea);
    // The moon's path on the water.
    for (int streak = 0; streak < 8; ++streak) {
        // From the first streak to the eighth the half width shrinks from 70 to 28 and the alpha
        // from 150 to 45.
        const qreal halfWidth = 70 - streak * 6;
        painter.setBrush(QColor(0xF6, 0xF1, 0xD5, 150 - streak * 15));
        painter.drawRoundedRect(
            QRectF(moon.x() - halfWidth, horizon + 12 + streak * 30, 2 * halfWidth, 5), 2.5, 2.5);
    }
    const struct {
        qreal y, amplitude, wavelength, phase;
        QColor colour;
    } waves[] = {{760, 7, 180, 0.0, QColor(0x24, 0x4E, 0x7C, 150)},
                 {850, 9, 220, 0.3, QColor(0x1A, 0x3C, 0x66, 200)},
                 {940, 11, 260, 0.6, QColor(0x12, 0x2D, 0x52, 230)}};
    // Listed from far to near: each band reaches down to the bottom edge, so the next one covers
    // the lower part of those before it.
    for (const auto& wave : waves) {
        painter.setBrush(wave.colour);
        painter.drawPath(waveBand(side, side, wave.y, wave.amplitude, wave.wavelength, wave.phase));
    }

    // The beam, behind the tower.
    const QPointF lamp(300, 282);
    // The gradient runs level from the lamp to the right edge and reaches alpha 0 there, so the
    // beam fades out instead of being cut off by the border.
    QLinearGradient beam(lamp, QPointF(side, lamp.y()));
    beam.setColorAt(0.0, QColor(0xFF, 0xF1, 0xB0, 170));
    beam.setColorAt(1.0, QColor(0xFF, 0xF1, 0xB0, 0));
    painter.setBrush(beam);
    painter.drawPath(polygonPath({lamp, {qreal(side), 170}, {qreal(side), 400}}));
    drawGlow(painter, lamp, 120, QColor(0xFF, 0xE0, 0x8A, 160));

    // The rocks the tower stands on.
    painter.setBrush(QColor(0x10, 0x1B, 0x30));
    painter.drawPath(polygonPath({{0, 640},
                                  {120, 655},
                                  {190, 690},
                                  {420, 700},
                                  {520, 760},
                                  {600, 830},
                                  {560, 1024},
                                  {0, 1024}}));

    // The tower: white with red bands, a dark gallery, the lit lantern and a red roof.
    const QPainterPath tower = polygonPath({{245, 700}, {355, 700}, {336, 330}, {264, 330}});
    painter.setBrush(QColor(0xF3, 0xEF, 0xE6));
    painter.drawPath(tower);
    painter.save();
    // The bands are plain rectangles from x 240 to 360, wider than the tower at its foot (245 to
    // 355). The clip trims them to its slanted sides. Without the restore below, the gallery,
    // lantern and roof would be clipped away, as they lie above the tower's top at 330.
    painter.setClipPath(tower);
    painter.setBrush(QColor(0xD6, 0x45, 0x57));
    for (const qreal top : {395.0, 505.0, 615.0})
        painter.drawRect(QRectF(240, top, 120, 50));
    painter.restore();
    painter.setBrush(QColor(0x22, 0x25, 0x36));
    // The parts stack without gaps: the gallery spans 314 to 330, the lantern 256 to 314, and the
    // roof starts at 258, just overlapping the lantern.
    painter.drawRoundedRect(QRectF(250, 314, 100, 16), 3, 3);
    painter.setBrush(QColor(0xFF, 0xE4, 0x8F));
    painter.drawRect(QRectF(270, 256, 60, 58));
    painter.setBrush(QColor(0x22, 0x25, 0x36));
    for (const qreal x : {268.0, 298.0, 326.0})
        painter.drawRect(QRectF(x, 256, 4, 58));
    painter.setBrush(QColor(0xD6, 0x45, 0x57));
    painter.drawPath(polygonPath({{258, 258}, {342, 258}, {300, 214}}));
    painter.setBrush(QColor(0x22, 0x25, 0x36));
    painter.drawEllipse(QPointF(300, 210), 6, 6);
    return image;
}

QByteArray SamplePictures::encoded(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so decoding gives pixels close to the picture, not equal to it. A null image
    // writes nothing and the returned array is empty.
    image.save(&buffer, "JPEG", 92);
    return bytes;
}
