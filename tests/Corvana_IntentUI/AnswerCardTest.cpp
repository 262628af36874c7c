// The answer card: what it shows for each kind of response, the parameters
// and size it reports, the answer's text with its links, and a layout that
// lost its label.

#include "Corvana_IntentUI/AnswerMarkup.h"
#include "Corvana_IntentUI/IntentViewController.h"

#include <QDesktopServices>
#include <QLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Parameters = IntentViewController::Parameters;
using Link = std::pair<QString, QString>; // target, text

// The text and the links that rich text shows.
struct Shown {
    // Paragraphs, headings and list items are separated by one line feed each, as QTextDocument
    // gives them, so the expected texts in the tables have single line feeds where the Markdown
    // has blank lines.
    QString text;
    std::vector<Link> links;
};

// Lets QTextDocument parse the HTML, so the tests compare what a reader would see and not the
// exact tags. Links come out in document order. A fragment is a run of text with one character
// format, so a link whose formatting changed halfway would give two entries with the same target.
Shown shown(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    Shown result{document.toPlainText(), {}};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (const QTextCharFormat format = fragment.fragment().charFormat(); format.isAnchor())
                result.links.emplace_back(format.anchorHref(), fragment.fragment().text());
    return result;
}

ChatWithAIIntentResponse response(ChatWithAIIntentResponseCode code,
                                  std::optional<QString> message) {
    // The message is set apart from the constructor so that a missing message and an empty one
    // stay different. The table of responses below has a row for each.
    ChatWithAIIntentResponse result(code, std::nullopt);
    result.responseMessage = std::move(message);
    return result;
}

// Without an answer the interaction carries no chat response at all, which is how a test stands
// for a response of another kind. The question is the same for each caller, as no test looks at
// it.
IntentInteraction interaction(std::optional<ChatWithAIIntentResponse> answer) {
    return {ChatWithAIIntent{QStringLiteral("What is the capital of France?")}, std::move(answer)};
}

// What the card passed to its completion callback. The starting values make a callback that never
// ran visible: calls stays 0 and success stays false.
struct Configured {
    int calls = 0;
    bool success = false;
    Parameters parameters;
    QSize size;
};

// Configures the card and returns what its callback reported. The callback writes to a local
// variable by reference, so the card has to complete before configureView returns; otherwise the
// caller would see zero calls.
Configured configure(IntentViewController& card, const Parameters& parameters,
                     const IntentInteraction& given) {
    Configured result;
    card.configureView(parameters, given, IntentInteractiveBehavior::None,
                       IntentHostedViewContext::AssistantSnippet,
                       [&result](bool success, const Parameters& drawn, QSize size) {
                           // Counted and not just noted, so that a card that completes twice fails
                           // the tests that expect exactly one call.
                           ++result.calls;
                           result.success = success;
                           result.parameters = drawn;
                           result.size = size;
                       });
    return result;
}

// The card's padding: the top and bottom margins of its layout.
int verticalPadding(const IntentViewController& card) {
    // The layout is looked up by its object name and used without a null check, so this is for
    // cards with the default layout. The tests of other layouts work out their padding themselves.
    const QMargins margins =
        card.findChild<QLayout*>(QStringLiteral("cardLayout"))->contentsMargins();
    return margins.top() + margins.bottom();
}

// Serves both as the first answer of each card and as the expected text of the row without a chat
// response. Both uses must name the same text, or that row could not show that the label was left
// alone.
const QString earlierAnswer = QStringLiteral("An earlier answer.");

struct ConfigureCase {
    // Becomes the last part of the test's name, so it must be unique in its table and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    Parameters parameters;
    // Empty means that the interaction has no chat response, which keeps the label as it is. A
    // response without a message is a different case and empties the label.
    std::optional<ChatWithAIIntentResponse> response;
    QString shownText; // what the label shows afterwards; empty: nothing
};

class ConfigureViewTest : public ::testing::TestWithParam<ConfigureCase> {};

