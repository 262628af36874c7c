// The symbol table, layout resources and the string table, with the resources
// bundled the way the app bundles them.

#include "ConsoleCapture.h"
#include "platform/Localizable.h"
#include "platform/ui/LayoutResource.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Symbols.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Whether every clearly visible pixel of `pixmap` has the colour `tint`, and
// at least some are visible: the symbol was drawn, and drawn in that colour.
::testing::AssertionResult isDrawnIn(const QPixmap& pixmap, const QColor& tint) {
    // Without premultiplied alpha, a half-transparent pixel still reports its full colour and can
    // be compared with the tint.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Skips the faint pixels of smoothed edges, whose colour is too coarsely rounded to
            // judge.
            if (pixel.alpha() < 128)
                continue;
            ++visible;
            // Allows two steps per channel for rounding when the colour was blended and converted
            // back.
            if (std::abs(pixel.red() - tint.red()) > 2 ||
                std::abs(pixel.green() - tint.green()) > 2 ||
                std::abs(pixel.blue() - tint.blue()) > 2)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << pixel.name().toStdString()
                       << ", not " << tint.name().toStdString();
        }
    }
    // At least one pixel in fifty has to be visible. For 44 by 44, which is 1936 pixels, 38 are
    // too few (1900) and 39 are enough (1950).
    if (visible * 50 < image.width() * image.height())
        return ::testing::AssertionFailure() << "only " << visible << " visible pixels";
    return ::testing::AssertionSuccess();
}

// The strongest opacity found, from 0 for a blank pixmap to 255 for one with a fully opaque pixel.
int highestAlpha(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int highest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            highest = std::max(highest, image.pixelColor(x, y).alpha());
    return highest;
}

TEST(SymbolsTest, EveryMappedSymbolRendersAtItsSizeInItsTint) {
    const QColor purple(0xAF, 0x52, 0xDE);
    const QColor yellow(0xFF, 0xCC, 0x00);
    const QStringList names = Symbols::names();
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Two renderings that differ in every cached property must not share
        // a cache entry.
        const QPixmap small = Symbols::pixmap(name, purple, QSize(22, 22), 2);
        const QPixmap large = Symbols::pixmap(name, yellow, QSize(50, 50));
        // Null is ruled out before the colours are compared, because an image without pixels has
        // none that could differ from the tint.
        ASSERT_FALSE(small.isNull());
        ASSERT_FALSE(large.isNull());
        // The size asked for is in logical pixels: 22 at a ratio of 2 makes 44 device pixels. The
        // large one, asked for without a ratio, comes out at 1.
        EXPECT_EQ(small.size(), QSize(44, 44));
        EXPECT_EQ(small.devicePixelRatio(), 2.0);
        EXPECT_EQ(large.size(), QSize(50, 50));
        EXPECT_TRUE(isDrawnIn(small, purple));
        EXPECT_TRUE(isDrawnIn(large, yellow));
    }
}

TEST(SymbolsTest, EverySymbolNameTheScreensUseIsMapped) {
    // Kept by hand: a name that a screen starts to use is covered here only once it is added to
    // this list.
    const char* const used[] = {
        "ant.fill",
        "arrow.right.circle.fill",
        "arrow.up.circle.fill",
        "arrow.up.left.and.arrow.down.right",
        "brain",
        "bubble.left.and.bubble.right",
        "bubble.left.fill",
        "camera.rotate.fill",
        "checkmark",
        "checkmark.circle.fill",
        "chevron.left",
        "chevron.right",
        "clock.arrow.circlepath",
        "doc.on.doc",
        "ellipsis.circle",
        "gearshape",
        "globe",
        "leaf.fill",
        "mountain.2.fill",
        "person.fill",
        "photo",
        "photo.on.rectangle",
        "play.circle.fill",
        "plus.bubble.fill",
        "questionmark",
        "questionmark.circle",
        "questionmark.circle.fill",
        "speaker.wave.2",
        "square.and.arrow.down",
        "square.and.arrow.up",
        "star",
        "star.fill",
        "sun.max",
        "text.bubble",
        "text.cursor",
        "text.magnifyingglass",
        "trash",
        "trash.fill",
        "wand.and.stars",
        "xmark.circle.fill",
    };
    for (const char* name : used)
        EXPECT_TRUE(Symbols::contains(QLatin1String(name))) << name;
}

