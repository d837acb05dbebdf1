/*
 * Qt Test suite for the explorer-style button: each private slot of one QObject runs as a test,
 * and some are fed rows by a matching _data slot. Helpers in the anonymous namespace build the
 * inputs: a key-coloured picture, colours with a chosen channel sum, and the shipped toolbar
 * icons. Other helpers read results back: rendering at a device pixel ratio, doubled-pixel and
 * outline checks, and a contrast ratio. Interaction tests first need a shown, active window from
 * Window::ready, then drive the button with synthetic mouse and key events and count clicked with
 * QSignalSpy. Pure image tests call the static makeGreyImage and stripAccelerators directly,
 * without any window.
 */
#include "widgets/explorerbutton.h"
#include "widgets/resources.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace kelvari;
using Button = TExplorerButton;

// Registers the shading enum with Qt's meta-type system so greyThresholds_data can hold it in a
// column and QFETCH can read it back.
Q_DECLARE_METATYPE(Button::TExplorerButtonShadingType)

namespace {

// Magenta fills the picture backgrounds and sits at the top-left pixel, which is where
// makeGreyImage takes its transparent colour from for images without alpha, as
// greyKeyIsTopLeftPixel shows.
const QRgb kKey = qRgb(255, 0, 255);
// Highlight and shadow serve twice: as the middle tones handed to makeGreyImage and as the
// expected output colours in greyThresholds.
const QColor kHighlight(250, 250, 250);
const QColor kShadow(100, 100, 100);
// The tones of a light face.
const Button::GreyTones kTones{QColor(Qt::black), kShadow, kHighlight, QColor(Qt::white)};

// A colour whose red, green and blue add up to `sum`.
QRgb colourOfSum(int sum) {
    // Fills red first, then green, then blue, each up to 255; e.g. sum 553 gives (255, 255, 43)
    // and sum 300 gives (255, 45, 0). Only sums from 0 to 765 fit, which is the range the test
    // rows use.
    const int red = qMin(sum, 255);
    const int green = qMin(sum - red, 255);
    return qRgb(red, green, sum - red - green);
}

// A picture on the magenta key: a dark square (s = 250) inside a light frame.
QImage picture() {
    // RGB32 has no alpha channel, so transparency can only come from the key colour.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kKey);
    // The square spans pixels 2 to 13; the light colour (sum 720) covers only its top two rows and
    // left two columns, where x or y is below 4, and the rest is the dark fill.
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x)
            image.setPixel(x, y, (x < 4 || y < 4) ? qRgb(240, 240, 240) : qRgb(50, 100, 100));
    }
    return image;
}

// A top-level window holding buttons, shown and active.
struct Window {
    QWidget widget;
    // The widget is shown and activated here, but activation may land later, so tests call ready
    // before sending any events.
    Window() {
        widget.resize(200, 200);
        widget.show();
        widget.activateWindow();
    }
    // Waits until the window is reported active and returns false on timeout, which tests turn
    // into a failure through QVERIFY.
    bool ready() { return QTest::qWaitForWindowActive(&widget); }
};

Button *addButton(Window &window, int top, const QString &caption = QString()) {
    // Parented to the window's widget, so Qt deletes the button with the window at the end of the
    // test. Buttons are 45 pixels square, so tops of 0, 50 and 100 keep them apart.
    auto *button = new Button(&window.widget);
    button->move(10, top);
    button->resize(45, 45);
    button->setCaption(caption);
    // Every added button carries the key picture, so it has both a grey and a coloured image to
    // show.
    button->setBitmap(picture());
    button->show();
    return button;
}

void click(Button *button) {
    // The pointer is moved onto the button before the press, the same order as a real click; the
    // hover is what makes the button hot in hotAndClick.
    QTest::mouseMove(button, QPoint(20, 20));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
}

const char *const kToolbarPictures[] = {"new",     "open", "save", "convert",
                                        "setting", "help", "atok"};

QImage toolbarPicture(const QString &name, qreal ratio) {
    // Called before every load so the compiled-in resources are registered even when this is the
    // first picture a test asks for.
    initWidgetResources();
    return loadPicture(QStringLiteral(":/icons/%1.png").arg(name), ratio);
}

// The button as a screen of `ratio` shows it, on its window colour.
QImage rendered(Button &button, qreal ratio) {
    // The physical size is the logical size times the ratio, rounded: a 45 by 45 button at 1.5
    // gives 67.5, stored as 68 by 68.
    QImage screen((QSizeF(button.size()) * ratio).toSize(), QImage::Format_ARGB32);
    screen.setDevicePixelRatio(ratio);
    // Filled with the window colour so any part the button leaves unpainted shows that colour,
    // which restingPictureStandsOut reads as the face.
    screen.fill(button.palette().color(QPalette::Window));
    button.render(&screen);
    return screen;
}

