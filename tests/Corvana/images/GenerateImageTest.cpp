// The image generation screen: the styles and the prompt they make, the
// description field's placeholder, what each answer of the backend leads to,
// the guarded picture download, and whole generations against a local
// backend, down to the picture shown and the history entry.

#include "images/GenerateImageViewController.h"
#include "images/GeneratedPictureView.h"
#include "images/ImageStyle.h"
#include "images/LoadingPanel.h"
#include "images/PictureDownload.h"
#include "images/StyleCell.h"
#include "images/StyleChipRow.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ShareDialog.h"
#include "storage/HistoryManager.h"

#include "ConsoleCapture.h"
#include "LocalHttpServer.h"
#include "ScriptedBackend.h"
#include "WaitUntil.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Width and height differ, so a result with the two exchanged would fail the size checks that use
// this picture.
QImage testPicture() {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(0x33, 0x99, 0xCC));
    return picture;
}

// The checksum that PNG chunks carry, worked out bit by bit without a table. For each bit the
// value moves right by one, and the constant is mixed in when the bit shifted out was 1: 0u - 1
// gives a mask of all ones, 0u - 0 a mask of zeros.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would flip the upper 24 bits too.
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// The first chunks of a PNG: signature and a well-formed header chunk
// claiming a size, then the start of an empty data chunk.
QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
    // The first 33 bytes are the signature (8) and the whole header chunk: length (4), type (4),
    // data (13) and checksum (4). The width therefore starts at 8 + 4 + 4 = 16, the height at 20
    // and the checksum at 29.
    QByteArray header = png(QImage(1, 1, QImage::Format_Grayscale8)).left(33);
    const auto putBigEndian = [&header](int offset, quint32 value) {
        // Writes the highest byte first, as PNG requires: 10000 is 0x2710 and becomes 00 00 27 10.
        for (int i = 0; i < 4; ++i)
            header[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    putBigEndian(16, width);
    putBigEndian(20, height);
    // Has to follow both sizes, because the checksum covers them. With a stale one a decoder could
    // refuse the header as damaged, and the claimed size would never be put to the test.
    putBigEndian(29, crc32(header.mid(12, 17))); // over the chunk's type and data
    // The length is given because the text begins with zero bytes; without it the array would end
    // at the first one and be empty.
    return header + QByteArray("\0\0\0\0IDAT", 8);
}

// A real PNG, small in bytes, with more pixels than the download accepts.
const QByteArray& tooManyPixelsPng() {
    // Built on first use and then kept, since encoding 7500 x 7500 = 56,250,000 pixels takes time.
    // A single grey value throughout compresses to very little.
    static const QByteArray bytes = [] {
        QImage huge(7500, 7500, QImage::Format_Grayscale8);
        huge.fill(0);
        return png(huge);
    }();
    return bytes;
}

// ImageStyle --------------------------------------------------------------------

TEST(ImageStyleTest, TwentyStylesWithPhotoTheOnlyOneSelected) {
    const std::vector<ImageStyle>& styles = imageStyles();
    ASSERT_EQ(styles.size(), 20u);
    EXPECT_EQ(styles.front().name, QStringLiteral("Photo"));
    EXPECT_EQ(styles.back().name, QStringLiteral("Vaporwave"));
    // A count of one together with the check of the first style below proves that Photo is
    // selected and nothing else is.
    EXPECT_EQ(std::count_if(styles.begin(), styles.end(),
                            [](const ImageStyle& style) { return style.isSelected; }),
              1);
    EXPECT_TRUE(styles.front().isSelected);
}

// Only the ends of the text are trimmed. The double blank in "a  mat" and the line break between
// two lines of text must reach the prompt unchanged.
TEST(ImageStyleTest, ComposesThePromptFromTheStyleAndTheTrimmedText) {
    struct Case {
        std::size_t style;
        QString text;
        QString prompt;
    };
    const Case cases[] = {
        {0, QStringLiteral("a cat"),
         QStringLiteral("Generate as photorealistic photograph: a cat")},
        {0, QStringLiteral(" \n\t a cat on a  mat \r\n "),
         QStringLiteral("Generate as photorealistic photograph: a cat on a  mat")},
        {1, QStringLiteral("line one\nline two"),
         QStringLiteral("Generate as anime style art: line one\nline two")},
        {6, QStringLiteral("Zürich 🌧"),
         QStringLiteral("Generate as 3D rendered image: Zürich 🌧")},
        {19, QStringLiteral("a city"), QStringLiteral("Generate as vaporwave aesthetic: a city")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(composePrompt(imageStyles()[c.style], c.text), c.prompt);
    }
}

TEST(ImageStyleTest, ATapSelectsThatStyleOnlyAndOneIsAlwaysSelected) {
    struct Case {
        std::size_t selectedBefore;
        std::size_t tapped;
        std::size_t selectedAfter;
    };
    const Case cases[] = {
        {0, 4, 4},   // another chip
        {4, 4, 4},   // the selected chip again
        {4, 19, 19}, // the last chip
        {4, 20, 4},  // past the end: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tapped);
        // A copy, so that the selections made here do not reach the list shared by the whole
        // process.
        std::vector<ImageStyle> styles = imageStyles();
        // The starting selection is made with the function under test. For the last case, index 4
        // is selected first and then 20 is tapped, one past the final index 19, so 4 must remain.
        selectStyle(styles, c.selectedBefore);
        selectStyle(styles, c.tapped);
        // Compares every flag and not just the chosen one, so a former selection that was never
        // cleared is found.
        for (std::size_t i = 0; i < styles.size(); ++i)
            EXPECT_EQ(styles[i].isSelected, i == c.selectedAfter) << i;
        EXPECT_EQ(selectedStyleIndex(styles), c.selectedAfter);
    }
    // Each list is a copy: the process's list keeps its selection.
    EXPECT_TRUE(imageStyles().front().isSelected);
}

// Decisions of the screen -------------------------------------------------------------

TEST(GenerateImageDecisionsTest, OnlyADescriptionWithTextAndNotThePlaceholderIsGenerated) {
    // The field holds the placeholder as ordinary text, so it has to be told apart by its content.
    // The comparison is with the whole trimmed text: a description that only begins with the
    // placeholder is still generated.
    const QString placeholder = GenerateImageViewController::placeholderText();
    struct Case {
        QString field;
        std::optional<QString> description;
    };
    const Case cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("  \n\t \r\n"), std::nullopt},
        {placeholder, std::nullopt},
        {QStringLiteral("\n ") + placeholder + QStringLiteral(" \n"), std::nullopt},
        {QStringLiteral("  a red kite\n"), QStringLiteral("a red kite")},
        {placeholder + QStringLiteral(" of a kite"), placeholder + QStringLiteral(" of a kite")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        // Comparing optionals keeps "nothing to generate" distinct from an empty description,
        // which would otherwise look alike.
        EXPECT_EQ(GenerateImageViewController::descriptionToGenerate(c.field), c.description);
    }
}

TEST(GenerateImageDecisionsTest, EachAnswerLeadsToADownloadOrAnError) {
    using Screen = GenerateImageViewController;
    // The text is parsed as the only element of an array, because a JSON document is an object or
    // an array; this way a bare null can be a case too.
    const auto value = [](const char* json) {
        return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().first();
    };
    const QString url = QStringLiteral("https://images.example/p.png");
    const QString failed = QStringLiteral("Failed to generate image");
    struct Case {
        const char* name;
        ImageRequest::Outcome outcome;
        Screen::AnswerAction action;
    };
    // A url takes precedence over an error beside it. Without a url the backend's own message is
    // shown if there is one, and the general text otherwise. Whether the url is well formed does
    // not matter yet: it is passed on as text.
    const Case cases[] = {
        {"url",
         {value(R"({"data": [{"url": "https://images.example/p.png"}]})"), {}},
         Screen::DownloadPicture{url}},
        {"url beside an error",
         {value(R"({"data": [{"url": "https://images.example/p.png"}],
                    "error": {"message": "Busy"}})"),
          {}},
         Screen::DownloadPicture{url}},
        {"a URL text that is no URL",
         {value(R"({"data": [{"url": "not a url"}]})"), {}},
         Screen::DownloadPicture{QStringLiteral("not a url")}},
        {"empty data and an error",
         {value(R"({"data": [], "error": {"message": "Content policy violation"}})"), {}},
         Screen::ShowError{QStringLiteral("Content policy violation")}},
        {"no data", {value(R"({"created": 1})"), {}}, Screen::ShowError{failed}},
        {"error without message",
         {value(R"({"error": {"code": 5}})"), {}},
         Screen::ShowError{failed}},
        {"data without url",
         {value(R"({"data": [{"b64_json": "AAAA"}]})"), {}},
         Screen::ShowError{failed}},
        {"null", {value("null"), {}}, Screen::ShowError{failed}},
        {"transport error",
         {QJsonValue(), QStringLiteral("Connection refused")},
         Screen::ShowError{QStringLiteral("Connection refused")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Screen::AnswerAction action = Screen::actionFor(c.outcome);
        // Fatal, because std::get below throws when the variant holds the other kind of action.
        ASSERT_EQ(action.index(), c.action.index());
        if (const auto* download = std::get_if<Screen::DownloadPicture>(&action))
            EXPECT_EQ(download->url, std::get<Screen::DownloadPicture>(c.action).url);
        else
            EXPECT_EQ(std::get<Screen::ShowError>(action).message,
                      std::get<Screen::ShowError>(c.action).message);
    }
}

// PictureDownload ---------------------------------------------------------------------

TEST(PictureDownloadTest, OnlyTextsThatParseAsURLsAreURLs) {
    // Parsing decides only whether a text is a URL at all. A blank in the path, an address bracket
    // left open or an empty text is refused; which schemes may be fetched is decided later.
    struct Case {
        QString text;
        bool parses;
    };
    const Case cases[] = {
        {QStringLiteral("https://images.example/p.png?sig=a%2Fb"), true},
        {QStringLiteral("file:///etc/passwd"), true}, // parses; the download refuses it
        {QString(), false},
        {QStringLiteral("https://images.example/a picture.png"), false},
        {QStringLiteral("http://[::1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PictureDownload::parseURL(c.text).has_value(), c.parses);
    }
}

TEST(PictureDownloadTest, DecodesOnlyPicturesOfAcceptableSize) {
    // Qt's own allocation limit would refuse the large picture too, hiding
    // whether the download's limit works: it is raised while this test runs.
    const int qtLimit = QImageReader::allocationLimit();
    // The limit is in megabytes. A picture of 10000 x 10000 pixels at four bytes each needs 400
    // million bytes, which fits below 1024, so Qt's limit does not step in.
    QImageReader::setAllocationLimit(1024);
    // Puts the limit back on every way out of the test. It applies to the whole process and would
    // otherwise affect the tests that follow.
    const auto restoreLimit = qScopeGuard([qtLimit] { QImageReader::setAllocationLimit(qtLimit); });
    struct Case {
        const char* name;
        QByteArray bytes;
        bool decodes;
    };
    // One oversized case is only a header and the other a complete picture, so the size is tested
    // both as a claim and with real pixels behind it.
    const Case cases[] = {
        {"PNG", png(testPicture()), true},
        {"PNG header claiming 10000 x 10000", pngHeaderClaiming(10000, 10000), false},
        {"56 megapixel PNG", tooManyPixelsPng(), false},
        {"HTML", "<html><body>Not found</body></html>", false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QImage> picture = PictureDownload::decodePicture(c.bytes);
        EXPECT_EQ(picture.has_value(), c.decodes);
    }
}

// Runs one download and returns its result, checking that it arrived once.
std::optional<QImage> download(const QUrl& url) {
    // The receiver lives until this function returns, so the callback can reach it throughout the
    // wait.
    QObject receiver;
    int calls = 0;
    std::optional<QImage> result;
    PictureDownload::fetch(url, &receiver, [&](const std::optional<QImage>& picture) {
        ++calls;
        result = picture;
    });
    // A callback made inside fetch would run before the caller has finished setting up, so the
    // count must still be zero here.
    EXPECT_EQ(calls, 0); // never inside the call
    EXPECT_TRUE(waitUntil([&calls] { return calls > 0; }));
    // Events are handled once more after the first result, to give a mistaken second callback the
    // chance to be counted.
    EXPECT_TRUE(drainEvents());
    EXPECT_EQ(calls, 1);
    // An empty result means the download failed. One that never arrived is empty too, but has
    // already failed the expectations above.
    return result;
}

TEST(PictureDownloadTest, FetchesPicturesOverHttpAndRefusesEverythingElse) {
    const QByteArray picture = png(testPicture());
    // A picture followed by bytes its decoder ignores: only the size differs.
    const auto padded = [&picture](qint64 size) -> QByteArray {
        // Fills up with zero bytes to exactly the given size. The two limit cases thus differ by
        // one byte: maximumBytes is still accepted, maximumBytes + 1 is not.
        return picture + QByteArray(size - picture.size(), '\0');
    };
    // The local file exists and holds a valid picture, so the file URL can only fail because of
    // its scheme.
    QTemporaryDir folder;
    const QString localFile = folder.filePath(QStringLiteral("picture.png"));
    QFile file(localFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();

    struct Case {
        const char* name;
        QByteArray status;
        QByteArray body;
        std::optional<QUrl> url; // the server's URL when none
        bool succeeds;
    };
    // The bytes decide and not the status: a picture sent with 404 counts, while a page of HTML
    // sent with 200 does not.
    const Case cases[] = {
        {"picture", "200 OK", picture, {}, true},
        {"picture with an error status", "404 Not Found", picture, {}, true},
        {"picture just under the byte limit",
         "200 OK",
         padded(PictureDownload::maximumBytes),
         {},
         true},
        {"one byte too many", "200 OK", padded(PictureDownload::maximumBytes + 1), {}, false},
        {"not a picture", "200 OK", "<html>Not found</html>", {}, false},
        {"a file URL", "200 OK", picture, QUrl::fromLocalFile(localFile), false},
        {"nobody listening", "200 OK", {}, LocalHttpServer::unreachableUrl(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server, even where the URL leads elsewhere and its answer is
        // never fetched.
        LocalHttpServer server(c.status, c.body);
        const std::optional<QImage> result =
            download(c.url.value_or(server.url(QStringLiteral("/p.png"))));
        EXPECT_EQ(result.has_value(), c.succeeds);
        if (result) {
            EXPECT_EQ(result->size(), testPicture().size());
        }
    }
}

TEST(PictureDownloadTest, AReceiverThatIsGoneHearsNothing) {
    LocalHttpServer server("200 OK", png(testPicture()));
    int calls = 0;
    {
        QObject receiver;
        PictureDownload::fetch(server.url(QStringLiteral("/p.png")), &receiver,
                               [&calls](const std::optional<QImage>&) { ++calls; });
        // Waits until the request has reached the server, so the receiver is destroyed at the end
        // of this block with a download really under way.
        ASSERT_TRUE(waitUntil([&server] { return !server.requestLines().isEmpty(); }));
    }
    // The event loop has to run after the receiver is gone, since a late answer could only be
    // delivered there.
    ASSERT_TRUE(drainEvents());
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(calls, 0);
}

// The screen ---------------------------------------------------------------------------

// One backend for the whole process: the backend's address is read once per process.
ScriptedBackend& backend() {
    // Never destroyed: it serves until the process ends.
    static ScriptedBackend* const instance = [] {
        auto* server = new ScriptedBackend;
        // Has to be set before anything reads the address. SetUp calls backend() before a test
        // opens a screen, which keeps that order.
        qputenv("CORVANA_BACKEND_BASE_URL", server->baseURL().toUtf8());
        return server;
    }();
    return *instance;
}

const QByteArray generatePath = "/api_generate_image.php";

// Builds the answer {"data": [{"url": ...}]}, the shape that leads the screen to a download.
ScriptedBackend::Response pictureURLAnswer(const QString& url) {
    return ScriptedBackend::json(
        QJsonDocument(QJsonObject{{QStringLiteral("data"),
                                   QJsonArray{QJsonObject{{QStringLiteral("url"), url}}}}})
            .toJson());
}

// A shown generation screen on a history of its own folder.
class GenerateImageScreenTest : public ::testing::Test {
protected:
    // The backend outlives each test and its list of requests keeps growing. The count at the
    // start is remembered so that generationRequests() reports only those of the current test.
    void SetUp() override {
        backend().on("/tokens.php", ScriptedBackend::json("1700000000\n0\n0\n"));
        requestsBefore = backend().requestsTo(generatePath).size();
    }

    // Can be called repeatedly in one test: assigning the new screen deletes the previous one. It
    // waits for an active window because the placeholder comes and goes with the keyboard focus,
    // which an inactive window does not give.
    void open(std::optional<QString> initialPrompt = std::nullopt) {
        screen = std::make_unique<GenerateImageViewController>(history, std::move(initialPrompt));
        screen->resize(420, 760);
        screen->show();
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        ASSERT_TRUE(drainEvents());
    }

    // Types into the description field as the user would, line breaks too.
    void type(const QString& text) {
        // Focus comes first: it is what removes the placeholder, and text typed earlier would be
        // mixed with it.
        field()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return field()->hasFocus(); }));
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Return is pressed between the parts, so "a\n" splits into "a" and an empty part and ends
        // with one Return.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(field(), Qt::Key_Return);
            QTest::keyClicks(field(), lines[i]);
        }
    }

    QPlainTextEdit* field() const { return screen->descriptionField(); }
    std::size_t generationRequests() const {
        return backend().requestsTo(generatePath).size() - requestsBefore;
    }
    // Needs at least one generation request to have arrived, because back() must not be called on
    // an empty list.
    QString lastPromptSent() const {
        const auto requests = backend().requestsTo(generatePath);
        return QJsonDocument::fromJson(requests.back().body)[QStringLiteral("prompt")].toString();
    }
    // Null when nothing is presented or when it is something other than an alert, so it also
    // serves as the test for "no alert".
    AlertController* alert() const {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }
    bool runFinished() const { return !screen->isGenerating(); }

    // The order of these members matters: the store uses the folder, the history uses both, and
    // the screen uses the history. Destruction runs backwards, so the screen goes before
    // everything it relies on.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.filePath(QStringLiteral("Preferences/test.plist"))};
    HistoryManager history{defaults, folder.filePath(QStringLiteral("Documents"))};
    std::unique_ptr<GenerateImageViewController> screen;
    std::size_t requestsBefore = 0;
    ConsoleCapture console;
};

TEST_F(GenerateImageScreenTest, TheDescriptionFieldShowsItsPlaceholderWhileEmpty) {
    open();
    EXPECT_EQ(screen->title(), QStringLiteral("Generate Image"));
    const auto colour = [this] {
        return field()->palette().color(QPalette::Text);
    };
    // Taken from the field's own palette, so the comparison does not depend on the desktop's
    // colours.
    const QColor placeholderColour = field()->palette().color(QPalette::PlaceholderText);
    EXPECT_EQ(field()->toPlainText(), GenerateImageViewController::placeholderText());
    EXPECT_TRUE(screen->isShowingPlaceholder());
    EXPECT_EQ(colour(), placeholderColour);

    // The field must hold exactly what was typed, which shows that the placeholder was removed and
    // not added to.
    type(QStringLiteral("a fox"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a fox"));
    EXPECT_FALSE(screen->isShowingPlaceholder());
    EXPECT_NE(colour(), placeholderColour);

    // Leaving with text keeps it; leaving empty brings the placeholder back.
    screen->generateButton()->setFocus();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a fox"));
    field()->setFocus();
    // The field is emptied while it has the focus, so it is the loss of focus in the next step
    // that has to bring the placeholder back.
    field()->clear();
    screen->generateButton()->setFocus();
    EXPECT_TRUE(screen->isShowingPlaceholder());
    EXPECT_EQ(field()->toPlainText(), GenerateImageViewController::placeholderText());

    // A description handed over later replaces whatever is there.
    screen->setInitialPrompt(QStringLiteral("a heron"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a heron"));
    EXPECT_FALSE(screen->isShowingPlaceholder());
    EXPECT_NE(colour(), placeholderColour);
}

TEST_F(GenerateImageScreenTest, AScreenOpenedWithADescriptionStartsWithIt) {
    open(QStringLiteral("a lighthouse"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a lighthouse"));
    EXPECT_FALSE(screen->isShowingPlaceholder());
    // Beginning to edit keeps the text: it is no placeholder.
    type(QStringLiteral("!"));
    // The exact text also shows that typing continues at the end of the given description and not
    // at its start.
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("a lighthouse!"));
}

TEST_F(GenerateImageScreenTest, TheChipsSelectOneStyleByClickArrowKeyOrNothingAtTheEnds) {
    open();
    StyleChipRow* row = screen->styleRow();
    ASSERT_EQ(row->count(), 20);
    const auto selected = [this] {
        return selectedStyleIndex(screen->styles());
    };

    StyleCell* anime = row->cell(1);
    EXPECT_EQ(anime->height(), 36);
    // The width follows from the label's font, as the advance of the word plus 24, so the check
    // holds whichever font the machine uses.
    EXPECT_EQ(anime->width(),
              anime->titleLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Anime")) + 24);
    QTest::mouseClick(anime, Qt::LeftButton);
    EXPECT_EQ(selected(), 1u);
    EXPECT_TRUE(anime->isSelected());
    EXPECT_FALSE(row->cell(0)->isSelected());
    EXPECT_EQ(anime->titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The click must be reported exactly once; a selection handled twice would give a count of 2.
    EXPECT_EQ(console.count(QStringLiteral("🔵 Did select item at index: 1")), 1);

    // The keyboard moves the selection to a neighbour and stops at the ends.
    row->setFocus();
    // The selection is at 1, so the first press reaches 0 and the second has to stay there instead
    // of wrapping round.
    QTest::keyClick(row, Qt::Key_Left);
    QTest::keyClick(row, Qt::Key_Left);
    EXPECT_EQ(selected(), 0u);
    // From 0 the last chip is reached after 19 presses, and the remaining 6 must change nothing.
    for (int i = 0; i < 25; ++i)
        QTest::keyClick(row, Qt::Key_Right);
    EXPECT_EQ(selected(), 19u);
    // The last chip was scrolled into view.
    const QRect last(row->cell(19)->mapTo(row, QPoint(0, 0)), row->cell(19)->size());
    // The chip's rectangle is in the row's coordinates, and contains() asks for all of it to be
    // visible, not just an edge.
    EXPECT_TRUE(row->rect().contains(last));

    // A vertical wheel turn moves the row sideways.
    QScrollBar* bar = row->horizontalScrollBar();
    const int before = bar->value();
    // The row must be scrolled away from its start, or the wheel would have no room to lower the
    // value.
    ASSERT_GT(before, 0);
    const QPointF inside(10, 10);
    // An angle of 120 is one notch of an ordinary wheel, here turned upwards, which has to move
    // the row back towards its start. The event goes to the viewport, where a scroll area receives
    // its wheel events.
    QWheelEvent wheel(inside, row->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row->viewport(), &wheel);
    EXPECT_LT(bar->value(), before);
}

TEST_F(GenerateImageScreenTest, ADescriptionWithoutTextIsRefusedWithoutARequest) {
    // The empty text is not typed at all, so that case leaves the field as it opens, showing its
    // placeholder. The other case holds only blanks and line breaks.
    for (const QString& text : {QString(), QStringLiteral("   \n\n  ")}) {
        SCOPED_TRACE(text.toStdString());
        open();
        if (!text.isEmpty())
            type(text);
        screen->generateButtonTapped();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->alertTitle(), QStringLiteral("No Question"));
        EXPECT_EQ(alert()->message(),
                  QStringLiteral("Please enter your image description here..."));
        EXPECT_FALSE(screen->isGenerating());
    }
    // A request sent by mistake would need the event loop to get out, so events are handled before
    // the requests are counted.
    ASSERT_TRUE(drainEvents());
    EXPECT_EQ(generationRequests(), 0u);
}

// Follows one generation from the typed text to the share dialog. It checks in particular which
// values are fixed at the start, those in the prompt, and which are read when the picture arrives,
// those in the history.
TEST_F(GenerateImageScreenTest, GeneratesShowsAndRecordsThePicture) {
    const QImage picture = testPicture();
    backend().on("/picture.png", ScriptedBackend::Response{"200 OK", "image/png", {png(picture)}});
    backend().on(generatePath,
                 pictureURLAnswer(backend().baseURL() + QStringLiteral("/picture.png")));
    // The backend's record spans the whole process, so the downloads are counted from here as
    // well.
    const std::size_t downloadsBefore = backend().requestsTo("/picture.png").size();
    open();
    QTest::mouseClick(screen->styleRow()->cell(1), Qt::LeftButton); // Anime
    type(QStringLiteral("  a lighthouse at dusk\n"));
    EXPECT_FALSE(screen->pictureView()->shareButton()->isVisible());

    // Ctrl+Enter in the field generates; the second press comes while that
    // run is on and starts nothing.
    QTest::keyClick(field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(field()->hasFocus());
    screen->generateButtonTapped();
    EXPECT_TRUE(screen->isGenerating());
    EXPECT_FALSE(screen->generateButton()->isEnabled());

    // The loading phrases, one per tick, from the panel's initial text on.
    LoadingPanel* panel = screen->loadingPanel();
    EXPECT_TRUE(panel->isRunning());
    // The phrases are advanced by hand, so the test does not wait for the panel's own timing. The
    // initial text and seven ticks give the eight phrases expected below.
    QStringList shown{panel->text()};
    for (int tick = 0; tick < 7; ++tick) {
        panel->advancePhrase();
        shown.append(panel->text());
    }
    const QStringList expected{
        QStringLiteral("Generating art..."),           QStringLiteral("Crafting details..."),
        QStringLiteral("Adding finishing touches..."), QStringLiteral("Bringing ideas to life..."),
        QStringLiteral("Creating magic..."),           QStringLiteral("Applying artistic style..."),
        QStringLiteral("Blending imagination..."),     QStringLiteral("Mixing colors..."),
    };
    EXPECT_EQ(shown, expected);

    // Before the picture arrives the user changes the description and the style:
    // the history records them as they are when it arrives.
    field()->setPlainText(QStringLiteral(" a lighthouse, stormy \n"));
    screen->didSelectStyle(5); // Pencil Sketch

    ASSERT_TRUE(waitUntil([this] { return runFinished(); }));
    EXPECT_EQ(generationRequests(), 1u);
    // The prompt keeps the style and the trimmed text from the moment of the key press, although
    // both have been changed since.
    EXPECT_EQ(lastPromptSent(),
              QStringLiteral("Generate as anime style art: a lighthouse at dusk"));
    const auto downloads = backend().requestsTo("/picture.png");
    ASSERT_EQ(downloads.size(), downloadsBefore + 1);
    EXPECT_EQ(downloads.back().method, "GET");
    // The picture's address comes out of an answer and may belong to another host, so the app's
    // authorization must not travel with the download.
    EXPECT_FALSE(downloads.back().headers.contains("authorization"));
    EXPECT_TRUE(downloads.back().body.isEmpty());

    EXPECT_FALSE(alert());
    // Fatal, because the next line looks into the optional.
    ASSERT_TRUE(screen->pictureView()->picture());
    EXPECT_EQ(screen->pictureView()->picture()->size(), picture.size());
    EXPECT_TRUE(screen->pictureView()->shareButton()->isVisible());
    EXPECT_TRUE(screen->generateButton()->isEnabled());
    EXPECT_FALSE(panel->isVisible());

    const std::vector<HistoryItem> items = history.getGeneratedItems();
    ASSERT_EQ(items.size(), 1u);
    // The history keeps the field's text as it stands, blanks and line break included, while the
    // prompt that was sent had been trimmed.
    EXPECT_EQ(items.front().prompt, QStringLiteral(" a lighthouse, stormy \n"));
    EXPECT_EQ(items.front().style, QStringLiteral("Pencil Sketch"));
    // The entry's imageUrl must lead to a picture the history can load again, not just to a line
    // of text.
    const std::optional<QImage> stored = history.loadImage(items.front().imageUrl);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), picture.size());

    // Sharing offers the picture under the share button.
    screen->shareButtonTapped();
    // The dialog is looked up among the button's children, so it must be parented there. It is
    // closed afterwards so that no window stays open behind the test.
    auto* share = screen->pictureView()->shareButton()->findChild<ShareDialog*>();
    ASSERT_TRUE(share);
    share->close();
}

// Each case makes a different step fail: the connection, the answer, its shape, the download or
// its URL. In all of them the run has to end with the button enabled again and no picture shown.
TEST_F(GenerateImageScreenTest, EveryFailureStopsTheRunAndAlertsAsItShould) {
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    backend().on("/not-a-picture", ScriptedBackend::json("<html>Gone</html>", "404 Not Found"));
    // A transport error is reported in the words of the network layer, which vary, so for
    // anyMessage only a text that is not empty is required. With none there must be no alert at
    // all.
    enum class Alert { none, anyMessage, message };
    struct Case {
        const char* name;
        ScriptedBackend::Response answer;
        Alert alert;
        QString message;
    };
    const QString notLoaded = QStringLiteral("Failed to load generated image");
    const Case cases[] = {
        {"transport error", dropped, Alert::anyMessage, {}},
        {"backend error",
         ScriptedBackend::json(R"({"data": [], "error": {"message": "Rate limit reached"}})"),
         Alert::message, QStringLiteral("Rate limit reached")},
        {"other shape", ScriptedBackend::json(R"({"data": [{"revised_prompt": "x"}]})"),
         Alert::message, QStringLiteral("Failed to generate image")},
        {"download is not a picture",
         pictureURLAnswer(backend().baseURL() + QStringLiteral("/not-a-picture")), Alert::message,
         notLoaded},
        {"URL of another scheme", pictureURLAnswer(QStringLiteral("file:///etc/hostname")),
         Alert::message, notLoaded},
        {"URL that does not parse",
         pictureURLAnswer(QStringLiteral("http://exa mple/p.png")),
         Alert::none,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().on(generatePath, c.answer);
        // A new screen for each case, so an alert left from the previous one cannot be taken for
        // this one's.
        open();
        type(QStringLiteral("a kite"));
        screen->generateButtonTapped();
        ASSERT_TRUE(screen->isGenerating());
        ASSERT_TRUE(waitUntil([this] { return runFinished(); }));
        // The run may be over before the alert is up, so pending events are handled before looking
        // for it.
        ASSERT_TRUE(drainEvents());
        EXPECT_TRUE(screen->generateButton()->isEnabled());
        EXPECT_FALSE(screen->pictureView()->picture());
        if (c.alert == Alert::none) {
            EXPECT_FALSE(alert());
            continue;
        }
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->alertTitle(), QStringLiteral("Error"));
        if (c.alert == Alert::message)
            EXPECT_EQ(alert()->message(), c.message);
        else
            EXPECT_FALSE(alert()->message().isEmpty());
        // Fatal, because front() below needs an action to be there.
        ASSERT_EQ(alert()->actions().size(), 1);
        EXPECT_EQ(alert()->actions().front().title, QStringLiteral("OK"));
    }
    // All cases share one history, so this single check at the end covers every failed run.
    EXPECT_TRUE(history.getGeneratedItems().empty());
}

TEST_F(GenerateImageScreenTest, AScreenClosedDuringTheDownloadIsLeftAlone) {
    ScriptedBackend::Response holding;
    // The download is requested but never answered, so it is certain to be still running when the
    // screen is closed.
    holding.neverAnswer = true;
    backend().on("/slow-picture.png", holding);
    backend().on(generatePath,
                 pictureURLAnswer(backend().baseURL() + QStringLiteral("/slow-picture.png")));
    open();
    type(QStringLiteral("a kite"));
    screen->generateButtonTapped();
    // Read straight after the tap. The generation's answer has to pass through the event loop
    // before the download can start, so this count does not yet include it.
    const std::size_t before = backend().requestsTo("/slow-picture.png").size();
    ASSERT_TRUE(
        waitUntil([before] { return backend().requestsTo("/slow-picture.png").size() > before; }));
    // Destroys the screen in the middle of its download. The history belongs to the fixture and
    // stays, so it can be checked for an entry written afterwards.
    screen.reset();
    ASSERT_TRUE(drainEvents());
    EXPECT_TRUE(history.getGeneratedItems().empty());
}

} // namespace
