// The list's costs that a chat feels, at 50 and at 5,000 rows, beside Qt's own
// QListView (word-wrapped items of a QStringListModel, variable heights) in the
// same run. Rows hold 1 to 73 words. Printed, as the median of the runs, in
// milliseconds:
//   - show: handing over all rows and landing on the last one;
//   - scroll step: one 90 px step of a scroll from top to bottom (average);
//   - streaming step (CollectionView only): the last row's text grows, the row
//     is configured again in place, measured, and the list scrolls to its end,
//     which the chat screen does every 50 ms while an answer streams.
// Scroll and streaming steps should not grow with the row count.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/collection_view_benchmark [runs]

#include "platform/ui/CollectionView.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int scrollStep = 90;
constexpr int streamingSteps = 50;

class LabelCell : public CollectionViewCell {
public:
    LabelCell()
        : label(new QLabel(this)) {
        auto* layout = new QVBoxLayout(this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    QLabel* label;
};

QString words(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("word%1").arg(i));
    return list.join(QLatin1Char(' '));
}

QStringList texts(int rows) {
    QStringList list;
    for (int i = 0; i < rows; ++i)
        list.append(words((i % 7) * 12 + 1));
    return list;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Scrolls a scroll bar from top to bottom; the average time of one step.
double scrollThrough(QScrollBar* bar) {
    bar->setValue(0);
    int steps = 0;
    const auto start = Clock::now();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + scrollStep);
        ++steps;
    }
    return millisecondsSince(start) / std::max(1, steps);
}

// A CollectionView over `rows` label rows, shown.
struct CollectionViewSubject {
    explicit CollectionViewSubject(int rows)
        : content(texts(rows)) {
        view.registerCell<LabelCell>(QStringLiteral("Label"));
        view.setCellProvider([this](CollectionView& list, int row, const QString&) {
            auto* cell = static_cast<LabelCell*>(list.dequeueReusableCell(QStringLiteral("Label")));
            cell->label->setText(content.at(row));
            return cell;
        });
        for (int i = 0; i < rows; ++i)
            identifiers.append(QString::number(i));
        view.resize(500, 800);
        view.show();
    }
    double show() {
        const auto start = Clock::now();
        view.apply(identifiers, false);
        view.scrollToLastItem(false);
        return millisecondsSince(start);
    }
    double streamingStep() {
        const auto start = Clock::now();
        for (int step = 1; step <= streamingSteps; ++step) {
            content.last() = words(step * 4);
            view.reconfigureItems({identifiers.last()});
            view.scrollToLastItem(false);
        }
        return millisecondsSince(start) / streamingSteps;
    }

    QStringList content;
    QStringList identifiers;
    CollectionView view;
};

// The same rows in a QListView that lays out items of variable height.
struct ListViewSubject {
    explicit ListViewSubject(int rows)
        : content(texts(rows)) {
        view.setWordWrap(true);
        view.setModel(&model);
        view.resize(500, 800);
        view.show();
    }
    double show() {
        const auto start = Clock::now();
        model.setStringList(content);
        view.doItemsLayout(); // the layout QListView otherwise runs a turn later
        view.scrollToBottom();
        return millisecondsSince(start);
    }

    QStringList content;
    QStringListModel model;
    QListView view;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("median of %d runs, milliseconds\n", runs);
    std::printf("%-16s %6s %10s %12s %15s\n", "list", "rows", "show", "scroll step",
                "streaming step");
    for (const int rows : {50, 5000}) {
        std::vector<double> show, scroll, streaming;
        for (int run = 0; run < runs; ++run) {
            CollectionViewSubject subject(rows);
            show.push_back(subject.show());
            streaming.push_back(subject.streamingStep());
            scroll.push_back(scrollThrough(subject.view.verticalScrollBar()));
        }
        std::printf("%-16s %6d %10.3f %12.3f %15.3f\n", "CollectionView", rows, median(show),
                    median(scroll), median(streaming));

        show.clear();
        scroll.clear();
        for (int run = 0; run < runs; ++run) {
            ListViewSubject subject(rows);
            show.push_back(subject.show());
            scroll.push_back(scrollThrough(subject.view.verticalScrollBar()));
        }
        std::printf("%-16s %6d %10.3f %12.3f %15s\n", "QListView", rows, median(show),
                    median(scroll), "-");
    }
    return 0;
}