// Whether `image` is a picture of half its size with every pixel doubled.
bool isDoubled(const QImage &image) {
    // Steps over 2 by 2 blocks and fails on the first block whose four pixels differ. An odd last
    // row or column is never checked, and an image smaller than 2 by 2 counts as doubled.
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            if (image.pixel(x + 1, y) != pixel || image.pixel(x, y + 1) != pixel ||
                image.pixel(x + 1, y + 1) != pixel)
                return false;
        }
    }
    return true;
}

// A solid pixel of the picture beside one that is not.
bool onOutline(const QImage &picture, int x, int y) {
    // Only fully opaque pixels count, so a soft edge pixel is never on the outline.
    if (qAlpha(picture.pixel(x, y)) != 255)
        return false;
    for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint next = QPoint(x, y) + step;
        // A neighbour outside the picture counts as non-solid, so an opaque pixel on the border is
        // always on the outline.
        if (!picture.rect().contains(next) || qAlpha(picture.pixel(next)) != 255)
            return true;
    }
    return false;
}

// The contrast ratio of two colours as the web's accessibility guidelines
// measure it: from 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb colour) {
        // Converts an 8-bit sRGB channel to linear light before the channels are weighted.
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
               0.0722 * linear(qBlue(colour));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Divides the lighter luminance by the darker, each offset by 0.05: black against white gives
    // (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

class TestExplorerButton : public QObject {
    Q_OBJECT
private slots:
    void defaults() {
        // A parentless button is checked against each initial value, including Qt::NoFocus, so the
        // button takes no keyboard focus.
        const Button button;
        QCOMPARE(button.size(), QSize(50, 40));
        QCOMPARE(button.Alignment(), Button::taCenter);
        QCOMPARE(button.AllowAllUp(), false);
        QCOMPARE(button.BevelStyle(), Button::bsRaised);
        QVERIFY(button.Bitmap().isNull());
        QVERIFY(button.NoFocusBitmap().isNull());
        QVERIFY(button.DisabledBitmap().isNull());
        QCOMPARE(button.Caption(), QString());
        QCOMPARE(button.GroupIndex(), 0);
        QCOMPARE(button.Down(), false);
        QCOMPARE(button.DropDownMenu(), nullptr);
        QCOMPARE(button.isEnabled(), true);
        QCOMPARE(button.Layout(), Button::blBitmapTop);
        QCOMPARE(button.Options(), Button::boMonoDisplay | Button::boPopupMark);
        QCOMPARE(button.ShadingType(), Button::stMedium);
        QCOMPARE(button.ShowDownPattern(), true);
        QCOMPARE(button.UnselectedFontColor(), button.palette().color(QPalette::WindowText));
        QCOMPARE(button.WordWrap(), false);
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    }