// Every card starts from an earlier answer, so that a response that must
// leave the label as it is can be told from one that empties it.
TEST_P(ConfigureViewTest, ShowsTheAnswerAndReportsEveryParameterAndTheFittingSize) {
    const ConfigureCase& test = GetParam();
    IntentViewController card;
    ASSERT_TRUE(card.responseLabel);
    configure(card, {QStringLiteral("userMessage")},
              interaction(response(ChatWithAIIntentResponseCode::Success, earlierAnswer)));

    const Configured configured = configure(card, test.parameters, interaction(test.response));

    EXPECT_EQ(configured.calls, 1);
    EXPECT_TRUE(configured.success);
    // The card has to report back just what it was asked for, whether that is one parameter, two
    // or none.
    EXPECT_EQ(configured.parameters, test.parameters);
    EXPECT_EQ(shown(card.responseLabel->text()).text, test.shownText);
    // Nothing has resized the card by now, so the width it reports is its default.
    EXPECT_EQ(configured.size.width(), IntentViewController::defaultWidth);
    // A card without text is only as high as its padding: the empty label must not add the height
    // of a line. There is no label geometry left to compare, so the test ends here.
    if (test.shownText.isEmpty()) {
        EXPECT_EQ(configured.size.height(), verticalPadding(card));
        return;
    }
    // At the size it asked for, the card shows the whole answer and nothing more.
    card.resize(configured.size);
    card.show();
    // The label gets its final geometry from the layout once the card is shown, so its height is
    // measured only after the window is up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const QLabel& label = *card.responseLabel;
    EXPECT_TRUE(label.isVisible());
    // The height a wrapped text needs depends on the width it has. Equal heights mean that no line
    // is cut off and that no room is left over.
    EXPECT_EQ(label.height(), label.heightForWidth(label.width()));
    EXPECT_EQ(configured.size.height(), label.height() + verticalPadding(card));
}

// In the row with links and Markdown, the heading marks and asterisks disappear, the single line
// feed inside the paragraph turns into a space, and the b tags typed in the answer stay visible as
// text.
INSTANTIATE_TEST_SUITE_P(
    Responses, ConfigureViewTest,
    ::testing::Values(
        ConfigureCase{"Answer",
                      {QStringLiteral("userMessage")},
                      response(ChatWithAIIntentResponseCode::Success,
                               QStringLiteral("Paris is the capital of France.")),
                      QStringLiteral("Paris is the capital of France.")},
        ConfigureCase{"AnswerWithLinksAndMarkdown",
                      {QStringLiteral("userMessage"), QStringLiteral("mood")},
                      response(ChatWithAIIntentResponseCode::Success,
                               QStringLiteral("## Paris\n\nSee https://example.com/paris and "
                                              "**<b>the map</b>**\nat http://maps.example.org.")),
                      QStringLiteral("Paris\nSee https://example.com/paris and <b>the map</b> "
                                     "at http://maps.example.org.")},
        ConfigureCase{"FailureWithoutMessageGivesAnEmptyCard",
                      {QStringLiteral("userMessage")},
                      response(ChatWithAIIntentResponseCode::Failure, std::nullopt),
                      QString()},
        ConfigureCase{"EmptyMessageGivesAnEmptyCard",
                      {},
                      response(ChatWithAIIntentResponseCode::Success, QString()),
                      QString()},
        ConfigureCase{"AnotherResponseLeavesTheLabel",
                      {QStringLiteral("userMessage")},
                      std::nullopt,
                      earlierAnswer}),
    [](const ::testing::TestParamInfo<ConfigureCase>& row) { return std::string(row.param.name); });

