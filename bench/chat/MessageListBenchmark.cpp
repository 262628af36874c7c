// The chat list at 50 and at 5,000 rows of mixed messages, beside the naive
// design measured in the same run: a QScrollArea whose QVBoxLayout holds one
// configured cell per row. Even rows are user questions of 1 to 3 lines, some
// with a picture; odd rows are finished answers of 1 to 60 lines of markup
// (headings, bold text, links, formulas, rules), some with a picture. Pictures
// are small JPEGs made in memory, each one different. The window is 480 x 860.
// Printed, as the median of the runs:
//   - data: the rows' text and picture bytes, which the memory figure includes;
//   - show: from handing over the rows to the window painted with the last row
//     at the bottom;
//   - memory: resident set size after showing, less the size before the data
//     and the list were made;
//   - cells and widgets alive after showing and after a scroll to the end;
//   - scroll: from the top to the bottom in 90 px steps of the scroll bar, each
//     step painted; the total and one step.
// The list's cells and widgets should stay bounded by what fits on screen, and
// its memory should grow only with the data; the naive design grows with both.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/message_list_benchmark [runs]

#include "SampleChat.h"
#include "chat/AssistantMessageCell.h"
#include "chat/UserMessageCell.h"
#include "platform/ui/CollectionView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace SampleChat;

constexpr int windowWidth = 480;
constexpr int windowHeight = 860;
constexpr int scrollStep = 90;
constexpr int naiveRowLimit = 500;

struct Message {
    QString text;
    QList<QByteArray> pictures;
};

QList<Message> makeMessages(int rows) {
    QList<Message> messages;
    messages.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const bool user = row % 2 == 0;
        Message message{user ? question(row / 2) : answer(row / 2), {}};
        if (user ? row % 8 == 0 : row % 14 == 1)
            message.pictures.append(jpeg(row, user ? QSize(240, 180) : QSize(320, 240)));
        messages.append(message);
    }
    return messages;
}

qint64 dataBytes(const QList<Message>& messages) {
    qint64 bytes = 0;
    for (const Message& message : messages) {
        bytes += message.text.size() * qint64(sizeof(QChar));
        for (const QByteArray& picture : message.pictures)
            bytes += picture.size();
    }
    return bytes;
}

// The row's cell configured as the chat screen does: user questions on even
// rows, finished answers (styled text, actions) on odd rows.
CollectionViewCell* configured(MessageCell* cell, const QList<Message>& messages, int row) {
    const Message& message = messages.at(row);
    if (auto* user = qobject_cast<UserMessageCell*>(cell))
        user->configure(message.text, message.pictures);
    else
        static_cast<AssistantMessageCell*>(cell)->configure(
            message.text, false, messages.at(row - 1).text, false, message.pictures);
    cell->setIndexPath(row);
    return cell;
}

// Lets pending layout run, then paints the widget now.
void paint(QWidget& widget) {
    QCoreApplication::processEvents();
    widget.repaint();
}

// A 480 x 860 window holding one scrolling list of the rows.
class Subject {
public:
    explicit Subject(QList<Message> rows)
        : messages(std::move(rows)) {
        window.resize(windowWidth, windowHeight);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    virtual ~Subject() = default;

    // Hands every row to the list.
    virtual void fill() = 0;
    virtual void scrollToBottom() = 0;
    virtual QAbstractScrollArea& scrollArea() = 0;

    int cells() { return int(scrollArea().viewport()->findChildren<CollectionViewCell*>().size()); }
    int widgets() const { return int(window.findChildren<QWidget*>().size()); }

    const QList<Message> messages;
    QWidget window;
};

// The chat screen's list.
class ListSubject : public Subject {
public:
    explicit ListSubject(QList<Message> rows)
        : Subject(std::move(rows))
        , m_list(new CollectionView(&window)) {
        window.layout()->addWidget(m_list);
        m_list->setContentInsets(QMargins(16, 16, 16, 16));
        m_list->setSpacing(8);
        m_list->setEstimatedRowHeight(100);
        m_list->registerCell<UserMessageCell>(UserMessageCell::cellIdentifier);
        m_list->registerCell<AssistantMessageCell>(AssistantMessageCell::cellIdentifier);
        m_list->setCellProvider([this](CollectionView& list, int row, const QString&) {
            const QString& identifier = row % 2 == 0 ? UserMessageCell::cellIdentifier
                                                     : AssistantMessageCell::cellIdentifier;
            return configured(static_cast<MessageCell*>(list.dequeueReusableCell(identifier)),
                              messages, row);
        });
    }
    void fill() override {
        QList<QString> identifiers;
        identifiers.reserve(messages.size());
        for (int row = 0; row < messages.size(); ++row)
            identifiers.append(u"message-" + QString::number(row));
        m_list->apply(identifiers, false);
    }
    void scrollToBottom() override { m_list->scrollToLastItem(false); }
    QAbstractScrollArea& scrollArea() override { return *m_list; }

private:
    CollectionView* m_list;
};

// One widget per row, all of them laid out.
class NaiveSubject : public Subject {
public:
    explicit NaiveSubject(QList<Message> rows)
        : Subject(std::move(rows))
        , m_area(new QScrollArea(&window)) {
        window.layout()->addWidget(m_area);
        m_area->setWidgetResizable(true);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget(m_area);
        m_rows = new QVBoxLayout(content);
        m_rows->setContentsMargins(16, 16, 16, 16);
        m_rows->setSpacing(8);
        m_area->setWidget(content);
    }
    void fill() override {
        QWidget* content = m_area->widget();
        for (int row = 0; row < messages.size(); ++row) {
            MessageCell* cell = row % 2 == 0
                                    ? static_cast<MessageCell*>(new UserMessageCell(content))
                                    : new AssistantMessageCell(content);
            m_rows->addWidget(configured(cell, messages, row));
        }
    }
    void scrollToBottom() override {
        QCoreApplication::processEvents(); // the content's layout
        m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->maximum());
    }
    QAbstractScrollArea& scrollArea() override { return *m_area; }

private:
    QScrollArea* m_area;
    QVBoxLayout* m_rows;
};

