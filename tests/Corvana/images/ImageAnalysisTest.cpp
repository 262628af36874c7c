// The analysis screen: how a photo is prepared for sending, the question and
// answer rules, one analysis against a scripted backend through to the
// history, and the photo arriving by drop and paste.

#include "images/ImageAnalysisViewController.h"
#include "images/LoadingPanel.h"
#include "images/PhotoAreaView.h"
#include "images/PhotoPreparation.h"

#include "ConsoleCapture.h"
#include "ScriptedBackend.h"
#include "WaitUntil.h"
#include "platform/DefaultsStore.h"
#include "platform/ui/AlertController.h"
#include "storage/HistoryManager.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills a picture with random pixels, which JPEG compresses badly, so the quality tests get
// encodings whose size clearly depends on the quality. The seed is fixed: two calls with the same
// size give the same picture.
QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        // A row is written as QRgb values, one 32-bit word per pixel. That matches Format_RGB32;
        // another format would need a different cast.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Format_RGB32 expects 0xFF in the top byte. generate() returns 32 random bits, so that
        // byte is forced on while the three colour bytes stay random.
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

// A new QImage holds uninitialised memory, so it is filled before use. Tests tell such pictures
// apart by their size and colour.
QImage plain(QSize size, QColor colour = Qt::darkGreen) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Preparation ------------------------------------------------------------------

TEST(PhotoPreparationTest, RedrawsEveryPhotoSoThatItsLongerSideIs1024) {
    struct Case {
        QSize pixels;
        qreal pixelRatio;
        QSize prepared;
    };
    // The scale is 1024 divided by the longer side and applies to both sides. For 4000 x 3000 it
    // is 0.256, and 3000 x 0.256 = 768. For 500 x 250 it is 2.048, which gives 512.
    const Case cases[] = {
        {{4000, 3000}, 1, {1024, 768}},
        {{500, 250}, 1, {1024, 512}},   // enlarged
        {{3000, 4000}, 1, {768, 1024}}, // portrait
        {{1024, 1024}, 1, {1024, 1024}},
        {{600, 400}, 1, {1024, 683}}, // 682.67: a fraction of a pixel is a whole one
        // Measured in points: a 2x picture of 1000 x 500 points.
        {{2000, 1000}, 2, {1024, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pixels.width() << "x" << c.pixels.height() << " @" << c.pixelRatio);
        QImage photo = plain(c.pixels);
        photo.setDevicePixelRatio(c.pixelRatio);
        const auto prepared = PhotoPreparation::prepare(photo);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->size, c.prepared);
        // A picture of one colour compresses well enough that the first encoding, at 80, is kept.
        EXPECT_EQ(prepared->quality, 80);
        // The bytes are decoded again, so the size is checked in the JPEG itself and not just in
        // the size field reported beside it.
        const QImage decoded = QImage::fromData(prepared->jpeg, "JPEG");
        EXPECT_EQ(decoded.size(), c.prepared);
        EXPECT_EQ(decoded.devicePixelRatio(), 1.0);
    }
    // A null picture gives an empty optional, so callers must test the result before reading it.
    EXPECT_FALSE(PhotoPreparation::prepare(QImage()));
}

