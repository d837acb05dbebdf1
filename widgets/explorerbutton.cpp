/*
 * Paints and drives the flat toolbar button. Most setters store a property and repaint. The
 * bitmap, no-focus bitmap, shading type and palette also rebuild the cached grey image, and the
 * caption grabs its Alt shortcut again. Mouse presses, the shortcut and click() all pass through
 * leftDown and leftUp, which keep m_pressed, m_hot and m_down in step and emit clicked. A radio
 * group is found among the siblings on the same parent that share a GroupIndex. paintEvent asks
 * displayedImage which picture suits the state and asks place where it and the caption go, then
 * draws the disabled, sunken, or resting or hot look.
 */
#include "widgets/explorerbutton.h"

#include "widgets/accessibleexplorerbutton.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace kelvari {
namespace {

// Limits on a pixel's red+green+blue sum (0 to 765): above white it takes the lightest tone, above
// highlight the light tone, above shadow the dark tone, and otherwise the darkest tone.
struct Thresholds {
    int white;
    int highlight;
    int shadow;
};

// stMedium breaks to the last return, which also serves any value outside the enum. Example: a sum
// of 300 is lightest under stLight (300 > 205), light under stMedium (231 < 300 ≤ 553) and dark
// under stDark (175 < 300 ≤ 274).
Thresholds thresholdsFor(TExplorerButton::TExplorerButtonShadingType type) {
    switch (type) {
    case TExplorerButton::stLight:
        return {205, 127, 68};
    case TExplorerButton::stMedium:
        break;
    case TExplorerButton::stDark:
        return {335, 274, 175};
    }
    return {553, 231, 57};
}

bool sameColour(QRgb a, QRgb b) {
    // Only RGB is compared and the alpha byte is masked off, so the same colour matches at any
    // alpha.
    return (a & 0xFFFFFFu) == (b & 0xFFFFFFu);
}

int brightness(QRgb pixel) {
    // Black gives 0 and white gives 765.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// Whether `pixel` is the transparent colour `key`. A transparent key stands for
// a picture with an alpha channel, in which only the alpha tells.
bool isKey(QRgb pixel, QRgb key) {
    return qAlpha(pixel) == 0 || (qAlpha(key) != 0 && sameColour(pixel, key));
}

// The image with its top-left pixel's colour made transparent. An image whose
// top-left pixel already is transparent was made by us and keeps its alpha.
QImage transparentCopy(const QImage &image) {
    // The conversion gives every pixel an alpha byte that can be cleared; a null image comes back
    // null.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return out;
    const QRgb key = out.pixel(0, 0);
    // Output of makeGreyImage has an alpha-0 key pixel, so it passes through here untouched when
    // painted.
    if (qAlpha(key) == 0)
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (sameColour(line[x], key))
                line[x] &= 0x00FFFFFFu;
        }
    }
    return out;
}

// The disabled look: the image's dark parts, once in the highlight colour one
// (logical) pixel right and down, then in the shadow colour in place.
QImage embossed(const QImage &bitmap, const QColor &highlight, const QColor &shadow) {
    if (bitmap.isNull())
        return {};
    // The mask is taken after keying, so the background colour is never embossed even when it is
    // dark.
    const QImage source = transparentCopy(bitmap);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    // One logical pixel in device pixels: ratio 2 gives an offset of 2, and a ratio under 1.5
    // still gives 1.
    const int step = qMax(1, qRound(source.devicePixelRatio()));
    const auto inMask = [&source](int x, int y) {
        const QRgb pixel = source.pixel(x, y);
        // A mask pixel is at least half opaque and has a channel average under 192 (sum below
        // 576).
        return qAlpha(pixel) >= 128 && brightness(pixel) < 3 * 192;
    };
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // Highlight pixels that would land past the right or bottom edge are dropped.
            if (inMask(x, y) && x + step < out.width() && y + step < out.height())
                out.setPixel(x + step, y + step, highlight.rgb());
        }
    }
    // The shadow pass runs second, so it wins wherever the shifted highlight and the original
    // overlap.
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (inMask(x, y))
                out.setPixel(x, y, shadow.rgb());
        }
    }
    return out;
}

QImage downPattern(const QColor &highlight, const QColor &face) {
    // An 8×8 checkerboard used as a tiled brush: a cell whose x and y are both even or both odd
    // gets the highlight, and every other cell gets the face.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x % 2) == (y % 2) ? highlight.rgb() : face.rgb());
    }
    return pattern;
}