// Asks the same card for the same answer at two widths. Only the order of the heights is checked,
// because the exact values depend on the font of the machine.
TEST(AnswerCardTest, HeightFollowsTheWidthTheHostGives) {
    IntentViewController card;
    const QString answer = QStringLiteral(
        "Rayleigh scattering makes the sky blue: the molecules of the air scatter the short "
        "wavelengths of sunlight much more strongly than the long ones, so blue light reaches "
        "the eye from every part of the sky.");
    const auto fittingSize = [&](int width) {
        // configureView is given no width, so the card goes by the width it has at that moment.
        // The resize must therefore come first. The old height is passed along unchanged and must
        // not affect the result.
        card.resize(width, card.height());
        return configure(card, {},
                         interaction(response(ChatWithAIIntentResponseCode::Success, answer)))
            .size;
    };

    const QSize wide = fittingSize(640);
    const QSize narrow = fittingSize(260);

    EXPECT_EQ(wide.width(), 640);
    EXPECT_EQ(narrow.width(), 260);
    EXPECT_GT(narrow.height(), wide.height());
}

// One Markdown text with the plain text and the links it must turn into. The links are listed in
// the order in which they appear.
struct MarkupCase {
    const char* name;
    QString text;
    QString shownText;
    std::vector<Link> links;
};

class AnswerMarkupTest : public ::testing::TestWithParam<MarkupCase> {};

// The answer's Markdown is shown styled, HTML in it as text, and only web
// addresses become links.
TEST_P(AnswerMarkupTest, ShowsTheMarkdownStyledWithWebAddressesLinked) {
    const Shown result = shown(AnswerMarkup::html(GetParam().text, QFont()));
    EXPECT_EQ(result.text, GetParam().shownText);
    // Compares the whole list, so a link too many fails as surely as a missing one. An empty list
    // states that nothing in the text may be clickable.
    EXPECT_EQ(result.links, GetParam().links);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnswerMarkupTest,
    ::testing::Values(
        MarkupCase{"Plain", QStringLiteral("Paris."), QStringLiteral("Paris."), {}},
        MarkupCase{"Markdown",
                   QStringLiteral("### A comet\n\nA **ball** of *ice*:\n\n- dust\n- `gas`"),
                   QStringLiteral("A comet\nA ball of ice:\ndust\ngas"),
                   {}},
        MarkupCase{"HTMLIsText",
                   QStringLiteral("<b>bold</b> <img src=\"file:///x.png\">"),
                   QStringLiteral("<b>bold</b> <img src=\"file:///x.png\">"),
                   {}},
        MarkupCase{"OnlyWebLinks",
                   QStringLiteral("[a](file:///etc/passwd) [b](javascript:alert(1)) "
                                  "[c](https://example.com/c) see https://x.org/y."),
                   QStringLiteral("a b c see https://x.org/y."),
                   {{QStringLiteral("https://example.com/c"), QStringLiteral("c")},
                    {QStringLiteral("https://x.org/y"), QStringLiteral("https://x.org/y")}}}),
    [](const ::testing::TestParamInfo<MarkupCase>& row) { return std::string(row.param.name); });

// Records the links the card hands to the system's browser.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    // Keeps repeated addresses, so a link that opened twice would show up as two entries.
    std::vector<QUrl> opened;

public slots:
    // QDesktopServices calls its handler by name through Qt's meta-object system. This has to stay
    // a slot of a Q_OBJECT class, and its name has to match the string given to setUrlHandler.
    void open(const QUrl& url) { opened.push_back(url); }
};

TEST(AnswerCardTest, LinksOpenInTheBrowserFromTheKeyboard) {
    BrowserStandIn browser;
    // The handler applies to the whole process, but only to the https scheme, which is the scheme
    // of the link below.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    IntentViewController card;
    const QSize size =
        configure(card, {},
                  interaction(response(ChatWithAIIntentResponseCode::Success,
                                       QStringLiteral("The map: https://example.com/map?x=1&y=2"))))
            .size;
    card.resize(size);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.activateWindow();
    // The label needs the focus before the keys are sent, so that Tab moves to the link in its
    // text.
    card.responseLabel->setFocus();

    QTest::keyClick(card.responseLabel, Qt::Key_Tab); // to the link
    QTest::keyClick(card.responseLabel, Qt::Key_Return);

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The address contains an ampersand, which has a special meaning in HTML. It must survive the
    // way into the label's rich text and out again, with both x=1 and y=2 in one address.
    EXPECT_EQ(browser.opened,
              std::vector<QUrl>{QUrl(QStringLiteral("https://example.com/map?x=1&y=2"))});
}

