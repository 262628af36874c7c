/*
 * Makes the benchmarks' test data and takes their readings. Questions, answers and pictures are
 * computed from an index or seed alone, so repeated runs and compared designs get the same content
 * without stored samples. An answer is assembled line by line from a repeating cycle of markup
 * kinds, while memory is read from /proc and time from a steady clock.
 */
#include "SampleChat.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace SampleChat {

QByteArray jpeg(int seed, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    // 37 and 91 share no factor with 360, so the pair of hues repeats only after 360 seeds; seed
    // 10 gives 10 and 190.
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 230));
    gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    painter.drawEllipse(image.rect().adjusted(20, 20, -20, -20));
    // Painting has to finish before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

QString question(int index) {
    static const QString lines[] = {
        QStringLiteral("How do I compute the area under a curve between two points?"),
        QStringLiteral("Can you also show a worked example with real numbers?"),
        QStringLiteral("And what changes when the function is negative somewhere?"),
    };
    QStringList text;
    for (int line = 0; line <= index % 3; ++line)
        text.append(lines[line]);
    return text.join(QLatin1Char('\n'));
}

namespace {
QString answerLine(int line) {
    const QString n = QString::number(line);
    switch (line % 6) {
    case 0:
        return u"## Step " + n + u": the idea";
    case 1:
        return u"The **main point** of step " + n +
               u" is that the integral adds up thin strips under the curve.";
    case 2:
        return QStringLiteral(
            R"(We get \( \frac{a+1}{b^2} \leq \sqrt{x} + y_{1} \) for every \alpha \in A.)");
    case 3:
        return u"See [the reference " + n + u"](https://example.com/docs/" + n + u") for more.";
    case 4:
        return QStringLiteral("---");
    default:
        return QStringLiteral("A plain sentence that wraps over two lines in a bubble of "
                              "this width, as most of an answer does.");
    }
}
} // namespace

QString answer(int index) {
    // 37 and 60 share no factor, so 60 consecutive indices cover every length from 1 to 60; index
    // 2 gives 1 + 74 % 60 = 15 lines.
    const int lineCount = 1 + index * 37 % 60;
    QStringList lines;
    for (int line = 0; line < lineCount; ++line)
        lines.append(answerLine(line));
    return lines.join(QLatin1Char('\n'));
}

qint64 residentBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A blank line would still hold its newline, so an empty result means the end of the file or a
    // failed read.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // The kernel reports kilobytes: "VmRSS:   2048 kB" becomes 2048 * 1024 = 2097152 bytes.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

double megabytes(qint64 bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace SampleChat