void drawBevel(QPainter &painter, const QRect &rect, const QColor &topLeft,
               const QColor &bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // The second pen draws over the top-right and bottom-left corners that the first pair already
    // drew.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

// The downward triangle of the drop-down mark: rows of 7, 5, 3 and 1 pixels.
void drawMark(QPainter &painter, QPoint topLeft, const QColor &colour) {
    for (int row = 0; row < 4; ++row)
        painter.fillRect(topLeft.x() + row, topLeft.y() + row, 7 - 2 * row, 1, colour);
}

constexpr int kMargin = 3; // left and right alignment
constexpr int kGap = 2;    // between image and caption
// Horizontal room kept beside the image for the drop-down mark when it is shown.
constexpr int kMarkRoom = 10;

} // namespace

TExplorerButton::TExplorerButton(QWidget *parent) : QWidget(parent) {
    // The static initialiser installs the factory once per process, when the first button is
    // built.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleExplorerButton);
        return true;
    }();
    Q_UNUSED(accessible);
    // A flat, windowless-looking control: it never takes the focus.
    setFocusPolicy(Qt::NoFocus);
    // Tracking sends mouseMoveEvent with no button held, so the hot state follows the pointer.
    setMouseTracking(true);
    // A snapshot of the palette's text colour at construction; a later palette change leaves it as
    // it is.
    m_unselectedFontColor = palette().color(QPalette::WindowText);
    resize(50, 40);
}

TExplorerButton::~TExplorerButton() = default;

// --- properties -------------------------------------------------------------

void TExplorerButton::setAlignment(TAlignment alignment) {
    m_alignment = alignment;
    update();
}

void TExplorerButton::setAllowAllUp(bool allowAllUp) {
    m_allowAllUp = allowAllUp;
    // Only the present members of the group are updated; a button that joins later keeps its own
    // value. With GroupIndex 0 the list is empty.
    for (TExplorerButton *member : groupMembers())
        member->m_allowAllUp = allowAllUp;
}

void TExplorerButton::setBevelStyle(TBevelStyle style) {
    m_bevelStyle = style;
    update();
}

void TExplorerButton::setNoFocusBitmap(const QImage &bitmap) {
    m_noFocusBitmap = bitmap;
    // The grey image depends on both bitmaps, so it is rebuilt.
    updateGreyImage();
}

void TExplorerButton::setBitmap(const QImage &bitmap) {
    m_bitmap = bitmap;
    updateGreyImage();
}

void TExplorerButton::setCaption(const QString &caption) {
    m_caption = caption;
    // In icon-only mode the hint is replaced by the new stripped caption, whatever it held before.
    if (m_options.testFlag(boIconOnly)) {
        m_hint = strippedCaption();
        applyHint();
    }
    // The mnemonic letter may have changed with the caption.
    updateShortcut();
    update();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void TExplorerButton::setGroupIndex(int groupIndex) {
    m_groupIndex = groupIndex;
    // Down has meaning only inside a group, so leaving the group clears it.
    if (groupIndex == 0)
        m_down = false;
    update();
}

void TExplorerButton::setDisabledBitmap(const QImage &bitmap) {
    m_disabledBitmap = bitmap;
    update();
}

void TExplorerButton::setDown(bool down) {
    // An ungrouped button never goes down, and the same value returns early without a repaint.
    if (m_groupIndex == 0 || down == m_down)
        return;
    m_down = down;
    if (down) {
        // Going down releases every other down member of the group. Going up touches only this
        // button.
        for (TExplorerButton *member : groupMembers()) {
            if (member->m_down) {
                member->m_down = false;
                member->update();
            }
        }
    }
    update();
}

void TExplorerButton::setDropDownMenu(QMenu *menu) {
    m_dropDownMenu = menu;
    update();
}

void TExplorerButton::setLayout(TExplorerButtonLayout layout) {
    m_layout = layout;
    update();
}

void TExplorerButton::setOptions(TExplorerButtonOptions options) {
    m_options = options;
    const QString stripped = strippedCaption();
    if (options.testFlag(boIconOnly)) {
        // Icon-only mode fills only an empty hint from the caption and shows it; an existing hint
        // stays.
        if (m_hint.isEmpty()) {
            m_hint = stripped;
            m_showHint = true;
        }
    } else if (!m_hint.isEmpty() && m_hint == stripped) {
        // Only the hint that icon-only mode made is taken back; one the program
        // set itself stays.
        m_hint.clear();
        m_showHint = false;
    }
    applyHint();
    update();
}

void TExplorerButton::setShadingType(TExplorerButtonShadingType type) {
    m_shadingType = type;
    updateGreyImage();
}

void TExplorerButton::setShowDownPattern(bool show) {
    m_showDownPattern = show;
    update();
}

void TExplorerButton::setUnselectedFontColor(const QColor &color) {
    m_unselectedFontColor = color;
    update();
}

void TExplorerButton::setWordWrap(bool wordWrap) {
    m_wordWrap = wordWrap;
    update();
}

void TExplorerButton::setHint(const QString &hint) {
    m_hint = hint;
    applyHint();
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void TExplorerButton::setShowHint(bool show) {
    m_showHint = show;
    applyHint();
}

void TExplorerButton::applyHint() {
    // An empty tool tip keeps the hint from showing while ShowHint is false.
    setToolTip(m_showHint ? m_hint : QString());
}

QString TExplorerButton::stripAccelerators(const QString &caption) {
    QString out;
    out.reserve(caption.size());
    // "&" takes the next character literally: "&&Save &As" gives "&Save As", and a trailing "&" is
    // dropped ("A&" gives "A").
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            ++i;
            if (i == caption.size())
                break;
        }
        out.append(caption.at(i));
    }
    return out;
}

