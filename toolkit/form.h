// SPDX-License-Identifier: GPL-3.0-or-later
// The top-level form: what a designer's form gave its window beyond its
// controls.
#pragma once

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
    // the rest to the focus (see describeOpening in accessibility.h).
    enum class Kind { MainWindow, Dialog };
    void setKind(Kind kind) { kind_ = kind; }
    Kind kind() const { return kind_; }
    // Shows the form modally; returns once it has been unloaded.
    void showModal();
    // The keyboard focus to the control among `container`'s where Tab stops;
    // false if Tab stops at none of them.
    bool focusTabStopIn(const QWidget *container);
    // The control Tab stops at after `from` (before it, not `forward`); from
    // nothing, the first or the last. None if Tab stops nowhere.
    QWidget *nextTabStop(QWidget *from, bool forward) const;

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
    // On a screen too small for it, the form is placed with its top and
    // the side its reading starts from on screen; a window manager that
    // narrows it to the screen leaves the controls where they were from
    // that side.
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isTabStop(QWidget *control) const;
    void placeOnScreen();

    std::vector<QWidget *> tabOrder_;
    bool shownInTaskbar_ = true;
    Kind kind_ = Kind::MainWindow;
    bool shown_ = false;
    bool unloading_ = false;
    // Placed again once the window manager's frame is known.
    bool placing_ = false;
    QSize designed_;
    int shift_ = 0; // of the controls, while the window is narrower than designed
};

} // namespace toolkit
