// Rendering a long answer for display, beside Qt's own markdown importer
// measured in the same run on the same text. The answer is about 100 KB of
// sections dense with markup: headings, bold text, links (some with emoji
// labels), rules, inline and display formulas with nested fractions, roots,
// superscripts, subscripts and symbols. Printed, as the median of the runs:
//   - formattedAttributedText: formulas cleaned, links, bold, headings, rules;
//   - the formula clean-up alone, on the answer and on 100 KB of fractions
//     nested thousands deep, closed or never closed;
//   - applyTo: filling a fresh QTextDocument from the styled text;
//   - the same document laid out at 600 px, as a text view does next;
//   - plainTextForSpeech;
//   - QTextDocument::setMarkdown of the raw answer, and its layout at 600 px.
// Then the answer view, which sets answers as pages (lists, code blocks,
// tables, quotes besides the above):
//   - the same answer shown and laid out at 600 px, beside
//     formattedAttributedText + applyTo + layout above;
//   - a 100 KB answer mixing every construct, shown and laid out, beside
//     setMarkdown + layout of the same text;
//   - that answer arriving in 5,000 pieces with a redraw every 20 pieces:
//     the main thread's time per redraw (shown and laid out) at the start
//     and at the end.
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/formatted_text_benchmark [runs]

#include "chat/AnswerView.h"
#include "rendering/UtilityFunctions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString section(int number) {
    const QString n = QString::number(number);
    return u"## Section " + n + u": results\n" + u"The **main point** of part " + n +
           uR"( is that \( \frac{a+1}{b^2} \leq \sqrt{x} + y_{1} \) holds for every \alpha \in A,)" +
           uR"( with roots \( \frac{-b \pm \sqrt{b^2 - 4ac}}{2a} \).)" + u" See [the reference " +
           n + u"](https://example.com/docs/" + n +
           u"?ref=bench) and [notes 🌍](https://example.org/n/" + n + u").\n\n" +
           uR"(\[ \sum_{i=1}^{n} \frac{\frac{1}{i}}{2} \approx \int_{0}^{\infty} e^{-x} dx \])" +
           u"\n\n### Details\n" + uR"(- **Step one**: compute x^2 + y^{2} \times z_{12}.)" + u"\n" +
           uR"(- **Step two**: check \Delta \neq 0 and \theta \to \pi, see [1](bad target).)" +
           u"\n\n---\n\n";
}

// Fractions with a root in the numerator, each nested in the next: balanced,
// or never closed.
QString nestedFractions(qsizetype utf8Bytes, bool closed) {
    const QString opener = QStringLiteral("\\frac{\\sqrt{x} + ");
    const qsizetype depth = utf8Bytes / (opener.size() + (closed ? 4 : 0));
    QString text = opener.repeated(depth) + u'1';
    return closed ? text + QStringLiteral("}{2}").repeated(depth) : text;
}

// A section as models write them: every construct the answer view sets.
QString richSection(int number) {
    const QString n = QString::number(number);
    return u"# Part " + n + u"\n\nThe **main point** of part " + n +
           uR"( is *that* `x[i]` grows: \( x^{2} \leq \frac{a}{b} \), see [notes](https://e.com/)" +
           n + u").\n\n" +
           u"1. First **step**\n   - nested `item`\n   - [x] done\n2. Second ~~step~~\n\n" +
           u"```python\ndef f(x):\n    # square it\n    return x ** 2 + " + n +
           u"\n```\n\n| Name | Value | Note |\n|:---|---:|:---:|\n| a | 1 | *ok* |\n" +
           u"| `b` | 22 | fine |\n\n> A quote about part " + n + u"\n\n---\n\n";
}

QString answer(qsizetype utf8Bytes, const std::function<QString(int)>& sectionAt = section) {
    QString text;
    for (int number = 1; text.toUtf8().size() < utf8Bytes; ++number)
        text += sectionAt(number);
    return text;
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
    double wall = 0; // milliseconds
    double cpu = 0;  // this thread's CPU milliseconds: steadier on a busy machine
};

// The medians of runs.
Timing median(int runs, const std::function<void()>& work) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = threadCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        work();
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void laidOut(QTextDocument& document) {
    document.setTextWidth(600);
    document.documentLayout()->documentSize();
}