void TExplorerButton::updateShortcut() {
    // The old grab is released first, so each button holds at most one shortcut.
    if (m_shortcutId != 0) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    // Alt + the marked letter, anywhere in the button's window, as menus and
    // dialog buttons of the desktop do.
    const QKeySequence sequence = QKeySequence::mnemonic(m_caption);
    // The sequence is empty when the caption marks no letter, and then no shortcut is grabbed.
    if (!sequence.isEmpty())
        m_shortcutId = grabShortcut(sequence);
}

void TExplorerButton::updateGreyImage() {
    // The grey image is built only when there is a bitmap and no no-focus bitmap; otherwise the
    // no-focus bitmap takes its place in displayedImage.
    if (!m_bitmap.isNull() && m_noFocusBitmap.isNull())
        m_greyImage = makeGreyImage(m_bitmap, m_shadingType, greyTones(palette()));
    else
        m_greyImage = QImage();
    update();
}

TExplorerButton::GreyTones TExplorerButton::greyTones(const QPalette &palette) {
    const QColor face = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Text no lighter than the face means a light face.
    if (text.lightnessF() <= face.lightnessF()) {
        return {QColor(Qt::black), palette.color(QPalette::Dark), palette.color(QPalette::Light),
                QColor(Qt::white)};
    }
    // The palette's own shadow and highlight colours cannot serve here: on a
    // dark face the shadow is close to black and the highlight close to the face.
    const QColor halfway((text.red() + face.red()) / 2, (text.green() + face.green()) / 2,
                         (text.blue() + face.blue()) / 2);
    return {text, halfway, face.darker(125), face.darker(170)};
}

QImage TExplorerButton::makeGreyImage(const QImage &bitmap, TExplorerButtonShadingType type,
                                      const GreyTones &tones) {
    if (bitmap.isNull())
        return {};
    // Converting makes each scan line an array of QRgb.
    const QImage source = bitmap.convertToFormat(QImage::Format_ARGB32);
    const Thresholds limits = thresholdsFor(type);
    // Reading the top-left pixel needs a non-empty image, which the null check above ensures.
    const QRgb key = source.pixel(0, 0);
    QImage out(source.size(), QImage::Format_ARGB32);
    out.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = in[x];
            if (isKey(pixel, key)) {
                // Key pixels keep the key's RGB with alpha 0, which makes transparentCopy later
                // return this image as it is.
                line[x] = key & 0x00FFFFFFu;
                continue;
            }
            // Example under stMedium: a pixel (100,100,100) sums to 300, above 231 but not above
            // 553, so it takes tones.light.
            const int s = brightness(pixel);
            const QColor &tone = s > limits.white       ? tones.lightest
                                 : s > limits.highlight ? tones.light
                                 : s > limits.shadow    ? tones.dark
                                                        : tones.darkest;
            // A soft edge stays as soft as it was drawn.
            line[x] = (tone.rgb() & 0x00FFFFFFu) | (QRgb(qAlpha(pixel)) << 24);
        }
    }
    return out;
}

