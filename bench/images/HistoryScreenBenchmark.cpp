// The history screen with a long image history: 500 entries, each with its
// own 1024 x 1024 JPEG picture, in a 480 x 860 window, thumbnails decoded on
// the loader's thread pool beside the same screen with the thumbnails decoded
// on the main thread, measured in the same run.
//
//   shown:     from creating the screen to the window painted with its first
//              rows (pool: rows first, their thumbnails as they arrive; the
//              figure is the time until every row on screen has its
//              thumbnail and is painted) (median of the runs)
//   first paint: from creating the screen to the first painted window
//   scroll:    one scroll step of 300 px through the whole list, with the
//              paint: median and 95th percentile of the main thread's time
//   resident:  the process's resident memory after showing, and after
//              scrolling through all 500 entries (which the loader's cache
//              must keep bounded); the thumbnails the cache holds at the end
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/history_screen_benchmark [runs]

#include "images/HistoryCell.h"
#include "images/HistoryViewController.h"
#include "images/ThumbnailLoader.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/CollectionView.h"
#include "storage/HistoryManager.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int windowWidth = 480;
constexpr int windowHeight = 860;
constexpr int entries = 500;
constexpr int pictureSide = 1024;
constexpr int distinctPictures = 16;
constexpr int scrollStep = 300;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

double megabytes(qint64 bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

// A photo-like picture: a gradient with a few shapes, so that JPEG has work.
QByteArray jpeg(int seed) {
    QImage image(pictureSide, pictureSide, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, pictureSide, pictureSide);
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 180, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 91 + 120) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    for (int shape = 0; shape < 40; ++shape) {
        painter.setBrush(QColor::fromHsv((seed * 13 + shape * 29) % 360, 160, 200));
        painter.drawEllipse(
            QPoint((shape * 97 + seed * 31) % pictureSide, (shape * 53 + seed * 17) % pictureSide),
            20 + shape * 3, 15 + shape * 2);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// A history of 500 entries, each with a picture file of its own (copies of
// 16 distinct pictures, so no two entries share a file).
class LongHistory {
public:
    LongHistory()
        : defaults(directory.filePath(QStringLiteral("defaults.plist")))
        , history(defaults, directory.filePath(QStringLiteral("Documents"))) {
        std::vector<QByteArray> pictures;
        for (int seed = 0; seed < distinctPictures; ++seed)
            pictures.push_back(jpeg(seed));
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
        for (int index = 0; index < entries; ++index) {
            const QString fileName =
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".jpg";
            QFile file(*history.imagePath(fileName));
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(pictures[static_cast<std::size_t>(index % distinctPictures)]) < 0)
                std::abort();
            const bool generated = index % 3 != 0;
            history.saveHistoryItem(HistoryItem{
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                generated ? HistoryItemType::generated : HistoryItemType::analyzed, fileName,
                u"A picture of a quiet harbour at dusk, number " + QString::number(index),
                generated
                    ? std::nullopt
                    : std::optional<QString>(u"The answer about picture " + QString::number(index)),
                start.addSecs(index),
                generated ? std::optional<QString>(QStringLiteral("Watercolor")) : std::nullopt,
                std::nullopt, std::nullopt});
        }
    }

    QTemporaryDir directory;
    DefaultsStore defaults;
    HistoryManager history;
};

struct Figures {
    double firstPaintMilliseconds = 0;
    double shownMilliseconds = 0;
    double residentShownMegabytes = 0;
    double residentScrolledMegabytes = 0;
    double scrollMedianMilliseconds = 0;
    double scroll95Milliseconds = 0;
    int cachedThumbnails = 0;
    double cachedMegabytes = 0;
};

bool visibleRowsHaveThumbnails(HistoryViewController& screen) {
    CollectionView* list = screen.collectionView();
    for (const int row : list->visibleRows()) {
        auto* cell = dynamic_cast<HistoryCell*>(list->cellForRow(row));
        if (cell && cell->thumbnailImageView()->image().isNull())
            return false;
    }
    return true;
}

Figures measure(LongHistory& data, bool onMainThread) {
    Figures figures;
    malloc_trim(0);
    const Clock::time_point start = Clock::now();
    QWidget window;
    auto* screen = new HistoryViewController(data.history);
    screen->thumbnailLoader().setDecodesOnMainThread(onMainThread);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    window.resize(windowWidth, windowHeight);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    figures.firstPaintMilliseconds = millisecondsSince(start);
    while (!visibleRowsHaveThumbnails(*screen))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
    figures.shownMilliseconds = millisecondsSince(start);
    figures.residentShownMegabytes = megabytes(residentBytes());

    QScrollBar* bar = screen->collectionView()->verticalScrollBar();
    std::vector<double> steps;
    while (bar->value() < bar->maximum()) {
        const Clock::time_point stepStart = Clock::now();
        bar->setValue(bar->value() + scrollStep);
        QCoreApplication::processEvents();
        window.repaint();
        steps.push_back(millisecondsSince(stepStart));
    }
    while (screen->thumbnailLoader().pendingCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.residentScrolledMegabytes = megabytes(residentBytes());
    figures.scrollMedianMilliseconds = median(steps);
    figures.scroll95Milliseconds = percentile95(steps);
    figures.cachedThumbnails = screen->thumbnailLoader().cachedCount();
    figures.cachedMegabytes = megabytes(screen->thumbnailLoader().cachedBytes());
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    LongHistory data;
    measure(data, false); // fonts, icons and the files in the page cache, once

    std::printf("%d entries of %d x %d px pictures, window %d x %d, median of %d runs\n", entries,
                pictureSide, pictureSide, windowWidth, windowHeight, runs);
    std::printf("%-22s %12s %10s %12s %12s %11s %9s %8s %10s\n", "thumbnails", "first paint",
                "shown ms", "resident MB", "scrolled MB", "scroll ms", "95% ms", "cached",
                "cache MB");
    for (const bool onMainThread : {false, true}) {
        std::vector<Figures> all;
        for (int run = 0; run < runs; ++run)
            all.push_back(measure(data, onMainThread));
        const auto middle = [&all](double Figures::*field) {
            std::vector<double> values;
            for (const Figures& figures : all)
                values.push_back(figures.*field);
            return median(values);
        };
        std::printf(
            "%-22s %12.1f %10.1f %12.1f %12.1f %11.2f %9.2f %8d %10.1f\n",
            onMainThread ? "on the main thread" : "on the thread pool",
            middle(&Figures::firstPaintMilliseconds), middle(&Figures::shownMilliseconds),
            middle(&Figures::residentShownMegabytes), middle(&Figures::residentScrolledMegabytes),
            middle(&Figures::scrollMedianMilliseconds), middle(&Figures::scroll95Milliseconds),
            all.back().cachedThumbnails, all.back().cachedMegabytes);
    }
    return 0;
}