TEST(SymbolsTest, UntintedSymbolFollowsThePaletteWhenDrawn) {
    // Made once, before either palette is set, so the same icon has to take up both colours. An
    // icon that fixed its colour when created would fail.
    const QIcon icon = Symbols::icon(QStringLiteral("star.fill"));
    for (const QColor& text : {QColor(0x12, 0x34, 0x56), QColor(0xEE, 0xDD, 0xCC)}) {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        EXPECT_TRUE(isDrawnIn(icon.pixmap(QSize(22, 22)), text));
        // The empty braces are an invalid QColor, which asks for the untinted drawing.
        EXPECT_TRUE(
            isDrawnIn(Symbols::pixmap(QStringLiteral("doc.on.doc"), {}, QSize(22, 22)), text));
    }
}

TEST(SymbolsTest, IconIsDrawnAtTheScreensPixelRatioAndFadedWhenDisabled) {
    const QColor blue(0x00, 0x7A, 0xFF);
    const QIcon icon = Symbols::icon(QStringLiteral("square.and.arrow.up"), blue, 22);
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(22, 22)});

    const QPixmap sharp = icon.pixmap(QSize(22, 22), 2.0);
    EXPECT_EQ(sharp.size(), QSize(44, 44));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_TRUE(isDrawnIn(sharp, blue));

    // Painted on a high-density surface, the icon uses every device pixel.
    QImage surface(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2 the painter works in logical units, so the 22 by 22 rectangle below fills
    // all 44 by 44 device pixels.
    surface.setDevicePixelRatio(2);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    icon.paint(&painter, QRect(0, 0, 22, 22));
    // Painting has to end before the image is changed and compared.
    painter.end();
    // Converted to the format of the surface, because QImages of different formats never compare
    // equal.
    const QImage expected =
        Symbols::pixmap(QStringLiteral("square.and.arrow.up"), blue, QSize(22, 22), 2)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(expected.devicePixelRatio());
    EXPECT_EQ(surface, expected);

    EXPECT_EQ(highestAlpha(icon.pixmap(QSize(22, 22), 1.0, QIcon::Normal)), 255);
    // A disabled icon may reach an alpha of at most 100 out of 255, while the normal one above
    // reaches full opacity.
    EXPECT_LE(highestAlpha(icon.pixmap(QSize(22, 22), 1.0, QIcon::Disabled)), 100);
}

TEST(SymbolsTest, UnknownNameGivesNothingAndOneLine) {
    // Has to exist before the lookups, so that it catches the lines they print.
    ConsoleCapture console;
    const QString name = QStringLiteral("star.fil");
    EXPECT_FALSE(Symbols::contains(name));
    EXPECT_TRUE(Symbols::icon(name).isNull());
    EXPECT_TRUE(Symbols::pixmap(name, Qt::red, QSize(22, 22)).isNull());
    // Two lines in all: one from icon() and one from pixmap(). Asking contains() about an unknown
    // name prints nothing.
    EXPECT_EQ(console.lines(), QStringList(2, QStringLiteral("Unknown symbol \"star.fil\"")));
}

// A widget class of the test's own, created by a factory passed to the loader.
class FixtureBadge : public QLabel {
public:
    using QLabel::QLabel;
};

