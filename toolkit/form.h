// SPDX-License-Identifier: GPL-3.0-or-later
// The top-level form: what a designer's form gave its window beyond its
// controls.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QPushButton;

namespace toolkit {

// A top-level form: tab order by tab index, the first control in tab order
// focused on the first show, an optional cancel button pressed by Esc, an
// Unload reaction to every close request, and modal showing.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    // The form's direct controls and their children by tab index. Tab stops
    // at those that take the focus; assistive technology reads the form's
    // direct controls in this order.
    void setTabOrder(std::vector<QWidget *> order);
    const std::vector<QWidget *> &tabOrder() const { return tabOrder_; }
    void setCancelButton(QPushButton *button);
    // Designer's ShowInTaskbar; set before the form is first shown.
    void setShownInTaskbar(bool shown) { shownInTaskbar_ = shown; }
    // What assistive technology is told the form is. A dialog's texts are
    // read whenever it is presented; a main window says its name and leaves
    // the rest to the focus (with the opening description, below).
    enum class Kind { MainWindow, Dialog };
    void setKind(Kind kind) { kind_ = kind; }
    Kind kind() const { return kind_; }
    // What a screen reader says the first time the form opens: the form's
    // own texts, heard once. Set before the first show, they are the
    // description of the control focused then, until the focus first leaves
    // it (the window being left included), so a return says the name and the
    // focus alone. Every screen reader says a newly focused control's
    // description; not every one says a window's as it opens (Orca 48 does
    // not). With no control to focus, the form holds them.
    void setOpeningDescription(const QString &opening);

    // Shows the form modally; returns once it has been unloaded.
    void showModal();
    // The keyboard focus to the control among `container`'s where Tab stops;
    // false if Tab stops at none of them.
    bool focusTabStopIn(const QWidget *container);

signals:
    void unloaded();

protected:
    // Runs when the form is about to be unloaded; it cannot cancel.
    virtual void Unload() {}

    bool focusNextPrevChild(bool next) override;
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A form without a maximise box cannot be maximised: some window
    // managers (openbox) offer it whatever the hints say.
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startOpening(QWidget *holder);
    void endOpening();
    QWidget *nextTabStop(QWidget *from, bool forward) const;
    bool isTabStop(QWidget *control) const;

    std::vector<QWidget *> tabOrder_;
    bool shownInTaskbar_ = true;
    QString opening_;
    QPointer<QWidget> openingHolder_; // holds the opening description until it ends
    QString holderDescription_;       // the holder's own, given back then
    Kind kind_ = Kind::MainWindow;
    bool shown_ = false;
    bool unloading_ = false;
};

} // namespace toolkit
