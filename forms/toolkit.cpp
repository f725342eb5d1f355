#include "toolkit.h"

#include "window_hints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTranslator>

#include <algorithm>

namespace forms {

QRect toPixels(const Twips &twips)
{
    return {toPixels(twips.left), toPixels(twips.top), toPixels(twips.width),
            toPixels(twips.height)};
}

QColor colour(Rgb rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}

QFont makeFont(const FontDesign &design)
{
    QStringList families;
    for (const char *family : *design.families)
        families << QString::fromUtf8(family);
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(design.pointSize);
    f.setBold(design.bold);
    return f;
}

void setUpApplication(QApplication &app)
{
    // Fusion draws buttons, frames and options in the palette's colours on
    // every platform, where native styles may ignore them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(makeFont(DialogFont));

    installAccessibility();

    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// --- Controls ---------------------------------------------------------------

namespace {

// Shaping Arabic is the dearest part of a repaint: captions are laid out once
// and again only when they change.
void layOut(QStaticText &cache, const QString &caption, const QFont &font)
{
    if (cache.text() == caption)
        return;
    cache.setText(caption);
    cache.setTextFormat(Qt::PlainText);
    cache.prepare(QTransform(), font);
}

// Fusion's focus hint is a faint tint; keyboard users need to see at once
// where they are, so focused controls get a plain dark frame.
void drawFocusMark(QWidget *control, const QRect &around)
{
    if (!control->hasFocus())
        return;
    QPainter painter(control);
    painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    painter.drawRect(around.adjusted(1, 1, -1, -1));
}

} // namespace

Frame::Frame(QWidget *parent) : QGroupBox(parent)
{
    setMouseTracking(true);
}

void Frame::mouseMoveEvent(QMouseEvent *event)
{
    // Options track the mouse too and pass their moves up; those are theirs.
    if (!childAt(event->position().toPoint()))
        emit MouseMove();
    // QGroupBox's own handler only serves checkable titles, and lays out the
    // title text on every move to hit-test it.
    event->accept();
}

void Frame::paintEvent(QPaintEvent *)
{
    layOut(caption_, title(), font());
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect line = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(line.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(line.adjusted(1, 1, 0, 0));

    const int inset = 8;
    const QSizeF size = caption_.size();
    const int width = std::min(int(size.width()) + 4, this->width() - 2 * inset);
    QRect caption(inset, 0, width, metrics.height());
    if (layoutDirection() == Qt::RightToLeft)
        caption.moveRight(this->width() - 1 - inset);
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setClipRect(caption);
    // Aligned where its reading starts, so a caption too wide for the frame
    // loses its end rather than its number.
    const qreal left = layoutDirection() == Qt::RightToLeft ? caption.right() - size.width() - 1
                                                            : caption.left() + 2;
    painter.drawStaticText(QPointF(left, (caption.height() - size.height()) / 2), caption_);
}

Option::Option(QWidget *parent) : QRadioButton(parent)
{
    setAutoExclusive(true);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            emit Click();
    });
}

bool Option::isGroupTabStop(const std::vector<QWidget *> &tabOrder) const
{
    if (isChecked())
        return true;
    for (QWidget *control : tabOrder) {
        auto *option = qobject_cast<Option *>(control);
        if (option && option != this && option->parentWidget() == parentWidget() &&
            option->isChecked())
            return false;
    }
    // None of the group is selected: the first of the group in tab order.
    for (QWidget *control : tabOrder) {
        auto *option = qobject_cast<Option *>(control);
        if (option && option->parentWidget() == parentWidget() && option->isEnabled())
            return option == this;
    }
    return false;
}

bool Option::event(QEvent *event)
{
    const bool handled = QRadioButton::event(event);
    // Windows options do not light up under the pointer; without hover
    // tracking, moving over them repaints nothing.
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void Option::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect textArea = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
    layOut(caption_, option.text, font());
    // The mark as classic Windows draws it: a white circle with a black dot.
    // Fusion's shaded mark costs several times as much to paint.
    const QRect mark = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(isEnabled() ? Qt::white : palette().color(QPalette::Window));
    painter.drawEllipse(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5));
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(mark).adjusted(4, 4, -4, -4));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const qreal top = textArea.top() + (textArea.height() - caption_.size().height()) / 2;
    painter.drawStaticText(QPointF(textArea.left(), top), caption_);
    painter.end();
    // A middle-column "always" reaches past its frame, which cuts it off:
    // the mark goes round the part that shows, inside the frame's edge.
    const QRect inFrame(-pos(), parentWidget()->size());
    drawFocusMark(this, rect().intersected(inFrame.adjusted(2, 2, -2, -2)));
}

void Option::mousePressEvent(QMouseEvent *event)
{
    armed_ = event->button() == Qt::LeftButton && hitButton(event->position().toPoint());
    event->setAccepted(armed_);
}

void Option::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !armed_) {
        event->ignore();
        return;
    }
    armed_ = false;
    if (hitButton(event->position().toPoint()))
        click();
    event->accept();
}

void Option::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over an option are its own; they never reach the frame.
    event->accept();
}

