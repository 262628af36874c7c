#pragma once

// PlaceholderViewController: the plain screen of a tab whose own screen is
// not there yet: the tab's symbol with its title below, centred, in the
// secondary label colour.

#include "platform/ui/ViewController.h"

#include <QString>

class QLabel;

class PlaceholderViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int symbolSize = 56;

    PlaceholderViewController(const QString& title, QString symbolName, QWidget* parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    // Created when the screen loads.
    QLabel* symbolLabel() const { return m_symbolLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QString m_symbolName;
    QLabel* m_symbolLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
};