struct Figures {
    double dataMegabytes = 0;
    double showMilliseconds = 0;
    double memoryMegabytes = 0;
    double cellsShown = 0;
    double widgetsShown = 0;
    double cellsScrolled = 0;
    double widgetsScrolled = 0;
    double scrollMilliseconds = 0;
    double stepMilliseconds = 0;
    double worstStepMilliseconds = 0;
};

template <typename Design> Figures measure(int rows) {
    malloc_trim(0); // what earlier runs freed does not hide this run's growth
    const qint64 before = residentBytes();
    Design subject(makeMessages(rows));
    Figures figures;
    figures.dataMegabytes = megabytes(dataBytes(subject.messages));

    const Clock::time_point start = Clock::now();
    subject.fill();
    subject.window.show();
    QCoreApplication::processEvents();
    subject.scrollToBottom();
    paint(subject.window);
    figures.showMilliseconds = millisecondsSince(start);
    figures.memoryMegabytes = megabytes(residentBytes() - before);
    figures.cellsShown = subject.cells();
    figures.widgetsShown = subject.widgets();

    QScrollBar* bar = subject.scrollArea().verticalScrollBar();
    QWidget* viewport = subject.scrollArea().viewport();
    bar->setValue(0);
    paint(*viewport);
    int steps = 0;
    while (bar->value() < bar->maximum()) {
        const Clock::time_point stepStart = Clock::now();
        bar->setValue(bar->value() + scrollStep);
        paint(*viewport);
        const double step = millisecondsSince(stepStart);
        figures.scrollMilliseconds += step;
        figures.worstStepMilliseconds = std::max(figures.worstStepMilliseconds, step);
        ++steps;
    }
    figures.stepMilliseconds = figures.scrollMilliseconds / std::max(1, steps);
    figures.cellsScrolled = subject.cells();
    figures.widgetsScrolled = subject.widgets();
    return figures;
}

// The median of every figure over the runs.
template <typename Design> Figures medianOf(int runs, int rows) {
    std::vector<Figures> all;
    for (int run = 0; run < runs; ++run)
        all.push_back(measure<Design>(rows));
    Figures result;
    for (double Figures::*field :
         {&Figures::dataMegabytes, &Figures::showMilliseconds, &Figures::memoryMegabytes,
          &Figures::cellsShown, &Figures::widgetsShown, &Figures::cellsScrolled,
          &Figures::widgetsScrolled, &Figures::scrollMilliseconds, &Figures::stepMilliseconds,
          &Figures::worstStepMilliseconds}) {
        std::vector<double> values;
        for (const Figures& figures : all)
            values.push_back(figures.*field);
        std::sort(values.begin(), values.end());
        result.*field = values[values.size() / 2];
    }
    return result;
}

void print(const char* design, int rows, const Figures& f) {
    std::printf("%-14s %5d %7.2f %9.1f %8.1f %6.0f %8.0f %6.0f %8.0f %10.1f %7.2f %7.2f\n", design,
                rows, f.dataMegabytes, f.showMilliseconds, f.memoryMegabytes, f.cellsShown,
                f.widgetsShown, f.cellsScrolled, f.widgetsScrolled, f.scrollMilliseconds,
                f.stepMilliseconds, f.worstStepMilliseconds);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    measure<ListSubject>(50); // fonts, icons and caches are loaded once, outside the figures

    std::printf("median of %d runs; window %d x %d; scroll steps of %d px\n", runs, windowWidth,
                windowHeight, scrollStep);
    std::printf("%-14s %5s %7s %9s %8s %15s %15s %10s %7s %7s\n", "", "", "data", "show", "memory",
                "after showing", "after scroll", "scroll", "step", "worst");
    std::printf("%-14s %5s %7s %9s %8s %6s %8s %6s %8s %10s %7s %7s\n", "design", "rows", "MB",
                "ms", "+MB", "cells", "widgets", "cells", "widgets", "ms", "ms", "step ms");
    for (const int rows : {50, 5000})
        print("CollectionView", rows, medianOf<ListSubject>(runs, rows));
    for (const int rows : {50, naiveRowLimit})
        print("QScrollArea", rows, medianOf<NaiveSubject>(runs, rows));
    std::printf("%-14s %5d  not run: one widget tree per row takes too long to build and "
                "lay out\n",
                "QScrollArea", 5000);
    return 0;
}