TEST(LayoutResourceTest, LayoutCreatesPlatformAndCallerWidgetsByClassName) {
    QWidget window;
    // Maps a class name written in the layout to the function that creates the widget, for classes
    // the loader does not know by itself.
    const QHash<QString, LayoutResource::WidgetFactory> factories{
        {QStringLiteral("FixtureBadge"),
         [](QWidget* parent) {
             return new FixtureBadge(parent);
         }},
    };
    QWidget* panel = LayoutResource::instantiate(
        QStringLiteral("Fixtures"), QStringLiteral("SegmentedPanel"), &window, factories);
    ASSERT_NE(panel, nullptr);
    // The window owns the panel, so the test does not delete it.
    EXPECT_EQ(panel->parent(), &window);
    EXPECT_EQ(panel->objectName(), QStringLiteral("SegmentedPanel"));

    auto* control = panel->findChild<SegmentedControl*>(QStringLiteral("modeControl"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->segments(),
              QStringList({QStringLiteral("Question"), QStringLiteral("Answer")}));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);

    auto* title = panel->findChild<QLabel*>(QStringLiteral("titleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Zoomed text"));
    // FixtureBadge has no Q_OBJECT macro, so findChild() can search only for its base QLabel; the
    // cast then shows that the factory made it.
    EXPECT_NE(dynamic_cast<FixtureBadge*>(panel->findChild<QLabel*>(QStringLiteral("badge"))),
              nullptr);
}

// Answers every lookup with its context, to show where a text was looked up.
class ContextNamingTranslator : public QTranslator {
public:
    // Gives, for example, "[Localizable] Zoomed text" for that text looked up in the context
    // Localizable.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override {
        return QLatin1Char('[') + QLatin1String(context) + QStringLiteral("] ") +
               QString::fromUtf8(sourceText);
    }
    // A QTranslator with no file loaded counts as empty, and installTranslator() reports failure
    // for an empty one. This one has answers without a file.
    bool isEmpty() const override { return false; }
};

TEST(LayoutResourceTest, LayoutTextsAreLookedUpInTheStringTablesContext) {
    ContextNamingTranslator translator;
    // Installed only while the layout is loaded, so the title checked below shows the context its
    // text was looked up in at that time.
    QCoreApplication::installTranslator(&translator);
    // Created without a parent, so the pointer has to delete the panel.
    const std::unique_ptr<QWidget> panel(
        LayoutResource::instantiate(QStringLiteral("Fixtures"), QStringLiteral("SegmentedPanel"),
                                    nullptr, {{QStringLiteral("FixtureBadge"), [](QWidget* parent) {
                                                   // A plain label will do for the badge here, as only
                                                   // the title is checked.
                                                   return new QLabel(parent);
                                               }}}));
    QCoreApplication::removeTranslator(&translator);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("[Localizable] Zoomed text"));
}

TEST(LayoutResourceTest, MissingOrUnreadableLayoutGivesNullAndOneLine) {
    struct Case {
        const char* resource;
        const char* identifier;
        const char* lineStart;
    };
    // An unknown screen and an unknown resource both count as not found. The third layout is found
    // but cannot be loaded, which has a message of its own.
    const Case cases[] = {
        {"Fixtures", "NoSuchScreen", "Layout resource \"Fixtures/NoSuchScreen\" not found"},
        {"NoSuchResource", "SegmentedPanel",
         "Layout resource \"NoSuchResource/SegmentedPanel\" not found"},
        {"Fixtures", "Broken", "Layout resource \"Fixtures/Broken\" could not be loaded"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.identifier);
        // A new capture for each case, so the count of one line below covers that case alone.
        ConsoleCapture console;
        QWidget window;
        EXPECT_EQ(LayoutResource::instantiate(QLatin1String(test.resource),
                                              QLatin1String(test.identifier), &window),
                  nullptr);
        const QStringList lines = console.lines();
        ASSERT_EQ(lines.size(), 1);
        // Only the start is compared, which leaves the rest of the line free to give details.
        EXPECT_TRUE(lines.first().startsWith(QLatin1String(test.lineStart)))
            << lines.first().toStdString();
        // A failed load must not leave a half-built widget behind in the parent.
        EXPECT_TRUE(window.children().isEmpty());
    }
}