    // Each pixel falls on one side of each threshold: s above the limit is the
    // lighter colour, s at the limit the darker one.
    void greyThresholds_data() {
        // Each limit gives two rows, one just above the limit and one at it, plus rows for the
        // extremes 765 and 0. For the medium table that means 554 white, 553 highlight, 232
        // highlight, 231 shadow, 58 shadow and 57 black.
        QTest::addColumn<Button::TExplorerButtonShadingType>("shading");
        QTest::addColumn<int>("sum");
        QTest::addColumn<QRgb>("grey");
        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        const struct {
            const char *name;
            Button::TExplorerButtonShadingType type;
            int limits[3];
        } tables[] = {{"light", Button::stLight, {205, 127, 68}},
                      {"medium", Button::stMedium, {553, 231, 57}},
                      {"dark", Button::stDark, {335, 274, 175}}};
        for (const auto &table : tables) {
            // Index i pairs limit i with its two sides: the first limit divides white from
            // highlight, the second highlight from shadow, and the third shadow from black.
            const QRgb above[3] = {white, kHighlight.rgb(), kShadow.rgb()};
            const QRgb atLimit[3] = {kHighlight.rgb(), kShadow.rgb(), black};
            for (int i = 0; i < 3; ++i) {
                const int limit = table.limits[i];
                QTest::addRow("%s %d", table.name, limit + 1)
                    << table.type << limit + 1 << above[i];
                QTest::addRow("%s %d", table.name, limit) << table.type << limit << atLimit[i];
            }
            // 765 is the largest possible sum, a white input; 0 is a black input.
            QTest::addRow("%s 765", table.name) << table.type << 765 << white;
            QTest::addRow("%s 0", table.name) << table.type << 0 << black;
        }
    }
    void greyThresholds() {
        QFETCH(Button::TExplorerButtonShadingType, shading);
        QFETCH(int, sum);
        QFETCH(QRgb, grey);
        // The pixel under test sits between two key pixels, so the right-hand one also proves that
        // a key pixel further along the row turns transparent.
        QImage image(3, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, kKey);
        image.setPixel(1, 0, colourOfSum(sum));
        image.setPixel(2, 0, kKey);
        // kTones is passed as the tones, so the expected greys are its highlight and shadow, plus
        // black and white.
        const QImage out = Button::makeGreyImage(image, shading, kTones);
        QCOMPARE(out.size(), image.size());
        QCOMPARE(out.pixel(1, 0), grey);
        // The transparent colour is that of the top-left pixel, wherever it occurs.
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(2, 0)), 0);
    }

    // The key is whatever the top-left pixel holds, not a fixed colour.
    void greyKeyIsTopLeftPixel() {
        // Teal (sum 256) at the top-left becomes the key, so the same colour at (1,1) must turn
        // transparent, while the white pixel (sum 765) stays white.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        image.setPixel(0, 0, qRgb(0, 128, 128));
        image.setPixel(1, 1, qRgb(0, 128, 128));
        const QImage out = Button::makeGreyImage(image, Button::stMedium, kTones);
        QCOMPARE(qAlpha(out.pixel(1, 1)), 0);
        QCOMPARE(out.pixel(1, 0), qRgb(255, 255, 255));
        // A null image in gives a null image out.
        QVERIFY(Button::makeGreyImage(QImage(), Button::stMedium, kTones).isNull());

        // A picture with an alpha channel: only the alpha makes a pixel
        // transparent, and a soft edge keeps its alpha.
        QImage soft(3, 1, QImage::Format_ARGB32);
        // In an image with alpha the top-left colour is not a key: pixel (1,0) shares its black
        // RGB yet keeps alpha 128, and it is grey-mapped as sum 0 to black.
        soft.setPixel(0, 0, qRgba(0, 0, 0, 0));
        soft.setPixel(1, 0, qRgba(0, 0, 0, 128));
        // Sum 450 lies above the medium shadow limit 231 and at or below 553, so this pixel maps
        // to the highlight.
        soft.setPixel(2, 0, qRgba(150, 150, 150, 255));
        soft.setDevicePixelRatio(2.0);
        const QImage grey = Button::makeGreyImage(soft, Button::stMedium, kTones);
        QCOMPARE(grey.pixel(1, 0), qRgba(0, 0, 0, 128));
        QCOMPARE(grey.pixel(2, 0), kHighlight.rgb());
        // The ratio is carried over so the grey copy covers the same logical size as its source.
        QCOMPARE(grey.devicePixelRatio(), 2.0);
    }

    void greyImageFollowsInputs() {
        Button button;
        // With no bitmap there is nothing to derive a grey image from.
        QVERIFY(button.greyImage().isNull());
        button.setBitmap(picture());
        const QImage medium = button.greyImage();
        QVERIFY(!medium.isNull());
        // A light face keeps the classic tones.
        const QPalette &colours = button.palette();
        // The test rebuilds the tones from the palette's Dark and Light between black and white,
        // and expects an identical image.
        QCOMPARE(medium,
                 Button::makeGreyImage(picture(), Button::stMedium,
                                       {QColor(Qt::black), colours.color(QPalette::Dark),
                                        colours.color(QPalette::Light), QColor(Qt::white)}));
        // A change of shading must change the grey image rather than leave the medium one in
        // place.
        button.setShadingType(Button::stDark);
        QVERIFY(button.greyImage() != medium);
        // A picture of its own for the resting state replaces the grey one.
        button.setNoFocusBitmap(picture().mirrored());
        QVERIFY(button.greyImage().isNull());
        QCOMPARE(button.displayedImage(), picture().mirrored());
    }

    // Grey at rest, coloured under the mouse, grey again after the click.
    void hotAndClick() {
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10, QStringLiteral("新規"));
        QSignalSpy clicks(button, &Button::clicked);
        // At rest, before any pointer movement, the grey image is shown.
        QCOMPARE(button->displayedImage(), button->greyImage());

        QTest::mouseMove(button, QPoint(20, 20));
        // QTRY_VERIFY retries until the hover state arrives, since enter events may be delivered
        // after the move returns.
        QTRY_VERIFY(button->isHot());
        QCOMPARE(button->displayedImage(), button->Bitmap());

        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicks.count(), 1);
        // The click ends the hot state even though the pointer has not left the button.
        QVERIFY(!button->isHot());
        QVERIFY(!button->isPressed());
        QCOMPARE(button->displayedImage(), button->greyImage());

        // Going out to the window's empty area and back makes the button hot again; the second
        // leave then clears it without another click.
        QTest::mouseMove(&window.widget, QPoint(150, 150));
        QTest::mouseMove(button, QPoint(21, 21));
        QTRY_VERIFY(button->isHot());
        QTest::mouseMove(&window.widget, QPoint(150, 150));
        QTRY_VERIFY(!button->isHot());
        QCOMPARE(clicks.count(), 1);
    }

    // Dragging out before letting go is no click; dragging back in again is.
    void pressDragOutRelease() {
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10);
        QSignalSpy clicks(button, &Button::clicked);

        QTest::mouseMove(button, QPoint(20, 20));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(button->isPressed());
        QVERIFY(button->isHot());
        // x = 100 lies outside the 45-pixel width, so the button stops being hot but keeps the
        // press.
        QTest::mouseMove(button, QPoint(100, 20));
        QTRY_VERIFY(!button->isHot());
        QVERIFY(button->isPressed());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(!button->isPressed());
        QCOMPARE(clicks.count(), 0);

        // Release outside without a move reported in between.
        QTest::mouseMove(button, QPoint(20, 20));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        // Here the release itself carries a point outside (x = -5), with no move reported in
        // between, and still no click results.
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, 20));
        QCOMPARE(clicks.count(), 0);

        QTest::mouseMove(button, QPoint(20, 20));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        // Out and back in before the release: the press survives the trip, and the release inside
        // is the only click of the test.
        QTest::mouseMove(button, QPoint(100, 20));
        QTest::mouseMove(button, QPoint(22, 22));
        QTRY_VERIFY(button->isHot());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(22, 22));
        QCOMPARE(clicks.count(), 1);
    }

    void disabledButtonIgnoresMouse() {
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10);
        QSignalSpy clicks(button, &Button::clicked);
        // An 8 by 8 grey picture differs from the key picture in both size and content, so the
        // comparison shows that it replaced the bitmap.
        QImage disabled(8, 8, QImage::Format_RGB32);
        disabled.fill(Qt::gray);
        button->setDisabledBitmap(disabled);
        button->setEnabled(false);
        QCOMPARE(button->displayedImage(), disabled);
        // click moves over the disabled button and presses it; neither a click nor the hot state
        // follows.
        click(button);
        QCOMPARE(clicks.count(), 0);
        QVERIFY(!button->isHot());

        // Disabling in the middle of a press forgets the press.
        button->setEnabled(true);
        QTest::mouseMove(button, QPoint(20, 20));
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        // The press is taken while enabled; disabling drops both pressed and hot, so the later
        // release on the re-enabled button gives no click.
        button->setEnabled(false);
        QVERIFY(!button->isPressed());
        QVERIFY(!button->isHot());
        button->setEnabled(true);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(clicks.count(), 0);

        // Without a disabled picture the bitmap is shown embossed.
        button->setDisabledBitmap(QImage());
        button->setEnabled(false);
        const QImage embossed = button->displayedImage();
        // The embossed image keeps the bitmap's size but not its pixels.
        QCOMPARE(embossed.size(), button->Bitmap().size());
        QVERIFY(embossed != button->Bitmap());
    }

    // A radio group among buttons of one parent.
    void group() {
        Window window;
        QVERIFY(window.ready());
        // Three buttons of one parent share group 1; stranger sits under a different parent with
        // the same index, so it falls outside their group.
        Button *first = addButton(window, 0);
        Button *second = addButton(window, 50);
        Button *third = addButton(window, 100);
        QWidget elsewhere(&window.widget);
        auto *stranger = new Button(&elsewhere);
        for (Button *button : {first, second, third, stranger})
            button->setGroupIndex(1);

        click(first);
        QVERIFY(first->Down());
        click(second);
        QVERIFY(second->Down());
        QVERIFY(!first->Down());
        // Clicking the down button again changes nothing...
        click(second);
        QVERIFY(second->Down());

        // ...unless all may be up; the setting goes to the whole group.
        third->setAllowAllUp(true);
        QVERIFY(first->AllowAllUp());
        QVERIFY(second->AllowAllUp());
        QVERIFY(!stranger->AllowAllUp());
        // With AllowAllUp set, clicking the down button raises it and leaves the group with no
        // button down.
        click(second);
        QVERIFY(!second->Down());

        // setDown called from code follows the same rule: first going down lifts third but does
        // not touch stranger, which is in another parent.
        third->setDown(true);
        stranger->setDown(true);
        QVERIFY(third->Down());
        QVERIFY(stranger->Down());
        first->setDown(true);
        QVERIFY(!third->Down());
        QVERIFY(stranger->Down());

        // Leaving the group (index 0) lifts the button, and outside any group setDown(true) has no
        // effect.
        first->setGroupIndex(0);
        QVERIFY(!first->Down());
        first->setDown(true);
        QVERIFY(!first->Down());
    }

    // A press shows the menu below the button and raises no click.
    void dropDownMenu() {
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10);
        QSignalSpy clicks(button, &Button::clicked);
        // Owned by the window's widget, so it would go with the window if it were not deleted
        // earlier.
        auto *menu = new QMenu(&window.widget);
        menu->addAction(QStringLiteral("項目"));
        button->setDropDownMenu(menu);

        QTest::mouseMove(button, QPoint(20, 20));
        QPoint shownAt;
        // Started before the press so the check keeps running while the menu is up. It fires every
        // 10 ms until the menu is the active popup, records where the menu appeared and closes it,
        // which lets the press return.
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, menu, [&] {
            if (QApplication::activePopupWidget() != menu)
                return;
            poll.stop();
            shownAt = menu->pos();
            menu->close();
        });
        poll.start();
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
        // The menu's top-left must be at the button's bottom-left corner, in screen coordinates.
        QCOMPARE(shownAt, button->mapToGlobal(QPoint(0, button->height())));
        // Opening the menu ends the press and gives no click.
        QVERIFY(!button->isPressed());
        QCOMPARE(clicks.count(), 0);

        // A menu that goes away takes the reference with it.
        delete menu;
        QCOMPARE(button->DropDownMenu(), nullptr);
        click(button);
        QCOMPARE(clicks.count(), 1);
    }

    // Alt + the letter after & clicks the button; && is a plain ampersand.
    void accelerator() {
        Window window;
        QVERIFY(window.ready());
        // "開く(&O)" marks O as the accelerator; "A&&B" has an escaped ampersand and no marked
        // letter.
        Button *open = addButton(window, 10, QStringLiteral("開く(&O)"));
        Button *both = addButton(window, 60, QStringLiteral("A&&B"));
        QSignalSpy openClicks(open, &Button::clicked);
        QSignalSpy bothClicks(both, &Button::clicked);

        QTest::keyClick(&window.widget, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(openClicks.count(), 1);
        // Neither B nor A is marked in "A&&B", so Alt with either letter does nothing.
        QTest::keyClick(&window.widget, Qt::Key_B, Qt::AltModifier);
        QTest::keyClick(&window.widget, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(bothClicks.count(), 0);

        open->setEnabled(false);
        QTest::keyClick(&window.widget, Qt::Key_O, Qt::AltModifier);
        QCOMPARE(openClicks.count(), 1);
        open->setEnabled(true);

        // The new caption moves the accelerator from O to S: Alt+O no longer clicks, Alt+S does,
        // and the count reaches 2.
        open->setCaption(QStringLiteral("保存(&S)"));
        QTest::keyClick(&window.widget, Qt::Key_O, Qt::AltModifier);
        QTest::keyClick(&window.widget, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(openClicks.count(), 2);
    }

    // A screen reader sees a push button named by the caption, described by
    // the hint, checked while a group button is down, and presses it.
    void accessible() {
        Window window;
        QVERIFY(window.ready());
        Button *open = addButton(window, 10, QStringLiteral("開く(&O)"));
        open->setHint(QStringLiteral("開く (Ctrl+O)"));
        QSignalSpy clicks(open, &Button::clicked);
        // The interface is queried once and reused, so later changes to the caption, the name and
        // the state must show through it.
        QAccessibleInterface *seen = QAccessible::queryAccessibleInterface(open);
        QCOMPARE(seen->role(), QAccessible::Button);
        // The name is the caption with its accelerator marks removed, the same result
        // stripAccelerators gives.
        QCOMPARE(seen->text(QAccessible::Name), QStringLiteral("開く(O)"));
        QCOMPARE(seen->text(QAccessible::Description), QStringLiteral("開く (Ctrl+O)"));
        // A button outside any group is not checkable.
        QVERIFY(!seen->state().checkable);
        seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 1);
        // A name given to the widget comes first.
        open->setAccessibleName(QStringLiteral("ファイルを開く"));
        QCOMPARE(seen->text(QAccessible::Name), QStringLiteral("ファイルを開く"));

        Button *grouped = addButton(window, 60);
        grouped->setGroupIndex(1);
        QAccessibleInterface *member = QAccessible::queryAccessibleInterface(grouped);
        // Joining a group makes the button checkable; the press action puts it down, which shows
        // as checked.
        QVERIFY(member->state().checkable);
        QVERIFY(!member->state().checked);
        member->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(member->state().checked);

        // Pressing a disabled button does nothing.
        open->setEnabled(false);
        // The press action is ignored while the button is disabled, so the count stays at 1.
        seen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicks.count(), 1);
    }

    void stripAccelerators_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        // A lone & is dropped and its letter kept, && becomes one &, a trailing & is dropped, and
        // text without & is unchanged.
        QTest::newRow("marked letter") << QStringLiteral("開く(&O)") << QStringLiteral("開く(O)");
        QTest::newRow("double ampersand") << QStringLiteral("A&&B") << QStringLiteral("A&B");
        QTest::newRow("trailing ampersand") << QStringLiteral("AB&") << QStringLiteral("AB");
        QTest::newRow("plain") << QStringLiteral("変換") << QStringLiteral("変換");
    }
    void stripAccelerators() {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(Button::stripAccelerators(caption), shown);
    }

    // Icon-only buttons show their caption as the tool tip.
    void iconOnlyHint() {
        Button button;
        button.setCaption(QStringLiteral("開く(&O)"));
        // With boIconOnly set, the stripped caption becomes the hint and ShowHint turns on, which
        // also sets the tool tip.
        button.setOptions(Button::boIconOnly);
        QCOMPARE(button.Hint(), QStringLiteral("開く(O)"));
        QVERIFY(button.ShowHint());
        QCOMPARE(button.toolTip(), QStringLiteral("開く(O)"));
        // Setting the same options again keeps the hint.
        button.setOptions(Button::boIconOnly | Button::boMonoDisplay);
        QCOMPARE(button.Hint(), QStringLiteral("開く(O)"));
        // While the button is icon-only, a new caption regenerates the hint, and "&&" shows as a
        // single "&".
        button.setCaption(QStringLiteral("保存(&&S)"));
        QCOMPARE(button.Hint(), QStringLiteral("保存(&S)"));
        // Dropping boIconOnly removes the generated hint, turns ShowHint off and clears the tool
        // tip.
        button.setOptions(Button::boMonoDisplay);
        QCOMPARE(button.Hint(), QString());
        QVERIFY(!button.ShowHint());
        QCOMPARE(button.toolTip(), QString());

        // A hint of the program's own survives leaving icon-only mode.
        button.setHint(QStringLiteral("ファイルを保存"));
        button.setShowHint(true);
        button.setOptions(Button::boIconOnly);
        button.setOptions({});
        QCOMPARE(button.Hint(), QStringLiteral("ファイルを保存"));
        QVERIFY(button.ShowHint());
    }

    // The toolbar's placement: image centred above the caption, block centred.
    void placementBitmapTopCentre() {
        Button button;
        button.resize(45, 45);
        button.setCaption(QStringLiteral("ヘルプ"));
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(kKey);
        button.setBitmap(image);
        // The caption is measured as a single line within 41 pixels of width, with mnemonic
        // handling, and its width is then capped at 41.
        const QRect caption = button.fontMetrics().boundingRect(
            QRect(0, 0, 41, 1000), Qt::AlignHCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
            button.Caption());
        const int captionWidth = qMin(caption.width(), 41);
        // The block is the image (32), a 2-pixel gap and the caption, centred vertically. E.g.
        // with a 15-pixel caption, (45 - 49) / 2 = -2, so the image lies at (6, -2, 32, 32) and
        // the caption's top at 32.
        const int top = (45 - (32 + 2 + caption.height())) / 2;
        QCOMPARE(button.imageRect(), QRect((45 - 32) / 2, top, 32, 32));
        QCOMPARE(button.captionRect().topLeft(), QPoint((45 - captionWidth) / 2, top + 34));

        // Without a bitmap the caption alone is centred.
        button.setBitmap(QImage());
        // With no bitmap the image and the gap drop out, and only the caption height is centred.
        QCOMPARE(button.captionRect().top(), (45 - caption.height()) / 2);
    }

    // The bevel's colours by state and BevelStyle, read off the painted button.
    void bevel_data() {
        // The style travels as an int and is cast back to TBevelStyle in bevel.
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QPalette::ColorRole>("topLeft");
        QTest::addColumn<QPalette::ColorRole>("bottomRight");
        QTest::newRow("raised, hot")
            << int(Button::bsRaised) << false << QPalette::Light << QPalette::Dark;
        QTest::newRow("raised, pressed")
            << int(Button::bsRaised) << true << QPalette::Dark << QPalette::Light;
        // Lowered is raised with light and dark swapped, in both the hot and the pressed rows.
        QTest::newRow("lowered, hot")
            << int(Button::bsLowered) << false << QPalette::Dark << QPalette::Light;
        QTest::newRow("lowered, pressed")
            << int(Button::bsLowered) << true << QPalette::Light << QPalette::Dark;
    }
    void bevel() {
        QFETCH(int, style);
        QFETCH(bool, pressed);
        QFETCH(QPalette::ColorRole, topLeft);
        QFETCH(QPalette::ColorRole, bottomRight);
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10);
        button->setBevelStyle(Button::TBevelStyle(style));
        // Hovering first means the bevel is drawn in the hot state; pressed rows then hold the
        // button down during the grab.
        QTest::mouseMove(button, QPoint(20, 20));
        QTRY_VERIFY(button->isHot());
        if (pressed)
            QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
        const QImage image = button->grab().toImage();
        const QPalette &colours = button->palette();
        // The corner and mid-edge samples on the left and top are set against those on the right
        // and bottom of the 45-pixel button.
        QCOMPARE(image.pixel(0, 0), colours.color(topLeft).rgb());
        QCOMPARE(image.pixel(0, 20), colours.color(topLeft).rgb());
        QCOMPARE(image.pixel(44, 44), colours.color(bottomRight).rgb());
        QCOMPARE(image.pixel(44, 20), colours.color(bottomRight).rgb());
        // Lets go of the held press so the button does not end the test pressed.
        if (pressed)
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 20));
    }

    // A down button is filled with the checkered pattern.
    void downPattern() {
        Window window;
        QVERIFY(window.ready());
        Button *button = addButton(window, 10);
        // Removing the bitmap leaves only the face at the sampled points, so the picture does not
        // cover the pattern.
        button->setBitmap(QImage());
        // A group index is needed, since setDown has no effect outside a group.
        button->setGroupIndex(3);
        button->setDown(true);
        const QPalette &colours = button->palette();
        QImage image = button->grab().toImage();
        // The samples alternate like a checkerboard: (10,10) and (11,11) show Light, and (11,10)
        // shows the Button colour.
        QCOMPARE(image.pixel(10, 10), colours.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(11, 11), colours.color(QPalette::Light).rgb());
        QCOMPARE(image.pixel(11, 10), colours.color(QPalette::Button).rgb());
        button->setShowDownPattern(false);
        image = button->grab().toImage();
        // With the pattern off, at least one of the two sampled colours must change.
        QVERIFY(image.pixel(10, 10) != colours.color(QPalette::Light).rgb() ||
                image.pixel(11, 10) != colours.color(QPalette::Button).rgb());
    }

    void toolbarPictures_data() {
        QTest::addColumn<QString>("name");
        for (const char *name : kToolbarPictures)
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each picture is 24 logical pixels with a transparent margin at every
    // ratio; a finer screen gets as many more physical pixels, drawn for it.
    void toolbarPictures() {
        QFETCH(QString, name);
        // Includes the fractional ratio 1.5, where 24 logical pixels become 36 physical ones.
        for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
            const QImage image = toolbarPicture(name, ratio);
            const QString where = QStringLiteral("%1 at %2").arg(name).arg(ratio);
            QVERIFY2(!image.isNull(), qPrintable(where));
            QCOMPARE(image.deviceIndependentSize(), QSizeF(24, 24));
            QCOMPARE(image.devicePixelRatio(), ratio);
            // The physical sizes are 24, 36, 48 and 72 pixels square for the four ratios.
            QCOMPARE(image.size(), (QSizeF(24, 24) * ratio).toSize());
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                  QPoint(image.width() - 1, image.height() - 1)})
                QCOMPARE(qAlpha(image.pixel(corner)), 0);
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    drawn += qAlpha(image.pixel(x, y)) != 0;
            }
            // More than a quarter of the pixels must be non-transparent: at ratio 2, over 576 of
            // 2304.
            QVERIFY2(drawn > image.width() * image.height() / 4, qPrintable(where));
        }
    }

    // At a device pixel ratio of 2 the button draws the resting picture with
    // every one of its pixels, in the room of 24 logical pixels.
    void pictureAtDoubleRatio() {
        Button button;
        button.resize(45, 45);
        button.setCaption(QStringLiteral("ヘルプ"));
        // Loaded for ratio 2: 48 physical pixels holding 24 logical ones.
        button.setBitmap(toolbarPicture(QStringLiteral("help"), 2.0));
        QCOMPARE(button.imageRect().size(), QSize(24, 24));
        const QImage grey = button.displayedImage();
        QCOMPARE(grey, button.greyImage());
        // The grey copy keeps the 48 by 48 physical size rather than being reduced to the logical
        // one.
        QCOMPARE(grey.size(), QSize(48, 48));

        const QImage screen = rendered(button, 2.0);
        // The image rect is in logical pixels, so its corner is doubled to address the physical
        // screen.
        const QPoint origin = button.imageRect().topLeft() * 2;
        int compared = 0;
        for (int y = 0; y < grey.height(); ++y) {
            for (int x = 0; x < grey.width(); ++x) {
                // Only fully opaque pixels are compared, since partly transparent ones are blended
                // with the face.
                if (qAlpha(grey.pixel(x, y)) != 255)
                    continue;
                QCOMPARE(screen.pixel(origin + QPoint(x, y)), grey.pixel(x, y));
                ++compared;
            }
        }
        // Over a quarter of the 2304 pixels must be compared, so a mostly empty picture cannot
        // pass.
        QVERIFY(compared > 48 * 48 / 4);
        // An area made of uniform 2 by 2 blocks would mean the picture was drawn from 24 pixels
        // and scaled up.
        QVERIFY(!isDoubled(screen.copy(QRect(origin, QSize(48, 48)))));
    }

    // The resting picture's outline stands out from the face it is drawn on,
    // for light and dark colour schemes alike.
    void restingPictureStandsOut_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<QString>("name");
        // A dark scheme laid over the light one: the bevel colours stay light.
        QPalette darkOverLight(QColor(0xef, 0xef, 0xef));
        for (const QPalette::ColorRole face : {QPalette::Window, QPalette::Button})
            darkOverLight.setColor(face, QColor(0x35, 0x35, 0x35));
        for (const QPalette::ColorRole text : {QPalette::WindowText, QPalette::ButtonText})
            darkOverLight.setColor(text, QColor(0xf0, 0xf0, 0xf0));
        const struct {
            const char *name;
            QPalette palette;
        } palettes[] = {
            {"light grey", QPalette(QColor(0xef, 0xef, 0xef))},
            {"classic", QPalette(QColor(0xd4, 0xd0, 0xc8))},
            {"dark grey", QPalette(QColor(0x35, 0x35, 0x35))},
            {"dark blue", QPalette(QColor(0x1b, 0x24, 0x3a))},
            {"black", QPalette(QColor(Qt::black))},
            {"dark over light", darkOverLight},
        };
        // Six schemes times seven pictures give 42 rows.
        for (const auto &scheme : palettes) {
            for (const char *name : kToolbarPictures)
                QTest::addRow("%s, %s", scheme.name, name)
                    << scheme.palette << QString::fromLatin1(name);
        }
    }
    void restingPictureStandsOut() {
        QFETCH(QPalette, palette);
        QFETCH(QString, name);
        for (const qreal ratio : {1.0, 2.0}) {
            // A fresh parent for each ratio carries the palette; the button takes the palette from
            // it and is rendered without being shown.
            QWidget parent;
            parent.setPalette(palette);
            auto *button = new Button(&parent);
            button->resize(45, 45);
            const QImage picture = toolbarPicture(name, ratio);
            button->setBitmap(picture);
            QCOMPARE(button->displayedImage(), button->greyImage());

            const QImage shown = rendered(*button, ratio);
            // The corner pixel is taken as the face colour the picture must stand out from.
            const QRgb face = shown.pixel(0, 0);
            const QPoint origin = button->imageRect().topLeft() * ratio;
            int outline = 0;
            int visible = 0;
            // Outline pixels come from the source picture's physical pixels and map one to one
            // onto the rendered screen from origin, as pictureAtDoubleRatio checks.
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    if (!onOutline(picture, x, y))
                        continue;
                    ++outline;
                    visible += contrast(shown.pixel(origin + QPoint(x, y)), face) >= 2.0;
                }
            }
            QVERIFY(outline > 0);
            // At least three quarters must have contrast 2 or more with the face: of 100 outline
            // pixels, 75 or more.
            QVERIFY2(visible * 4 >= outline * 3,
                     qPrintable(QStringLiteral("at %1: %2 of %3 outline pixels stand out")
                                    .arg(ratio)
                                    .arg(visible)
                                    .arg(outline)));
        }
    }
};

// Expands to main, which creates the QApplication and runs every private slot; the moc include
// below is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestExplorerButton)
#include "tst_explorerbutton.moc"