TEST(PhotoPreparationTest, LowersTheQualityInTenthsWhileTheBytesAreOverTheLimit) {
    const QImage photo = noise({400, 300});
    // The expected encodings are made here through redraw and encodeJpeg, from the same photo that
    // prepare gets below. The limits can then be stated as real encoded sizes instead of fixed
    // numbers that depend on the JPEG library.
    const std::optional<QImage> redrawn = PhotoPreparation::redraw(photo);
    ASSERT_TRUE(redrawn);
    // A failed encoding counts as an empty array. Its size of 0 cannot be greater than the size
    // before it, so from quality 10 upwards the check below would catch it.
    const auto bytesAt = [&](int quality) {
        return PhotoPreparation::encodeJpeg(*redrawn, quality).value_or(QByteArray());
    };
    // Noise compresses worse at every higher quality.
    for (int quality = 10; quality <= 80; quality += 10)
        ASSERT_GT(bytesAt(quality).size(), bytesAt(quality - 10).size()) << quality;

    struct Case {
        const char* name;
        qsizetype limit;
        int quality; // the encoding kept
    };
    // The limit is inclusive. With the size at 50 as the limit, the encodings at 80, 70 and 60 are
    // too large, and the one at 50, exactly as large as the limit, is kept. Taking one byte off
    // the size at 80 is enough to cost a whole step.
    const Case cases[] = {
        {"first encoding small enough", bytesAt(80).size(), 80},
        {"one byte over at 0.8", bytesAt(80).size() - 1, 70},
        {"exactly at the limit at 0.5", bytesAt(50).size(), 50},
        {"fits only at 0.1", bytesAt(10).size(), 10},
        // Floating-point steps end a hair above 0, one step below 0.1; that
        // encoding is kept even though it is still too large.
        {"never small enough", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = PhotoPreparation::prepare(photo, c.limit);
        ASSERT_TRUE(prepared);
        EXPECT_EQ(prepared->quality, c.quality);
        // The bytes are compared inside EXPECT_TRUE, so a failure prints the short message and not
        // the contents of two JPEGs.
        EXPECT_TRUE(prepared->jpeg == bytesAt(c.quality)) << "not the encoding at that quality";
    }
}

TEST(PhotoPreparationTest, TheRequestTextIsOneLineOfBase64LeftAsItIs) {
    // 0xFB 0xFF 0xBF gives "+/+/": the characters a URL would encode.
    QByteArray jpeg = QByteArray::fromHex("fbffbf00");
    jpeg += noise({40, 40}).bits();
    const QString text = PhotoPreparation::requestText(jpeg);
    EXPECT_TRUE(text.startsWith(QStringLiteral("+/+/")));
    EXPECT_TRUE(text.endsWith(QLatin1Char('=')));
    // Some Base64 encoders break their output into lines; the request needs the text unbroken.
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));
    // With this option a character outside the Base64 alphabet makes decoding fail instead of
    // being skipped, so a stray character in the text cannot go unnoticed.
    EXPECT_EQ(QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors),
              jpeg);
}

TEST(PhotoPreparationTest, TheSizeLineGivesMegabytesInTheirShortestForm) {
    // A megabyte is 1,000,000 bytes here, not 1,048,576: 523412 bytes are 0.523412MB. Trailing
    // zeros are dropped, so 1500000 gives 1.5 and not 1.500000.
    const std::pair<qsizetype, const char*> cases[] = {
        {523412, "Optimized image size: 0.523412MB"},
        {1500000, "Optimized image size: 1.5MB"},
        {1234567, "Optimized image size: 1.234567MB"},
    };
    for (const auto& [bytes, line] : cases)
        EXPECT_EQ(PhotoPreparation::sizeLine(bytes), QString::fromLatin1(line));
}

// Decisions ----------------------------------------------------------------------

TEST(ImageAnalysisRulesTest, AQuestionIsTrimmedAndNothingButBlanksIsNoQuestion) {
    using Screen = ImageAnalysisViewController;
    // A null string is treated like a blank one: the result is an empty optional, not an empty
    // string.
    EXPECT_FALSE(Screen::trimmedQuestion(QString()));
    EXPECT_FALSE(Screen::trimmedQuestion(QStringLiteral("     ")));
    EXPECT_FALSE(Screen::trimmedQuestion(QStringLiteral(" \n\t\r\n ")));
    EXPECT_EQ(Screen::trimmedQuestion(QStringLiteral("\n  Is it ripe?  \n")),
              QStringLiteral("Is it ripe?"));
    // The default questions have no blanks at either end, so trimming leaves them as they are. The
    // run test below relies on this when it expects the shown question unchanged in both the
    // prompt and the history.
    for (AnalysisType type :
         {AnalysisType::general, AnalysisType::plant, AnalysisType::rock, AnalysisType::insect})
        EXPECT_EQ(Screen::trimmedQuestion(defaultQuestion(type)), defaultQuestion(type));
}