// One entry of a string-table source file.
struct TableMessage {
    QString context;
    QString source;
    QString comment;
    QStringList translations; // one per plural form, or the one translation
    bool numerus = false;
    bool finished = true; // false while marked unfinished (still to translate)

    // Identifies an entry by context, comment and source, so the same source under two comments
    // makes two entries. The separator is a control character not expected in texts, and
    // readable() relies on this order of the parts.
    QString key() const {
        return context + QLatin1Char('\x1f') + comment + QLatin1Char('\x1f') + source;
    }
};

// Reads the file as a stream. A message element opens a new entry, and the elements that follow
// fill in the last one opened, so source, comment and translation are expected inside a message.
QList<TableMessage> readTable(const QString& path) {
    QFile file(path);
    // An EXPECT, because an ASSERT returns without a value and cannot be used in a function that
    // returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QList<TableMessage> messages;
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto element = xml.name();
        if (element == QLatin1String("name")) {
            // The name stands ahead of the messages it applies to and holds until the next context
            // gives its own.
            context = xml.readElementText();
        } else if (element == QLatin1String("message")) {
            messages.append(
                {context,
                 {},
                 {},
                 {},
                 xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")});
        } else if (element == QLatin1String("source")) {
            messages.last().source = xml.readElementText();
        } else if (element == QLatin1String("comment")) {
            messages.last().comment = xml.readElementText();
        } else if (element == QLatin1String("translation")) {
            // Any type attribute at all marks the entry as not finished; its value is not looked
            // at.
            messages.last().finished = !xml.attributes().hasAttribute(QLatin1String("type"));
            // The translation of a plural message holds child elements, on which readElementText()
            // would raise an error. Its forms are picked up by the numerusform branch instead.
            if (!messages.last().numerus)
                messages.last().translations.append(xml.readElementText());
        } else if (element == QLatin1String("numerusform")) {
            messages.last().translations.append(xml.readElementText());
        }
    }
    // Malformed XML also ends the loop, so without this check a broken file would pass as a
    // shorter table.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

QString projectPath(const char* relative) {
    // The macro must be a string literal, since the compiler joins it to the slash.
    return QStringLiteral(CORVANA_PROJECT_DIR "/") + QLatin1String(relative);
}

const char* const committedTable = "resources/translations/corvana_en.ts";
const char* const germanTable = "resources/translations/corvana_de.ts";

// Entries with equal keys collapse into one, which suits the set differences the tests take.
QSet<QString> keys(const QList<TableMessage>& messages) {
    QSet<QString> result;
    for (const TableMessage& message : messages)
        result.insert(message.key());
    return result;
}

// Turns a key back into words for a failure message: the source "Copy" in the context Localizable
// reads "Copy (context Localizable)". The source is everything from the third part on, and the
// comment is left out.
QString readable(const QString& key) {
    return key.section(QLatin1Char('\x1f'), 2) + QStringLiteral(" (context ") +
           key.section(QLatin1Char('\x1f'), 0, 0) + QLatin1Char(')');
}

TEST(StringTableTest, CommittedTableHoldsExactlyTheTextsOfTheCode) {
    // The new table goes to a scratch folder, so the committed one is not touched and no old
    // entries are merged in.
    QTemporaryDir scratch;
    const QString fresh = scratch.filePath(QStringLiteral("corvana_en.ts"));
    QProcess lupdate;
    // The input paths below are relative to the project folder.
    lupdate.setWorkingDirectory(QStringLiteral(CORVANA_PROJECT_DIR));
    // The same inputs as scripts/update-strings.
    lupdate.start(QStringLiteral(CORVANA_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("src"),
                   QStringLiteral("resources/layouts"), QStringLiteral("-ts"), fresh});
    // Waits without a time limit. It returns false when the program could not be started, so that
    // fails here too.
    ASSERT_TRUE(lupdate.waitForFinished(-1));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const QList<TableMessage> code = readTable(fresh);
    const QList<TableMessage> table = readTable(projectPath(committedTable));
    // Only the keys are compared, so differing translations do not count as a difference between
    // code and table.
    const QSet<QString> inCode = keys(code);
    const QSet<QString> inTable = keys(table);
    for (const QString& key : inCode - inTable)
        ADD_FAILURE() << "not in the string table, run scripts/update-strings: "
                      << readable(key).toStdString();
    for (const QString& key : inTable - inCode)
        ADD_FAILURE() << "no longer in the code, run scripts/update-strings: "
                      << readable(key).toStdString();
    for (const TableMessage& message : code)
        EXPECT_EQ(message.context, QStringLiteral("Localizable"))
            << "a text outside the string table's one context: " << message.source.toStdString();
}

// A C++ string literal's text as the compiler sees it.
QString unescaped(const QString& literal) {
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept.
        if (literal.at(i) != QLatin1Char('\\') || i + 1 == literal.size()) {
            text += literal.at(i);
            continue;
        }
        // Steps over the escaped character, so in a doubled backslash the second does not start
        // another escape.
        const QChar escaped = literal.at(++i);
        // Other escaped characters stand for themselves: \" becomes a plain quote.
        text += escaped == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                : escaped == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                              : escaped;
    }
    return text;
}

// lupdate silently skips a call it cannot parse; every lookup written in the
// code must still reach the table.
TEST(StringTableTest, EveryLookupWrittenInTheCodeIsInTheTable) {
    // Holds sources alone, without context or comment, because the pattern below captures nothing
    // but the text.
    QSet<QString> inTable;
    for (const TableMessage& message : readTable(projectPath(committedTable)))
        inTable.insert(message.source);
    // Matches both ways of writing a lookup and captures the literal that follows. A backslash is
    // taken together with the character after it, so in tr("Say \"hi\"") the inner quotes do not
    // end the capture.
    const QRegularExpression lookup(QStringLiteral(
        R"re((?:Localizable::tr\(|translate\(\s*"Localizable"\s*,)\s*"((?:[^"\\]|\\.)*)")re"));
    int lookups = 0;
    QDirIterator files(projectPath("src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        int lineNumber = 0;
        // Matching goes line by line, so a call and its whole literal have to stand on one line.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            ++lineNumber;
            // A lookup quoted in a comment is not a real one and need not be in the table.
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            for (const auto& match : lookup.globalMatch(line)) {
                ++lookups;
                EXPECT_TRUE(inTable.contains(unescaped(match.captured(1))))
                    << file.fileName().toStdString() << ":" << lineNumber << ": "
                    << match.captured(1).toStdString();
            }
        }
    }
    // Guards against a wrong folder or pattern, with which the loop would find nothing and the
    // test would pass without checking anything.
    EXPECT_GT(lookups, 0);
}

QString withCount(const QString& text, int count) {
    // Works on a copy, as replace() changes the string in place: "%n days ago" with 3 gives "3
    // days ago". A text without %n comes back as it was.
    return QString(text).replace(QLatin1String("%n"), QString::number(count));
}

// The installed table answers `message` with the wording of its source file.
// English and German both have two forms: the first is the singular, the
// second the plural.
void expectInstalledWording(const TableMessage& message) {
    SCOPED_TRACE(message.source.toStdString());
    // The byte arrays are named so that the pointers taken from them stay valid through the calls
    // below.
    const QByteArray context = message.context.toUtf8();
    const QByteArray source = message.source.toUtf8();
    const QByteArray comment = message.comment.toUtf8();
    // An entry without a comment is looked up with null, the same as a call that passes no
    // disambiguation.
    const char* disambiguation = message.comment.isEmpty() ? nullptr : comment.constData();
    if (!message.numerus) {
        // A failed ASSERT leaves only this function, so the caller goes on to the next message.
        ASSERT_EQ(message.translations.size(), 1);
        EXPECT_EQ(
            QCoreApplication::translate(context.constData(), source.constData(), disambiguation),
            message.translations.first());
        return;
    }
    ASSERT_EQ(message.translations.size(), 2);
    // Equal forms suggest that the source text was copied into both and the singular never
    // written.
    EXPECT_NE(message.translations.at(0), message.translations.at(1))
        << "singular and plural are still the same text";
    // translate() puts the count in place of %n, so the expected wording gets the same treatment.
    EXPECT_EQ(
        QCoreApplication::translate(context.constData(), source.constData(), disambiguation, 1),
        withCount(message.translations.at(0), 1));
    // Any count other than 1 takes the plural in these two languages; 3 serves as the example.
    EXPECT_EQ(
        QCoreApplication::translate(context.constData(), source.constData(), disambiguation, 3),
        withCount(message.translations.at(1), 3));
}

// The installed table answers every lookup with the wording of its source
// file: the build compiles and bundles each table whole.
TEST(StringTableTest, InstalledTableGivesEveryTextItsWording) {
    const struct {
        const char* language;
        const char* table;
    } cases[] = {{"en-US", committedTable}, {"de-DE", germanTable}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.language);
        // Has to replace the table of the round before, or the German wordings would be compared
        // with English answers.
        ASSERT_TRUE(Localizable::install({QLatin1String(test.language)}));
        const QList<TableMessage> table = readTable(projectPath(test.table));
        ASSERT_FALSE(table.isEmpty());
        for (const TableMessage& message : table) {
            // A text still to translate is reported by the German table's own test.
            if (message.finished)
                expectInstalledWording(message);
        }
    }
}

// What a translation must carry over from its source: Qt's numbered
// arguments and plural count, and the blank a prompt's user text goes into.
QStringList placeholders(const QString& text) {
    // Static, so the pattern is compiled once and not on every call.
    static const QRegularExpression placeholder(QStringLiteral("%(?:\\d+|n)|_____"));
    QStringList found;
    for (const auto& match : placeholder.globalMatch(text))
        found.append(match.captured());
    // Sorted because a translation may change the order: "%2 of %1" and "%1: %2" both give %1 and
    // %2. Repeats are kept, so using one placeholder twice is a difference.
    found.sort();
    return found;
}

// A text as one line of a failure message.
QString oneLine(const QString& text) {
    return QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// Whether `translation` has been written: not marked unfinished, no form empty.
bool isTranslated(const TableMessage& translation) {
    // An entry without any forms passes the check for empty texts; translationFault() catches it
    // by its count.
    return translation.finished &&
           std::none_of(translation.translations.cbegin(), translation.translations.cend(),
                        [](const QString& text) { return text.trimmed().isEmpty(); });
}

// Why a written `translation` does not do for `source`, or nothing when it does.
std::optional<QString> translationFault(const TableMessage& source,
                                        const TableMessage& translation) {
    // Checked first, because the loop below takes the first form for the singular.
    if (translation.translations.size() != (source.numerus ? 2 : 1))
        return QStringLiteral("%1 forms where German has %2")
            .arg(translation.translations.size())
            .arg(source.numerus ? 2 : 1);
    const QStringList expected = placeholders(source.source);
    for (qsizetype form = 0; form < translation.translations.size(); ++form) {
        const QString& text = translation.translations.at(form);
        QStringList found = placeholders(text);
        // A fresh copy for each form, as only the singular may drop the count. For "%n days ago"
        // the singular "vor einem Tag" is accepted, while a plural without %n is a fault.
        QStringList wanted = expected;
        // The singular may say "one" in words in place of the count.
        if (source.numerus && form == 0 && !found.contains(QLatin1String("%n")))
            wanted.removeAll(QStringLiteral("%n"));
        // The three texts go into a single arg() call, which fills them in one pass. With chained
        // calls, a %2 inside the quoted translation would be replaced as well.
        if (found != wanted)
            return QStringLiteral("\"%1\" has the placeholders {%2}, not {%3}")
                .arg(oneLine(text), found.join(u' '), wanted.join(u' '));
    }
    return std::nullopt;
}

// Every text of the English table has a finished German translation that
// keeps its placeholders. A text added in the code arrives in the German
// table unfinished (scripts/update-strings), and this test lists it until
// someone translates it.
TEST(StringTableTest, GermanTableTranslatesEveryText) {
    const QList<TableMessage> english = readTable(projectPath(committedTable));
    // Keyed like the English entries, so a German one is found only if context, comment and source
    // all agree.
    QHash<QString, TableMessage> german;
    for (const TableMessage& message : readTable(projectPath(germanTable)))
        german.insert(message.key(), message);
    ASSERT_FALSE(english.isEmpty());

    // Both lists are collected over the whole table and reported at the end, so one run names all
    // the work to be done.
    QStringList untranslated;
    QStringList faulty;
    for (const TableMessage& message : english) {
        // Placeholders are compared only once a translation is written, so a text lands in one of
        // the two lists at most.
        const auto translation = german.constFind(message.key());
        if (translation == german.constEnd() || !isTranslated(*translation))
            untranslated.append(oneLine(message.source));
        else if (const auto fault = translationFault(message, *translation))
            faulty.append(oneLine(message.source) + QStringLiteral(": ") + *fault);
    }
    EXPECT_TRUE(untranslated.isEmpty())
        << "Not translated in " << germanTable << " (run scripts/update-strings, then translate):\n"
        << untranslated.join(u'\n').toStdString();
    EXPECT_TRUE(faulty.isEmpty()) << "Translations in " << germanTable << " to mend:\n"
                                  << faulty.join(u'\n').toStdString();
    // The other direction: entries the German table has and the English one lacks.
    for (const QString& key : QSet<QString>(german.keyBegin(), german.keyEnd()) - keys(english))
        ADD_FAILURE()
            << "in the German table but no longer in the code, run scripts/update-strings: "
            << readable(key).toStdString();
}

// The table follows the user's languages in order of preference; a language
// without a table is passed over, and English is the last resort.
TEST(StringTableTest, FirstPreferredLanguageWithATableIsUsed) {
    // A region without a table of its own uses its language's table, as de-AT does. French is
    // passed over for the Swiss German after it, British English wins over the German listed
    // second, and a list with no match, or an empty one, ends at English.
    const struct {
        QStringList uiLanguages;
        const char* copy;
        const char* threeDaysAgo;
    } cases[] = {
        {{QStringLiteral("de-DE")}, "Kopieren", "vor 3 Tagen"},
        {{QStringLiteral("de-AT"), QStringLiteral("de")}, "Kopieren", "vor 3 Tagen"},
        {{QStringLiteral("de")}, "Kopieren", "vor 3 Tagen"},
        {{QStringLiteral("fr-FR"), QStringLiteral("de-CH")}, "Kopieren", "vor 3 Tagen"},
        {{QStringLiteral("en-GB"), QStringLiteral("de-DE")}, "Copy", "3 days ago"},
        {{QStringLiteral("fr-FR"), QStringLiteral("ja-JP")}, "Copy", "3 days ago"},
        {{}, "Copy", "3 days ago"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.uiLanguages.join(u',').toStdString());
        // Succeeds even when no listed language has a table, because falling back to English
        // counts as installed.
        ASSERT_TRUE(Localizable::install(test.uiLanguages));
        EXPECT_EQ(Localizable::tr("Copy"), QString::fromUtf8(test.copy));
        const int days = 3;
        // Checks a plural as well as a plain text: the count of 3 has to pick the plural form and
        // appear in it.
        EXPECT_EQ(Localizable::tr("%n days ago", nullptr, days),
                  QString::fromUtf8(test.threeDaysAgo));
    }
}

} // namespace