TEST(AnswerCardTest, AnswerCanBeSelectedFromTheKeyboard) {
    IntentViewController card;
    configure(card, {},
              interaction(response(ChatWithAIIntentResponseCode::Success,
                                   QStringLiteral("Paris <is> the capital."))));
    // Takes the size straight from the card and not from the callback, after configuring, when the
    // answer is already in the label.
    card.resize(card.compressedFittingSize());
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.responseLabel->setFocus();

    QTest::keyClick(card.responseLabel, Qt::Key_A, Qt::ControlModifier);

    // The selection holds the text as displayed: the angle brackets are characters of the answer,
    // neither swallowed as a tag nor copied as HTML entities.
    EXPECT_EQ(card.responseLabel->selectedText(), QStringLiteral("Paris <is> the capital."));
}

struct UnconnectedCase {
    const char* name;
    // The name under which the card looks for its layout. The first row's layout has a label, but
    // not the one for the answer; the second row names a layout that does not exist.
    const char* identifier;
};

class UnconnectedLabelTest : public ::testing::TestWithParam<UnconnectedCase> {};

// A layout without the answer label (or no layout at all) gives a card that
// shows no answer; the system still gets its parameters and a size.
TEST_P(UnconnectedLabelTest, CardShowsNoAnswerAndStillCompletes) {
    IntentViewController card(QStringLiteral("CardFixtures"), QLatin1String(GetParam().identifier));
    // Checked first because the rest only means something when there is no label: configuring the
    // card must then work with a null pointer here.
    EXPECT_FALSE(card.responseLabel);

    const Configured configured =
        configure(card, {QStringLiteral("userMessage")},
                  interaction(response(ChatWithAIIntentResponseCode::Success,
                                       QStringLiteral("An answer with nowhere to go."))));

    EXPECT_EQ(configured.calls, 1);
    EXPECT_TRUE(configured.success);
    EXPECT_EQ(configured.parameters, Parameters{QStringLiteral("userMessage")});
    EXPECT_EQ(configured.size.width(), IntentViewController::defaultWidth);
    // The layout's other label keeps its own text; the card is as high as
    // the layout's padding and that label.
    const auto* other = card.findChild<QLabel*>(QStringLiteral("titleLabel"));
    // One test body serves both rows. The title label is found only where the layout was, so its
    // absence marks the row without a layout.
    if (other) {
        EXPECT_EQ(other->text(), QStringLiteral("Not the answer"));
    }
    // The layout has a padding of 12 above and below, so a title 16 high gives 12 + 16 + 12 = 40.
    // Without a layout there is neither padding nor label and the height is 0.
    EXPECT_EQ(configured.size.height(), other ? 12 + other->minimumSizeHint().height() + 12 : 0);
    // A height of 0 becomes 1 here. Grabbing a widget with an empty area gives a null pixmap,
    // which would fail the next check for the wrong reason.
    card.resize(configured.size.expandedTo(QSize(1, 1)));
    EXPECT_FALSE(card.grab().isNull());
}

INSTANTIATE_TEST_SUITE_P(Layouts, UnconnectedLabelTest,
                         ::testing::Values(UnconnectedCase{"LayoutWithoutTheLabel",
                                                           "CardWithoutLabel"},
                                           UnconnectedCase{"NoLayout", "NoSuchCard"}),
                         [](const ::testing::TestParamInfo<UnconnectedCase>& row) {
                             return std::string(row.param.name);
                         });

} // namespace

#include "AnswerCardTest.moc"
