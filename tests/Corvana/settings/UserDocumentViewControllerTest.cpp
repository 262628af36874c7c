// The legal document screen: each document type shows its built-in document,
// no type shows nothing, links go to the system's browser, and the close
// button and Escape close it.

#include "settings/UserDocumentViewController.h"
#include "UrlRecorder.h"
#include "WaitUntil.h"
#include "platform/BuildSettings.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using DocumentType = UserDocumentViewController::DocumentType;

// Builds the document screen without showing it and compares its text with the built-in HTML after
// both have become plain text. The other tests use the screen itself: a link is announced through
// the text view's signal and caught by a recorder in the browser's place, and a presented screen
// is closed by button and by key.
QString shownText(std::optional<DocumentType> type) {
    std::unique_ptr<UserDocumentViewController> screen(
        UserDocumentViewController::instantiate(type));
    EXPECT_NE(screen, nullptr);
    if (!screen)
        return {};
    screen->loadViewIfNeeded();
    return screen->documentText()->toPlainText();
}

// The document as the screen shows it: the built-in HTML as plain text.
QString documentAsText(const QString& html) {
    // QTextDocument turns the HTML into text the way the screen's text view does, so markup and
    // line breaks cannot cause a difference.
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(UserDocumentViewControllerTest, ShowsTheChosenDocument) {
    const BuildSettings& settings = BuildSettings::current();
    // With two equal documents the checks below could not notice that they were swapped.
    ASSERT_NE(settings.privacyDocument, settings.termsDocument);
    EXPECT_EQ(shownText(DocumentType::PolicyDocument), documentAsText(settings.privacyDocument));
    EXPECT_EQ(shownText(DocumentType::TermsOfUseDocument), documentAsText(settings.termsDocument));
    EXPECT_EQ(shownText(std::nullopt), QString());
}

TEST(UserDocumentViewControllerTest, LinksOpenInTheBrowser) {
    // Created before the screen and therefore destroyed after it, so no link reaches the real
    // browser.
    UrlRecorder browser({QStringLiteral("https")});
    std::unique_ptr<UserDocumentViewController> screen(
        UserDocumentViewController::instantiate(DocumentType::PolicyDocument));
    ASSERT_NE(screen, nullptr);
    screen->loadViewIfNeeded();

    const QUrl link(QStringLiteral("https://cloud.google.com/terms"));
    emit screen->documentText()->anchorClicked(link);

    EXPECT_EQ(browser.opened, std::vector<QUrl>{link});
    // Were this on, the text view would also follow the link itself.
    EXPECT_FALSE(screen->documentText()->openLinks());
}

TEST(UserDocumentViewControllerTest, CloseButtonAndEscapeCloseIt) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "close button");
        ViewController presenter;
        presenter.resize(480, 640);
        presenter.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&presenter));
        // The pointer turns null when the screen is deleted, which the last wait relies on.
        QPointer<UserDocumentViewController> screen(
            UserDocumentViewController::instantiate(DocumentType::TermsOfUseDocument));
        presenter.present(screen, false);
        ASSERT_TRUE(waitUntil([&] { return screen && screen->isVisible(); }));

        // Escape goes to the text view, so the screen must react to a key sent to its child.
        if (byKey)
            QTest::keyClick(screen->documentText(), Qt::Key_Escape);
        else
            screen->closeButton()->click();

        EXPECT_TRUE(waitUntil([&] { return screen.isNull(); }));
        EXPECT_EQ(presenter.presentedViewController(), nullptr);
    }
}

} // namespace