void row(const char* name, Timing timing) {
    std::printf("%-44s %9.2f %9.2f\n", name, timing.wall, timing.cpu);
}

// An answer view 600 px wide shown, laid out as its cell lays it out.
void shown(AnswerView& view, const QString& text, bool isStreaming) {
    view.resize(600, view.height());
    view.setAnswer(text, isStreaming);
    view.heightForWidth(600);
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The answer arriving in pieces, redrawn every few pieces: the main thread's
// time for the first and the last ten redraws.
std::pair<Timing, Timing> streamed(const QString& text, int pieces, int piecesPerRedraw) {
    AnswerView view;
    std::vector<Timing> redraws;
    const qsizetype pieceSize = text.size() / pieces;
    for (int piece = piecesPerRedraw; piece <= pieces; piece += piecesPerRedraw) {
        const QString sofar = text.left(piece == pieces ? text.size() : piece * pieceSize);
        redraws.push_back(median(1, [&] { shown(view, sofar, true); }));
    }
    const auto medianOfTen = [](auto first) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (auto redraw = first; redraw != first + 10; ++redraw) {
            wall.push_back(redraw->wall);
            cpu.push_back(redraw->cpu);
        }
        return Timing{medianOf(wall), medianOf(cpu)};
    };
    return {medianOfTen(redraws.begin()), medianOfTen(redraws.end() - 10)};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const QString text = answer(100 * 1000);
    const QColor textColor(Qt::black);

    const StyledText styled = UtilityFunctions::formattedAttributedText(text, textColor);
    if (styled.string().contains(u"**") || styled.string().contains(u"\\frac")) {
        std::fprintf(stderr, "the answer was not fully rendered\n");
        return 1;
    }
    std::printf("answer: %lld bytes (UTF-8), %lld UTF-16 units; styled: %lld units, %lld runs\n",
                static_cast<long long>(text.toUtf8().size()), static_cast<long long>(text.size()),
                static_cast<long long>(styled.string().size()),
                static_cast<long long>(styled.runs().size()));
    std::printf("median of %d runs, in ms                      wall       CPU\n", runs);

    row("formattedAttributedText",
        median(runs, [&] { UtilityFunctions::formattedAttributedText(text, textColor); }));
    row("  of which convertLatexToReadableText",
        median(runs, [&] { UtilityFunctions::convertLatexToReadableText(text); }));
    const QString nested = nestedFractions(100 * 1000, true);
    row("  the same on 100 KB of nested fractions",
        median(runs, [&] { UtilityFunctions::convertLatexToReadableText(nested); }));
    const QString unclosed = nestedFractions(100 * 1000, false);
    row("  the same on 100 KB of unclosed fractions",
        median(runs, [&] { UtilityFunctions::convertLatexToReadableText(unclosed); }));
    row("applyTo(QTextDocument)", median(runs, [&] {
            QTextDocument document;
            styled.applyTo(document);
        }));
    row("applyTo(QTextDocument) + layout at 600 px", median(runs, [&] {
            QTextDocument document;
            styled.applyTo(document);
            laidOut(document);
        }));
    row("plainTextForSpeech", median(runs, [&] { UtilityFunctions::plainTextForSpeech(text); }));
    row("peer: QTextDocument::setMarkdown", median(runs, [&] {
            QTextDocument document;
            document.setMarkdown(text);
        }));
    row("peer: QTextDocument::setMarkdown + layout", median(runs, [&] {
            QTextDocument document;
            document.setMarkdown(text);
            laidOut(document);
        }));

    std::printf("\nanswer view\n");
    row("the same answer shown + layout", median(runs, [&] {
            AnswerView view;
            shown(view, text, false);
        }));
    const QString rich = answer(100 * 1000, richSection);
    std::printf("rich answer: %lld bytes (UTF-8)\n", static_cast<long long>(rich.toUtf8().size()));
    row("rich answer shown + layout", median(runs, [&] {
            AnswerView view;
            shown(view, rich, false);
        }));
    row("peer: QTextDocument::setMarkdown + layout", median(runs, [&] {
            QTextDocument document;
            document.setMarkdown(rich);
            laidOut(document);
        }));
    const auto [first, last] = streamed(rich, 5000, 20);
    row("arriving in 5,000 pieces: a redraw at the start", first);
    row("arriving in 5,000 pieces: a redraw at the end", last);
    return 0;
}