// --- state ------------------------------------------------------------------

QList<TExplorerButton *> TExplorerButton::groupMembers() const {
    QList<TExplorerButton *> members;
    // Only direct children of the same parent count; with no group or no parent the list is empty.
    if (m_groupIndex == 0 || !parentWidget())
        return members;
    const auto siblings =
        parentWidget()->findChildren<TExplorerButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (TExplorerButton *sibling : siblings) {
        if (sibling != this && sibling->m_groupIndex == m_groupIndex)
            members.append(sibling);
    }
    return members;
}

bool TExplorerButton::canBeHot() const {
    // Hover feedback is shown only in the active window, and only on an enabled, visible button.
    return isEnabled() && isVisible() && window()->isActiveWindow();
}

bool TExplorerButton::cursorInside() const {
    // The global cursor position is used, so this works outside any mouse event.
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

void TExplorerButton::setHot(bool hot) {
    if (hot == m_hot)
        return;
    m_hot = hot;
    update();
}

QImage TExplorerButton::displayedImage() const {
    if (!isEnabled()) {
        // A disabled button uses the program's disabled bitmap, or else an embossed copy of
        // Bitmap.
        if (!m_disabledBitmap.isNull())
            return m_disabledBitmap;
        return embossed(m_bitmap, palette().color(QPalette::Light),
                        palette().color(QPalette::Dark));
    }
    // The mono image is used only at rest. With no no-focus bitmap it is the grey image, which is
    // null when Bitmap is null.
    if (!m_hot && !m_pressed && !m_down && m_options.testFlag(boMonoDisplay))
        return m_noFocusBitmap.isNull() ? m_greyImage : m_noFocusBitmap;
    return m_bitmap;
}

// --- mouse and keys -----------------------------------------------------------

void TExplorerButton::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    // A held press makes the button hot again on re-entry even when canBeHot fails.
    setHot(m_pressed || canBeHot());
}

void TExplorerButton::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setHot(false);
}

void TExplorerButton::mouseMoveEvent(QMouseEvent *event) {
    const bool inside = rect().contains(event->position().toPoint());
    // While pressed the button follows the mouse in and out, so that letting go
    // outside is no click.
    setHot(inside && (m_pressed || canBeHot()));
}

void TExplorerButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press on an inactive window activates it first.
    if (!window()->isActiveWindow()) {
        window()->raise();
        window()->activateWindow();
    }
    leftDown();
}

