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
//
//   QT_QPA_PLATFORM=offscreen build-bench/bin/formatted_text_benchmark [runs]

#include "rendering/UtilityFunctions.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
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

QString answer(qsizetype utf8Bytes) {
    QString text;
    for (int number = 1; text.toUtf8().size() < utf8Bytes; ++number)
        text += section(number);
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

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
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
    return 0;
}