TEST(ImageAnalysisRulesTest, OnlyTheFirstChoicesMessageContentIsAnAnswer) {
    const QString parseFailure = QStringLiteral("Failed to parse server response");
    struct Case {
        const char* name;
        ImageRequest::Outcome outcome;
        std::optional<QString> answer;
        QString errorMessage;
    };
    // Builds the outcome of a request that got through: the parsed object and no error text.
    // Outcomes with an error, or with a value that is not an object, are written out in the table.
    const auto json = [](const char* text) {
        return ImageRequest::Outcome{QJsonDocument::fromJson(text).object(), std::nullopt};
    };
    // An empty content string is still an answer, so it must stay distinct from std::nullopt. A
    // transport error is passed on word for word, while a reply of the wrong shape gives the one
    // parse message at whatever level the shape breaks: choices, message or content.
    const Case cases[] = {
        {"answer", json(R"({"choices": [{"message": {"content": "A fern."}}, {}]})"),
         QStringLiteral("A fern."), QString()},
        {"empty answer", json(R"({"choices": [{"message": {"content": ""}}]})"), QString(),
         QString()},
        {"transport error",
         {QJsonValue(), QStringLiteral("Connection refused")},
         std::nullopt,
         QStringLiteral("Connection refused")},
        {"empty choices", json(R"({"choices": []})"), std::nullopt, parseFailure},
        {"no choices", json(R"({"error": {"message": "busy"}})"), std::nullopt, parseFailure},
        {"message not an object", json(R"({"choices": [{"message": "A fern."}]})"), std::nullopt,
         parseFailure},
        {"content not a string", json(R"({"choices": [{"message": {"content": 3}}]})"),
         std::nullopt, parseFailure},
        {"not an object",
         {QJsonValue(QStringLiteral("A fern.")), std::nullopt},
         std::nullopt,
         parseFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reading is a static function of the outcome, so these rules are checked without a
        // window or a backend.
        const auto reading = ImageAnalysisViewController::readAnswer(c.outcome);
        EXPECT_EQ(reading.answer, c.answer);
        EXPECT_EQ(reading.errorMessage, c.errorMessage);
    }
}

// The screen -----------------------------------------------------------------------

namespace {

// The screen in a shown, active window, on a history of its own folder.
class ImageAnalysisScreenTest : public ::testing::Test {
protected:
    // Puts a new screen into the shared window and waits until the window is active. A test may
    // call it again, but must delete the previous screen first, or both would sit in the layout.
    // The ASSERT macros return from this helper alone, not from the test that called it.
    void open(AnalysisType type, std::optional<QImage> photo) {
        screen = new ImageAnalysisViewController(history, type, std::move(photo));
        // The screen is also the context object, so the connection ends when a test deletes the
        // screen, while the items already collected stay in detailRequests.
        QObject::connect(screen, &ImageAnalysisViewController::historyDetailRequested, screen,
                         [this](const HistoryItem& item) { detailRequests.push_back(item); });
        // A widget can have one layout, so the layout is made on the first call and used again
        // when a test opens several screens in turn.
        if (!window.layout())
            new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        // Adding the screen to the layout makes it a child of the window, which then owns it. A
        // test that does not delete the screen leaves that to the window's destructor.
        window.layout()->addWidget(screen);
        window.resize(480, 900);
        window.show();
        // Keyboard focus takes effect in an active window, and several tests start or end editing
        // by moving the focus.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(drainEvents());
    }

    // Gives null both when nothing is presented and when what is presented is not an alert, so a
    // null result does not prove that the screen presents nothing.
    AlertController* alert() const {
        return qobject_cast<AlertController*>(screen->presentedViewController());
    }
    void expectAlert(const QString& title, const QString& message) {
        // The alert may appear some time after the action that causes it, so it is waited for. The
        // ASSERT also protects the lines below, which use the pointer without another check.
        ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
        EXPECT_EQ(alert()->alertTitle(), title);
        EXPECT_EQ(alert()->message(), message);
        ASSERT_EQ(alert()->actions().size(), 1);
        EXPECT_EQ(alert()->actions().first().title, QStringLiteral("OK"));
    }
    // Lets the loading panel fade out and the screen become idle again.
    void waitForIdle() {
        // The answer or the alert can arrive while the analysis still counts as running, so tests
        // wait for their result first and call this afterwards. The button and the panel are
        // checked once the flag is down.
        ASSERT_TRUE(waitUntil([this] { return !screen->isAnalyzing(); }));
        EXPECT_TRUE(screen->analyzeButton()->isEnabled());
        EXPECT_FALSE(screen->loadingPanel()->isVisible());
    }

    // The order of these members matters. The store and the history are built from the folder's
    // path, so the folder comes first. Members are destroyed in reverse, so the window, with the
    // screen inside it, goes before the history that the screen was given, and the folder is
    // removed last.
    QTemporaryDir folder;
    DefaultsStore defaults{folder.path() + QStringLiteral("/Preferences/test.plist")};
    HistoryManager history{defaults, folder.path() + QStringLiteral("/Documents")};
    QWidget window;
    ImageAnalysisViewController* screen = nullptr;
    std::vector<HistoryItem> detailRequests;
};

} // namespace

TEST_F(ImageAnalysisScreenTest, StartsWithThePhotoAndTheDefaultQuestionOfItsKind) {
    const QImage photo = plain({300, 200});
    open(AnalysisType::rock, photo);
    EXPECT_EQ(screen->title(), QStringLiteral("Analyze Image"));
    EXPECT_EQ(screen->photo(), photo);
    EXPECT_EQ(screen->questionTextView()->toPlainText(), defaultQuestion(AnalysisType::rock));
    EXPECT_FALSE(screen->questionShowsPlaceholder());
    EXPECT_EQ(screen->photoView()->height(), screen->photoView()->width());
    // The camera button sits inside the photo's top-right corner.
    const QRect corner = screen->retakeButton()->geometry();
    // QRect::right() is left + width - 1, the last pixel inside the rectangle, hence the extra 1.
    // In an area 400 wide the last column is 399, and the button ends cornerMargin pixels before
    // it.
    EXPECT_EQ(corner.right(), screen->photoView()->width() - 1 - PhotoAreaView::cornerMargin);
    EXPECT_EQ(corner.top(), PhotoAreaView::cornerMargin);
    EXPECT_FALSE(screen->loadingPanel()->isVisible());
    EXPECT_EQ(screen->loadingPanel()->text(), QStringLiteral("Analyzing image..."));

    int cameraRequests = 0;
    QObject::connect(screen, &ImageAnalysisViewController::cameraRequested, screen,
                     [&cameraRequests] { ++cameraRequests; });
    // The button just emits a signal. The screen opens no camera itself; the photo comes back
    // through didReceivePhoto, which the test calls in the camera's place.
    QTest::mouseClick(screen->retakeButton(), Qt::LeftButton);
    EXPECT_EQ(cameraRequests, 1);
    const QImage retaken = plain({80, 60}, Qt::red);
    screen->didReceivePhoto(retaken);
    EXPECT_EQ(screen->photo(), retaken);
}

TEST_F(ImageAnalysisScreenTest, AnEmptiedQuestionIsRefilledWithTheDefaultWhenEditingEnds) {
    open(AnalysisType::insect, std::nullopt);
    QPlainTextEdit* question = screen->questionTextView();
    const QColor normal = question->palette().color(QPalette::Text);

    // The field needs the focus before it is cleared, because the refill happens when the focus
    // leaves it. Clearing alone does not bring the default back.
    question->setFocus();
    question->clear();
    screen->photoView()->setFocus(); // editing ends
    EXPECT_EQ(question->toPlainText(), defaultQuestion(AnalysisType::insect));
    EXPECT_TRUE(screen->questionShowsPlaceholder());
    // The placeholder is real text in another colour, so toPlainText() cannot tell it from a typed
    // question; questionShowsPlaceholder() can.
    EXPECT_NE(question->palette().color(QPalette::Text), normal);

    question->setFocus(); // editing begins: the text stays, in the normal colour
    EXPECT_EQ(question->toPlainText(), defaultQuestion(AnalysisType::insect));
    EXPECT_FALSE(screen->questionShowsPlaceholder());
    EXPECT_EQ(question->palette().color(QPalette::Text), normal);

    // Blanks are text: they stay, and are then no question.
    question->setPlainText(QStringLiteral("   "));
    // The refill looks for an empty field, not a blank one. Three spaces therefore survive here
    // and are turned down later, when the question is trimmed for sending.
    screen->photoView()->setFocus();
    EXPECT_EQ(question->toPlainText(), QStringLiteral("   "));
}

TEST_F(ImageAnalysisScreenTest, NothingIsSentWithoutAPhotoOrAQuestion) {
    struct Case {
        const char* name;
        bool withPhoto;
        QString question;
        QString title;
        QString message;
    };
    // Each row lacks one thing and has the other, so the alert that appears can be traced to a
    // single rule.
    const Case cases[] = {
        {"no photo", false, QStringLiteral("What is it?"), QStringLiteral("No Image"),
         QStringLiteral("Please select an image first.")},
        {"blank question", true, QStringLiteral(" \n  "), QStringLiteral("No Question"),
         QStringLiteral("Please enter your question about the image.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(AnalysisType::general,
             c.withPhoto ? std::optional<QImage>(plain({50, 50})) : std::nullopt);
        screen->questionTextView()->setPlainText(c.question);
        QTest::mouseClick(screen->analyzeButton(), Qt::LeftButton);
        expectAlert(c.title, c.message);
        // Both checks come before the analysis starts, so the button must not leave the screen
        // busy or the panel showing.
        EXPECT_FALSE(screen->isAnalyzing());
        EXPECT_FALSE(screen->loadingPanel()->isVisible());
        // Takes the screen out of the window's layout, so that the next open() adds its screen to
        // an empty one. The pointer is not used again until open() sets it.
        delete screen;
    }
    EXPECT_TRUE(history.getAnalyzedItems().empty());
}

TEST_F(ImageAnalysisScreenTest, ADroppedPictureFileOrPictureReplacesThePhoto) {
    open(AnalysisType::general, plain({50, 50}));
    const QImage dropped = plain({120, 90}, Qt::blue);
    const QString pictureFile = folder.filePath(QStringLiteral("dropped.png"));
    ASSERT_TRUE(dropped.save(pictureFile));
    // The name ends in .png but the content is text, so a check of the file's suffix would not be
    // enough to refuse it.
    const QString textFile = folder.filePath(QStringLiteral("notes.png"));
    {
        QFile file(textFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // Plays a drag without a real drag session by sending the enter and the drop straight to the
    // photo area. sendEvent returns after the event is handled, so the mime data can live on the
    // caller's stack. The result tells whether the enter event was accepted.
    const auto drop = [this](QMimeData& data) {
        PhotoAreaView* area = screen->photoView();
        const QPoint centre = area->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QDropEvent release(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &release);
        return enter.isAccepted();
    };

    QMimeData notAPicture;
    notAPicture.setUrls({QUrl::fromLocalFile(textFile)});
    // The return value is left unchecked here: what counts is that the photo keeps its 50 x 50
    // size after the drop.
    drop(notAPicture);
    EXPECT_EQ(screen->photo().size(), QSize(50, 50));

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(pictureFile)});
    EXPECT_TRUE(drop(file));
    EXPECT_EQ(screen->photo().size(), dropped.size());
    // PNG is lossless, so the blue can be compared exactly. The pixel shows that the content
    // arrived, not just a picture of the right size.
    EXPECT_EQ(screen->photo().pixelColor(5, 5), QColor(Qt::blue));

    QMimeData picture;
    picture.setImageData(plain({30, 70}, Qt::red));
    EXPECT_TRUE(drop(picture));
    EXPECT_EQ(screen->photo().size(), QSize(30, 70));
}

TEST_F(ImageAnalysisScreenTest, CtrlVPastesAPictureUnlessTheQuestionIsBeingEdited) {
    open(AnalysisType::general, plain({50, 50}));
    // The clipboard takes ownership of this object, so it is created with new and not deleted
    // here. It carries a picture and a text at once, which leaves the focus to decide which of the
    // two Ctrl+V uses.
    auto* clipboardContents = new QMimeData;
    clipboardContents->setImageData(plain({64, 48}, Qt::yellow));
    clipboardContents->setText(QStringLiteral(" and its leaves?"));
    QGuiApplication::clipboard()->setMimeData(clipboardContents);

    QPlainTextEdit* question = screen->questionTextView();
    question->setFocus();
    // The pasted text goes in at the cursor, so the cursor is moved to the end to make the
    // expected text the default question followed by the addition.
    question->moveCursor(QTextCursor::End);
    QTest::keyClick(question, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(question->toPlainText(),
              defaultQuestion(AnalysisType::general) + QStringLiteral(" and its leaves?"));
    EXPECT_EQ(screen->photo().size(), QSize(50, 50));

    screen->photoView()->setFocus();
    QTest::keyClick(screen->photoView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen->photo().size(), QSize(64, 48));

    // Without a picture on the clipboard the photo stays.
    QGuiApplication::clipboard()->setText(QStringLiteral("text only"));
    // Called directly, without the key, so the unchanged photo is due to the clipboard's content
    // and not to where the focus is.
    screen->pastePicture();
    EXPECT_EQ(screen->photo().size(), QSize(64, 48));
}

// Against a backend -------------------------------------------------------------------

namespace {

// One backend for the whole suite: the process reads its address once.
class ImageAnalysisRunTest : public ImageAnalysisScreenTest {
protected:
    // The address goes into the environment before a test of this suite creates a screen, since a
    // value set after the first read would have no effect. For the same reason the backend must
    // keep its address until the last test is done.
    static void SetUpTestSuite() {
        backend = std::make_unique<ScriptedBackend>();
        qputenv("CORVANA_BACKEND_BASE_URL", backend->baseURL().toUtf8());
        backend->on("/tokens.php", ScriptedBackend::json("1700000000\n0\n0\n"));
    }
    static void TearDownTestSuite() { backend.reset(); }

    // The shared backend still holds the requests of earlier tests, so each test notes the count
    // at its start. With 3 requests already there, one analysis brings the total to 4, and
    // sentAnalyses() gives 4 - 3 = 1.
    void SetUp() override { requestsBefore = analysisRequests().size(); }

    std::vector<ScriptedBackend::Request> analysisRequests() const {
        return backend->requestsTo(analysisPath);
    }
    std::size_t sentAnalyses() const { return analysisRequests().size() - requestsBefore; }

    static inline const QByteArray analysisPath = "/api_generic_image.php";
    static inline std::unique_ptr<ScriptedBackend> backend;
    std::size_t requestsBefore = 0;
    ConsoleCapture console;
};

} // namespace

TEST_F(ImageAnalysisRunTest, AnAnswerIsRecordedWithTheQuestionAsShownAndItsDetailRequested) {
    backend->on(analysisPath,
                ScriptedBackend::json(R"({"choices": [{"message": {"content": "Basalt."}}]})"));
    const QImage photo = noise({400, 300});
    open(AnalysisType::rock, photo);
    const QString question = defaultQuestion(AnalysisType::rock);

    QTest::mouseClick(screen->analyzeButton(), Qt::LeftButton);
    // These three checks run before the test waits for anything, so the click itself must set the
    // busy state. A delay here would leave room for a second click.
    EXPECT_TRUE(screen->isAnalyzing());
    EXPECT_FALSE(screen->analyzeButton()->isEnabled());
    EXPECT_TRUE(screen->loadingPanel()->isRunning());
    ASSERT_TRUE(waitUntil([this] { return !detailRequests.empty(); }));
    waitForIdle();

    // An ASSERT, because back() on an empty list in the next line would be undefined behaviour.
    ASSERT_EQ(sentAnalyses(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(analysisRequests().back().body).object();
    // The format instruction is added to the prompt that is sent, on a line of its own. The
    // history entry checked below holds the question without it.
    EXPECT_EQ(body.value(QStringLiteral("prompt")).toString(),
              question + QLatin1Char('\n') +
                  ImageAnalysisViewController::answerFormatInstruction());
    const QByteArray jpeg =
        QByteArray::fromBase64(body.value(QStringLiteral("image")).toString().toLatin1());
    // The longer side of the 400 x 300 photo is scaled by 2.56, so the backend gets 1024 x 768.
    EXPECT_EQ(QImage::fromData(jpeg, "JPEG").size(), QSize(1024, 768));
    // The logged size is that of the JPEG bytes, not of the Base64 text, which is about a third
    // longer.
    EXPECT_EQ(console.count(PhotoPreparation::sizeLine(jpeg.size())), 1);

    const std::vector<HistoryItem> entries = history.getAnalyzedItems();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].prompt, question);
    EXPECT_EQ(entries[0].response, QStringLiteral("Basalt."));
    // The full photo is kept, not the copy that was sent.
    EXPECT_EQ(history.loadImage(entries[0].imageUrl).value_or(QImage()).size(), photo.size());
    ASSERT_EQ(detailRequests.size(), 1u);
    EXPECT_EQ(detailRequests[0], entries[0]);

    // The screen stays as it was, ready for another question.
    EXPECT_EQ(screen->photo(), photo);
    EXPECT_EQ(screen->questionTextView()->toPlainText(), question);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(ImageAnalysisRunTest, AnalyzingAgainWhileAnAnalysisRunsSendsNothing) {
    backend->on(analysisPath,
                ScriptedBackend::json(R"({"choices": [{"message": {"content": "A moth."}}]})"));
    open(AnalysisType::insect, plain({200, 200}));
    // Two direct calls and the keyboard shortcut are tried in a row before the test waits for a
    // result. The first starts the analysis and the other two must be ignored.
    screen->analyzeButtonTapped();
    screen->analyzeButtonTapped();
    QTest::keyClick(screen->questionTextView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([this] { return !detailRequests.empty(); }));
    waitForIdle();
    // Lets events that are still queued run before counting, so that a second request or result
    // arriving late would be seen.
    EXPECT_TRUE(drainEvents());
    EXPECT_EQ(sentAnalyses(), 1u);
    EXPECT_EQ(detailRequests.size(), 1u);
    EXPECT_EQ(history.getAnalyzedItems().size(), 1u);

    // Idle again, Ctrl+Enter analyzes.
    QTest::keyClick(screen->questionTextView(), Qt::Key_Return, Qt::ControlModifier);
    // The count is waited for, not just a non-empty list, because the first analysis has already
    // left one item there.
    ASSERT_TRUE(waitUntil([this] { return detailRequests.size() == 2; }));
    EXPECT_EQ(sentAnalyses(), 2u);
}

TEST_F(ImageAnalysisRunTest, AFailedAnalysisIsShownAndRecordsNothing) {
    ScriptedBackend::Response dropped;
    dropped.dropConnection = true;
    struct Case {
        const char* name;
        ScriptedBackend::Response response;
        std::optional<QString> message; // none: the transport's own description
    };
    // The last two rows leave the message open because its wording comes from the network layer.
    // For them it is enough that the alert says something.
    const Case cases[] = {
        {"empty choices", ScriptedBackend::json(R"({"choices": []})"),
         QStringLiteral("Failed to parse server response")},
        {"not JSON", ScriptedBackend::json("<html>502</html>", "502 Bad Gateway"), std::nullopt},
        {"dropped connection", dropped, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripts the same path anew for each row, before the screen is opened, so that the
        // analysis meets this row's response.
        backend->on(analysisPath, c.response);
        open(AnalysisType::general, plain({100, 100}));
        screen->analyzeButtonTapped();
        ASSERT_TRUE(waitUntil([this] { return alert() != nullptr; }));
        EXPECT_EQ(alert()->alertTitle(), QStringLiteral("Error"));
        if (c.message)
            EXPECT_EQ(alert()->message(), *c.message);
        else
            EXPECT_FALSE(alert()->message().isEmpty());
        waitForIdle();
        delete screen;
    }
    // Checked after the loop, because the history and detailRequests belong to the fixture and
    // outlive the deleted screens. One check covers the three failures.
    EXPECT_TRUE(history.getAnalyzedItems().empty());
    EXPECT_TRUE(detailRequests.empty());
}