void TExplorerButton::mouseReleaseEvent(QMouseEvent *event) {
    // A right release cancels a left press and shows hover again only if the pointer is still
    // inside.
    if (event->button() == Qt::RightButton) {
        m_pressed = false;
        m_hot = cursorInside() && canBeHot();
        update();
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Releases with no press of this button behind them are ignored.
    if (event->button() != Qt::LeftButton || !m_pressed || !isEnabled() || !isVisible())
        return;
    // A release outside ends the hot state even when no move reported leaving.
    if (!rect().contains(event->position().toPoint()))
        m_hot = false;
    leftUp();
}

void TExplorerButton::leftDown() {
    if (!isEnabled() || !isVisible())
        return;
    m_pressed = true;
    m_hot = true;
    // repaint rather than update, so the sunken look shows before the menu's exec blocks.
    repaint();
    if (!m_dropDownMenu)
        return;
    // exec runs a nested event loop in which the button may be destroyed, so the pointer is
    // checked after it.
    const QPointer<TExplorerButton> self(this);
    // The menu opens at the button's bottom-left corner.
    m_dropDownMenu->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return;
    // The menu took the mouse; whatever the button thought it held is over.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    m_hot = cursorInside() && canBeHot();
    // m_pressed is cleared here, so the later mouse release returns early and leftUp does not run.
    m_pressed = false;
    update();
}

void TExplorerButton::leftUp() {
    m_pressed = false;
    // A button that is up goes down and releases the others. A button that is down goes up only
    // with AllowAllUp, so otherwise one member stays down.
    if (m_hot && m_groupIndex != 0) {
        if (!m_down)
            setDown(true);
        else if (m_allowAllUp)
            m_down = false;
    }
    // Buttons with a drop-down menu never emit clicked; the menu is their action.
    const bool click = m_hot && !m_dropDownMenu;
    m_hot = false;
    update();
    // clicked is emitted last, once the state and repaint are settled.
    if (click)
        emit clicked();
}

void TExplorerButton::click() {
    activateByAccelerator();
}

void TExplorerButton::activateByAccelerator() {
    if (!isEnabled() || !isVisible())
        return;
    const QPointer<TExplorerButton> self(this);
    // Hot is set first, so leftUp counts as a click wherever the mouse is.
    m_hot = true;
    leftDown();
    if (!self)
        return;
    // Pending events run here, so the sunken look can paint before the release; this can destroy
    // the button, which is why self is checked again.
    QCoreApplication::processEvents();
    // After a drop-down menu m_pressed is already false, so leftUp is skipped.
    if (self && m_pressed)
        leftUp();
    if (self && !cursorInside())
        setHot(false);
}

bool TExplorerButton::event(QEvent *event) {
    if (event->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        // Only this button's own shortcut id is handled; every other shortcut event goes to
        // QWidget.
        if (m_shortcutId != 0 && shortcut->shortcutId() == m_shortcutId) {
            activateByAccelerator();
            return true;
        }
    }
    return QWidget::event(event);
}

void TExplorerButton::changeEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Enabling or disabling drops any press and hover. A grouped button keeps its Down state.
        m_pressed = false;
        m_hot = false;
        if (m_groupIndex == 0)
            m_down = false;
        update();
        break;
    case QEvent::PaletteChange:
        // The grey tones come from the palette, so the grey image is rebuilt.
        updateGreyImage();
        break;
    case QEvent::FontChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

// --- painting -----------------------------------------------------------------

namespace {

int textFlags(TExplorerButton::TAlignment alignment, bool wordWrap) {
    // TextShowMnemonic hides each "&" and underlines the marked letter when drawing.
    int flags = Qt::AlignTop | Qt::TextShowMnemonic;
    flags |= wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    switch (alignment) {
    case TExplorerButton::taLeftJustify:
        return flags | Qt::AlignLeft;
    case TExplorerButton::taRightJustify:
        return flags | Qt::AlignRight;
    case TExplorerButton::taCenter:
        break;
    }
    return flags | Qt::AlignHCenter;
}

} // namespace

TExplorerButton::Placement TExplorerButton::place(const QImage &image) const {
    Placement placement;
    const int w = width();
    const int h = height();
    const bool hasCaption = !m_options.testFlag(boIconOnly) && !m_caption.isEmpty();
    placement.showMark = m_options.testFlag(boPopupMark) && m_dropDownMenu;

    QSize caption;
    if (hasCaption) {
        // The caption may use the width less 2 pixels each side, and 0x7FFF leaves the height
        // unbounded. Its width is clamped to that room.
        const int room = qMax(0, w - 4);
        const QRect measured = fontMetrics().boundingRect(
            QRect(0, 0, room, 0x7FFF), textFlags(m_alignment, m_wordWrap), m_caption);
        caption = QSize(qMin(measured.width(), room), measured.height());
    }
    // The logical size is used, so a high-DPI image takes only its logical room.
    const QSize picture = image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
    // The gap is used only when both an image and a caption are present.
    const int gap = hasCaption && !image.isNull() ? kGap : 0;
    const int markRoom = placement.showMark ? kMarkRoom : 0;

    const auto alignedX = [&](int blockWidth) {
        switch (m_alignment) {
        case taLeftJustify:
            return kMargin;
        case taRightJustify:
            // A block wider than the button gives a negative x here, and the block is cut off on
            // the left.
            return w - kMargin - blockWidth;
        case taCenter:
            break;
        }
        return (w - blockWidth) / 2;
    };

    QPoint imageAt;
    QPoint captionAt;
    switch (m_layout) {
    case blBitmapTop:
    case blBitmapBottom: {
        // Example: h = 40, a 16-pixel image, gap 2 and a 13-pixel caption give top = (40 − 31) / 2
        // = 4, so the image is at y 4 and the caption at y 22 in blBitmapTop.
        const int top = (h - (picture.height() + gap + caption.height())) / 2;
        // The mark room is counted with the image, so the image and its mark are aligned together.
        imageAt.setX(alignedX(picture.width() + markRoom));
        captionAt.setX(alignedX(caption.width()));
        if (m_layout == blBitmapTop) {
            imageAt.setY(top);
            captionAt.setY(top + picture.height() + gap);
        } else {
            captionAt.setY(top);
            imageAt.setY(top + caption.height() + gap);
        }
        break;
    }
    case blBitmapLeft:
    case blBitmapRight: {
        // Side by side, the whole row of image, mark room, gap and caption is aligned as one
        // block.
        const int left = alignedX(picture.width() + markRoom + gap + caption.width());
        imageAt.setY((h - picture.height()) / 2);
        captionAt.setY((h - caption.height()) / 2);
        if (m_layout == blBitmapLeft) {
            imageAt.setX(left);
            captionAt.setX(left + picture.width() + markRoom + gap);
        } else {
            captionAt.setX(left);
            // With the image on the right, the mark room sits after the image, where place puts
            // the mark.
            imageAt.setX(left + caption.width() + gap);
        }
        break;
    }
    }
    placement.image = QRect(imageAt, picture);
    placement.caption = QRect(captionAt, caption);
    if (placement.showMark) {
        // The mark goes right of the image, or right of the caption when there is no image.
        const QRect anchor = image.isNull() ? placement.caption : placement.image;
        placement.mark =
            QPoint(anchor.x() + anchor.width() + kGap, anchor.y() + (anchor.height() - 4) / 2);
    }
    return placement;
}

QRect TExplorerButton::imageRect() const {
    // Both rects are worked out again from the present state on each call.
    return place(displayedImage()).image;
}

QRect TExplorerButton::captionRect() const {
    return place(displayedImage()).caption;
}

void TExplorerButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QPalette &colours = palette();
    const QColor highlight = colours.color(QPalette::Light);
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor face = colours.color(QPalette::Button);
    const QColor fontColour = colours.color(QPalette::WindowText);
    const QRect frame = rect();

    // The checkered pattern goes down first, under the bevel, image and caption.
    if (m_down && m_showDownPattern)
        painter.fillRect(frame, QBrush(downPattern(highlight, face)));

    const QImage image = displayedImage();
    const Placement placement = place(image);
    // The key colour is made transparent at draw time; a grey image passes through unchanged.
    const QImage picture = transparentCopy(image);
    // The rect is empty when there is no caption to draw.
    const bool hasCaption = !placement.caption.isEmpty();
    const int flags = textFlags(m_alignment, m_wordWrap);

    const auto drawCaption = [&](const QRect &where, const QColor &colour) {
        if (!hasCaption)
            return;
        painter.setPen(colour);
        painter.drawText(where, flags, m_caption);
    };
    // The sunken look of BevelStyle bsRaised; bsLowered runs the other way.
    const QColor sunkenTopLeft = m_bevelStyle == bsRaised ? shadow : highlight;
    const QColor sunkenBottomRight = m_bevelStyle == bsRaised ? highlight : shadow;

    if (!isEnabled()) {
        // A disabled button draws its image unshifted and no mark. Its caption is etched:
        // highlight one pixel right and down, then shadow on top.
        if (m_down)
            drawBevel(painter, frame, sunkenTopLeft, sunkenBottomRight);
        if (!picture.isNull())
            painter.drawImage(placement.image.topLeft(), picture);
        drawCaption(placement.caption.translated(1, 1), highlight);
        drawCaption(placement.caption, shadow);
        return;
    }

    // Sunken while pressed with the mouse inside, or while latched down. Image and mark shift by
    // (1,1); the caption shifts only with bsRaised.
    if ((m_pressed && m_hot) || m_down) {
        drawBevel(painter, frame, sunkenTopLeft, sunkenBottomRight);
        drawCaption(m_bevelStyle == bsRaised ? placement.caption.translated(1, 1)
                                             : placement.caption,
                    fontColour);
        if (!picture.isNull())
            painter.drawImage(placement.image.topLeft() + QPoint(1, 1), picture);
        if (placement.showMark)
            drawMark(painter, placement.mark + QPoint(1, 1), fontColour);
        return;
    }

    if (m_hot)
        drawBevel(painter, frame, sunkenBottomRight, sunkenTopLeft);
    // At rest the caption uses UnselectedFontColor, and under the mouse the palette's text colour.
    const QColor captionColour = m_hot ? fontColour : m_unselectedFontColor;
    // bsLowered shifts the caption one pixel even at rest and when hot.
    drawCaption(m_bevelStyle == bsLowered ? placement.caption.translated(1, 1) : placement.caption,
                captionColour);
    if (!picture.isNull())
        painter.drawImage(placement.image.topLeft(), picture);
    if (placement.showMark)
        drawMark(painter, placement.mark, captionColour);
}

} // namespace kelvari
