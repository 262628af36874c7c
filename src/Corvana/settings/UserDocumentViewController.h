#pragma once

// UserDocumentViewController: one of the two legal documents built into the
// app (the privacy policy or the terms of use), read-only over the whole
// window, laid out by the layout resource "Supplemental" /
// "UserDocumentViewController". Links open in the system's browser; the close
// button (or Escape) closes the view.

#include "platform/ui/ViewController.h"

#include <optional>

class QAbstractButton;
class QLabel;
class QTextBrowser;

class UserDocumentViewController : public ViewController {
    Q_OBJECT

public:
    enum class DocumentType { PolicyDocument = 0, TermsOfUseDocument = 1 };

    // Long lines are hard to read: on a wide window the text stays a column
    // of this width in the middle.
    static constexpr int maximumTextWidth = 720;
    static constexpr int minimumTextMargin = 24;

    // A new screen for the document, built from its layout resource; null
    // (with a console line) when the resource cannot be loaded.
    static UserDocumentViewController* instantiate(DocumentType type);
    // Without a document type the screen shows nothing.
    static UserDocumentViewController* instantiate(std::optional<DocumentType> type);

    // Set by the opener before the screen loads.
    std::optional<DocumentType> docType;

    QTextBrowser* documentText() const { return m_documentText; }
    QAbstractButton* closeButton() const { return m_closeButton; }

    void closeButtonPressed();

protected:
    void viewDidLoad() override;
    bool cancelRequested() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UserDocumentViewController(QWidget* content);
    void showDocument();
    void updateTextColumn();

    QTextBrowser* m_documentText;
    QLabel* m_titleLabel;
    QAbstractButton* m_closeButton;
};