void Option::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }

    std::vector<Option *> row;
    for (Option *option : parentWidget()->findChildren<Option *>(Qt::FindDirectChildrenOnly)) {
        if (option->isEnabled() && option->isVisibleTo(parentWidget()))
            row.push_back(option);
    }
    std::sort(row.begin(), row.end(),
              [](Option *a, Option *b) { return a->geometry().x() < b->geometry().x(); });
    const auto here = std::find(row.begin(), row.end(), this);
    if (here != row.end()) {
        const auto n = std::ptrdiff_t(row.size());
        Option *next = row[std::size_t(((here - row.begin()) + step + n) % n)];
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // An arrow is the person choosing: the option it lands on is selected.
        next->setChecked(true);
    }
    event->accept();
}

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // Outside dialogs Qt presses a focused button with Space only; Windows
    // users expect Enter to work as well.
    setAutoDefault(true);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    if (isEnabled()) {
        QPushButton::paintEvent(event);
        drawFocusMark(this, rect().adjusted(3, 3, -3, -3));
        return;
    }
    // Disabled, as Windows draws it: the caption etched into the face, but
    // dark enough to read on any face colour (at least 3:1 on #C0C000).
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    painter.setPen(Qt::white);
    painter.drawText(area.translated(1, 1), flags, caption);
    painter.setPen(colour(DisabledCaption));
    painter.drawText(area, flags, caption);
}

Label::Label(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void Label::setBorder(Border border)
{
    switch (border) {
    case Border::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Border::FlatSingle:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        break;
    case Border::Sunken3D:
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        break;
    }
}

Picture::Picture(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop | Qt::AlignAbsolute);
}

void Picture::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    QImage image = QImage::fromData(data);
    const QRect frame = gifImageRect(data);
    if (!frame.isEmpty())
        image = image.copy(frame);
    setPixmap(QPixmap::fromImage(image));
}

QRect gifImageRect(const QByteArray &gif)
{
    const auto byte = [&gif](qsizetype at) { return at < gif.size() ? quint8(gif[at]) : 0; };
    const auto word = [&byte](qsizetype at) { return int(byte(at) | byte(at + 1) << 8); };
    if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a"))
        return {};
    qsizetype at = 13;
    if (byte(10) & 0x80)
        at += 3 << ((byte(10) & 0x07) + 1); // global colour table
    while (at < gif.size()) {
        switch (byte(at)) {
        case 0x2C: // image descriptor
            return {word(at + 1), word(at + 3), word(at + 5), word(at + 7)};
        case 0x21: // extension: label, then sub-blocks up to an empty one
            at += 2;
            while (at < gif.size() && byte(at) != 0)
                at += byte(at) + 1;
            ++at;
            break;
        default:
            return {};
        }
    }
    return {};
}

void place(QWidget *control, const Twips &where)
{
    control->setGeometry(toPixels(where));
}

void setDirection(QWidget *control, Direction direction)
{
    control->setLayoutDirection(direction == Direction::RightToLeft ? Qt::RightToLeft
                                                                    : Qt::LeftToRight);
}

void setBackground(QWidget *control, Rgb rgb)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour(rgb));
    palette.setColor(QPalette::Button, colour(rgb));
    control->setPalette(palette);
    // Buttons paint their face from the palette; everything else fills.
    if (!qobject_cast<QPushButton *>(control))
        control->setAutoFillBackground(true);
}

void setTextColour(QWidget *control, Rgb rgb)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour(rgb));
    palette.setColor(QPalette::ButtonText, colour(rgb));
    control->setPalette(palette);
}

void stack(const std::vector<QWidget *> &labels, const std::vector<QWidget *> &topmostFirst)
{
    for (auto it = topmostFirst.rbegin(); it != topmostFirst.rend(); ++it)
        (*it)->raise();
    for (QWidget *label : labels)
        label->lower();
}

// --- Forms ------------------------------------------------------------------

Form::Form(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

void Form::setTabOrder(std::vector<QWidget *> order)
{
    tabOrder_ = std::move(order);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
}

void Form::setCancelButton(QPushButton *button)
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void Form::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &Form::unloaded, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

bool Form::isTabStop(QWidget *control) const
{
    if (!control->isEnabled() || !control->isVisibleTo(this) ||
        !(control->focusPolicy() & Qt::TabFocus))
        return false;
    auto *option = qobject_cast<Option *>(control);
    return !option || option->isGroupTabStop(tabOrder_);
}

QWidget *Form::nextTabStop(QWidget *from, bool forward) const
{
    const auto n = std::ptrdiff_t(tabOrder_.size());
    if (n == 0)
        return nullptr;
    const auto found = std::find(tabOrder_.begin(), tabOrder_.end(), from);
    std::ptrdiff_t at = found == tabOrder_.end() ? (forward ? -1 : n) : found - tabOrder_.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        at = ((forward ? at + 1 : at - 1) + n) % n;
        QWidget *candidate = tabOrder_[std::size_t(at)];
        if (isTabStop(candidate))
            return candidate;
    }
    return nullptr;
}

bool Form::focusNextPrevChild(bool next)
{
    QWidget *target = nextTabStop(focusWidget(), next);
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Form::setVisible(bool visible)
{
    if (visible && !shown_ && !shownInTaskbar_) {
        winId(); // the native window, to mark before it maps
        skipTaskbarAndPager(this);
    }
    QWidget::setVisible(visible);
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized() &&
        !(windowFlags() & Qt::WindowMaximizeButtonHint))
        setWindowState(windowState() & ~Qt::WindowMaximized);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (QWidget *first = nextTabStop(nullptr, true))
        first->setFocus(Qt::OtherFocusReason);
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!unloading_) {
        unloading_ = true;
        Unload();
    }
    event->accept();
    emit unloaded();
}

void messageBox(QWidget *owner, const QString &text, tirvalo::MessageStyle style,
                const QString &title)
{
    using tirvalo::MessageStyle;
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon()); // a plain OK, as on Windows
    box.setLayoutDirection(hasStyle(style, MessageStyle::RtlReading) ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const Qt::Alignment side =
            hasStyle(style, MessageStyle::Right) ? Qt::AlignRight : Qt::AlignLeft;
        label->setAlignment(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    box.exec();
}

} // namespace forms
